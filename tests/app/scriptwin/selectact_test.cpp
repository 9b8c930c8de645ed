// The action dialog through its real widgets on the offscreen platform:
// Init's conversions, OK's questions, the result row and the window's
// heights, choice lists, user-function rows, field references, placeholders
// and the pickers' contexts, with a small catalog and a model built in code.
//
//   catalog:  "FLDg:Set field"  set    p0 kind 1 (required, "the text"),
//                                      p1 kind 150 ("variable")
//             "VARg:Calc"      var_math p0 kind 150, p1 kind 1, p2 kind 1
//             "COMg:Choose"    choose p0 kind 200 "aaa: First*bbb: Second*ccc: Third"
//                                      (description "Third"), p1 kind 200 no description
//             "SCRg:Function"  ufunction p0 kind 152; result
//             "RECg:Each"      op_on_recs p0 kind 120, p1 kind 152
//             "FLDg:Field"     fieldto p0 kind 108, p1 kind 117 ("say something")
//             "FSTg:Export"    exportto p0 kind 105, p1 kind 95, p2 kind 1
//             "COMg:Five"      five   p0..p3 kind 1, p4 kind 105; result required
//             "COMg:Pair"      pair   p0 kind 105, p1 kind 95, p2 kind 122, p3 kind 1
//             "NAVg:None"      none   no parameters
//   forms:    form 4 "People" (icon "peo"): 12 "Name" (text), 13 "Born" (date);
//             export template number 2
//   user functions: id 7 "parn" 2 with names and descriptions, result
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "actions/catalog.h"
#include "actions/currentaction.h"
#include "actions/ftpcreds.h"
#include "core/credstore.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/parampick.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "scriptwin/selectact.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui_harness.h"

namespace {

// Drives the action dialog by setting its widgets and pressing its buttons, then compares the
// widgets, the form's working action and the shared CurrentAction record. The fixture's open()
// fills the shared record and runs Init, which gives the form its working action; edits change the
// working action, and OK copies it back unless a question is declined. Modal steps and message box
// answers are queued before the call that brings them up. Pickers, images and the script editor's
// visibility are replaced through hooks, which the fixture resets around each test.
struct Par {
    const char* caption;
    int16_t kind;
    // Stands in for an empty value: an edit shows it as placeholder, a reference label as caption,
    // and a choice list selects the item it names.
    const char* description = "";
    // Items are separated by "*"; each is a three-letter code, a colon, a blank and the text shown
    // in the list.
    const char* choices = "";
    int16_t required = 0;
};

// Fills the entry's parallel parameter arrays row by row and takes paramCount from the number of
// rows given. The result description is "the outcome" for an action with a result, which is the
// wording the question about a missing result variable quotes. The key doubles as the help topic.
ActionDef action(const char* name, const char* key, std::initializer_list<Par> pars, int16_t hasResult = 0,
                 int16_t resultRequired = 0) {
    ActionDef d;
    d.name = name;
    d.key = key;
    d.helpTopic = key;
    size_t i = 0;
    for (const Par& p : pars) {
        d.paramCaption[i] = p.caption;
        d.paramKind[i] = p.kind;
        d.paramDescription[i] = p.description;
        d.paramChoices[i] = p.choices;
        d.paramRequired[i] = p.required;
        ++i;
    }
    d.paramCount = static_cast<int16_t>(i);
    d.hasResult = hasResult;
    d.resultDescription = hasResult ? "the outcome" : "";
    d.resultRequired = resultRequired;
    return d;
}

ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// Solid red, so a test can tell whether the icon was drawn by reading a single pixel of the form's
// surface; red is not among the value box's own colours.
QImage icon() {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    img.setPixel(0, 0, qRgb(255, 255, 255));   // the transparent colour
    return img;
}

// Each test gets a fresh catalog, form table and user function list, because the dialog works on
// these globals and Init even rewrites catalog entries of actions that call a user function.
class SelectActTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        paramPickHooksReset();
        selectActHooksReset();
        // The model is built in code, so the lookups are told that a database is ready although
        // none is opened.
        lookupHooks().databaseReady = [] { return true; };
        for (const char* key : {"arsel", "peo"}) menuImages.Add(key, icon());
        editorImages.Add("2text", icon());
        uiSetMenuImages(&menuImages);
        selectActHooks().editorImages = [this] { return &editorImages; };

