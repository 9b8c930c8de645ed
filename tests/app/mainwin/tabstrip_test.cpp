// The page-tab strip: the layout as a pure function, the hit test, the
// pixels of the drawn strip, rules hiding a page, hover and click on the
// main window's real strip.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "core/colours.h"
#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "mainwin/mainform.h"
#include "mainwin/tabstrip.h"
#include "mainwin_fixture.h"
#include "testhost.h"
#include "persist/model.h"
#include "records/rulesets.h"
#include "ui/geometry.h"

using kzmtest::MainWinTest;

TEST(TabLayout, WidthsLeftsAndScale) {
    struct Case {
        const char* name;
        std::vector<double> captions;  // twips
        std::vector<int16_t> visible;
        int32_t area;
        std::vector<int32_t> width;
        std::vector<int32_t> left;
        double scale;
    };
    const Case cases[] = {
        {"fits", {300, 600}, {-1, -1}, 10000, {40, 60}, {0, 41, 102}, 1},
        {"hidden page takes no room", {300, 600, 150}, {-1, 0, -1}, 10000, {40, 0, 30}, {0, 41, 41, 72}, 1},
        // Total 1500 + 2 x 300 = 2100 twips; the area less 150 is exactly that.
        {"exact fit is not shrunk", {600, 900}, {-1, -1}, 2250, {60, 80}, {0, 61, 142}, 1},
        // Total 2 x (45 + 300) = 690; room 345: scale 0.5, (3 + 20) x 0.5 = 11.5 -> 12.
        {"shrink, exact half to even", {45, 45}, {-1, -1}, 495, {12, 12}, {0, 13, 26}, 0.5},
        {"shrink, half down to even", {75, 75}, {-1, -1}, 525, {12, 12}, {0, 13, 26}, 0.5},
        {"all hidden", {300, 300}, {0, 0}, 10000, {0, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormTabs t = mwLayoutTabs(c.captions, c.visible, c.area);
        EXPECT_EQ(t.Width, c.width);
        EXPECT_EQ(t.Left, c.left);
        EXPECT_DOUBLE_EQ(t.Scale, c.scale);
    }
}

TEST(TabLayout, HitTestIsStrict) {
    const FormTabs t = mwLayoutTabs({300, 600, 150}, {-1, 0, -1}, 10000);  // lefts 0, 41, 41
    struct Case {
        int x, y;
        int16_t page;
    };
    const Case cases[] = {{0, 10, -1},  {1, 10, 0},  {39, 10, 0},  {40, 10, -1}, {41, 10, -1},
                          {42, 10, 2},  {70, 10, 2}, {71, 10, -1}, {20, 3, -1},  {20, 4, 0}};
    for (const Case& c : cases) EXPECT_EQ(mwTabHit(t, c.x, c.y), c.page) << c.x << "," << c.y;
}

namespace {

class StripTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        FormsTable.clear();
        FormRec form;
        form.id = 1;
        for (int i = 0; i < 3; ++i) {
            SheetRec s;
            s.id = i + 1;
            s.name = std::string("Page ") + static_cast<char>('A' + i);
            form.sheets.push_back(s);
        }
        form.sheetCount = 3;
        FormsTable.push_back(form);
        MainForm& m = built();
        m.BackPic.Move(0, 0, 9000, 6000);
        m.FormsSwitch.Move(0, 0, 9000, kTabStripHeight * TwipsPerPixelY);
        m.FormFormI = 0;
        m.FormFormPart = 0;
        TabLayout.clear();
    }
    void TearDown() override {
        FormsTable.clear();
        TabLayout.clear();
        MainWinTest::TearDown();
    }
};

}  // namespace

TEST_F(StripTest, DrawsTheCurrentTabOverTheTwoBottomLines) {
    MainForm& m = mwMainForm();
    RecordRec record;
    formHooks().drawFormsSwitch(m, record, true);  // registered by the window
    const FormTabs& t = TabLayout[0];
    ASSERT_EQ(t.Width.size(), 3u);
    PicBox& strip = m.FormsSwitch;
    const int32_t b = StripColor;
    // Right of the last tab: the two lines.
    const int xFree = t.Left[3] + 20;
    EXPECT_EQ(strip.Point(xFree, kTabStripHeight - 2), glColorShift(b, -30));
    EXPECT_EQ(strip.Point(xFree, kTabStripHeight - 1), glColorShift(b, -60));
    // Inside the current tab the lines are covered by its colour.
    EXPECT_EQ(strip.Point(t.Left[0] + 3, kTabStripHeight - 1), b);
    // Under another tab the lines show.
    EXPECT_EQ(strip.Point(t.Left[1] + 3, kTabStripHeight - 1), glColorShift(b, -60));
    // The current tab's top row is lightened to white.
    EXPECT_EQ(strip.Point(t.Left[0] + 3, 4), glColorLighten(b, 100));
}

