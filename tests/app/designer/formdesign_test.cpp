// The form-level work of the designer: the z-order list, the element
// commands on one element and on a multi-selection, the sheets and the tab
// order, the alignment of a multi-selection, the form's own panel branch
// and its popup-menu editor, each with the dialogs scripted.
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "actions/parsslist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/elmenu.h"
#include "designer/formpage.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "designer/paneldialogs.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "designer/sheets.h"
#include "designer_fixture.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "testpaths.h"
#include "ui/toolbar.h"

namespace formdesign {

using kzmtest::DesignerTest;
using kzmtest::element;

// ---- The z-order list: pure.

FormRec formWithIds(std::initializer_list<int32_t> ids) {
    // Builds a form with id 40, so its negated id in the lists below is -40. The element ids keep
    // the order of the argument, which is the order a missing z-order list starts from.
    FormRec f;
    f.id = 40;
    for (int32_t id : ids) f.elements.push_back(element(id, 2, "F" + std::to_string(id), 0, 0, 100, 100));
    // The count is a field of its own beside the vector, so it has to be set again after the
    // elements are pushed.
    f.elementCount = static_cast<int16_t>(f.elements.size());
    return f;
}

// Runs the list placement through a table: mode 0 moves ids to the front, mode 1 to the back. The
// ids of a multi-selection are placed one after another, so for {5, 7} to the front "5 7 9" stays
// as it is for 5 and becomes "7 5 9" for 7. To the back it goes "7 9 5", then "9 5 7".
TEST(ZOrder, FrontAndBackPlaceIdsOnceInTheList) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<int32_t> ids;
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {"front on an empty list lists every id first", "", {9}, 0, "9 5 7"},
        {"back", "9 5 7", {5}, 1, "9 7 5"},
        {"front of a multi-selection in element order", "5 7 9", {5, 7}, 0, "7 5 9"},
        {"back of a multi-selection", "5 7 9", {5, 7}, 1, "9 5 7"},
        {"front of the first", "5 7 9", {5}, 0, "5 7 9"},
        {"the form's negated id", "5 7 9", {-40}, 0, "-40 5 7 9"},
    };
    for (const Case& c : cases) {
        FormRec f = formWithIds({5, 7, 9});
        // An empty start leaves the key out altogether, so the first row tests a form without a
        // list: the ids come in as "5 7 9" and then 9 moves to the front.
        if (*c.start) ParSet(f.props, "zorder", c.start);
        // The new list is both returned and written to the form's "zorder" property, and the two
        // must agree.
        EXPECT_EQ(edPlaceInZOrder(f, c.ids, c.mode), c.expected) << c.name;
        EXPECT_EQ(ParGet(f.props, "zorder"), c.expected) << c.name;
        // No id twice.
        std::istringstream in(c.expected);
        std::set<std::string> seen;
        // The set refuses a second insert of the same id, so a doubled id fails here with the name
        // of its row.
        for (std::string id; in >> id;) EXPECT_TRUE(seen.insert(id).second) << c.name << ": " << id;
    }
    std::string zo = "5 7 9";
    // The bare function edits the string in place. Placing 7 twice must give the same list as
    // placing it once.
    ZOrderPlace(zo, 7, 0);
    ZOrderPlace(zo, 7, 0);
    EXPECT_EQ(zo, "7 5 9");
}

// ---- Alignment: pure.