        // Kept so that TearDown can put back whatever catalog was there before the test.
        savedCatalog = ActionCatalog;
        ActionCatalog = {
            action("FLDg:Set field", "set", {{"Text", 1, "the text", "", 1}, {"Into", 150, "variable"}}),
            action("VARg:Calc", "var_math", {{"Name", 150}, {"Unused", 1}, {"Formula", 1}}),
            action("COMg:Choose", "choose",
                   {{"Pick", 200, "Third", "aaa: First*bbb: Second*ccc: Third"},
                    {"Other", 200, "", "xxa: One*yyb: Two"}}),
            action("SCRg:Function", "ufunction", {{"Function", 152}}),
            action("RECg:Each", "op_on_recs", {{"Records", 120}, {"Function", 152}, {"Stale", 1}}),
            action("FLDg:Field", "fieldto", {{"Field", 108, "no field"}, {"Text", 117, "say something"}}),
            action("FSTg:Export", "exportto", {{"Template", 105}, {"Part", 95}, {"Target", 1}}),
            action("COMg:Five", "five", {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 105}}, 1, 1),
            action("COMg:Pair", "pair", {{"Template", 105}, {"Part", 95}, {"Input", 122}, {"More", 1}}),
            action("NAVg:None", "none", {}),
            action("NETb:Upload", "ftp_up", {{"Location", 115}, {"Login", 1, "Login:password"}, {"Files", 160}}, 1),
        };

        // The form sits in slot 1 but has id 4, so a mix-up of slot and id shows. References use
        // the ids: "12 4" is element 12 of form 4, and "4*2" is template 2 of form 4.
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 1;
        FormRec& f = FormsTable[1];
        f.id = 4;
        f.name = "People";
        f.icon = "peo";
        f.elements = {element(12, ekText, "Name"), element(13, ekText, "Born")};
        ParSet(f.elements[1].props, "ttype", "3");
        f.elementCount = 2;
        TextOutTemplate t;
        t.number = 2;
        f.templates = {t};
        f.templateCount = 1;

        UserFunctionRec uf;
        // Function 7 takes two parameters and returns a value. Init turns these properties into
        // dialog rows, so the captions the tests expect are put together from the names and
        // descriptions given here.
        uf.id = 7;
        uf.name = "Tax";
        ParSet(uf.props, "parn", "2");
        ParSet(uf.props, "parname0", "amount");
        ParSet(uf.props, "pardesc0", "the net sum");
        ParSet(uf.props, "parname1", "rate");
        ParSet(uf.props, "pardesc1", "percent");
        ParSet(uf.props, "retval", "1");
        ParSet(uf.props, "retdesc", "the tax");
        UserFunctionList.items = {uf};
        UserFunctionList.count = 1;

        CurrentAction = {};
    }
    void TearDown() override {
        // The windows go first, while the catalog and the image lists they were opened with still
        // exist; the lists are members of this fixture, so the menu image pointer is cleared as
        // well.
        suUnloadSelectActForm();
        suUnloadSelectFieldForm();
        ActionCatalog = savedCatalog;
        uiSetMenuImages(nullptr);
        selectActHooksReset();
        paramPickHooksReset();
        dialogTargetsReset();
        lookupHooksReset();
        kzmtest::resetPersistModel();
        CurrentAction = {};
    }

    // Puts an action into the shared record and runs Init.
    SelectActForm& open(const std::string& key, std::array<std::string, 5> p = {}, const std::string& var = "") {
        // The result variable is set before Init, because Init decides whether it stays or is
        // emptied. Calls within a test get the same form again, so a reference from an earlier
        // open() shows the state after the latest one.
        CurrentAction.key = key;
        CurrentAction.p = std::move(p);
        SelectActForm& form = selectActForm();
        form.VarText.SetText(var);
        form.Init({});
        return form;
    }

    // Sends the focus event straight to the widget, so the handlers run without the window being
    // shown or active on the offscreen platform.
    static void focus(QWidget& w, QEvent::Type type) {
        QFocusEvent e(type, Qt::OtherFocusReason);
        QApplication::sendEvent(&w, &e);
    }

    std::vector<ActionDef> savedCatalog;
    ImageList menuImages;
    ImageList editorImages;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

