// The text-formula editor through its real window: the dialog's answers,
// the field and variable menus, Set Format, the HTML action, the bare names
// a clear-before-paste box receives, and its registration as the input
// dialog's and the action dialog's variable menu.
//
// Forms (FormsTable position: id "name": elements): 1: 3 "Orders": 12
// Price (text), 13 Heading (label), 14 Qty (text); 2: 4 "Items": 15 Code.
// Global variables: total, rate; static: counter. User function 21 "mark"
// with two parameters.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

#include "tfforms.h"
#include "actions/sharednames.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "designer/tfform.h"
#include "designer/tfhooks.h"
#include "designer/tfinstall.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "placement.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

// The properties dialog's format page: answers the next format.
class FormatPage final : public OptionsDialogApi {
public:
    // The answer is copied when the page is built, so a later change of the fixture's formatAnswer
    // reaches only a page built afterwards. The log is held by reference and must outlive the
    // page.
    FormatPage(std::string answer, std::vector<std::string>& seen) : answer_(std::move(answer)), seen_(seen) {}
    bool Visible() const override { return false; }
    void Setup(int16_t) override {}
    void ShowModal() override {
        // Logged before the answer overwrites the tag, so the entry is what the editor handed
        // over: format "0.0" of type 1 gives "0.0|1", and a field without a format gives "|1".
        seen_.push_back(data.FormatFrameTag + "|" + std::to_string(data.FormatType));
        data.FormatFrameTag = answer_;
    }

private:
    std::string answer_;
    std::vector<std::string>& seen_;
};

// The visible captions of a menu's items.
std::vector<std::string> shownItems(QMenu& menu) {
    std::vector<std::string> out;
    // A submenu is itself an action of its parent menu, so its title is listed, but the items
    // inside it are not.
    for (QAction* a : menu.actions())
        if (a->isVisible()) out.push_back(a->text().toStdString());
    return out;
}

// Triggers the visible item of menu (or of one of its submenus) captioned
// caption; false when none.
bool chooseIn(QMenu& menu, const std::string& caption) {
    for (QAction* a : menu.actions()) {
        if (!a->isVisible()) continue;
        // Searches depth first and never triggers a submenu's own title. A hidden submenu was
        // skipped above, so nothing inside it can be chosen, just as a user could not reach it.
        if (a->menu() && chooseIn(*a->menu(), caption)) return true;
        if (!a->menu() && a->text().toStdString() == caption) {
            a->trigger();
            return true;
        }
    }
    return false;
}