TEST(Alignment, ModesLineTheFlaggedElementsUpOnTheBox) {
    // Each vector holds one value for each of the four elements, in element order. The fourth is
    // never passed for aligning, so its values are those it starts with in all rows.
    struct Case {
        const char* mode;
        std::vector<int32_t> lefts, tops, widths, heights;
    };
    // Box 1000..5000 across, 1000..3000 down; three elements.
    const AlignBox box{1000, 1000, 5000, 3000};
    // Aligning changes the records in place, so each row needs a fresh form. The widths 1001 and
    // 999 are odd on purpose for the centring, and "d" lies outside the box.
    auto make = [] {
        FormRec f;
        f.elements = {element(1, 2, "a", 1000, 1200, 1000, 300), element(2, 2, "b", 1500, 1000, 1001, 300),
                      element(3, 2, "c", 4001, 2700, 999, 300), element(4, 2, "d", 7000, 7000, 500, 500)};
        f.elementCount = 4;
        return f;
    };
    // The box is 4000 wide with its centre at 3000. For "axc" the width 1001 gives 2499.5 and 999
    // gives 2500.5, and both must end at 2500, as rounding halves to the even number does. For
    // "ay2" the top is 3000 - 300 - 30 = 2670, where 30 is twice the 15 passed in; the right edge
    // of "ax2" has no such gap: 5000 - 1001 = 3999.
    const Case cases[] = {
        {"axc", {2500, 2500, 2500, 7000}, {1200, 1000, 2700, 7000}, {1000, 1001, 999, 500}, {300, 300, 300, 500}},
        {"ax1", {1000, 1000, 1000, 7000}, {1200, 1000, 2700, 7000}, {1000, 1001, 999, 500}, {300, 300, 300, 500}},
        {"ax2", {4000, 3999, 4001, 7000}, {1200, 1000, 2700, 7000}, {1000, 1001, 999, 500}, {300, 300, 300, 500}},
        {"ay2", {1000, 1500, 4001, 7000}, {2670, 2670, 2670, 7000}, {1000, 1001, 999, 500}, {300, 300, 300, 500}},
        {"ay1", {1000, 1500, 4001, 7000}, {1000, 1000, 1000, 7000}, {1000, 1001, 999, 500}, {300, 300, 300, 500}},
        {"ay3", {1000, 1500, 4001, 7000}, {1000, 1000, 1000, 7000}, {1000, 1001, 999, 500}, {2000, 2000, 2000, 500}},
        {"ayc", {1000, 1500, 4001, 7000}, {1850, 1850, 1850, 7000}, {1000, 1001, 999, 500}, {300, 300, 300, 500}},
    };
    for (const Case& c : cases) {
        FormRec f = make();
        edAlignElements(f, {0, 1, 2}, box, c.mode, 15);
        // The loop runs to 4 although only 0, 1 and 2 are aligned, so a change to the fourth
        // element shows up too.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(f.elements[i].left, c.lefts[i]) << c.mode << " left of " << i;
            EXPECT_EQ(f.elements[i].top, c.tops[i]) << c.mode << " top of " << i;
            EXPECT_EQ(f.elements[i].width, c.widths[i]) << c.mode << " width of " << i;
            EXPECT_EQ(f.elements[i].height, c.heights[i]) << c.mode << " height of " << i;
        }
    }
    // Stretch across, then left: every element spans the box.
    FormRec f = make();
    // Both calls work on the same form. The first sets the widths to 5000 - 1000 = 4000, and the
    // second must put the lefts at 1000 without touching those widths.
    edAlignElements(f, {0, 1, 2}, box, "ax3", 15);
    edAlignElements(f, {0, 1, 2}, box, "ax1", 15);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.elements[i].left, 1000);
        EXPECT_EQ(f.elements[i].width, 4000);
    }
}

// ---- Sheets: pure parts.

TEST(Sheets, AppendingTakesTheNextNumberAndTheFirstSheetTakesEveryElement) {
    // The sheet id comes from the form's nextSheetId and not from the position: starting at 1, two
    // sheets get 1 and 2 and leave 3 for the next one.
    FormRec f = formWithIds({1, 2});
    f.nextSheetId = 1;
    ASSERT_TRUE(edAppendSheet(f, "Main"));
    EXPECT_EQ(f.sheets[0].id, 1);
    EXPECT_EQ(f.sheets[0].name, "Main");
    EXPECT_EQ(f.elements[0].sheetId, 1);
    EXPECT_EQ(f.elements[1].sheetId, 1);
    // Taken off the first sheet by hand: only then can the check below tell whether the second
    // append moved elements. Sheet id 0 stands for being on all sheets.
    f.elements[1].sheetId = 0;
    ASSERT_TRUE(edAppendSheet(f, "Other"));
    EXPECT_EQ(f.sheets[1].id, 2);
    EXPECT_EQ(f.sheetCount, 2);
    EXPECT_EQ(f.elements[1].sheetId, 0) << "only the first sheet takes the elements";
    EXPECT_EQ(f.nextSheetId, 3);

    // A full 16-bit count adds none.
    FormRec full;
    // 32767 is the largest value of a signed 16-bit count. The append has to refuse before it
    // pushes, or the vector and the count would no longer match, which is why both are checked.
    full.sheets.resize(32767);
    full.sheetCount = 32767;
    EXPECT_FALSE(edAppendSheet(full, "One more"));
    EXPECT_EQ(full.sheetCount, 32767);
    EXPECT_EQ(full.sheets.size(), 32767u);
}

// ---- On the designer window.

