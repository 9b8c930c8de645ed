// The script, action and user-function launchers with fakes of the action
// dialog, the script editor and the properties dialog, and the real list
// window for the choices.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/currentaction.h"
#include "actions/scriptlines.h"
#include "actions/sharednames.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/listdlg.h"
#include "dialogs/options.h"
#include "dialogs/optpages.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

// Checks how the launchers turn a choice, a dialog answer or a cancel into an action line, a
// function id or stored properties. The fixture swaps in a small action catalogue and replaces the
// action dialog, script editor and properties dialog by fakes that record what they were given.
// The choice list is the real window, so its handlers are queued in modals before the launcher is
// called. Results come back partly as return values and partly through globals such as
// ActionLaunchCancelTag and CurrentAction, which SetUp puts into a known state.
ActionDef action(const std::string& name, const std::string& key, const std::string& group, int16_t params,
                 int16_t hidden = 0) {
    ActionDef d;
    d.name = name;
    d.key = key;
    d.group = group;
    d.paramCount = params;
    d.hidden = hidden;
    return d;
}

std::string line(const std::string& key, ActionParams p = {}) { return bbBuildActionLine(key, p); }

// The properties dialog of the tests: ShowModal runs the test's answer on
// the page data.
class PageDialog final : public OptionsDialogApi {
public:
    // Keeps a reference to the fixture's function, not a copy, so a test can assign a new answer
    // to a dialog that already exists. The function must therefore outlive the dialog.
    explicit PageDialog(std::function<void(OptionsPageData&)>& answer) : answer_(answer) {}
    bool Visible() const override { return false; }
    void Setup(int16_t page) override { pages.push_back(page); }
    // The cancel tag is cleared before the answer runs, so a cancel from an earlier showing does
    // not carry over. An answer cancels by setting it to "1".
    void ShowModal() override {
        data.cancelTag.clear();
        if (answer_) answer_(data);
    }
    std::vector<int16_t> pages;

private:
    std::function<void(OptionsPageData&)>& answer_;
};

class ScriptLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Being static, the text load runs once per process, while the assertion below repeats in
        // every test and stops each one if the load failed.
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        // The catalogue is a global, so it is saved here and put back in TearDown.
        savedCatalog = ActionCatalog;
        // Three lists by code: "b" has two visible entries and the hidden "old", "vt" has two, and
        // "for" has a single one. The tests' row counts and the choice without a window depend on
        // this.
        ActionCatalog = {
            action("RECg:Show record", "show", "b", 1),
            action("NAVg:Refresh", "refresh", "b", 0),
            action("VARv:Input box", "var_input", "vt", 3),
            action("VARv:Input record", "var_form", "vt", 3),
            action("NAVg:Old", "old", "b", 0, 1),
            action("FORg:Records", "for_recs", "for", 1),
        };
        CurrentAction = {};
        // "x" is neither of the expected signals "" and "1", so a test that finds one of those
        // knows the launcher has set it.
        ActionLaunchCancelTag = "x";
        PendingInputAnswer = {};
        LastDialogCancel.clear();
        DialogTargets& t = dialogTargets();
        // Records CurrentAction before changing it, so dialogCalls shows what the launcher handed
        // over. OK puts "edited" into p[1], a cancel leaves the action alone, and both add "!" to
        // the variable name.
        t.editActionDialog = [this](const std::string& varName) {
            dialogCalls.push_back(CurrentAction);
            ActionDialogAnswer a{dialogCancel ? "1" : "", varName + "!"};
            if (!dialogCancel) CurrentAction.p[1] = "edited";
            return a;
        };
        t.windowShown = [this](const std::string& w) { return w == "SelectActForm" && chooserShown; };
        // The returned tag decides the outcome: with "1" CurrentAction stays as it was, with
        // another tag it becomes a recognisable script line that carries the variable names in
        // p[1].
        t.editActionScript = [this](const std::string& l, const std::string& vars) {
            editorCalls.emplace_back(l, vars);
            if (editorTag != "1") CurrentAction = {"script", 0, {"lines", vars, "p2", "p3", ""}};
            return editorTag;
        };
        // Ownership goes to the caller, and lastPage is just a borrowed pointer, valid until the
        // dialog's slot in OptionsDialogs is reset.
        t.createOptionsDialog = [this]() -> std::unique_ptr<OptionsDialogApi> {
            auto d = std::make_unique<PageDialog>(pageAnswer);
            lastPage = d.get();
            return d;
        };
        // Empties the dialog slots so that a dialog left by an earlier test, with its reference to
        // that test's fixture, is not used again.
        for (auto& d : OptionsDialogs) d.reset();
    }
    void TearDown() override {
        for (auto& d : OptionsDialogs) d.reset();
        ActionCatalog = savedCatalog;
        PendingInputAnswer = {};
        dialogTargetsReset();
        suUnloadSelectFieldForm();
        kzmtest::resetPersistModel();
    }

    // The table keeps its count apart from the vector, so both are set together. Id 12 gets the
    // name "fn12".
    void setFunctions(const std::vector<int32_t>& ids) {
        UserFunctionList.items.clear();
        for (int32_t id : ids) {
            UserFunctionRec f;
            f.id = id;
            f.name = "fn" + std::to_string(id);
            UserFunctionList.items.push_back(f);
        }
        UserFunctionList.count = static_cast<int16_t>(ids.size());
    }

    std::vector<ActionDef> savedCatalog;
    std::vector<CurrentActionRec> dialogCalls;
    bool dialogCancel = false;
    bool chooserShown = false;
    std::vector<std::pair<std::string, std::string>> editorCalls;
    std::string editorTag = "1";
    std::function<void(OptionsPageData&)> pageAnswer;
    PageDialog* lastPage = nullptr;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
};