// Every test starts from the same small database, and the message box and modal windows are
// replaced by scripted ones. Much of the state is global (tables, hooks, shared windows), so SetUp
// and TearDown both reset it, and a new global used here needs the same care.
class TfFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static makes the text table load once per process. A failed load stays false and
        // stops each later test here, before its body runs.
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        paramPickHooksReset();
        tfHooksReset();
        suInitRights();
        NoDatabaseOpen = false;
        SharedVarNameLists = {};
        // Blank records fill every slot first, because putForm writes to a slot by index and does
        // not grow the table.
        FormsTable.assign(kFormSlots, FormRec{});
        const auto el = tftest::element;
        const auto form = tftest::putForm;
        // Ids and positions differ on purpose: form id 3 sits at position 1 and id 4 at position
        // 2, so a mix-up of the two shows in the checks.
        form(1, 3, "Orders", {el(12, ekText, "Price"), el(13, ekLabel, "Heading"), el(14, ekText, "Qty")});
        form(2, 4, "Items", {el(15, ekText, "Code")});
        Head.formCount = 2;
        Head.vars = "total\r\nrate";
        Head.staticVars = "counter";
        UserFunctionRec f;
        f.id = 21;
        f.name = "mark";
        // The count is stored under "parn" and the parameters are numbered from 0. Name and
        // description together form the prompt that HtmlAction checks, "colour(the colour):".
        ParSet(f.props, "parn", "2");
        ParSet(f.props, "parname0", "colour");
        ParSet(f.props, "pardesc0", "the colour");
        ParSet(f.props, "parname1", "size");
        ParSet(f.props, "pardesc1", "the size");
        UserFunctionList.items.assign(1, f);
        UserFunctionList.count = 1;
        // Runs when a properties dialog is needed, and reads formatAnswer at that moment. The
        // lambda holds this, so TearDown has to reset the targets before the fixture goes.
        dialogTargets().createOptionsDialog = [this]() -> std::unique_ptr<OptionsDialogApi> {
            return std::make_unique<FormatPage>(formatAnswer, formatsSeen);
        };
        // With both hooks answering true the Math Formula and Set Format buttons are enabled; the
        // test of unbuilt editors takes the hooks away again.
        tfHooks().mathEditorBuilt = [] { return true; };
        tfHooks().formatEditorBuilt = [] { return true; };
    }
    void TearDown() override {
        tfUnloadSharedForm();
        suUnloadSelectFieldForm();
        // The pages refer to the fixture's formatsSeen, so they have to be destroyed while the
        // fixture still exists.
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargetsReset();
        paramPickHooksReset();
        tfHooksReset();
        SharedVarNameLists = {};
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
    }

    // A window set up on text for form formId, shown so that focus and
    // caret work.
    std::unique_ptr<TFForm> open(const std::string& text, int32_t formId) {
        auto form = std::make_unique<TFForm>();
        form->Init(text, formId, {});
        form->show();
        // Lets the show and layout events run before the test moves the caret or reads positions.
        QApplication::processEvents();
        return form;
    }

    // The next popup menu named name: item caption chosen ("" closes it).
    void expectMenu(const char* name, std::string caption, std::vector<std::string>* shown = nullptr) {
        // Only queues the handler, so the call has to come before the press that opens the menu.
        // The caption is copied, but shown is a plain pointer whose vector must live until the
        // menu has appeared.
        modals.expect(name, [caption, shown](QWidget& w) {
            auto& menu = static_cast<QMenu&>(w);
            if (shown) *shown = shownItems(menu);
            if (!caption.empty()) EXPECT_TRUE(chooseIn(menu, caption)) << caption;
            // Triggering an action from code does not close its popup, so the menu is hidden here
            // to let the waiting call return.
            menu.hide();
        });
    }

    // Set this before the button press; a page already built keeps its older copy.
    std::string formatAnswer;
    std::vector<std::string> formatsSeen;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

TEST_F(TfFormTest, DialogAnswers) {
    struct Case {
        const char* name;
        std::function<void(TFForm&)> act;
        bool cancelled;
        std::string value;
    };
    const Case cases[] = {
        {"Cancel", [](TFForm& f) { f.CodeText.SetText("changed"); f.CancelButt.Press(); }, true, "Total: [Price]"},
        {"the close box", [](TFForm& f) { f.CodeText.SetText("changed"); f.close(); }, true, "Total: [Price]"},
        {"OK", [](TFForm& f) { f.CodeText.SetText("Sum: [Qty]"); f.OkButt.Press(); }, false, "Sum: [Qty]"},
    };
    // The resets in SetUp cleared the registrations, so the real editors are registered again
    // before the edit call below.
    tfInstallEditors();
    for (const Case& c : cases) {
        std::string title, comment;
        // Starts at the value the test does not want, so the check after the call fails if the
        // handler never ran.
        bool commentShown = true;
        // Queued before the call, because suEditTextFormula comes back only once the window has
        // closed. The handler reads title and comment first, since the case's action ends the
        // dialog.
        modals.expect("TFForm", [&](QWidget& w) {
            auto& f = static_cast<TFForm&>(w);
            title = f.windowTitle().toStdString();
            commentShown = f.CommentLab.isVisible();
            c.act(f);
        });
        const std::string answer = suEditTextFormula("Total: [Price]", 3, {});
        modals.verifyAllConsumed();
        EXPECT_EQ(answer, c.value) << c.name;
        // OK must leave the flag empty, not just different from "1"; the cases run cancel first,
        // so a flag left over from an earlier round would be noticed at OK.
        EXPECT_EQ(LastDialogCancel, c.cancelled ? "1" : "") << c.name;
        EXPECT_EQ(title, txtGet(2290, 0)) << c.name;
        EXPECT_FALSE(commentShown) << c.name;
    }
}