class FormDesignTest : public DesignerTest {
protected:
    // The base set-up runs first. The texts are loaded because the tests compare captions and
    // messages with txtGet; if the load fails, the assertion is fatal and the test body is not
    // run.
    void SetUp() override {
        DesignerTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    }
    // The scripted dialogs capture locals of a test by reference. They are reset here so that no
    // later test can call one whose variables are gone.
    void TearDown() override {
        edResetPanelDialogs();
        edResetKindDialogs();
        DesignerTest::TearDown();
    }
    // The form "Clients" (id 21) with els, prepared, on the canvas with the
    // form selected.
    DesignerForm& onCanvas(std::vector<ElementRec> els, const std::function<void(FormRec&)>& prepare = {}) {
        // The helper returns the index in FormsTable, not the id 21. The order that follows
        // matters: the records are prepared before the designer opens, and the click on the form's
        // node then loads the panel from the finished records.
        form = kzmtest::addSizedForm(21, "Clients", 8000, 6000, std::move(els));
        // Elements created during a test get ids from 100 on and so cannot collide with the small
        // ids given by hand.
        theForm().nextElementId = 100;
        if (prepare) prepare(theForm());
        DesignerForm& d = designer(true);
        clickFormNode(d, form);
        return d;
    }
    FormRec& theForm() { return FormsTable[static_cast<size_t>(form)]; }
    // The id must exist: frElIndex gives a negative number for a missing one, which is no usable
    // index. Use the reference at once, since adding or deleting elements can move the records in
    // the vector.
    ElementRec& el(int32_t id) { return theForm().elements[static_cast<size_t>(frElIndex(id, theForm()))]; }
    // Selecting works by kind and control index, so the id is first turned into the element's
    // index and then into the index among the controls. The form itself is selected with kind -1
    // and index 0.
    void select(DesignerForm& d, int32_t id) {
        const int16_t index = frElIndex(id, theForm());
        const ElementRec& e = theForm().elements[static_cast<size_t>(index)];
        edSelectElement(e.kind, frCtlIndex(d.FormFormI, e.kind, index));
    }
    // Passes copies of the records in the order of the ids, so changes meant to be seen at
    // selection time must be made to the form's records before this call.
    void selectMany(std::initializer_list<int32_t> ids) {
        std::vector<ElementRec> els;
        for (int32_t id : ids) els.push_back(el(id));
        edSelectElementList(els);
    }
    // Writes the sheets straight into the record, with ids from 10 up: two sheets get 10 and 11,
    // and the next id is 12. Ids and positions differ, so mixing them up is noticed. Unlike
    // edAppendSheet it leaves the elements' sheet ids alone.
    void addSheets(int n) {
        FormRec& f = theForm();
        f.sheets.clear();
        for (int i = 0; i < n; ++i) f.sheets.push_back(SheetRec{10 + i, "Sheet " + std::to_string(i + 1), ""});
        f.sheetCount = static_cast<int16_t>(n);
        f.nextSheetId = 10 + n;
    }
    // Index of the form in FormsTable, set by onCanvas; theForm and the helpers built on it mean
    // nothing before that.
    int32_t form = 0;
    // Both fakes are members, so they exist before SetUp and outlast TearDown. An answer has to be
    // queued before the click that asks for it.
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
};

// Checks the stored list and the real stacking of the widgets side by side. The list names the
// front element first while Qt keeps the top widget last, so the two run in opposite directions.
TEST_F(FormDesignTest, FrontAndBackRestackTheControlsAndTheFormChangesNothing) {
    DesignerForm& d = onCanvas({element(5, 2, "A", 300, 300, 1500, 300), element(7, 2, "B", 300, 700, 1500, 300),
                                element(9, 2, "C", 300, 1100, 1500, 300)});
    // Reads the stacking from the order of the canvas's children and keeps only the three
    // controls, as ids from bottom to top. Other children are skipped.
    auto stacking = [&] {
        std::vector<int32_t> order;
        for (QObject* child : d.MainPic.children())
            for (int32_t id : {5, 7, 9})
                if (child == &frElObj(d, frElIndex(id, theForm()))->widget()) order.push_back(id);
        return order;
    };
    select(d, 9);
    edMenuOrder(0);
    EXPECT_EQ(ParGet(theForm().props, "zorder"), "9 5 7");
    // Qt stacks the last child on top: the front id is last.
    EXPECT_EQ(stacking().back(), 9);
    select(d, 5);
    edMenuOrder(1);
    EXPECT_EQ(ParGet(theForm().props, "zorder"), "9 7 5");
    EXPECT_EQ(stacking().front(), 5);
    // The multi-selection: 5 and 7 to the front.
    selectMany({5, 7});
    // From "9 7 5", first 5 moves to the front and gives "5 9 7", then 7 gives "7 5 9".
    edMenuOrder(0);
    EXPECT_EQ(ParGet(theForm().props, "zorder"), "7 5 9");
    // The form: its negated id, the stacking as it was.
    edSelectElement(-1, 0);
    const std::vector<int32_t> before = stacking();
    edMenuOrder(0);
    EXPECT_EQ(ParGet(theForm().props, "zorder"), "-21 7 5 9");
    EXPECT_EQ(stacking(), before);
}