// The cast is unchecked, so it may be used just in handlers queued for "SelectFieldForm".
SelectFieldForm& asList(QWidget& w) { return static_cast<SelectFieldForm&>(w); }

// ---- suEditActionLine --------------------------------------------------------

TEST_F(ScriptLaunchTest, EmptyLineChoosesTheActionFirst) {
    VarNameLists lists;
    bbNameListAdd(lists.local, "total");
    std::string var;

    // A parameterless action comes back at once: no dialog, signal "".
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asList(w);
        EXPECT_EQ(f.lv1.Count(), 2) << "the default list, hidden entries left out";
        EXPECT_EQ(f.lv1.Text(f.lv1.IndexOfKey("refresh")), "Refresh")
            << "the name without its first five characters";
        f.lv1.Select(f.lv1.IndexOfKey("refresh"));
        f.OkButt.Press();
    });
    EXPECT_EQ(suEditActionLine("", lists, "", var), line("refresh"));
    EXPECT_EQ(ActionLaunchCancelTag, "");
    EXPECT_TRUE(dialogCalls.empty());
    EXPECT_EQ(SharedVarNameLists.local.count, 1) << "the caller's names are published";

    // Nothing chosen: "" and the signal "1".
    modals.expect("SelectFieldForm", [](QWidget& w) { asList(w).CancelButt.Press(); });
    EXPECT_EQ(suEditActionLine("", lists, "", var), "");
    EXPECT_EQ(ActionLaunchCancelTag, "1");

    // An action with parameters goes on to the dialog with its empty line.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asList(w);
        f.lv1.Select(f.lv1.IndexOfKey("show"));
        f.OkButt.Press();
    });
    var = "res";
    // The three empty parameters come from the chosen key's blank line, and "edited" is what the
    // fake dialog wrote into p[1].
    EXPECT_EQ(suEditActionLine("", lists, "", var), line("show", {"", "edited", "", ""}));
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].key, "show");
    EXPECT_EQ(var, "res!") << "the result variable as the dialog left it";
    EXPECT_EQ(ActionLaunchCancelTag, "");

    // The "for" list holds one action: chosen without a window.
    dialogCancel = true;
    // No window is queued for this call. A line comes back even though the dialog was cancelled,
    // so a caller has to look at ActionLaunchCancelTag and not at the result to notice the cancel.
    EXPECT_EQ(suEditActionLine("", lists, "for", var), line("for_recs"))
        << "a cancelled dialog gives the line built from the chosen key";
    EXPECT_EQ(ActionLaunchCancelTag, "1");
    modals.verifyAllConsumed();
}

