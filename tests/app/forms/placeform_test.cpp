// Placing a form: what -1, a position outside the table and list-only mode
// leave alone, the page kept or reset, positions pulled back into the form,
// controls reused and hidden, the stacking order, the page tabs, the pane
// height and the order of the calls upward.
#include <QFile>
#include <QMenu>

#include <algorithm>

#include "core/dblog.h"
#include "core/partext.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/placeform.h"
#include "forms_fixture.h"
#include "sheets/mainsurface.h"
#include "testhost.h"

namespace kzmtest {
namespace {

using PlaceFormTest = FormsTest;

// Makes n text elements with ascending ids and the names T0, T1 and so on. Tops go 150, 600, 1050:
// a step of 450 with a height of 300 leaves a gap of 150, so no two overlap, and the few used here
// fit into a height of 4000 without being moved.
std::vector<ElementRec> texts(int n, int32_t firstId = 1) {
    std::vector<ElementRec> out;
    for (int i = 0; i < n; ++i)
        out.push_back(element(firstId + i, kElText, "T" + std::to_string(i), 150, 150 + 450 * i, 1500, 300));
    return out;
}

TEST_F(PlaceFormTest, NothingForMinusOneOrAPositionOutsideTheTable) {
    addSizedForm(10, "F", 6000, 4000, texts(1));
    TestHost host;
    // The table holds one form, so 7 lies past its end, and 0 counts as outside as well. A
    // placement would have set FormFormI and HostNow, so their start values show that each call
    // returned early.
    frSet(host, -1, 0);
    frSet(host, 7, 0);
    frSet(host, 0, 0);
    EXPECT_EQ(host.FormFormI, -1);
    EXPECT_EQ(HostNow, nullptr);
}

TEST_F(PlaceFormTest, ListOnlyMainWindowOnlyGetsItsMenu) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000, texts(2));
    // Id 2 belongs to T1, because texts() numbers from 1 while names and menu items count from 0.
    // That is why item 1 carries the check mark below.
    formAt(f).titleElementId = 2;
    QMenu menu;
    MenuArray items(menu);
    mainSurface().mnuMainField2 = &items;
    TestHost main(HostKind::Main);
    main.FormFormI = -1;
    // The form is already the shown one, and flags use -1 for true. The menu gets filled although
    // the form is not placed: FormFormI stays -1 and HostNow stays null.
    ShownFormI = f;
    MainListOnly = -1;
    frSet(main, f, 0);
    EXPECT_EQ(main.FormFormI, -1);
    EXPECT_EQ(HostNow, nullptr);
    ASSERT_TRUE(items.Exists(1));
    EXPECT_EQ(items.Caption(1), "T1");
    EXPECT_TRUE(items.Item(1).isChecked());
    EXPECT_FALSE(items.Item(0).isChecked());
}

TEST_F(PlaceFormTest, PageKeptForTheSameFormAndResetOtherwise) {
    const int32_t a = addSizedForm(10, "A", 6000, 4000, texts(1));
    const int32_t b = addSizedForm(11, "B", 6000, 4000, texts(1));
    addPages(a, 3);
    addPages(b, 3);
    TestHost host;
    frSet(host, a, 0);
    host.FormFormPart = 2;
    frSet(host, a, 0);
    EXPECT_EQ(host.FormFormPart, 2);
    // Form B has a page 2 as well, so the reset comes from the change of form and not from a page
    // out of range.
    frSet(host, b, 0);
    EXPECT_EQ(host.FormFormPart, 0);
    // Three pages are numbered 0 to 2, so 3 is just past the last one. The form is the same as
    // before, yet the page falls back to 0.
    host.FormFormPart = 3;
    frSet(host, b, 0);
    EXPECT_EQ(host.FormFormPart, 0) << "no longer a page of the form";
    EXPECT_EQ(HostNow, &host);
}