TEST_F(FormDesignTest, CreateLabelAndMultiSelectionCommands) {
    DesignerForm& d = onCanvas({element(1, 2, "Town", 1000, 600, 1500, 300), element(2, 2, "Street", 4000, 1200, 1500, 300),
                                element(3, 2, "Zip", 4000, 1800, 1500, 300)});
    struct Case {
        int32_t id;
        int32_t left, top;
        const char* name;
    };
    // The label is expected 1500 to the left of its field, but not below 0: 4000 - 1500 = 2500,
    // while 1000 - 1500 would be -500 and becomes 0. The top is the field's own, and the name gets
    // a colon.
    for (const Case& c : {Case{1, 0, 600, "Town:"}, Case{2, 2500, 1200, "Street:"}}) {
        select(d, c.id);
        const int16_t before = theForm().elementCount;
        edAddLabelForElement();
        ASSERT_EQ(theForm().elementCount, before + 1) << c.name;
        // The new label is appended, so the old count is its index. The reference is taken only
        // after the command, because the append can move the records.
        const ElementRec& label = theForm().elements[static_cast<size_t>(before)];
        EXPECT_EQ(label.kind, 1);
        EXPECT_EQ(label.left, c.left) << c.name;
        EXPECT_EQ(label.top, c.top) << c.name;
        EXPECT_EQ(label.name, c.name);
    }

    // Multi-selection: no item of border, alignment or sheets shows ticked;
    // the commands change the flagged records only.
    addSheets(2);
    // Element 2 gets a border and an alignment that a single selection could show as ticked;
    // without them the unticked items below would prove little.
    el(2).borderStyle = 1;
    el(2).alignment = 1;
    selectMany({2, 3});
    ASSERT_TRUE(edMultiSelectionShown());
    edUpdateContextMenus();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(d.mnuEpBorder2->Item(i).isChecked()) << i;
        EXPECT_FALSE(d.mnuEpTextA2->Item(i).isChecked()) << i;
    }
    EXPECT_FALSE(d.mnuEpSheet->Item(0).isChecked());
    edMenuBorder(2);
    edMenuTextAlign(2);
    EXPECT_EQ(el(2).borderStyle, 2);
    EXPECT_EQ(el(3).alignment, 2);
    EXPECT_EQ(el(1).borderStyle, 0) << "an element outside the selection stays";
    // Colour: a cancelled picker changes nothing; the picker starts at 0.
    int32_t startedAt = -1;
    // Returning false stands for a cancelled picker. The value passed in is recorded to check
    // where the picker starts.
    edPanelDialogs().pickColorOrCancel = [&](int32_t& c) {
        startedAt = c;
        return false;
    };
    const int32_t back = el(2).backColour;
    edMenuColour(1);
    EXPECT_EQ(startedAt, 0);
    EXPECT_EQ(el(2).backColour, back);
    edPanelDialogs().pickColorOrCancel = [](int32_t& c) {
        c = 0x00FF00;
        return true;
    };
    edMenuColour(1);
    EXPECT_EQ(el(2).backColour, 0x00FF00);
    EXPECT_EQ(el(3).backColour, 0x00FF00);
    // Font: starts from the first flagged element's font.
    el(2).font.name = "Courier New";
    std::string fontSeen;
    // The chooser changes only the size of the font it was given, and the check on element 3 shows
    // that the result also reaches the flagged element that did not supply the font.
    edPanelDialogs().chooseFontOrCancel = [&](FontRec& f) {
        fontSeen = f.name;
        f.size = 14;
        return true;
    };
    edMenuFont();
    EXPECT_EQ(fontSeen, "Courier New");
    EXPECT_EQ(el(3).font.size, 14);

    // To the second sheet: the designer shows it; back to every sheet: it
    // stays there.
    edMenuSheet(2);
    EXPECT_EQ(el(2).sheetId, 11);
    EXPECT_EQ(el(3).sheetId, 11);
    EXPECT_EQ(d.FormFormPart, 1);
    edMenuSheet(0);
    EXPECT_EQ(el(2).sheetId, 0);
    EXPECT_EQ(d.FormFormPart, 1) << "all sheets keeps the shown sheet";
}