// A variable action needs its name in p0 before the dialog opens. A name already in the line is
// kept, otherwise a pending answer supplies it, and without one the input box asks.
TEST_F(ScriptLaunchTest, VariableActionsAskForTheirNameFirst) {
    struct Case {
        const char* name;
        std::string line;
        int16_t pending;          // PendingInputAnswer.count before
        bool cancelQuestion;      // the input box is cancelled
        std::string lastCancel;   // LastDialogCancel before the call
        std::string expectName;   // p0 the dialog sees ("-": no dialog)
        std::string expectTag;
    };
    // In the second case the pending answer is there, but LastDialogCancel is still "1", so the
    // launcher treats the question as cancelled: no dialog opens, the line comes back unchanged
    // and the pending count is still cleared.
    const Case cases[] = {
        {"pending answer of count 2", line("var_input"), 2, false, "", "fromscript", ""},
        {"pending answer keeps an old cancel", line("var_input"), 1, false, "1", "-", "1"},
        {"var_form asks with its own prompt", line("var_form"), 0, false, "", "typed", ""},
        {"cancelled question", line("var_form"), 0, true, "", "-", "1"},
        {"a name given is not asked", line("var_input", {"given", "", "", ""}), 0, false, "", "given", ""},
    };
    for (const Case& c : cases) {
        dialogCalls.clear();
        PendingInputAnswer = {c.pending, "fromscript"};
        LastDialogCancel = c.lastCancel;
        // Queues an input box reply just for the two cases that reach the question, those with no
        // pending answer and no name in the line. A reply left unused would fail verifyAllConsumed
        // at the end.
        if (c.pending == 0 && c.line.find("given") == std::string::npos) {
            if (c.cancelQuestion)
                input.cancel();
            else
                input.answer("typed");
        }
        std::string var;
        const std::string result = suEditActionLine(c.line, {}, "", var);
        EXPECT_EQ(ActionLaunchCancelTag, c.expectTag) << c.name;
        if (c.expectName == "-") {
            EXPECT_TRUE(dialogCalls.empty()) << c.name;
            EXPECT_EQ(result, c.line) << c.name << ": the line as it was";
        } else {
            ASSERT_EQ(dialogCalls.size(), 1u) << c.name;
            EXPECT_EQ(dialogCalls[0].p[0], c.expectName) << c.name;
        }
        // The first case starts with 2, so a count lowered by one would leave 1 and fail here.
        if (c.pending > 0) EXPECT_EQ(PendingInputAnswer.count, 0) << c.name << ": set to 0, not counted down";
    }
    ASSERT_GE(input.asked().size(), 1u);
    // The first question comes from the third case, since the two before it take the pending
    // answer. That is why the expected prompt is the one for var_form.
    EXPECT_EQ(input.asked()[0].prompt, txtGet(2150, 3));
    input.verifyAllConsumed();
}

// ---- suEditActionScript ------------------------------------------------------

