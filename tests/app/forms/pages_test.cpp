// Pages: switching with visibility, repaint and page scripts; tab order
// with tabo rewritten into the gaps; the first focus on the main window;
// the doubled id warnings.
#include <QTest>

#include "core/partext.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "forms_fixture.h"
#include "testhost.h"

namespace kzmtest {
namespace {

using PagesTest = FormsTest;

// A and B both ask for position 0 and C holds 1. A comes first in element order and keeps 0; B
// cannot share it, and 1 is taken by C, so B moves to the free position 2. The new value is
// written back into the element's tabo property, so the form data changes as well as the focus
// chain.
TEST_F(PagesTest, TabOrderFillsTheGaps) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "A", 0, 0, 900, 300, {{"tabo", "0"}}),
                                    element(2, kElText, "B", 0, 400, 900, 300, {{"tabo", "0"}}),
                                    element(3, kElText, "C", 0, 800, 900, 300, {{"tabo", "1"}})});
    TestHost host(HostKind::Designer);
    std::vector<std::pair<std::string, int32_t>> listed;
    // Collects what the designer's tab order list would receive: a caption with the position
    // counted from 1, and the index of the element in the form. The two differ once the order
    // does, as in "2 - C" with index 2 and "3 - B" with index 1.
    formHooks().edTabOrderAdd = [&](HostForm&, const std::string& text, int32_t index) {
        listed.emplace_back(text, index);
    };
    host.FormFormI = f;
    frApplyTabOrder(host, -1);
    TextBox &a = host.SomeText[0], &b = host.SomeText[1], &c = host.SomeText[2];
    EXPECT_EQ(a.nextInFocusChain(), &c);
    EXPECT_EQ(c.nextInFocusChain(), &b);
    EXPECT_EQ(ParGet(formAt(f).elements[1].props, "tabo"), "2");
    EXPECT_EQ(ParGet(formAt(f).elements[2].props, "tabo"), "1");
    const std::vector<std::pair<std::string, int32_t>> want = {{"1 - A", 0}, {"2 - C", 2}, {"3 - B", 1}};
    EXPECT_EQ(listed, want);
}

// A missing tabo counts as 0, so A, B and C all claim the same position and are spread to 0, 1 and
// 2 in element order. The label's stored 0 does not block A or push B further. SomeText counts
// text elements alone: B is element 2 but SomeText[1].
TEST_F(PagesTest, MissingTaboKeepsElementOrderAndLabelsTakeNoPosition) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "A", 0, 0, 900, 300), element(2, kElLabel, "L", 0, 0, 900, 300, {{"tabo", "0"}}),
                                    element(3, kElText, "B", 0, 400, 900, 300), element(4, kElText, "C", 0, 800, 900, 300)});
    TestHost host;
    host.FormFormI = f;
    frApplyTabOrder(host, 0);
    const FormRec& form = formAt(f);
    EXPECT_EQ(ParGet(form.elements[0].props, "tabo"), "") << "A keeps its absent key (read as 0)";
    EXPECT_EQ(ParGet(form.elements[1].props, "tabo"), "0") << "a label is never renumbered";
    EXPECT_EQ(ParGet(form.elements[2].props, "tabo"), "1");
    EXPECT_EQ(ParGet(form.elements[3].props, "tabo"), "2");
    EXPECT_EQ(host.SomeText[0].nextInFocusChain(), &host.SomeText[1]);
    EXPECT_EQ(host.SomeText[1].nextInFocusChain(), &host.SomeText[2]);
}