// Init changes the shared record itself when it converts an old key: with "var_mathn" the formula
// "x + 1" moves from p1 to p2, replaces "old" there and leaves p1 empty. An empty key is treated
// differently: the working action becomes "show" while the shared key stays empty.
TEST_F(SelectActTest, InitConvertsTheSharedRecord) {
    struct Case {
        const char* name;
        const char* key;
        const char* sharedKey;   // CurrentAction's key after Init
        const char* workingKey;
        const char* p1;
        const char* p2;
    };
    const Case cases[] = {
        {"var_mathn loses its n, p1 moves to p2", "var_mathn", "var_math", "var_math", "", "x + 1"},
        {"var_strn likewise", "var_strn", "var_str", "var_str", "", "x + 1"},
        {"var_math is left alone", "var_math", "var_math", "var_math", "x + 1", "old"},
        {"an empty key is edited as show", "", "", "show", "x + 1", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectActForm& form = open(c.key, {"total", "x + 1", "old", "", ""});
        EXPECT_EQ(CurrentAction.key, c.sharedKey);
        EXPECT_EQ(CurrentAction.p[1], c.p1);
        EXPECT_EQ(CurrentAction.p[2], c.p2);
        EXPECT_EQ(form.workingAction().key, c.workingKey);
        EXPECT_EQ(form.workingAction().p[2], c.p2);
        // Cancel keeps the shared record as Init left it.
        form.CancelButt.Press();
        // The tag "1" is how the caller learns of a cancel. Cancelling does not undo Init's
        // conversion, so the shared record still has the new key and the moved parameter.
        EXPECT_EQ(form.CancelButt.Tag, "1");
        EXPECT_EQ(CurrentAction.key, c.sharedKey);
        EXPECT_EQ(CurrentAction.p[2], c.p2);
    }
    // A key the catalog lacks shows the first entry's rows.
    SelectActForm& form = open("nosuch");
    // Index 0 is the fallback, and the title is the part of the catalog name after the colon:
    // "FLDg:Set field" gives "Set field".
    EXPECT_EQ(form.catalogIndex(), 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Set field"));
    EXPECT_TRUE(form.ParTextM[0].Visible());
}

// A code matches only as a whole and in capitals. A wrong case, an extra letter, an unknown code
// and an empty one all give an empty word rather than an error.
TEST_F(SelectActTest, CategoryWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"FLD", "Field"}, {"FOR", "ForEach"}, {"DBX", "Database"}, {"ATT", "Attachments"},
        {"fld", ""},      {"FLDx", ""},      {"FLS", ""},         {"", ""},
    };
    for (const auto& [code, word] : cases) EXPECT_EQ(SelectActForm::GetBeutyActType(code), word) << code;
}