TEST_F(ScriptLaunchTest, ActionScriptWrapsPlainLines) {
    // The four values are all different, so the checks below can tell which of them move to the
    // outer line: "x" and "y" are copied to its p2 and p3, while "a" and "b" remain inside the
    // script text in p0.
    const std::string plain = line("show", {"a", "b", "x", "y"});
    // Cancelled: the wrapped line with p2 and p3 kept.
    const std::string result = suEditActionScript(plain, "v1 v2");
    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(result, key, p));
    EXPECT_EQ(key, "script");
    EXPECT_EQ(p[1], "v1 v2");
    EXPECT_EQ(p[2], "x");
    EXPECT_EQ(p[3], "y");
    ScriptLines lines;
    ASSERT_TRUE(bbScriptFromText(p[0], lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, stAction);
    EXPECT_EQ(lines[0].text, plain);
    // The wrapped line is a single action line with no properties, its text being the whole
    // original action line.
    EXPECT_EQ(lines[0].props, "");
    EXPECT_EQ(ActionLaunchCancelTag, "1");
    ASSERT_EQ(editorCalls.size(), 1u);
    EXPECT_EQ(editorCalls[0].first, result) << "the editor gets the wrapped line";

    // A script line goes in unchanged; OK gives the edited script back.
    editorTag = "";
    const std::string script = line("script", {"2", "v", "", ""});
    // Not cancelled, so the result is built from CurrentAction as the fake editor left it, and the
    // "2" that went in as p0 is replaced by "lines".
    EXPECT_EQ(suEditActionScript(script, "v"), line("script", {"lines", "v", "p2", "p3"}));
    EXPECT_EQ(editorCalls.back().first, script);
    EXPECT_EQ(ActionLaunchCancelTag, "");

    // An empty line becomes a script without lines.
    editorTag = "1";
    const std::string empty = suEditActionScript("", "");
    ASSERT_TRUE(bbParseActionLine(empty, key, p));
    EXPECT_EQ(key, "script");
    // Although the editor was cancelled, the result is a script line whose p0 is the text of zero
    // lines, not an empty string.
    EXPECT_EQ(p[0], bbScriptToText(0, {}));

    // While the action dialog is shown: 612/0 and nothing else.
    chooserShown = true;
    // Cleared so that the emptiness check below speaks for this call alone.
    editorCalls.clear();
    box.expect(txtGet(612, 0), vbOK);
    EXPECT_EQ(suEditActionScript(plain, ""), plain);
    EXPECT_TRUE(editorCalls.empty());
    EXPECT_EQ(box.messages().back().buttons, vbInformation);
}

// ---- User functions ----------------------------------------------------------

TEST_F(ScriptLaunchTest, PickUserFunction) {
    // None: 2202/2 and -1.
    box.expect(txtGet(2202, 2), vbOK);
    // With no functions to choose from, the answer is -1 and not the current id 5 that was passed
    // in.
    EXPECT_EQ(suPickUserFunction(5, ""), -1);
    EXPECT_EQ(box.messages().back().buttons, vbExclamation);

    setFunctions({12, 15, 18});
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asList(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(2202, 3));
        EXPECT_EQ(f.lv1.Count(), 3);
        // List keys are "ffff" followed by the id. Function 15 is thus preselected as "ffff15",
        // and choosing "ffff18" makes the call return 18.
        EXPECT_EQ(f.lv1.SelectedKeys(), std::vector<std::string>{"ffff15"}) << "the current function";
        f.lv1.Select(f.lv1.IndexOfKey("ffff18"));
        f.OkButt.Press();
    });
    EXPECT_EQ(suPickUserFunction(15, ""), 18);
    modals.expect("SelectFieldForm", [](QWidget& w) {
        // A title that is passed in takes the place of the default caption seen in the first
        // window.
        EXPECT_EQ(w.windowTitle().toStdString(), "Mine");
        asList(w).CancelButt.Press();
    });
    EXPECT_EQ(suPickUserFunction(15, "Mine"), 15) << "cancelled: the current id";
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");
    modals.verifyAllConsumed();
}