TEST_F(PlaceFormTest, StrayPositionsArePulledBackIntoTheForm) {
    const int32_t f = addSizedForm(10, "F", 6000, 4500,
                                   {element(1, kElText, "Right", 9000, 150, 900, 300),
                                    element(2, kElText, "Left", -800, 600, 500, 300),
                                    element(3, kElText, "Low", 150, 5000, 900, 300),
                                    element(4, kElText, "High", 150, -900, 900, 300)});
    TestHost host;
    frSet(host, f, 0);
    const FormRec& form = formAt(f);
    // At least 100 units of an element stay inside the form. Right and bottom: 6000 - 100 = 5900
    // and 4500 - 100 = 4400. Left and top depend on the element's own size: 100 - 500 = -400 and
    // 100 - 300 = -200. The corrected values are read from the form's element records, so placing
    // a form can change its definition.
    EXPECT_EQ(form.elements[0].left, 5900);
    EXPECT_EQ(form.elements[1].left, -400);
    EXPECT_EQ(form.elements[2].top, 4400);
    EXPECT_EQ(form.elements[3].top, -200);
}

TEST_F(PlaceFormTest, ControlsAreReusedAndTheUnusedHidden) {
    const int32_t three = addSizedForm(10, "Three", 6000, 4000, texts(3));
    // The id 20 occurs nowhere in the first form, so a control is reused by its position among
    // those of its kind, not by the element's id.
    const int32_t one = addSizedForm(11, "One", 6000, 4000, texts(1, 20));
    TestHost host;
    frSet(host, three, 0);
    TextBox* first = &host.SomeText[0];
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host.SomeText[i].Visible()) << i;
    frSet(host, one, 0);
    EXPECT_EQ(&host.SomeText[0], first);
    EXPECT_TRUE(host.SomeText[0].Visible());
    EXPECT_FALSE(host.SomeText[1].Visible());
    EXPECT_FALSE(host.SomeText[2].Visible());
    // The two surplus text boxes are hidden but not destroyed, so the count stays at three and a
    // later, larger form can take them up again.
    EXPECT_EQ(frGetObjN(host, kElText), 3);
    EXPECT_EQ(frGetObjN(host, kElLabel), 1) << "hiding creates nothing";
}

TEST_F(PlaceFormTest, ZOrderPutsTheFirstListedInFrontOfTheLater) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(3, kElText, "Three", 0, 0, 900, 300), element(5, kElText, "Five", 0, 0, 900, 300),
                                    element(7, kElText, "Seven", 0, 0, 900, 300)});
    // 99 is no element of this form and has to be passed over without disturbing the rest.
    ParSet(formAt(f).props, "zorder", "7 3 99");
    TestHost host;
    frSet(host, f, 0);
    // Qt keeps child widgets in stacking order, so a higher position in the list means further in
    // front. SomeText[0], [1] and [2] are the elements 3, 5 and 7, which makes the expected order
    // from the bottom 3, 7, 5.
    const QObjectList& stack = host.MainPic.children();  // bottom first
    auto pos = [&](int i) { return stack.indexOf(&host.SomeText[i]); };
    EXPECT_LT(pos(0), pos(2)) << "7 in front of 3";
    EXPECT_LT(pos(2), pos(1)) << "unlisted 5 in front of both";
}

TEST_F(PlaceFormTest, OnePageShowsTabsOnlyInTheDesigner) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000, texts(1));
    addPages(f, 1);
    TestHost record;
    frSet(record, f, 0);
    EXPECT_FALSE(record.FormsSwitch.Visible());
    EXPECT_TRUE(record.MainPic.Visible());
    TestHost designer(HostKind::Designer);
    // The last argument is -1 for a designer host and 0 for the others. The same single page now
    // brings up the tabs that the record host left hidden.
    frSet(designer, f, -1);
    EXPECT_TRUE(designer.FormsSwitch.Visible());
    EXPECT_EQ(designer.hostWindow().windowTitle(), "Form Designer - F");
    addPages(f, 2);
    frSet(record, f, 0);
    EXPECT_TRUE(record.FormsSwitch.Visible());
}

TEST_F(PlaceFormTest, TheMainWindowKeepsItsFormAndPaneHeight) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000, texts(1));
    TestHost main(HostKind::Main);
    EXPECT_EQ(FormPaneHeight, 3000);
    frSet(main, f, 0);
    EXPECT_EQ(FormPaneHeight, 3000) << "without mainform_set_height_each_form";
    // The form's own height is noted in its properties even while the pane keeps its height.
    EXPECT_EQ(ParGet(formAt(f).props, "on_main_height"), "4000");
    EXPECT_EQ(ShownFormI, f);
    EXPECT_EQ(ShownFormID, 10);
    ParSet(Head.props, "mainform_set_height_each_form", "1");
    frSet(main, f, 0);
    // The form's 4000 plus 1000 give the pane's height. A height from h_for_mainform, as below, is
    // taken as it is: 2500 stays 2500.
    EXPECT_EQ(FormPaneHeight, 5000);
    ParSet(formAt(f).props, "h_for_mainform", "2500");
    frSet(main, f, 0);
    EXPECT_EQ(FormPaneHeight, 2500);
}