// The "set" action requires its first parameter, which is left empty here, so OK asks before it
// closes. The steps inside the modal call note what they see in local variables, and the checks
// follow once the dialog has returned.
TEST_F(SelectActTest, RequiredValueAnswers) {
    struct Case {
        const char* name;
        int answer;
        bool closes;
    };
    const Case cases[] = {{"No keeps the dialog open", vbNo, false},
                          {"Cancel keeps it open", vbCancel, false},
                          {"Yes closes and stores the empty value", vbYes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentAction = {};
        bool hiddenByOk = false;
        std::string keptVar;
        modals.expect("SelectActForm", [&](QWidget& w) {
            auto& form = static_cast<SelectActForm&>(w);
            // Typed in its bracketed form to show the order of OK's work: the name is already
            // reduced to "result" in the working action when the question comes, and it stays so
            // even if the answer is No.
            form.VarPText[1].SetText("[$result]");
            box.expect("\"Text\" is empty", c.answer);
            form.OkButt.Press();
            hiddenByOk = form.isHidden();
            keptVar = form.workingAction().p[1];
            // After No or Cancel the dialog is still open, so it has to be cancelled here;
            // otherwise uiShowModal would not return and the loop would hang.
            if (!hiddenByOk) form.CancelButt.Press();
        });
        SelectActForm& form = open("set");
        uiShowModal(form);
        EXPECT_EQ(hiddenByOk, c.closes);
        EXPECT_EQ(keptVar, "result");   // stripped before the question
        EXPECT_EQ(form.CancelButt.Tag, c.closes ? "" : "1");
        // The shared record gets the stripped name only through a completed OK; after No or Cancel
        // it keeps the empty p1 that open() put there.
        EXPECT_EQ(CurrentAction.p[1], c.closes ? "result" : "");
        EXPECT_EQ(CurrentAction.p[0], "");
        ASSERT_FALSE(box.messages().empty());
        EXPECT_NE(box.messages().back().text.find("\r\n\r\nDo you want"), std::string::npos);
        box.verifyAllConsumed();
    }
    modals.verifyAllConsumed();
}

// The action demands a result variable, and OK asks for it even where the dialog offers no row to
// enter one. Init has emptied the stale name, so the question comes on both clicks.
TEST_F(SelectActTest, RequiredResultIsAskedEvenWithoutTheRow) {
    // Opened outside the script editor: no result row, VarText emptied.
    SelectActForm& form = open("five", {"a", "b", "c", "d", "4*2"}, "stale");
    EXPECT_FALSE(form.VarPic.Visible());
    EXPECT_EQ(form.VarText.Text(), "");
    form.ParTextM[0].SetText("changed");
    box.expect("\"the outcome\" has no variable", vbNo);
    form.okClick();
    EXPECT_EQ(CurrentAction.p[0], "a");   // not copied back
    EXPECT_EQ(form.workingAction().p[0], "changed");
    // A declined question is not a cancel: the tag stays empty and the edit "changed" waits in the
    // working action for the next OK.
    EXPECT_EQ(form.CancelButt.Tag, "");
    box.expect("\"the outcome\" has no variable", vbYes);
    form.okClick();
    EXPECT_EQ(CurrentAction.p[0], "changed");
    box.verifyAllConsumed();
}

// The result row needs both a visible script editor and an action with a result, so "var_math"
// gets none even with the editor shown. The design height holds three rows; five rows add two row
// steps, and the result row adds 500 twips. Function 7 fills exactly three rows, its own and two
// parameters, so it adds only the 500.
TEST_F(SelectActTest, ResultRowAndHeights) {
    struct Case {
        const char* name;
        const char* key;
        bool scriptShown;
        bool resultRow;
        int height;   // twips
    };
    const Case cases[] = {
        {"no parameters", "none", false, false, kActDesignHeight},
        {"three rows fit the design", "var_math", true, false, kActDesignHeight},
        {"five rows", "five", false, false, kActDesignHeight + 2 * kActRowStep},
        {"five rows and the result row", "five", true, true, kActDesignHeight + 2 * kActRowStep + 500},
        {"a user function's result row", "ufunction", true, true, kActDesignHeight + 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook refers to the current table row, so it is set anew in each pass and replaced
        // again after the loop before the form is opened for the label checks.
        selectActHooks().scriptFormVisible = [&] { return c.scriptShown; };
        SelectActForm& form = open(c.key, {"7", "", "", "", ""}, "total");
        EXPECT_EQ(form.formHeight(), c.height);
        EXPECT_EQ(form.height(), uiTwipsToPx(c.height));
        EXPECT_EQ(form.VarPic.Visible(), c.resultRow);
        EXPECT_EQ(form.VarText.Text(), c.resultRow ? "total" : "");
        // Places are kept in whole pixels (15 twips).
        const auto px = [](int twips) { return uiPxToTwips(uiTwipsToPx(twips)); };
        // The lower frame is at 2880 twips in the design and moves down by as much as the window
        // grows, so the buttons keep their distance from the bottom edge.
        const int frameTop = 2880 + (c.height - kActDesignHeight);
        EXPECT_EQ(form.DownFramePic.Top(), px(frameTop));
        if (c.resultRow) {
            EXPECT_EQ(form.VarPic.Top(), px(frameTop - 500 - 100));
            EXPECT_EQ(form.VarText.toolTip().isEmpty(), false);
        }
        EXPECT_EQ(form.NoParLab.Visible(), std::string(c.key) == "none");
    }
    // The result-required flag makes the label bold.
    selectActHooks().scriptFormVisible = [] { return true; };
    // Both actions show the result row here; just the required flag differs, which is 1 for "five"
    // and 0 for "ufunction".
    EXPECT_TRUE(open("five").VarLab.Font().bold);
    EXPECT_FALSE(open("ufunction", {"7"}).VarLab.Font().bold);
}

// A value is compared with the items by its first three characters, so "bbbXYZ" finds "bbb:
// Second". Init stores the full matching item in the working action at once, so opening the dialog
// and pressing OK can already change a short or unknown value.
TEST_F(SelectActTest, ChoiceMatching) {
    struct Case {
        const char* name;
        const char* value;
        int index;
        const char* stored;
    };
    const Case cases[] = {
        {"the bare code of the second item", "bbb", 1, "bbb: Second"},
        {"the code with another text", "bbbXYZ", 1, "bbb: Second"},
        {"empty: the item the description names", "", 2, "ccc: Third"},
        {"no match: the first item", "zzz", 0, "aaa: First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectActForm& form = open("choose", {c.value, "", "", "", ""});
        EXPECT_EQ(form.ParCombo[0].ListIndex(), c.index);
        // The list shows the text without its code; substr(5) drops the code, the colon and the
        // blank, so "ccc: Third" becomes "Third".
        EXPECT_EQ(form.ParCombo[0].List(c.index), std::string(c.stored).substr(5));
        EXPECT_EQ(form.workingAction().p[0], c.stored);
        EXPECT_EQ(form.choiceItem(0, 2), "ccc: Third");
        // Row 1 has no description: empty selects item 0; no reset button.
        EXPECT_EQ(form.workingAction().p[1], "xxa: One");
        // Reset returns a row to its description, so a row without one has its button disabled.
        EXPECT_FALSE(form.parButtX[1].Enabled());
    }
    // Choosing in the list stores the full item; reset empties, then the
    // display selects and stores item 0 (the description acts at set-up only).
    SelectActForm& form = open("choose", {"bbb", "", "", "", ""});
    form.ParCombo[0].SetListIndex(2);
    EXPECT_EQ(form.workingAction().p[0], "ccc: Third");
    ASSERT_TRUE(form.parButtX[0].Enabled());
    form.parButtX[0].Press();
    EXPECT_EQ(form.ParCombo[0].ListIndex(), 0);
    EXPECT_EQ(form.workingAction().p[0], "aaa: First");
}

// Init appends the function's parameters after the row that names the function and writes them
// into the catalog entry itself: one own row plus two parameters gives a paramCount of 3. The
// captions join name and description with a colon, as in "rate: percent".
TEST_F(SelectActTest, UserFunctionRows) {
    SelectActForm& form = open("ufunction", {"7", "", "", "", ""});
    const ActionDef& def = ActionCatalog[static_cast<size_t>(form.catalogIndex())];
    EXPECT_EQ(def.paramCount, 3);
    EXPECT_EQ(def.paramCaption[1], "amount: the net sum");
    EXPECT_EQ(def.paramCaption[2], "rate: percent");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(def.paramKind[i], 117);
        EXPECT_EQ(def.paramDescription[i], "");
        EXPECT_TRUE(form.ParTextM[static_cast<int>(i)].Visible());
        EXPECT_FALSE(form.parButtX[static_cast<int>(i)].Enabled());
    }
    EXPECT_FALSE(form.ParLab[3].Visible());
    // The catalog entry was built without a result; the flag and the description come from the
    // function's "retval" and "retdesc" properties.
    EXPECT_EQ(def.hasResult, 1);
    EXPECT_EQ(def.resultDescription, "the tax");

    // A missing function: only the rows up to the function's own.
    struct Case {
        const char* key;
        std::array<std::string, 5> p;
        int rows;
    };
    // Function 7 under "op_on_recs" gives two own rows plus two parameters, so four. With the
    // unknown id 99 the rows end at the one naming the function; the catalog's third row, "Stale",
    // is dropped and not shown as a leftover.
    const Case cases[] = {{"op_on_recs", {"0", "99", "", "", ""}, 2},
                          {"ufunction", {"99", "", "", "", ""}, 1},
                          {"op_on_recs", {"0", "7", "", "", ""}, 4}};
    for (const Case& c : cases) {
        // The trace names the function id, which is in p0 for "ufunction", the one case with a
        // single row, and in p1 for "op_on_recs".
        SCOPED_TRACE(c.key + std::string(" ") + c.p[c.rows == 1 ? 0 : 1]);
        SelectActForm& f = open(c.key, c.p);
        for (int i = 0; i < kActRows; ++i) EXPECT_EQ(f.ParLab[i].Visible(), i < c.rows) << i;
    }
}

// The reference is the element id followed by the form id. It is shown as two labels side by side,
// form and element, whose captions start with blanks to leave room for the icons painted on the
// surface below.
TEST_F(SelectActTest, FieldReferenceBeforeAndAfterItsElementIsDeleted) {
    SelectActForm& form = open("fieldto", {"12 4", "", "", "", ""});
    EXPECT_EQ(form.ParLab[0].Caption(), "      People");
    EXPECT_TRUE(form.ParLab2[0].Visible());
    EXPECT_EQ(form.ParLab2[0].Caption(), "      Name");
    EXPECT_GT(form.ParLab2[0].Left(), form.ParLab[0].Left() + form.ParLab[0].Width());
    EXPECT_LT(form.ParLab[0].Width(), 5150);
    // The form's icon sits in the value box's blanks.
    const QRect lab = form.ParLab[0].geometry();
    // A point five pixels inside the label lies within the form's icon. The rectangle is a copy,
    // so it still marks this spot when the labels have changed later in the test.
    EXPECT_EQ(form.Surface.Point(lab.x() + 5, lab.y() + 5), uiRGB(255, 0, 0));
    kzmtest::saveWidgetPicture(form, QStringLiteral("selectact_fieldref"));

    // The element label picks another element of the same form.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        // The chooser's list keys end in the element id, so this picks "Born"; the reference then
        // becomes "13 4", with the form part unchanged.
        f.lv1.Select(f.lv1.IndexOfKey("ffff13"));
        f.OkButt.Press();
    });
    form.parLab2Click(0);
    EXPECT_EQ(form.workingAction().p[0], "13 4");
    EXPECT_EQ(form.ParLab2[0].Caption(), "      Born");
    // A cancelled chooser keeps the value.
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    form.parLab2Click(0);
    EXPECT_EQ(form.workingAction().p[0], "13 4");
    modals.verifyAllConsumed();

    // The element is deleted: "?" and no element label.
    FormRec& f = FormsTable[1];
    // Removes "Born", the element the reference names by now. The count is stored apart from the
    // vector and has to be lowered with it.
    f.elements.erase(f.elements.begin() + 1);
    f.elementCount = 1;
    open("fieldto", {"13 4", "", "", "", ""});
    EXPECT_EQ(form.ParLab[0].Caption(), "?");
    EXPECT_FALSE(form.ParLab2[0].Visible());
    // Reads the old icon position again: once the reference cannot be resolved, the icon must be
    // gone from the surface too.
    EXPECT_NE(form.Surface.Point(lab.x() + 5, lab.y() + 5), uiRGB(255, 0, 0));
    // An empty reference shows the description.
    open("fieldto");
    EXPECT_EQ(form.ParLab[0].Caption(), "no field");
}