TEST_F(ScriptLaunchTest, UserFunctionPropertiesCloseUpTheRows) {
    setFunctions({12});
    // A reference into the table's vector, so the table must not be refilled while it is in use.
    UserFunctionRec& f = UserFunctionList.items[0];
    ParSet(f.props, "retval", "1");
    ParSet(f.props, "retdesc", "sum");
    // One parameter is declared, so parname0 is live, and the parname1 stored below is a leftover
    // that the page must not show.
    ParSet(f.props, "parn", "1");
    ParSet(f.props, "parname0", "old");
    ParSet(f.props, "pardesc0", "first");
    ParSet(f.props, "parname1", "stale");   // beyond parn: not shown

    struct Row {
        std::string name, desc;
    };
    struct Case {
        const char* name;
        std::array<Row, 3> rows;
        bool cancel;
        std::string parn, p0, d0, p1, d1;
    };
    // The cases run on the same function and build on each other. In the first, "A " is trimmed
    // and lowercased to "a", the nameless row is dropped along with its description "lost", and "
    // b" moves up to slot 1, giving parn 2. The second leaves one row, "qty", so parn becomes 1
    // while "b" and "db" stay in slot 1. The third is cancelled and must find exactly that state.
    const Case cases[] = {
        {"blank rows close up", {{{"A ", " da "}, {"", "lost"}, {" b", "db"}}}, false, "2", "a", "da", "b", "db"},
        {"a row of blanks is skipped", {{{"   ", "x"}, {"Qty", ""}, {"", ""}}}, false, "1", "qty", "", "b", "db"},
        {"cancel changes nothing", {{{"zz", ""}, {"", ""}, {"", ""}}}, true, "1", "qty", "", "b", "db"},
    };
    bool first = true;
    for (const Case& c : cases) {
        pageAnswer = [&](OptionsPageData& d) {
            // The stored values are compared at the first showing alone, because later cases open
            // with what the earlier ones saved.
            if (first) {
                EXPECT_EQ(d.ufNameText, "fn12");
                EXPECT_EQ(d.ufRetCheck, 1);
                EXPECT_EQ(d.ufRetText, "sum");
                EXPECT_EQ(d.ufParText[0], "old");
                EXPECT_EQ(d.ufParDescText[0], "first");
                EXPECT_EQ(d.ufParText[1], "") << "rows from parn on are emptied";
                first = false;
            }
            for (size_t i = 0; i < 3; ++i) {
                d.ufParText[i] = c.rows[i].name;
                d.ufParDescText[i] = c.rows[i].desc;
            }
            d.ufNameText = "renamed";
            d.ufRetCheck = 0;
            // The tag is set after the fields have been overwritten, so the case shows that edits
            // on a cancelled page do not reach the function.
            if (c.cancel) d.cancelTag = "1";
        };
        // The argument is a position in the table, not an id: 0 means function 12 here.
        suEditUserFunctionProps(0);
        ASSERT_NE(lastPage, nullptr);
        EXPECT_EQ(lastPage->pages.back(), 13) << c.name;
        const std::string& props = UserFunctionList.items[0].props;
        EXPECT_EQ(ParGet(props, "parn"), c.parn) << c.name;
        EXPECT_EQ(ParGet(props, "parname0"), c.p0) << c.name;
        EXPECT_EQ(ParGet(props, "pardesc0"), c.d0) << c.name;
        EXPECT_EQ(ParGet(props, "parname1"), c.p1) << c.name << ": keys beyond parn stay";
        EXPECT_EQ(ParGet(props, "pardesc1"), c.d1) << c.name;
        // Skipped after a cancel, because the earlier cases have already stored "renamed" and "0"
        // and the checks would prove nothing.
        if (!c.cancel) {
            EXPECT_EQ(UserFunctionList.items[0].name, "renamed");
            EXPECT_EQ(ParGet(props, "retval"), "0");
        }
    }
    // An index outside the table opens nothing.
    lastPage->pages.clear();
    // The table holds one function, so position 3 is out of range, and the cleared page list must
    // stay empty.
    suEditUserFunctionProps(3);
    EXPECT_TRUE(lastPage->pages.empty());
}