TEST_F(StripTest, ARuleHidesAPageOffTheDesigner) {
    MainForm& m = mwMainForm();
    FormRec& form = FormsTable[0];
    ParSet(form.props, "sheet_rule_use1", "1");
    // A rule set of another form: the record never matches it.
    RuleSet set;
    set.formId = 99;
    Rule header;
    ParSet(header.props, "comment", "1");
    Rule r;
    r.leftId = 5;
    r.op = 3;
    r.value = "0x";
    set.rules = {header, r};
    set.ruleCount = 2;
    ParSet(form.props, "sheet_rule1", frRuleSetToText(set));
    RecordRec record;
    record.formId = 1;
    mwDrawFormsSwitch(m, record);
    const FormTabs& t = TabLayout[0];
    EXPECT_EQ(t.Visible, (std::vector<int16_t>{-1, 0, -1}));
    EXPECT_EQ(frSheetAllowed(1, m.FormFormI), 0) << "a record may not be shown on the hidden page";
    EXPECT_EQ(frSheetAllowed(2, m.FormFormI), -1);
    EXPECT_EQ(t.Width[1], 0);
    EXPECT_EQ(t.Left[2], t.Left[1]);
    EXPECT_FALSE(formHooks().pageTabVisible(m, 1));
    EXPECT_TRUE(formHooks().pageTabVisible(m, 2));
    // A click at the hidden page's former place hits the next tab or nothing.
    EXPECT_EQ(mwTabHit(t, t.Left[1] + 1, 10), 2);
}

TEST_F(StripTest, HoverAndClickSwitchThePage) {
    MainForm& m = mwMainForm();
    RecordRec record;
    mwDrawFormsSwitch(m, record);
    const FormTabs& t = TabLayout[0];
    mwFormsSwitchMouse(m, record, t.Left[1] + 5, 10, false);
    EXPECT_EQ(m.FormsSwitch.Tag, "1");
    EXPECT_EQ(m.FormsSwitch.toolTip(), QString());  // Scale 1: no tooltip
    mwFormsSwitchMouse(m, record, -10, -10, false);
    EXPECT_EQ(m.FormsSwitch.Tag, "-1");
    // A real click on the strip switches the host to the page.
    m.show();
    QTest::mouseClick(&m.FormsSwitch, Qt::LeftButton, {}, QPoint(t.Left[2] + 5, 10));
    EXPECT_EQ(m.FormFormPart, 2);
    m.hide();
}

TEST_F(StripTest, ShrunkTabsCutTheirCaptionsAndShowTheNameAsTooltip) {
    MainForm& m = mwMainForm();
    FormsTable[0].sheets[0].name = std::string(200, 'W');
    m.BackPic.SetWidth(3000);
    RecordRec record;
    mwDrawFormsSwitch(m, record);
    const FormTabs& t = TabLayout[0];
    EXPECT_LT(t.Scale, 1);
    // An empty Tag reads as tab 0: the hover shows when the pointer comes
    // from another tab.
    mwFormsSwitchMouse(m, record, t.Left[1] + 3, 10, false);
    EXPECT_EQ(m.FormsSwitch.toolTip().toStdString(), "Page B");
    mwFormsSwitchMouse(m, record, t.Left[0] + 3, 10, false);
    EXPECT_EQ(m.FormsSwitch.toolTip().toStdString(), std::string(200, 'W'));
}

TEST_F(StripTest, TheDesignerReachesTheStripThroughTheFormHooks) {
    kzmtest::TestHost designer(HostKind::Designer, 9000, 6000);
    designer.FormFormI = 0;
    designer.FormFormPart = 0;
    designer.FormsSwitch.Move(0, 0, 9000, kTabStripHeight * TwipsPerPixelY);
    formHooks().attachFormsSwitch(designer);
    formHooks().attachFormsSwitch(designer);  // a repeated call adds no second router
    RecordRec record;
    formHooks().drawFormsSwitch(designer, record, true);
    const FormTabs& t = TabLayout[0];
    ASSERT_EQ(t.Width.size(), 3u);
    designer.show();
    // The strip's own events: a move hovers, a left press switches the page.
    const QPointF at(t.Left[1] + 5, 10);
    QMouseEvent move(QEvent::MouseMove, at, designer.FormsSwitch.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&designer.FormsSwitch, &move);
    EXPECT_EQ(designer.FormsSwitch.Tag, "1");
    QTest::mouseClick(&designer.FormsSwitch, Qt::LeftButton, {}, QPoint(t.Left[2] + 5, 10));
    EXPECT_EQ(designer.FormFormPart, 2);
    // A right press switches nothing.
    QTest::mouseClick(&designer.FormsSwitch, Qt::RightButton, {}, QPoint(t.Left[0] + 5, 10));
    EXPECT_EQ(designer.FormFormPart, 2);
    // The designer's timer, the pointer elsewhere: the hover is cleared.
    formHooks().formsSwitchMouse(designer, record, -10, -10, false);
    EXPECT_EQ(designer.FormsSwitch.Tag, "-1");
    designer.hide();
}