TEST_F(FormDesignTest, SheetsAreAddedDeletedAndMoved) {
    DesignerForm& d = onCanvas({element(1, 2, "A", 300, 300, 1500, 300), element(2, 2, "B", 300, 700, 1500, 300),
                                element(3, 2, "C", 300, 1100, 1500, 300), element(4, 2, "D", 300, 1500, 1500, 300)});
    // The proposed name uses the next sheet number, so the first prompt offers "Sheet 2" although
    // the form has no sheet yet. The second offers "Sheet 3", since the first add used up 2.
    theForm().nextSheetId = 2;
    // The proposals; the name typed, the id the next number.
    input.answer("Main");
    edSheetAddClick();
    input.answer("Extra");
    edSheetAddClick();
    input.cancel();
    edSheetAddClick();
    ASSERT_EQ(input.asked().size(), 3u);
    EXPECT_EQ(input.asked()[0].defaultText, "Sheet 2");
    EXPECT_EQ(input.asked()[1].defaultText, "Sheet 3");
    ASSERT_EQ(theForm().sheetCount, 2) << "a cancel adds none";
    EXPECT_EQ(theForm().sheets[0].id, 2);
    EXPECT_EQ(theForm().sheets[0].name, "Main");
    EXPECT_EQ(theForm().sheets[1].id, 3);
    for (int32_t id : {1, 2, 3, 4}) EXPECT_EQ(el(id).sheetId, 2) << "the first sheet took every element";
    EXPECT_EQ(d.tabList[0].ItemCount(), 2);

    // A third sheet; B and C on the middle one, D on every sheet.
    input.answer("Notes");
    edSheetAddClick();
    // The records are changed directly here, so the form is selected again and the list refilled
    // before the list is used.
    el(2).sheetId = 3;
    el(3).sheetId = 3;
    el(4).sheetId = 0;
    edSelectElement(-1, 0);
    edFillSheetList();
    // The middle one with No: its elements on every sheet, the other ids kept.
    d.tabList[0].SetSelectedItem(d.tabList[0].ItemAt(2));
    box.expect(txtGet(2655, 0), vbNo);
    edSheetDeleteClick();
    ASSERT_EQ(theForm().sheetCount, 2);
    EXPECT_EQ(theForm().sheets[0].id, 2);
    EXPECT_EQ(theForm().sheets[1].id, 4);
    EXPECT_EQ(el(2).sheetId, 0);
    EXPECT_EQ(el(3).sheetId, 0);
    // Cancel changes nothing.
    el(2).sheetId = 4;
    d.tabList[0].SetSelectedItem(d.tabList[0].ItemAt(2));
    box.expect(txtGet(2655, 0), vbCancel);
    edSheetDeleteClick();
    EXPECT_EQ(theForm().sheetCount, 2);
    // Yes deletes the sheet's elements, not those on every sheet.
    d.tabList[0].SetSelectedItem(d.tabList[0].ItemAt(2));
    // Yes leads to a second question about the stored values, so two answers are queued, in the
    // order in which the boxes appear.
    box.expect(txtGet(2655, 0), vbYes);
    box.expect("also deletes any values", vbOK);
    edSheetDeleteClick();
    EXPECT_EQ(theForm().sheetCount, 1);
    EXPECT_LT(frElIndex(2, theForm()), 0) << "deleted with its sheet";
    // C and D have sheet id 0 by now and must survive. B was put on sheet 4 just above and goes
    // with it.
    EXPECT_GE(frElIndex(3, theForm()), 0);
    EXPECT_GE(frElIndex(4, theForm()), 0);
    // The only sheet is refused.
    box.expect(txtGet(552, 3), vbOK);
    edSheetDeleteClick();
    EXPECT_EQ(theForm().sheetCount, 1);
    // Fails if a scripted box was never shown, which the checks on the records alone would not
    // reveal.
    box.verifyAllConsumed();
}

// Sheets have both an id and a position. Moving one changes its position only: elements refer to
// the id and need no change, while the "sheet_col" keys are tied to the position.
TEST_F(FormDesignTest, AMovedSheetTakesItsElementsAndThePageKeysStay) {
    DesignerForm& d = onCanvas({element(1, 2, "A", 300, 300, 1500, 300), element(2, 2, "B", 300, 700, 1500, 300)});
    addSheets(2);
    el(1).sheetId = 10;
    el(2).sheetId = 11;
    ParSet(theForm().props, "sheet_col_use1", "1");
    ParSet(theForm().props, "sheet_col1", "255");
    edSelectElement(-1, 0);
    edFillSheetList();
    ListViewCtl& list = d.tabList[0];
    // The first up and the last down beep and change nothing.
    list.SetSelectedItem(list.ItemAt(1));
    // Button 0 moves the selected sheet up and button 1 moves it down.
    edSheetMoveClick(0);
    list.SetSelectedItem(list.ItemAt(2));
    edSheetMoveClick(1);
    EXPECT_EQ(theForm().sheets[0].id, 10);
    // The second up.
    list.SetSelectedItem(list.ItemAt(2));
    edSheetMoveClick(0);
    EXPECT_EQ(theForm().sheets[0].id, 11);
    EXPECT_EQ(theForm().sheets[0].name, "Sheet 2");
    EXPECT_EQ(list.ItemAt(1).Text(), "Sheet 2");
    EXPECT_EQ(list.SelectedItem().Index(), 1);
    EXPECT_EQ(el(2).sheetId, 11) << "the element follows its sheet by id";
    EXPECT_EQ(frSheetIndex(form, el(2).sheetId), 0);
    EXPECT_EQ(ParGet(theForm().props, "sheet_col1"), "255") << "page keys stay with the position";
    // The shown part is a position, so it has to become 0 for the moved sheet to be the one on the
    // canvas.
    EXPECT_EQ(d.FormFormPart, 0);
}