TEST_F(ScriptLaunchTest, UserFunctionEditorAndDesignerAreForwarded) {
    std::vector<int32_t> edited;
    int designer = 0;
    // Both targets capture locals by reference, so they may be called only while this test runs.
    // TearDown resets them.
    dialogTargets().editUserFunction = [&](int32_t id) { edited.push_back(id); };
    dialogTargets().openScriptDesigner = [&] { ++designer; };
    suEditUserFunction(15);
    suOpenScriptDesigner();
    EXPECT_EQ(edited, std::vector<int32_t>{15});
    EXPECT_EQ(designer, 1);
}

// ---- suPickAction ------------------------------------------------------------

TEST_F(ScriptLaunchTest, PickActionSizesTheListWindow) {
    struct Case {
        const char* name;
        int actions;
        bool shown;
        bool enlarged;
    };
    const Case cases[] = {
        {"21 actions", 21, true, true},
        {"20 actions", 20, true, false},
        {"one action", 1, false, false},
    };
    const int screen = uiScreenWidthTwips();
    // The expected width is 90 percent of the screen, at most 9000 twips: a screen of 8000 gives
    // 7200, while one of 12000 would give 10800 and is held at 9000. If no screen width is known,
    // 9000 is used.
    const int wide = screen > 0 && 0.9 * screen < 9000 ? static_cast<int>(0.9 * screen) : 9000;
    for (const Case& c : cases) {
        ActionCatalog.clear();
        for (int i = 0; i < c.actions; ++i)
            ActionCatalog.push_back(action("COMg:A" + std::to_string(i), "k" + std::to_string(i), "zz", 1));
        SelectFieldForm& list = suSelectFieldForm();
        // The launcher uses this same shared window, so it gets a known size first. The size to
        // compare with is read back after the resize, in pixels.
        list.resize(uiTwipsToPx(5000), uiTwipsToPx(5500));
        const QSize before = list.size();
        bool seen = false;
        // The window is queued just for the cases that should open it, and the seen flag confirms
        // that the handler ran.
        if (c.shown)
            modals.expect("SelectFieldForm", [&](QWidget& w) {
                seen = true;
                if (c.enlarged) {
                    EXPECT_EQ(w.width(), uiTwipsToPx(wide)) << c.name;
                    EXPECT_EQ(w.height(), uiTwipsToPx(8400)) << c.name;
                } else {
                    EXPECT_EQ(w.size(), before) << c.name;
                }
                auto& f = asList(w);
                f.lv1.Select(f.lv1.IndexOfKey("k0"));
                f.OkButt.Press();
            });
        std::string code = "zz";
        EXPECT_EQ(suPickAction("", code), "k0") << c.name;
        EXPECT_EQ(seen, c.shown) << c.name;
        // After OK the tag is "0", and when the window was not opened it is empty, so the two
        // outcomes can be told apart.
        EXPECT_EQ(list.CancelButt.Tag, c.shown ? "0" : "") << c.name;
        EXPECT_EQ(list.size(), before) << c.name << ": the size is given back";
    }
    modals.verifyAllConsumed();
}

TEST_F(ScriptLaunchTest, PickActionListAndCaption) {
    // An empty list code takes the current key's list and tells the caller.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = asList(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(504, 3)) << "the variable actions' caption";
        EXPECT_EQ(f.lv1.Count(), 2);
        f.CancelButt.Press();
    });
    // The list code is passed by reference: empty on the way in, it comes back as the code of the
    // list that was used, "vt" for var_form.
    std::string code;
    EXPECT_EQ(suPickAction("var_form", code), "var_form") << "cancelled: the current key";
    EXPECT_EQ(code, "vt");

    // A key not in the catalog: the default list "b".
    modals.expect("SelectFieldForm", [](QWidget& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), txtGet(504, 0));
        auto& f = asList(w);
        f.lv1.Select(f.lv1.IndexOfKey("show"));
        f.OkButt.Press();
    });
    // Must be emptied again, since the first call left "vt" in it and the lookup of the list is
    // under test.
    code.clear();
    EXPECT_EQ(suPickAction("nosuch", code), "show");
    EXPECT_EQ(code, "b");
    modals.verifyAllConsumed();
}