// A comment shows over the text, which moves below it; the layout keeps
// every control inside the window at its designed size and when grown.
TEST_F(TfFormTest, CommentAndLayout) {
    auto f = open("x", 3);
    // Taken before the second Init on the same window, which moves the text box down to make room
    // for the comment.
    const int topWithout = f->CodeText.Top();
    f->Init("x", 3, "Write the greeting");
    EXPECT_TRUE(f->CommentLab.isVisible());
    // Control positions are in twips, so 120 is the gap in twips between the comment's lower edge
    // and the text box.
    EXPECT_EQ(f->CodeText.Top(), f->CommentLab.Top() + f->CommentLab.Height() + 120);
    EXPECT_GT(f->CodeText.Top(), topWithout);
    // The list copies the current size before the loop resizes anything, so the first round checks
    // the designed size and the second the grown one.
    for (QSize size : {f->size(), QSize(900, 700)}) {
        f->resize(size);
        QApplication::processEvents();
        // Qt gives the window width in pixels while the controls report twips, so it is converted
        // before the comparison.
        const int w = uiPxToTwips(f->width());
        // Text box and Cancel share one right margin of 7 pixels, and OK ends 7 pixels left of
        // Cancel. Checking right edges rather than widths proves that the controls follow the
        // window when it grows.
        EXPECT_EQ(f->CodeText.Left() + f->CodeText.Width(), w - 7 * TwipsPerPixel);
        EXPECT_EQ(f->CancelButt.Left() + f->CancelButt.Width(), w - 7 * TwipsPerPixel);
        EXPECT_EQ(f->CancelButt.Top(), f->CodeText.Top() + f->CodeText.Height() + 8 * TwipsPerPixel);
        EXPECT_EQ(f->OkButt.Left() + f->OkButt.Width(), f->CancelButt.Left() - 7 * TwipsPerPixel);
        EXPECT_EQ(f->HelpButt.Left(), f->CodeText.Left());
        EXPECT_EQ(kzmtest::placementFaults(*f), std::vector<std::string>{});
        EXPECT_EQ(kzmtest::captionFaults(*f), std::vector<std::string>{});
    }
}

TEST_F(TfFormTest, FieldButton) {
    // The first form: its menu at once, the data fields only.
    auto f = open("Total: ", 3);
    // The insertion happens at the caret, so it is moved behind "Total: " for the field to land at
    // the end.
    f->CodeText.moveCursor(QTextCursor::End);
    std::vector<std::string> shown;
    expectMenu("mnuInsField", "Qty", &shown);
    f->InsFieldButt.Press();
    modals.verifyAllConsumed();
    // Heading is missing because it is a label and holds no data.
    EXPECT_EQ(shown, (std::vector<std::string>{"Price", "Qty"}));
    EXPECT_EQ(f->CodeText.Text(), "Total: [Qty]");

    // No form: the form list first; a cancel ends there.
    auto g = open("", -1);
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    g->InsFieldButt.Press();
    modals.verifyAllConsumed();
    EXPECT_EQ(g->CodeText.Text(), "");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        // List keys are "ffff" followed by the form's id, here 4 for Items, and not its position
        // 2.
        list.lv1.Select(list.lv1.IndexOfKey("ffff4"));
        list.OkButt.Press();
    });
    expectMenu("mnuInsField", "Code", &shown);
    g->InsFieldButt.Press();
    modals.verifyAllConsumed();
    EXPECT_EQ(shown, std::vector<std::string>{"Code"});
    EXPECT_EQ(g->CodeText.Text(), "[Code]");
    // Choosing the form in the list also sets it for the window, as a position in FormsTable: id 4
    // gives 2, where the window started with no form.
    EXPECT_EQ(g->formIndex(), 2);
}