TEST_F(FormDesignTest, TabOrderByHandAndByPosition) {
    // Three elements may use the numbers 0 to 2, so the second 0 and the 5 are both invalid. They
    // are already put right when onCanvas returns.
    DesignerForm& d = onCanvas({element(1, 2, "A", 100, 500, 1000, 300, {{"tabo", "0"}}),
                                element(2, 2, "B", 2000, 100, 1000, 300, {{"tabo", "0"}}),
                                element(3, 2, "C", 100, 100, 1000, 300, {{"tabo", "5"}})});
    // Doubled and out-of-range numbers come back numbered in element order.
    EXPECT_EQ(ParGet(el(1).props, "tabo"), "0");
    EXPECT_EQ(ParGet(el(2).props, "tabo"), "1");
    EXPECT_EQ(ParGet(el(3).props, "tabo"), "2");
    ListBox& list = *d.TabOrdList;
    ASSERT_EQ(list.ListCount(), 3);
    // Nothing selected: a beep, nothing changes.
    list.SetListIndex(-1);
    edTabOrderClick(0);
    edTabOrderClick(1);
    EXPECT_EQ(ParGet(el(1).props, "tabo"), "0");
    // B up: A and B swap.
    list.SetListIndex(1);
    edTabOrderClick(0);
    EXPECT_EQ(ParGet(el(2).props, "tabo"), "0");
    EXPECT_EQ(ParGet(el(1).props, "tabo"), "1");
    EXPECT_EQ(list.ListIndex(), 0);
    // The item data holds the element's index in the form, not its id: B has id 2 but index 1.
    EXPECT_EQ(list.ItemData(0), 1) << "B (index 1) leads the list";
    // Past the top beeps.
    edTabOrderClick(0);
    EXPECT_EQ(ParGet(el(2).props, "tabo"), "0");

    struct Case {
        int button;
        const char* a;
        const char* b;
        const char* c;
    };
    // Columns: (100,100) C, (100,500) A, (2000,100) B; rows: C, B, A.
    for (const Case& c : {Case{2, "1", "2", "0"}, Case{3, "2", "1", "0"}}) {
        edTabOrderClick(c.button);
        EXPECT_EQ(ParGet(el(1).props, "tabo"), c.a) << c.button;
        EXPECT_EQ(ParGet(el(2).props, "tabo"), c.b) << c.button;
        EXPECT_EQ(ParGet(el(3).props, "tabo"), c.c) << c.button;
        EXPECT_EQ(list.ListIndex(), 0);
        EXPECT_EQ(list.ItemData(0), 2) << "C first";
    }
}

TEST_F(FormDesignTest, AlignButtonsMoveOnlyTheFlaggedElements) {
    DesignerForm& d = onCanvas({element(1, 2, "A", 1000, 1000, 1000, 300), element(2, 2, "B", 3000, 1500, 2000, 300),
                                element(3, 2, "C", 6000, 3000, 1000, 300)});
    selectMany({1, 2, 3});
    // The flag is written straight into the state, so the selection's box is not worked out anew
    // by this step.
    DesState.MultiSelFlags[2] = 0;  // C cleared in the list
    // A copy, not a reference, so that the later checks can tell whether aligning changed the box.
    const auto boxBefore = DesState.MultiSelBox;
    struct Case {
        int button;
        const char* tag;
    };
    // The tag decides how a button aligns, so the live buttons and the table of places must name
    // the same tag at the same index.
    const AlignButtonPlace* places = edAlignButtonPlaces();
    const Case tags[] = {{0, "ax1"}, {1, "ax2"}, {2, "ax3"}, {3, "axc"}, {4, "ay1"}, {5, "ay2"}, {6, "ay3"}, {7, "ayc"}};
    for (const Case& c : tags) {
        EXPECT_EQ(d.AlignButt2[c.button].Tag, c.tag);
        EXPECT_STREQ(places[c.button].tag, c.tag);
    }
    EXPECT_EQ(d.AlignButt2[6].Left(), 2640);
    EXPECT_EQ(d.AlignButt2[6].Top(), 1200);
    d.AlignButt2[1].Press();  // right
    // The right edges meet the box, so each left is the box's right less the element's own width:
    // 1000 for A and 2000 for B.
    EXPECT_EQ(el(1).left, boxBefore.right - 1000);
    EXPECT_EQ(el(2).left, boxBefore.right - 2000);
    EXPECT_EQ(el(3).left, 6000) << "an unflagged element stays";
    d.AlignButt2[0].Press();  // left
    EXPECT_EQ(el(1).left, boxBefore.left);
    // frElObj takes the index, so 0 is element A. Records and controls use different units, and
    // shown converts the one into the other.
    EXPECT_EQ(frElObj(d, 0)->Left(), kzmtest::shown(boxBefore.left)) << "the control follows its record";
    EXPECT_EQ(DesState.MultiSelBox.left, boxBefore.left);
    EXPECT_EQ(DesState.MultiSelBox.right, boxBefore.right);
    EXPECT_EQ(d.msSelPic.Width(), kzmtest::shown(boxBefore.right - boxBefore.left))
        << "aligning keeps the frame where the selection was made";
    EXPECT_TRUE(edMultiSelectionShown());
}

// ---- The form's branch.