TEST_F(ScriptLaunchTest, PickActionListOpensSortedAndKeepsTheSortTick) {
    // Catalog order is not name order; "Mid" and "mid" differ only in case
    // and keep the catalog's order between them.
    ActionCatalog = {action("COMg:Zeta", "z", "zz", 1), action("COMg:alpha", "a", "zz", 1),
                     action("COMg:Mid", "m", "zz", 1), action("COMg:mid", "m2", "zz", 1)};
    // TearDown does not restore the options text, so the test keeps it and puts it back as its
    // last step. Emptied, it stands for a first use with no stored sort choice.
    const std::string savedOptions = OptionsText;
    OptionsText.clear();
    // Joins the keys in row order, each followed by a space, so one string comparison checks the
    // whole order.
    const auto order = [](SelectFieldForm& f) {
        std::string keys;
        for (int i = 0; i < f.lv1.Count(); ++i) keys += f.lv1.Key(i) + " ";
        return keys;
    };
    struct Step {
        const char* name;
        bool tickShown;          // the tick as the list opens
        const char* opensWith;   // the keys in list order as it opens
        bool click;              // the user clicks Sort once
        const char* afterClick;  // the order after the click
        const char* kept;        // the options' "actlist_sort" afterwards
    };
    // The steps depend on their order, because the tick is carried in OptionsText. With nothing
    // stored the list opens sorted, and the click stores "0". The second step therefore opens in
    // catalogue order, and its click stores "1". The third opens sorted again and, without a
    // click, leaves "1" in place.
    const Step steps[] = {
        {"first use: sorted", true, "a m m2 z ", true, "z a m m2 ", "0"},
        {"cleared last time: catalog order", false, "z a m m2 ", true, "a m m2 z ", "1"},
        {"ticked last time: sorted", true, "a m m2 z ", false, "a m m2 z ", "1"},
    };
    for (const Step& s : steps) {
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            auto& f = asList(w);
            EXPECT_EQ(f.SortCheck.Value(), s.tickShown ? 1 : 0) << s.name;
            EXPECT_EQ(order(f), s.opensWith) << s.name;
            // The selection follows the key and not the row: "m" is row 1 when sorted and row 2 in
            // catalogue order.
            EXPECT_EQ(f.lv1.Key(f.lv1.Current()), "m") << s.name << ": the current action stays chosen";
            if (s.click) f.SortCheck.click();
            EXPECT_EQ(order(f), s.afterClick) << s.name;
            // The window is cancelled in every step, yet the sort choice is kept, so storing it
            // does not depend on OK.
            f.CancelButt.Press();
        });
        std::string code = "zz";
        EXPECT_EQ(suPickAction("m", code), "m") << s.name;
        EXPECT_EQ(ParGet(OptionsText, "actlist_sort"), s.kept) << s.name;
    }

    // Other lists keep their own behaviour: the caller's order, the tick
    // clear, and a click keeps nothing.
    modals.expect("SelectFieldForm", [&](QWidget& w) {
        auto& f = asList(w);
        // The options hold "1" at this point from the last step, and this list still opens
        // unticked.
        EXPECT_EQ(f.SortCheck.Value(), 0);
        EXPECT_EQ(order(f), "k1 k0 ");
        f.SortCheck.click();
        EXPECT_EQ(order(f), "k0 k1 ");
        f.CancelButt.Press();
    });
    // The names "b" and "a" belong to k1 and k0, so sorting by name turns the caller's order
    // round.
    std::vector<std::string> keys{"k1", "k0"};
    suSelectFromList({"b", "a"}, keys, {"dbnext", "dbnext"}, 2, false, "", "list", "");
    EXPECT_EQ(ParGet(OptionsText, "actlist_sort"), "1");
    modals.verifyAllConsumed();
    OptionsText = savedOptions;
}

}  // namespace