TEST_F(TfFormTest, VariableMenuAndItsNames) {
    // Outside the editors: the database's global and static variables;
    // system variables with their underscore.
    auto f = open("", -1);
    std::vector<std::string> subs;
    expectMenu("mnuInsVar", "total", &subs);
    f->InsVarButt.Press();
    // There is no local or user function submenu here, since empty groups are hidden.
    EXPECT_EQ(subs, (std::vector<std::string>{"Global", "System", "Static"}));
    expectMenu("mnuInsVar", "date");
    f->InsVarButt.Press();
    modals.verifyAllConsumed();
    // The menu shows "date" without the underscore, but the reference carries it. Both insertions
    // went in at the caret, one behind the other.
    EXPECT_EQ(f->CodeText.Text(), "[$total][$_date]");

    // The script editor's names: a second Init with fewer locals shows only
    // the new ones.
    bbNameListAdd(SharedVarNameLists.local, "a");
    bbNameListAdd(SharedVarNameLists.local, "b");
    bbNameListAdd(SharedVarNameLists.local, "c");
    TFForm& shared = tfSharedForm();
    shared.Init({}, -1, {});
    EXPECT_EQ(shownItems(shared.mnuInsVarL), (std::vector<std::string>{"a", "b", "c"}));
    // Once an editor publishes names, they replace the database's own: the global group is hidden
    // although Head.vars still holds total and rate.
    EXPECT_FALSE(shared.mnuInsVarG.menuAction()->isVisible());
    SharedVarNameLists.local = {};
    bbNameListAdd(SharedVarNameLists.local, "x");
    shared.Init({}, -1, {});
    EXPECT_EQ(shownItems(shared.mnuInsVarL), std::vector<std::string>{"x"});
    EXPECT_FALSE(shared.mnuInsVarD.menuAction()->isVisible());

    // The properties dialog's page names, when the editors publish none.
    SharedVarNameLists = {};
    // Consulted only with empty shared lists, which is why they are cleared first. The names are
    // put in the user function group, and that is the submenu they must appear in.
    tfHooks().htmlPageVarNames = [] {
        VarNameLists names;
        bbNameListAdd(names.userFunction, "pagevar");
        return std::optional<VarNameLists>(names);
    };
    shared.Init({}, -1, {});
    EXPECT_EQ(shownItems(shared.mnuInsVarD), std::vector<std::string>{"pagevar"});
    EXPECT_FALSE(shared.mnuInsVarG.menuAction()->isVisible());
}

// A clear-before-paste box gets the bare name in place of its text; any
// other box gets the reference at its caret.
TEST_F(TfFormTest, ClearBeforePasteGivesTheBareName) {
    QLineEdit bare, plain;
    TFForm& f = tfSharedForm();
    // The form is given here so that the field menu has entries; item 0 is then Price, the first
    // data field of Orders.
    f.Init({}, 3, {});
    struct Case {
        const char* name;
        std::function<void()> insert;
        std::string bareText;
        std::string plainText;
    };
    const Case cases[] = {
        {"a field", [&] { f.mnuInsField2.Item(0).trigger(); }, "Price", "old [Price]"},
        {"a variable", [&] { f.InsVar("total"); }, "total", "old [$total]"},
        {"a system variable", [&] { f.InsVar("_date"); }, "_date", "old [$_date]"},
        {"a math formula", [&] { f.InsText("[%a+b]"); }, "a+b", "old [%a+b]"},
    };
    for (const Case& c : cases) {
        bare.setText("old");
        // QLineEdit puts the caret at the end after setText, so the reference is expected behind
        // "old ".
        plain.setText("old ");
        // The target box and its mode hold for the shared window until the next call, so each
        // insertion is preceded by its own choice of target.
        f.SetTextOutObj(bare, true);
        // For the bare box the brackets and the leading mark are dropped: "[%a+b]" becomes "a+b".
        // A system variable keeps its underscore, because that belongs to the name.
        c.insert();
        EXPECT_EQ(bare.text().toStdString(), c.bareText) << c.name;
        f.SetTextOutObj(plain, false);
        c.insert();
        EXPECT_EQ(plain.text().toStdString(), c.plainText) << c.name;
    }
}

TEST_F(TfFormTest, SetFormat) {
    struct Case {
        const char* name;
        std::string text;
        // Counted from 0 as a place between characters: in "Total: [Price] each" the bracket opens
        // at 7, so 10 lies inside the name.
        int caret;
        std::string answer;
        std::string result;
        std::string asked;   // "" : the format page is not opened
    };
    // The caret decides which expression is meant. In "[A] x [B]" caret 5 is before the second
    // bracket and finds nothing, while 8 lies between B and its closing bracket and finds [B].
    // Directly behind a closing bracket still counts as inside, directly in front of an opening
    // one does not.
    const Case cases[] = {
        {"inside a field without a format", "Total: [Price] each", 10, "0.00", "Total: [Price^0.00] each", "|1"},
        {"a format replaced", "Total: [Price^0.0] each", 16, "0.00", "Total: [Price^0.00] each", "0.0|1"},
        {"the caret just after the bracket", "[Price]", 7, "#", "[Price^#]", "|1"},
        {"no bracket expression", "Total: Price", 8, "", "Total: Price", ""},
        {"the caret before the bracket", "x [Price]", 1, "", "x [Price]", ""},
        {"the caret between two expressions", "[A] x [B]", 5, "", "[A] x [B]", ""},
        {"the second of two expressions", "[A] x [B]", 8, "0", "[A] x [B^0]", "|1"},
        {"no format chosen: the format goes", "[Price^0.0] each", 3, "", "[Price] each", "0.0|1"},
    };
    for (const Case& c : cases) {
        auto f = open(c.text, 3);
        QTextCursor cursor = f->CodeText.textCursor();
        cursor.setPosition(c.caret);
        // textCursor() returns a copy, so the moved cursor has to be set back to take effect.
        f->CodeText.setTextCursor(cursor);
        formatAnswer = c.answer;
        formatsSeen.clear();
        // Without an expression at the caret the user gets a message in place of the format page,
        // and the text must stay as it was.
        if (c.asked.empty()) box.expect(txtGet(2303, 0), vbOK);
        f->FormatButt.Press();
        box.verifyAllConsumed();
        EXPECT_EQ(f->CodeText.Text(), c.result) << c.name;
        EXPECT_EQ(formatsSeen, c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked})
            << c.name;
        // A page kept from this case would still hold this case's answer, so the next case needs a
        // new one.
        for (auto& d : OptionsDialogs) d.reset();
    }
}