TEST_F(FormDesignTest, TheFormLoadsAndStoresItsOwnSettings) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300),
                                element(2, 3, "Mail", 300, 700, 1500, 300), element(3, 3, "Web", 300, 1100, 1500, 300),
                                element(4, 2, "Note", 300, 1500, 1500, 300)},
                               [](FormRec& f) {
                                   // Sets up the recolouring further down: the form and Mail share
                                   // white, Web is a link field in another colour, and Note is
                                   // white but no link field. The indexes count from 0, so
                                   // elements[1] is id 2.
                                   f.backColour = 0xFFFFFF;
                                   f.elements[1].backColour = 0xFFFFFF;
                                   f.elements[2].backColour = 0x00FFFF;
                                   f.elements[3].backColour = 0xFFFFFF;
                                   f.pictureOff = -1;
                               });
    FormRec& f = theForm();
    FormPage& p = edFormPage(d);

    // Absent keys: event lists at 0, the Add-menu entry ticked, folder 0.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(d.ocCombo[row].ListIndex(), 0) << row;
        EXPECT_FALSE(d.ocButt[row].isEnabled()) << row;
    }
    EXPECT_EQ(d.ocLab[0].Caption(), txtGet(1192, 4));
    EXPECT_EQ(d.ocLab[1].Caption(), txtGet(1192, 5));
    EXPECT_EQ(d.ocLab[2].Caption(), txtGet(1193, 0));
    EXPECT_EQ(d.ocCombo[2].List(0), txtGet(1194, 0));
    // This box is the reverse of the stored key: ticked means "hide_add_menu" is 0 or absent, and
    // clearing it stores 1.
    EXPECT_EQ(p.FolderCheck1->Value(), 1);
    // The button's Tag carries the folder id as text. The button stays disabled until FolderCheck0
    // is ticked.
    EXPECT_EQ(p.FormFolderButt->Tag, "0");
    EXPECT_EQ(p.FormFolderButt->Caption(), "");
    EXPECT_FALSE(p.FormFolderButt->isEnabled());
    EXPECT_EQ(d.TranspCheck.Value(), 1);
    EXPECT_EQ(d.ColLab.Caption(), txtGet(170, 1));
    EXPECT_TRUE(d.ColPic2.isHidden());
    EXPECT_EQ(d.ColPic1.Width(), 2775);
    EXPECT_TRUE(d.ElPropList.Item("system").Ghosted());
    EXPECT_FALSE(d.ElPropList.Item("onchange").Ghosted());
    EXPECT_EQ(d.ElPropList.Item("tooltiptext").Text(), txtGet(4600, 0));

    // A store unchanged writes the defaults; -1 stays -1.
    edStorePanel();
    for (const char* key : {"onsel_use", "onconfirm_use", "onadd_use", "hide_add_menu", "root_default_use",
                            "root_default_id"})
        EXPECT_EQ(ParGet(f.props, key), "0") << key;
    // The check box shows 1 for this -1, so plainly copying its value back would turn -1 into 1.
    EXPECT_EQ(f.pictureOff, -1);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(el(i).backColour, i == 3 ? 0x00FFFF : 0xFFFFFF) << "no colour change";

    // Clearing the Add-menu tick stores 1; the folder chooser starts at the
    // button's folder.
    p.FolderCheck1->SetValue(0);
    p.FolderCheck0->SetValue(1);
    EXPECT_TRUE(p.FormFolderButt->isEnabled());
    // The chooser must be handed the folder from the button, here 0. The 3 it returns is looked
    // for in the form's properties only after the panel is stored.
    edKindDialogs().selectFolder = [](int32_t current, const std::string&) {
        EXPECT_EQ(current, 0);
        return 3;
    };
    p.FormFolderButt->Press();
    // White to grey recolours the white link fields only.
    d.ColPic1.SetBackColor(0xC0C0C0);
    edStorePanel();
    EXPECT_EQ(ParGet(f.props, "hide_add_menu"), "1");
    EXPECT_EQ(ParGet(f.props, "root_default_use"), "1");
    EXPECT_EQ(ParGet(f.props, "root_default_id"), "3");
    // Mail follows because it is a link field that had the form's old colour. Web had a colour of
    // its own, and Note is of another kind.
    EXPECT_EQ(el(2).backColour, 0xC0C0C0);
    EXPECT_EQ(el(3).backColour, 0x00FFFF);
    EXPECT_EQ(el(4).backColour, 0xFFFFFF);
    EXPECT_EQ(f.backColour, 0xC0C0C0);

    // A name with blanks, ";" and "%" is cleaned and the user told.
    box.answerAllWithDefault();
    // Setting the text is enough, without storing the panel: the outer blanks go, and ";" and "%"
    // each become "_", in the record and in the designer's tree.
    d.NameTxt.SetText("  Our;clients%  ");
    EXPECT_EQ(f.name, "Our_clients_");
    EXPECT_FALSE(box.messages().empty());
    // The number in the node's key is one less than the form's index in FormsTable.
    EXPECT_EQ(d.FormsList.Node("form" + std::to_string(form - 1)).Text(), "Our_clients_");
}

