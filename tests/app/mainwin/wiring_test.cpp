// The main window's wiring: element keys arrive as key numbers, the
// multi-relational grids' own events reach their routines once, a heading's
// right click opens the element's sort menu, the record bar's attachments
// and links menus show what the record menus were filled with, and the
// record grid used last is the one the commands and the record menu ask
// about.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <string>
#include <vector>

#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "mainwin/attmenus.h"
#include "mainwin/elforward.h"
#include "mainwin/gridfocus.h"
#include "mainwin/mainform.h"
#include "mainwin/recmenu.h"
#include "mainwin_fixture.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "views/cmdhooks.h"
#include "views/delcmds.h"

using kzmtest::MainWinTest;

namespace {

struct Seen {
    std::string routine;
    ElementCall call;
};

class WiringTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        MainForm& m = built();
        // The form area takes events only in the database state.
        m.MainPic.setEnabled(true);
        m.resize(800, 600);
        m.BackPic.Move(0, 0, 9000, 6000);
        m.MainPic.Move(0, 0, 9000, 6000);
        m.BackPic.show();
        m.MainPic.show();
        m.show();
        for (const char* n : {"elLinkFieldKeyDown", "elLinkFieldKeyUp", "elTextKeyPress", "elMRGridKeyDown",
                              "elMRGridKeyPress", "elMRGridMouse", "elMRGridRowChange", "elMRGridDblClick"})
            mwElementRoutines()[n] = [this, n](const ElementCall& c) { seen.push_back({n, c}); };
    }
    void TearDown() override {
        mwElementRoutines().clear();
        mwMainForm().hide();
        MainWinTest::TearDown();
    }
    std::vector<ElementCall> calls(const std::string& routine) const {
        std::vector<ElementCall> out;
        for (const Seen& s : seen)
            if (s.routine == routine) out.push_back(s.call);
        return out;
    }
    // Multi-relational grid 0 with rows, shown in the form area.
    Grid& shownGrid() {
        Grid& g = mwMainForm().SomeMR2[0];
        GridStore& model = g.Model();
        model.SetDefaultRowHeight(300);
        model.SetHeaderHeight(300);
        model.AddColumn("7");
        model.Column(1).width = 1500;
        for (int i = 1; i <= 10; ++i) model.AddIdRow(i);
        g.Move(300, 300, 3000, 3000);
        g.show();
        QCoreApplication::processEvents();
        return g;
    }
    std::vector<Seen> seen;
};

TEST_F(WiringTest, KeysReachTheRoutinesAsKeyNumbers) {
    MainForm& m = mwMainForm();
    PicBox& link = m.SomeButt[0];
    link.Move(300, 300, 1500, 600);
    link.show();
    struct Case {
        Qt::Key key;
        int number;
    };
    for (const Case& c : {Case{Qt::Key_Return, 13}, Case{Qt::Key_Space, 32}, Case{Qt::Key_E, 69},
                          Case{Qt::Key_F4, 115}, Case{Qt::Key_Down, 40}}) {
        SCOPED_TRACE(c.number);
        seen.clear();
        QTest::keyPress(&link, c.key);
        QTest::keyRelease(&link, c.key);
        ASSERT_EQ(calls("elLinkFieldKeyDown").size(), 1u);
        EXPECT_EQ(calls("elLinkFieldKeyDown")[0].key, c.number);
        ASSERT_EQ(calls("elLinkFieldKeyUp").size(), 1u);
        EXPECT_EQ(calls("elLinkFieldKeyUp")[0].key, c.number);
    }
    // A typed character keeps its character code.
    TextBox& text = m.SomeText[0];
    text.Move(300, 1200, 1500, 600);
    text.show();
    seen.clear();
    QTest::keyClick(&text, 'E');
    ASSERT_EQ(calls("elTextKeyPress").size(), 1u);
    EXPECT_EQ(calls("elTextKeyPress")[0].key, 'E');
}

TEST_F(WiringTest, GridEventsReachTheirRoutinesOnce) {
    Grid& g = shownGrid();
    g.setFocus();
    ASSERT_TRUE(g.SetRow(1));
    seen.clear();
    // A press does nothing yet; the release is the grid's mouse event. The
    // click on another row changes the row first.
    QTest::mousePress(g.viewport(), Qt::RightButton, {}, QPoint(50, 20 + 3 * 20 + 5));
    EXPECT_TRUE(calls("elMRGridMouse").empty());
    QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, QPoint(50, 20 + 3 * 20 + 5));
    const auto mouse = calls("elMRGridMouse");
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_EQ(mouse[0].button, 2);
    EXPECT_EQ(mouse[0].index, 0);
    EXPECT_EQ(mouse[0].host, static_cast<HostForm*>(&mwMainForm()));
    EXPECT_EQ(mouse[0].control, static_cast<QWidget*>(&g));

    seen.clear();
    QTest::keyClick(&g, Qt::Key_Down);
    const auto down = calls("elMRGridKeyDown");
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].key, 40);
    ASSERT_EQ(calls("elMRGridRowChange").size(), 1u);
    EXPECT_EQ(calls("elMRGridRowChange")[0].index, 0);

    seen.clear();
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(calls("elMRGridKeyDown").size(), 1u);
    EXPECT_EQ(calls("elMRGridKeyDown")[0].key, 13);
    seen.clear();
    QTest::keyClick(&g, 'x');
    ASSERT_EQ(calls("elMRGridKeyPress").size(), 1u);
    EXPECT_EQ(calls("elMRGridKeyPress")[0].key, 'x');
}