TEST_F(TfFormTest, HtmlAction) {
    // The button first asks which page command: "Run a user function" is
    // the third; then the function.
    auto pickMark = [this] {
        modals.expect("SelectFieldForm", [](QWidget& w) {
            auto& list = static_cast<SelectFieldForm&>(w);
            // The command is found by its caption, because the list's keys for page commands are
            // not fixed by this test's data.
            for (int i = 0; i < list.lv1.Count(); ++i)
                if (list.lv1.Text(i) == txtGet(8324, 2)) list.lv1.Select(i);
            list.OkButt.Press();
        });
        modals.expect("SelectFieldForm", [](QWidget& w) {
            auto& list = static_cast<SelectFieldForm&>(w);
            // The key is built from the function's id 21, the one given in SetUp.
            list.lv1.Select(list.lv1.IndexOfKey("ffff21"));
            list.OkButt.Press();
        });
    };
    auto pickNothing = [this] {
        modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    };
    // The common tail of every finished action: the closing mark, the link's default text and the
    // end tag.
    const std::string link = "!>" + txtGet(2305, 2) + "</a>";
    struct Case {
        const char* name;
        std::function<void(kzmtest::FakeInputBox&)> script;
        std::string result;
    };
    // After each function's values a question asks for another one, and functions are joined by
    // "/". Yes followed by a cancelled list leaves that "/" standing, as in "<!mark {a},{b}/". The
    // case with two functions scripts just one question, so no third is offered. A cancelled value
    // or command list inserts nothing at all.
    const Case cases[] = {
        {"one function with two values",
         [&](kzmtest::FakeInputBox& in) {
             pickMark();
             in.answer("a");
             in.answer("b");
             box.expect(txtGet(2305, 1), vbNo);
         },
         "<!mark {a},{b}" + link},
        {"Yes, then nothing picked",
         [&](kzmtest::FakeInputBox& in) {
             pickMark();
             in.answer("a");
             in.answer("b");
             box.expect(txtGet(2305, 1), vbYes);
             pickNothing();
         },
         "<!mark {a},{b}/" + link},
        {"two functions",
         [&](kzmtest::FakeInputBox& in) {
             pickMark();
             in.answer("a");
             in.answer("b");
             box.expect(txtGet(2305, 1), vbYes);
             pickMark();
             in.answer("c");
             in.answer("d");
         },
         "<!mark {a},{b}/mark {c},{d}" + link},
        {"a value cancelled", [&](kzmtest::FakeInputBox& in) { pickMark(); in.answer("a"); in.cancel(); }, ""},
        {"no function picked", [&](kzmtest::FakeInputBox&) { pickNothing(); }, ""},
    };
    for (const Case& c : cases) {
        kzmtest::FakeInputBox in;
        auto f = open("", 3);
        // The whole script is laid out before the press, since the button runs through all its
        // windows before it returns. Lists, message boxes and input boxes are queued separately,
        // each in its own order.
        c.script(in);
        f->InsHTMLAct.Press();
        modals.verifyAllConsumed();
        box.verifyAllConsumed();
        in.verifyAllConsumed();
        EXPECT_EQ(f->CodeText.Text(), c.result) << c.name;
        if (c.result.empty()) continue;
        ASSERT_GE(in.asked().size(), 1u) << c.name;
        EXPECT_EQ(in.asked()[0].prompt, "colour(the colour):") << c.name;
    }
}