// The label and the field of page 2 both hold position 0, below the winner's 5, so taking the
// lowest tabo without looking at kind and page would pick wrongly. X and Y tie at 5, and the
// earlier element wins.
TEST_F(PagesTest, FirstFocusSkipsLabelsOtherPagesAndHighTabo) {
    ElementRec other = element(2, kElText, "Other page", 0, 0, 900, 300, {{"tabo", "0"}});
    other.sheetId = 2;
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElLabel, "L", 0, 0, 900, 300, {{"tabo", "0"}}), other,
                                    element(3, kElText, "Far", 0, 400, 900, 300, {{"tabo", "40000"}}),
                                    element(4, kElText, "X", 0, 800, 900, 300, {{"tabo", "5"}}),
                                    element(5, kElText, "Y", 0, 1200, 900, 300, {{"tabo", "5"}})});
    addPages(f, 2);
    TestHost host(HostKind::Main);
    host.FormFormI = f;
    // The call under test gets no host, so the main window's form has to be named through this
    // global first.
    ShownFormI = f;
    // The field of page 2 is made visible too, so its page, not its visibility, is what rules it
    // out.
    for (int i = 0; i < 5; ++i) frElObj(host, i)->SetVisible(true);
    host.MainPic.SetVisible(true);
    host.show();
    // hasFocus() is true only in the active window, so the focus checks must wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    frFocusFirstEl();
    EXPECT_TRUE(host.SomeText[2].hasFocus()) << "X: the lowest tabo, the earlier of two";
    MainListOnly = -1;
    // The focus is put on Y first: if the list-only setting were ignored, the next call would move
    // it back to X.
    host.SomeText[3].setFocus();
    frFocusFirstEl();
    EXPECT_TRUE(host.SomeText[3].hasFocus()) << "list-only: no focus from here";
}

// Any host (the record window too) gives the focus to the first field a
// user can type into: a hidden or disabled field of a lower tab position is
// passed over.
TEST_F(PagesTest, FirstFocusOfAnyHostIsAFieldThatTakesTheFocus) {
    // Tab positions run against element order here: First is the last element but holds 2, while
    // Later holds 3. A search in element order would stop at Later.
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "Hidden", 0, 0, 900, 300, {{"tabo", "0"}}),
                                    element(2, kElText, "Disabled", 0, 400, 900, 300, {{"tabo", "1"}}),
                                    element(3, kElText, "Later", 0, 800, 900, 300, {{"tabo", "3"}}),
                                    element(4, kElText, "First", 0, 1200, 900, 300, {{"tabo", "2"}})});
    TestHost host(HostKind::Record);
    host.FormFormI = f;
    for (int i = 1; i < 4; ++i) frElObj(host, i)->SetVisible(true);
    frElObj(host, 0)->SetVisible(false);
    frElObj(host, 1)->widget().setEnabled(false);
    host.MainPic.SetVisible(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // Starts from the wrong field, so the check passes only if the call really moves the focus.
    host.SomeText[2].setFocus();
    frFocusFirstEl(host);
    EXPECT_TRUE(host.SomeText[3].hasFocus()) << "the lowest tab position among the fields that take the focus";
}

// Each repeated id is reported against the nearest earlier element that has it, later name first:
// B against A, then C against B, with X between them ignored. Three equal ids thus give two
// warnings, not one for each of the three pairs.
TEST_F(PagesTest, ThreeEqualIdsGiveTwoWarnings) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(7, kElText, "A", 0, 0, 1, 1), element(7, kElText, "B", 0, 0, 1, 1),
                                    element(8, kElText, "X", 0, 0, 1, 1), element(7, kElText, "C", 0, 0, 1, 1)});
    FakeMessageBox box;
    box.expect("B or A", vbOK);
    box.expect("C or B", vbOK);
    frCheckElementIds(f);
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "Warning: Two fields on one form with same ID number were found. Please, recreate one of the "
              "fields: B or A");
    EXPECT_EQ(box.messages()[0].buttons, 48);
    EXPECT_EQ(box.messages()[0].title, "");
}