TEST_F(SelectActTest, ValueBoxColours) {
    SelectActForm& form = open("set", {"text", "", "", "", ""});
    const QRect lab = form.ParLab[0].geometry();
    // The box is painted on the form's surface around the label: it starts two pixels outside the
    // label and ends 100 twips before the button. Button places are in twips and the label's
    // geometry is in pixels, hence the division by 15.
    const int x1 = lab.x() - 2, y1 = lab.y() - 2;
    const int x2 = (form.parButt[0].Left() - 100) / 15, y2 = lab.y() + lab.height();
    const int mid = (x1 + x2) / 2;
    struct Case {
        const char* name;
        int x, y;
        int32_t colour;
    };
    // The points sit on the edges and just next to them, so a box painted one pixel off fails. The
    // shade above the bottom edge goes from 235 one pixel up to 250 four pixels up, and at five
    // pixels it has reached white.
    const Case cases[] = {
        {"the white inside", mid, y1 + 3, uiRGB(255, 255, 255)},
        {"the outline at the top", mid, y1, uiRGB(180, 180, 255)},
        {"the outline at the left", x1, y1 + 3, uiRGB(180, 180, 255)},
        {"the bottom edge", mid, y2, uiRGB(140, 140, 255)},
        {"the right edge", x2, y1 + 3, uiRGB(140, 140, 255)},
        {"the shade 1 pixel up", mid, y2 - 1, uiRGB(235, 235, 255)},
        {"the shade 4 pixels up", mid, y2 - 4, uiRGB(250, 250, 255)},
        {"the shade fades to white", mid, y2 - 5, uiRGB(255, 255, 255)},
        {"the corner takes the window's colour", x2, y2, form.Surface.Point(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(form.Surface.Point(c.x, c.y), c.colour) << c.name;
}

// The placeholder must never get into the stored value: gaining and losing focus on an empty row
// leaves both the edit and p1 empty. Otherwise a look at the dialog would turn the hint into a
// parameter.
TEST_F(SelectActTest, Placeholders) {
    SelectActForm& form = open("fieldto", {"12 4", "", "", "", ""});
    TextBoxM& edit = form.ParTextM[1];
    ASSERT_TRUE(edit.Visible());
    // The description is the grey placeholder, never the edit's text.
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(edit.placeholderText().toStdString(), "say something");
    EXPECT_EQ(form.workingAction().p[1], "");
    focus(edit, QEvent::FocusIn);
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(form.workingAction().p[1], "");
    focus(edit, QEvent::FocusOut);
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(edit.placeholderText().toStdString(), "say something");
    EXPECT_EQ(form.workingAction().p[1], "");

    // Typed text equal to the description is stored; the next focus empties
    // the edit and the value with it.
    focus(edit, QEvent::FocusIn);
    edit.SetText("say something");
    EXPECT_EQ(form.workingAction().p[1], "say something");
    focus(edit, QEvent::FocusIn);
    EXPECT_EQ(form.workingAction().p[1], "");
    edit.SetText("hello");
    EXPECT_EQ(form.workingAction().p[1], "hello");

    // A hidden edit of the row stores nothing.
    form.ParText[1].SetText("hidden");
    form.VarPText[1].SetText("hidden too");
    EXPECT_EQ(form.workingAction().p[1], "hello");
}

TEST_F(SelectActTest, PickerContexts) {
    struct Call {
        int16_t kind;
        std::string value;
        std::string context;
    };
    std::vector<Call> calls;
    std::string answer, newContext;
    paramPickHooks().pickParamValue = [&](int16_t kind, const std::string& value, const std::string&,
                                          std::string& context, std::string&) {
        calls.push_back({kind, value, context});
        if (!newContext.empty()) context = newContext;
        return answer;
    };

    // "exportto" row 2: the template's form, not p1.
    SelectActForm& form = open("exportto", {"4*2", "3:Part", "old", "", ""});
    answer = "new";
    form.parButt[2].Press();
    form.parButt[1].Press();
    ASSERT_EQ(calls.size(), 2u);
    // The context depends on the row's kind: the "Target" row gets just the form id 4 out of
    // "4*2", while the kind-95 row gets the whole template reference.
    EXPECT_EQ(calls[0].context, "4");
    EXPECT_EQ(calls[0].value, "old");
    EXPECT_EQ(calls[1].context, "4*2");
    EXPECT_EQ(form.workingAction().p[2], "new");
    // A click on the value label does what the button does.
    form.ParLab[0].Click();
    EXPECT_EQ(calls.back().context, "");
    EXPECT_EQ(calls.back().kind, 105);

    struct Case {
        const char* name;
        const char* key;
        int row;
        std::array<std::string, 5> before;
        std::array<std::string, 5> after;
    };
    // A new template makes the part chosen for the old one meaningless, so "2:Head" is emptied. On
    // row 4 there is no following row to empty. Kind 122 writes its answer "4*2" into its own row
    // and the returned context "17" into the row before it.
    const Case cases[] = {
        {"kind 105 empties a following kind-95 row", "pair", 0, {"4*1", "2:Head", "x", "y", ""},
         {"4*2", "", "x", "y", ""}},
        {"kind 105 on row 4 changes nothing else", "five", 4, {"a", "b", "c", "d", "4*1"},
         {"a", "b", "c", "d", "4*2"}},
        {"kind 122 also sets the row before", "pair", 2, {"4*1", "2:Head", "x", "y", ""},
         {"4*1", "17", "4*2", "y", ""}},
    };
    answer = "4*2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's names are more than labels: the one containing "122" makes the picker return
        // a changed context, so renaming that case changes what is tested.
        newContext = std::string(c.name).find("122") != std::string::npos ? "17" : "";
        SelectActForm& f = open(c.key, c.before);
        f.parButt[c.row].Press();
        EXPECT_EQ(f.workingAction().p, c.after);
    }
}

TEST_F(SelectActTest, VariableNamesAreStrippedOnOk) {
    // The dollar sign is optional inside the brackets, nested brackets go as well, and a plain
    // name passes unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"[$Total]", "Total"}, {"[b]", "b"}, {"[$[x]]", "x"}, {"plain", "plain"}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        SelectActForm& form = open("set", {"text", "", "", "", ""});
        form.VarPText[1].SetText(typed);
        form.okClick();
        EXPECT_EQ(CurrentAction.p[1], stored);
        EXPECT_EQ(CurrentAction.p[0], "text");   // other kinds keep their brackets
    }

    // The "..." of a kind-150 row takes the picked variable.
    paramPickHooks().pickVariable = [](QLineEdit& target, bool systemVars) {
        EXPECT_TRUE(systemVars);
        target.setText(QStringLiteral("[$Sum]"));
    };
    SelectActForm& form = open("set", {"text", "", "", "", ""});
    form.parButt[1].Press();
    EXPECT_EQ(form.workingAction().p[1], "[$Sum]");
    EXPECT_EQ(form.VarPText[1].Text(), "[$Sum]");
    form.okClick();
    EXPECT_EQ(CurrentAction.p[1], "Sum");

    // A cancelled pick keeps the empty value (the edit showed the
    // description as its placeholder).
    paramPickHooks().pickVariable = [](QLineEdit&, bool) {};
    SelectActForm& again = open("set", {"text", "", "", "", ""});
    again.parButt[1].Press();
    EXPECT_EQ(again.workingAction().p[1], "");

    // The result row's picker leaves the system variables out.
    bool sawSystem = true;
    // The flag starts as true, so the check below passes only if the result row's button really
    // called the picker with false.
    paramPickHooks().pickVariable = [&](QLineEdit& target, bool systemVars) {
        sawSystem = systemVars;
        target.setText(QStringLiteral("answer"));
    };
    again.VarButt.Press();
    EXPECT_FALSE(sawSystem);
    EXPECT_EQ(again.VarText.Text(), "answer");
}

// Installing the dialog connects it to the targets table, through which it is opened from here on.
// The first pass ends by the close box and the second by OK, and both return the cancel tag and
// the result variable's name.
TEST_F(SelectActTest, CloseBoxAndRegistration) {
    scwInstallSelectAct();
    bool shownInside = false;
    modals.expect("SelectActForm", [&](QWidget& w) {
        shownInside = dialogTargets().windowShown("SelectActForm");
        w.close();   // the close box: cancelled, hidden
    });
    CurrentAction.key = "set";
    CurrentAction.p = {"text", "v", "", "", ""};
    // The name "total" is passed in but comes back empty, since Init clears the result variable
    // when its row is not shown.
    const ActionDialogAnswer a = dialogTargets().editActionDialog("total");
    EXPECT_TRUE(shownInside);
    EXPECT_EQ(a.cancelTag, "1");
    EXPECT_EQ(a.varName, "");   // no result row outside the script editor
    // Closing hides the form without unloading it, so a form that is loaded need not be shown.
    EXPECT_TRUE(selectActFormLoaded());
    EXPECT_FALSE(dialogTargets().windowShown("SelectActForm"));
    EXPECT_FALSE(dialogTargets().windowShown("CodeForm"));

    selectActHooks().scriptFormVisible = [] { return true; };
    modals.expect("SelectActForm", [](QWidget& w) { static_cast<SelectActForm&>(w).OkButt.Press(); });
    CurrentAction.key = "ufunction";
    CurrentAction.p = {"7", "1", "2", "", ""};
    const ActionDialogAnswer b = dialogTargets().editActionDialog("tax");
    EXPECT_EQ(b.cancelTag, "");
    EXPECT_EQ(b.varName, "tax");
    // Both records are turned into action lines, so one comparison covers the key and all
    // parameters after an OK without edits.
    EXPECT_EQ(bbActionRecLine(CurrentAction), bbActionRecLine({"ufunction", 0, {"7", "1", "2", "", ""}}));
    modals.verifyAllConsumed();
}

// A password typed into an FTP action's login ("login:password") is kept
// for this user on OK: the action keeps "login@host" and a reference; OK on
// the unchanged action keeps it as it is; the dialog never shows the
// password again.
TEST_F(SelectActTest, AnFtpPasswordTypedIntoTheLoginIsKeptForTheUserOnOk) {
    // Gives the test temporary program folders and has to exist before the login is stored.
    kzmtest::FakeFolders folders;
    credUseFileOnly(true);
    SelectActForm& form = open("ftp_up", {"ftp://ftp.example.com/in", "", "*.txt", "", ""}, "n");
    form.ParTextM[1].SetText("bob:pw typed");
    form.okClick();
    EXPECT_EQ(CurrentAction.key, "ftp_up");
    // The typed login is split at the colon: the user name is joined with the host taken from the
    // location in p0, and p3, which has no row in this dialog, receives the reference to the
    // stored password.
    EXPECT_EQ(CurrentAction.p[1], "bob@ftp.example.com");
    ASSERT_EQ(CurrentAction.p[3].rfind("cred:", 0), 0u) << CurrentAction.p[3];
    const ActionParams stored{CurrentAction.p[0], CurrentAction.p[1], CurrentAction.p[2], CurrentAction.p[3]};
    EXPECT_EQ(credRead(bbFtpCredKey(stored)), "pw typed");
    // The packed line is searched as a whole, so the password is noticed in whichever parameter it
    // might remain.
    EXPECT_EQ(bbActionRecLine(CurrentAction).find("pw typed"), std::string::npos);

    // A copy is needed because open() writes to CurrentAction. OK on the reopened action must
    // leave the login and the reference exactly as they were and not take "login@host" for a new
    // entry.
    const CurrentActionRec saved = CurrentAction;
    SelectActForm& again = open("ftp_up", saved.p, "n");
    EXPECT_EQ(again.ParTextM[1].Text(), "bob@ftp.example.com");
    again.okClick();
    EXPECT_EQ(CurrentAction, saved);
    credUseFileOnly(false);
}

}  // namespace