// Until their editors are built, Math Formula and Set Format are disabled
// and say why.
TEST_F(TfFormTest, ButtonsOfUnbuiltEditorsAreDisabled) {
    // Undoes the two hooks of SetUp, which would otherwise count both editors as built.
    tfHooksReset();
    auto f = open("x", 3);
    for (CommandButton* b : {&f->InsMathButt, &f->FormatButt}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
    }
    tfHooks().mathEditorBuilt = [] { return true; };
    // The hooks are looked at again by Init, so an open window needs it to enable the button. Set
    // Format stays disabled because each button follows its own hook.
    f->Init("x", 3, {});
    EXPECT_TRUE(f->InsMathButt.isEnabled());
    EXPECT_TRUE(f->InsMathButt.toolTip().isEmpty());
    EXPECT_FALSE(f->FormatButt.isEnabled());
}

// A code editor that is cancelled inserts nothing; one that confirms has
// its formula text inserted at the caret.
TEST_F(TfFormTest, MathFormula) {
    suInitRights();
    auto f = open("x", 3);
    f->CodeText.moveCursor(QTextCursor::End);
    // SetUp has reset the dialog targets and no code editor has been set yet, so this press must
    // leave the text alone.
    f->InsMathButt.Press();
    EXPECT_EQ(f->CodeText.Text(), "x");
    int16_t kind = 0;
    // Starts at a value that is neither a position nor the -1 of no form, so the check proves that
    // the request arrived.
    int32_t formIndex = -2;
    dialogTargets().codeEditor = [&](const CodeEditorRequest& r) {
        kind = r.insertKind;
        formIndex = r.formIndex;
        // The formula is handed over both in the shared CodeEditorPublic and in the answer, as a
        // confirmed editor would leave it.
        CodeEditorPublic.preCompiledSS = "a*2";
        CodeEditorPublic.cancelTag.clear();
        return EditorAnswer{"a*2", false};
    };
    f->InsMathButt.Press();
    EXPECT_EQ(kind, 5);
    // The request carries the position of Orders in the table, 1, and not its id 3.
    EXPECT_EQ(formIndex, 1);
    EXPECT_EQ(f->CodeText.Text(), "x[%a*2]");
}

// As the program registers it: the input dialog's variables button and the
// action dialog's variable pickers write the bare name; the result row's
// picker has no system variables.
TEST_F(TfFormTest, RegisteredVariablePickers) {
    tfInstallEditors();
    QLineEdit box1;
    box1.setText("old");
    std::vector<std::string> subs;
    expectMenu("mnuInsVar", "rate", &subs);
    // The second argument decides whether system variables are offered; it is false here, so the
    // menu has no System group.
    paramPickHooks().pickVariable(box1, false);
    EXPECT_EQ(box1.text().toStdString(), "rate");
    EXPECT_EQ(subs, (std::vector<std::string>{"Global", "Static"}));
    expectMenu("mnuInsVar", "time", &subs);
    paramPickHooks().pickVariable(box1, true);
    EXPECT_EQ(box1.text().toStdString(), "_time");
    EXPECT_EQ(subs, (std::vector<std::string>{"Global", "System", "Static"}));
    expectMenu("mnuInsVar", "counter");
    dialogTargets().popupFormulaVariables(box1);
    EXPECT_EQ(box1.text().toStdString(), "counter");
    // Closing the menu without a choice must leave the box as it is, although a choice would
    // replace its whole text.
    expectMenu("mnuInsVar", "");
    dialogTargets().popupFormulaVariables(box1);
    EXPECT_EQ(box1.text().toStdString(), "counter");

    // Nothing to offer: one disabled line says so.
    Head.vars.clear();
    Head.staticVars.clear();
    std::vector<std::string> shown;
    expectMenu("mnuInsVar", "", &shown);
    // Asked without system variables, because with them the menu would never be empty.
    paramPickHooks().pickVariable(box1, false);
    EXPECT_EQ(shown, std::vector<std::string>{txtGet(6504, 0)});
    // Hidden groups are still among the menu's actions, so the line is reached as the last one.
    EXPECT_FALSE(tfSharedForm().mnuInsVar.actions().back()->isEnabled());
    EXPECT_EQ(box1.text().toStdString(), "counter");
    modals.verifyAllConsumed();
}

}  // namespace