TEST_F(PlaceFormTest, CallsUpwardComeInTheirOrder) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000, texts(2));
    std::vector<std::string> calls;
    // Each hook only adds a word to calls, so the vector shows both which hooks ran and in which
    // order. A hook called for the wrong kind of host shows up as an extra entry.
    FormHooks& h = formHooks();
    h.drawFormsSwitch = [&](HostForm&, const RecordRec&, bool visible) {
        calls.push_back(visible ? "tabs shown" : "tabs hidden");
    };
    h.rtfPlaceBar = [&](HostForm&) { calls.push_back("rtf bar"); };
    h.statusTick = [&] { calls.push_back("status"); };
    h.arrangeMain = [&](int16_t skip) { calls.push_back("arrange " + std::to_string(skip)); };
    h.edSelectFormNode = [&](HostForm&, const std::string& key) { calls.push_back("node " + key); };
    h.edPlaceHandles = [&](HostForm&) { calls.push_back("handles"); };
    h.edDrawGrid = [&](HostForm&) { calls.push_back("grid"); };
    h.edTabOrderClear = [&](HostForm&) { calls.push_back("tab list"); };
    {
        // The block ends the main window's host before the designer is made, so the second half
        // runs with the designer alone.
        TestHost main(HostKind::Main);
        frSet(main, f, 0);
        const std::vector<std::string> want = {"tabs hidden", "rtf bar", "status", "arrange 0"};
        EXPECT_EQ(calls, want);
    }
    calls.clear();
    TestHost designer(HostKind::Designer);
    frSet(designer, f, -1);
    // The node's key is numbered one below the form's position in the table. None of the main
    // window's steps (rtf bar, status, arrange) may occur here.
    const std::vector<std::string> want = {"node form" + std::to_string(f - 1), "tabs shown", "handles", "grid",
                                           "tab list"};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(designer.madeNoElPrepared, 1);
    EXPECT_EQ(ShownFormI, f);
    ASSERT_NE(designer.designer, nullptr);
    EXPECT_EQ(designer.designer->FormTitleCombo.ListCount(), 2);
}

// The debug log's text after running f with the log open.
template <class F>
std::string debugLogOf(F&& f) {
    // The checks in this function are EXPECT and not ASSERT, because a failing ASSERT returns
    // without a value, which a function returning a string can't do.
    FakeFolders folders;
    txtDebugLogOpen();
    EXPECT_TRUE(txtDebugLogIsOpen());
    const QString path = txtDebugLogPath();
    f();
    // The log is closed before it is read, so that lines still held in a buffer have reached the
    // file.
    txtDebugLogClose();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

TEST_F(PlaceFormTest, TheDebugLogFollowsTheSteps) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElLabel, "L", 0, 0, 900, 300), element(2, kElText, "T", 0, 400, 900, 300)});
    TestHost host;
    const std::string log = debugLogOf([&] { frSet(host, f, 0); });
    // Each search starts just behind the previous hit. That enforces the order, lets other lines
    // stand in between, and makes the second "frSetEl End" a different line from the first.
    size_t at = 0;
    for (const char* line : {"frSet Part 1", "frSetEl. i=0,i2 = 1", "frSetEl End", "frSetEl. i=0,i2 = 2",
                             "frSetEl End", "frSet Part 4", "frSet Part 5", "frSet Part 6", "frSet Part 7",
                             "frSet Part 8", "frSet - Done!!!"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found + 1;
    }
    EXPECT_EQ(log.find("frSet Part 2"), std::string::npos);

    // The main window in list-only mode: no set-up and no line.
    TestHost main(HostKind::Main);
    // The form is entered by hand, since frSet would not place it in list-only mode. frSetEl has
    // to notice the mode by itself and return before it writes its first line.
    main.FormFormI = f;
    MainListOnly = -1;
    const std::string quiet = debugLogOf([&] { frSetEl(main, f, frElObj(main, 1), 1, 0); });
    EXPECT_EQ(quiet.find("frSetEl"), std::string::npos);
}

}  // namespace
}  // namespace kzmtest