TEST_F(FormDesignTest, PopupMenuItemsAreEditedAndStored) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300)});
    edSelectElement(-1, 0);
    FormPage& p = edFormPage(d);
    Toolbar& bar = *p.FormPopupButts;
    // None: only the hint and "add".
    EXPECT_FALSE(p.FormPopupMenuLabel0->isHidden());
    EXPECT_TRUE(p.FormPopupMenuList->isHidden());
    EXPECT_FALSE(bar.ButtonEnabled("del"));
    EXPECT_FALSE(bar.ButtonEnabled("up"));
    EXPECT_TRUE(bar.ButtonEnabled("add"));

    int scripts = 0;
    bool cancelScript = false;
    // Counts its calls, the cancelled ones included, and puts the number in the script it returns,
    // so the stored text tells which call it came from.
    edKindDialogs().editActionScript = [&](const std::string& script, const std::string& vars, bool& cancelled) {
        EXPECT_EQ(vars, "recs");
        ++scripts;
        cancelled = cancelScript;
        return script + "run " + std::to_string(scripts);
    };
    // A cancelled caption, then a cancelled script: nothing added.
    input.cancel();
    // A cancelled caption must end the command before the script editor opens. If the editor
    // opened here, the count would be one higher and the "run 2" expected below would not match.
    bar.Press("add");
    input.answer("Mail them");
    cancelScript = true;
    bar.Press("add");
    EXPECT_EQ(edPopupMenuItems().ItemN, 0);
    cancelScript = false;
    input.answer("Mail them");
    bar.Press("add");
    EXPECT_EQ(edPopupMenuItems().ItemN, 1);
    EXPECT_FALSE(p.FormPopupMenuList->isHidden());
    EXPECT_TRUE(p.FormPopupMenuLabel0->isHidden());
    EXPECT_TRUE(bar.ButtonEnabled("del"));
    EXPECT_FALSE(bar.ButtonEnabled("up"));
    input.answer("");
    bar.Press("add");
    // With a second item the "up" button comes on, so the selection has moved to the item just
    // added; on the first item it was off.
    EXPECT_TRUE(bar.ButtonEnabled("up"));
    input.answer("Print");
    bar.Press("add");
    // Five prompts: the cancelled one, "Mail them" twice, the empty one and "Print". The proposed
    // number is one more than the items present, so the first is 1 and the last, with two items
    // there, is 3.
    ASSERT_EQ(input.asked().size(), 5u);
    EXPECT_EQ(input.asked()[0].defaultText, txtGet(4610, 1) + " 1");
    EXPECT_EQ(input.asked()[4].defaultText, txtGet(4610, 1) + " 3");
    EXPECT_EQ(edPopupMenuItems().GetPar(1, "name"), "") << "an empty caption adds an unnamed item";
    // The cancelled script was call 1, so the first item kept comes from call 2. The script
    // offered for a new item is empty, so nothing stands before "run 2".
    EXPECT_EQ(edPopupMenuItems().GetPar(0, "script"), "run 2");

    // The one-time box and the name box act on the selected item.
    p.FormPopupMenuList->SetListIndex(0);
    p.FormPopupMenuOneTimeCheck->SetValue(1);
    EXPECT_EQ(edPopupMenuItems().GetPar(0, "one_time"), "1");
    p.FormPopupMenuOneTimeCheck->SetValue(0);
    EXPECT_EQ(edPopupMenuItems().GetPar(0, "one_time"), "0");
    p.FormPopupMenuList->SetListIndex(1);
    // Typing in the name box changes the selected item, so the list index must be set before the
    // text or the tick.
    p.FormPopupMenuText->SetText("Export");
    p.FormPopupMenuOneTimeCheck->SetValue(1);
    p.FormPopupMenuList->SetListIndex(2);
    p.FormPopupMenuOneTimeCheck->SetValue(1);
    EXPECT_EQ(p.FormPopupMenuList->List(1), "Export");

    edStorePanel();
    const std::string& props = theForm().props;
    EXPECT_EQ(ParGet(props, "pmenu_n"), "3");
    for (int i = 0; i < 3; ++i)
        for (const char* key : {"_name", "_script", "_one_time"})
        {
            // The value is thrown away and only ParFound counts, which tells a key that is missing
            // from one that is empty. It reflects the latest ParGet, so it has to be read straight
            // after the call.
            ParGet(props, "pmenu_" + std::to_string(i) + key);
            EXPECT_TRUE(ParFound) << i << key;
        }
    EXPECT_EQ(ParGet(props, "pmenu_1_name"), "Export");

    // One deleted: two, renumbered from 0.
    p.FormPopupMenuList->SetListIndex(0);
    // Item 0, "Mail them", goes, and the two left move down: "Export" from 1 to 0 and "Print" from
    // 2 to 1, with the count stored as 2.
    bar.Press("del");
    edStorePanel();
    EXPECT_EQ(ParGet(theForm().props, "pmenu_n"), "2");
    EXPECT_EQ(ParGet(theForm().props, "pmenu_0_name"), "Export");
    EXPECT_EQ(ParGet(theForm().props, "pmenu_1_name"), "Print");
    input.verifyAllConsumed();
}

}  // namespace formdesign