TEST_F(WiringTest, AHeadingRightClickOpensTheElementSortMenu) {
    const std::vector<FormRec> formsBefore = FormsTable;
    const int32_t formCountBefore = Head.formCount;
    FormsTable.resize(2);
    FormsTable[1] = FormRec{};
    FormsTable[1].id = 77;
    Head.formCount = 1;
    RecordNow = RecordRec{};
    RecordNow.formId = 77;
    std::vector<std::string> shown;
    elSetPopupShow([&shown](QWidget* host, QMenu& menu, std::string_view position) {
        shown.push_back(menu.objectName().toStdString() + (host == &mwMainForm() ? " main" : " other") + " [" +
                        std::string(position) + "]");
    });
    ASSERT_TRUE(mainSurface().elementSortMenu);
    mainSurface().elementSortMenu(5);
    EXPECT_EQ(shown, (std::vector<std::string>{"mnuElPopup main []"}));
    // A record whose form is not in the table gets no menu.
    RecordNow.formId = 78;
    mainSurface().elementSortMenu(5);
    EXPECT_EQ(shown.size(), 1u);
    elSetPopupShow(nullptr);
    RecordNow = RecordRec{};
    FormsTable = formsBefore;
    Head.formCount = formCountBefore;
}

TEST_F(WiringTest, TheRecordBarMenusShowTheFilledItems) {
    MainForm& m = mwMainForm();
    HostForm::RecordMenus& filled = *m.recordMenus;
    // As filling does for a record with two files and one link.
    filled.mnuAtts.setEnabled(true);
    filled.mnuRecLinks.setEnabled(true);
    filled.mnuLine34555->setVisible(true);
    filled.mnuLine345->setVisible(true);
    filled.mnuAtt2.SetCaption(0, "a.txt (102 Bytes)");
    filled.mnuAtt2.SetCaption(1, "b.pdf (1024 Kb)");
    filled.mnuRecLinks2.SetCaption(0, "rec21");
    filled.mnuRecLinks2.Item(0).setData(QStringLiteral("21"));
    emit m.mnuAtts->aboutToShow();
    EXPECT_TRUE(m.mnuAtts->isEnabled());
    EXPECT_EQ(m.mnuAtt2.Caption(0), "a.txt (102 Bytes)");
    EXPECT_EQ(m.mnuAtt2.Caption(1), "b.pdf (1024 Kb)");
    EXPECT_TRUE(m.mnuAtt2.Item(1).isVisible());
    EXPECT_EQ(m.mnuRecLinks2.Caption(0), "rec21");
    EXPECT_EQ(m.mnuRecLinks2.Item(0).data().toString(), "21");
    EXPECT_TRUE(m.mnuLine34555->isVisible());

    // The next record has one file and no links: the surplus goes.
    filled.mnuRecLinks.setEnabled(false);
    filled.mnuLine345->setVisible(false);
    filled.mnuAtt2.Item(1).setVisible(false);
    filled.mnuRecLinks2.Item(0).setVisible(false);
    emit m.mnuRecord->aboutToShow();
    EXPECT_TRUE(m.mnuAtt2.Item(0).isVisible());
    EXPECT_FALSE(m.mnuAtt2.Item(1).isVisible());
    EXPECT_FALSE(m.mnuRecLinks->isEnabled());
    EXPECT_FALSE(m.mnuRecLinks2.Item(0).isVisible());
    EXPECT_FALSE(m.mnuLine345->isVisible());
    // An item the window made beyond the filled ones is hidden too.
    m.mnuAtt2.Item(2).setVisible(true);
    emit m.mnuRecLinks->aboutToShow();
    EXPECT_FALSE(m.mnuAtt2.Item(2).isVisible());
}

TEST_F(WiringTest, TheRecordGridUsedLastIsTheOneAskedAbout) {
    MainForm& m = mwMainForm();
    // None had the focus yet: the main grid is taken.
    EXPECT_EQ(mwLastRecordGrid(), nullptr);
    EXPECT_TRUE(recordMenuHooks().focusedGridIsMain());
    ASSERT_TRUE(commandHooks().lastRecordGrid);
    struct Case {
        Grid* grid;
        bool isMain;
    };
    for (const Case& c : {Case{&m.ReportList, false}, Case{&m.MReportList, false}, Case{&m.MainGrid, true}}) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        // Shown, with the panes that hold it, where the focus can reach it.
        for (QWidget* w = c.grid; w != nullptr && w != &m; w = w->parentWidget()) w->show();
        QApplication::setActiveWindow(&m);
        c.grid->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(commandHooks().lastRecordGrid(), c.grid);
        EXPECT_EQ(cmdLastRecordGrid(), c.grid);
        EXPECT_EQ(recordMenuHooks().focusedGridIsMain(), c.isMain);
        // The focus going elsewhere keeps the grid.
        m.SomeText[0].show();
        m.SomeText[0].setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(mwLastRecordGrid(), c.grid);
    }
}

}  // namespace