// Three pages with ids 1 to 3, addressed by index 0 to 2. The numbers in the property names are
// indexes: index 1 has a colour, index 2 has a script, index 0 has neither. The third element has
// no page id and shows on whichever page is current.
class PageSwitchTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        ElementRec p1 = element(1, kElText, "On 1", 0, 0, 900, 300);
        p1.sheetId = 1;
        ElementRec p2 = element(2, kElText, "On 2", 0, 400, 900, 300);
        p2.sheetId = 2;
        form = addSizedForm(10, "F", 6000, 4000, {p1, p2, element(3, kElText, "Everywhere", 0, 800, 900, 300)});
        addPages(form, 3);
        FormRec& f = formAt(form);
        ParSet(f.props, "sheet_col_use1", "1");
        ParSet(f.props, "sheet_col1", "255");
        ParSet(f.props, "sheet_script2", "msg \"two\"");
        // Records the script line and the kind of host instead of running anything, so a test can
        // compare which windows fired it and in what order.
        formHooks().runActionLine = [this](const std::string& line, RecordRec&, HostForm& host) {
            scripts.emplace_back(line, host.hostKind());
        };
    }
    int32_t form = 0;
    std::vector<std::pair<std::string, HostKind>> scripts;
};

TEST_F(PageSwitchTest, VisibilityFollowsThePage) {
    TestHost host;
    host.FormFormI = form;
    RecordRec record;
    // Index 1 is the page with id 2, so "On 2" shows and "On 1" hides.
    frSetSheet(host, record, 1, 0);
    EXPECT_EQ(host.FormFormPart, 1);
    EXPECT_FALSE(host.SomeText[0].Visible());
    EXPECT_TRUE(host.SomeText[1].Visible());
    EXPECT_TRUE(host.SomeText[2].Visible());
    frSetSheet(host, record, 0, 0);
    EXPECT_TRUE(host.SomeText[0].Visible());
    EXPECT_FALSE(host.SomeText[1].Visible());
    // The last valid index is 2, so 3 tests just past the end and -1 just before the start.
    frSetSheet(host, record, 3, 0);
    frSetSheet(host, record, -1, 0);
    EXPECT_EQ(host.FormFormPart, 0) << "an index outside the pages changes nothing";
}

TEST_F(PageSwitchTest, RepaintOnlyWhenAPageHasItsColour) {
    TestHost host;
    host.FormFormI = form;
    // A colour that no page sets, so any repaint would show as a change.
    host.MainPic.SetBackColor(0x123456);
    RecordRec record;
    frSetSheet(host, record, 2, 0);
    EXPECT_EQ(host.MainPic.BackColor(), 0x123456) << "plain to plain: no repaint";
    frSetSheet(host, record, 1, 0);
    EXPECT_EQ(host.MainPic.BackColor(), 255);
    // Page 0 has no colour of its own, yet the background must not stay at 255; it becomes white,
    // not the colour set at the start.
    frSetSheet(host, record, 0, 0);
    EXPECT_EQ(host.MainPic.BackColor(), 0xFFFFFF) << "leaving a coloured page repaints";
}

// Each host visits index 2, which has a script, and then index 1, which has none. One entry per
// host is therefore expected, in loop order, and none from the designer.
TEST_F(PageSwitchTest, PageScriptsRunOffTheDesignerOnly) {
    RecordRec record;
    for (HostKind kind : {HostKind::Main, HostKind::Record, HostKind::Designer}) {
        TestHost host(kind);
        host.FormFormI = form;
        if (kind == HostKind::Main) ShownFormI = form;
        frSetSheet(host, record, 2, 0);
        frSetSheet(host, record, 1, 0);
    }
    const std::vector<std::pair<std::string, HostKind>> want = {{"msg \"two\"", HostKind::Main},
                                                                {"msg \"two\"", HostKind::Record}};
    EXPECT_EQ(scripts, want);
    // Translates a page id into its index: id 3 is the third page, index 2. An unknown id falls
    // back to the first page, index 0.
    EXPECT_EQ(frSheetIndex(form, 3), 2);
    EXPECT_EQ(frSheetIndex(form, 99), 0);
}

}  // namespace
}  // namespace kzmtest
