// Acceptance checks of long work on a large folder: 200,000 clients made by
// the program's own record routines. A click on a column heading after the
// list's scroll bar was dragged (the current record out of view) sorts the
// list and marks its column; a heading sort and a stored query run from the
// Reports menu close the menu, paint the please-wait panel and stop at its
// Cancel, which leaves the list in its order and shows no result; the query
// run twice to its end after a heading sort lists the same clients in name
// order; Folder > Find... over the folder (every record read) paints the
// same panel, whose Cancel stops the search and the window says where it
// stopped. What the windows receive is recorded by an event filter; nothing
// is judged by the time it takes. See docs/acceptance.md.
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/stoprun.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findform.h"
#include "queries/findsearch.h"
#include "queries/sortform.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "ui/geometry.h"
#include "views/queryview.h"

namespace {

using acc::idle;
using acc::shot;

constexpr int32_t kManyClients = 200000;
constexpr const char* kFolderName = "Many clients";
constexpr const char* kQueryName = "Clients in Austria";
constexpr const char* kCountries[] = {"Germany", "France", "Spain", "Italy", "Austria"};

using acc::recordsOf;

int columnOf(const Grid& grid, int32_t fieldId) {
    const GridStore& m = grid.Model();
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (m.Column(col).key == std::to_string(fieldId)) return col;
    return 0;
}

void clickHeading(Grid& grid, int col) {
    const int head = uiTwipsToPx(grid.Model().HeaderHeight());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      {grid.CellRect(grid.Model().HeaderRows(), col).center().x(), head / 2});
    idle();
}

// The names of the first records of the folder's list, case folded.
std::vector<QString> firstNames(int32_t folderId, int32_t nameField, size_t n) {
    std::vector<QString> names;
    for (int32_t id : recordsOf(folderId)) {
        if (names.size() == n) break;
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        names.push_back(codecToQString(adGetData(r, nameField)).toCaseFolded());
    }
    return names;
}

// The folder of kManyClients clients, made once by the program's record
// routines in one bulk run, and a stored query over it: Country equal to
// Austria, sorted by Name. The database is opened again after.
struct ManyClients {
    int32_t folder = 0, name = 0, contact = 0, country = 0, query = 0;
};

ManyClients& manyClients() {
    static ManyClients made;
    if (made.folder != 0) return made;
    const int32_t form = FormsTable[1].id;
    made.name = acc::formFieldId("Clients", "Name");
    made.contact = acc::formFieldId("Clients", "Contact person");
    made.country = acc::formFieldId("Clients", "Country");
    std::string folderName = kFolderName;
    made.folder = adNewFolder(kMainFolderId, CurrentUserIndex, 0, folderName, -1, "<ico>root");
    {
        BulkWrite bulk;
        for (int32_t i = 0; i < kManyClients; ++i) {
            RecordRec r = adCreateRecordElement(form);
            adSetRecordFolderId(r, made.folder);
            adInitNewRecord(r, form, "", CurrentUserIndex);
            const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
            adStoreData(r, made.name, "Client " + std::to_string(h % 1000003u), -2);
            adStoreData(r, made.contact, "Contact " + std::to_string((h >> 7) % 9973u), -2);
            adStoreData(r, made.country, kCountries[static_cast<size_t>(i) % 5], -2);
            BulkWrite::writeRecord(r);
            bulk.addToFolder(made.folder, r.id, form);
            bulk.recordWritten();
        }
    }
    int16_t at = Head.queryCount;
    neInitNewQuery(Head, at, form);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = kQueryName;
    query.includeSubfolders = 0;
    ParSet(query.props, "folder", std::to_string(made.folder));
    ParSet(query.props, "sort", std::to_string(form) + ";" + std::to_string(made.name));
    ++Head.queryCount;
    made.query = query.id;
    const int16_t set = frRuleSetIndex(query.ruleSetId);
    if (set >= 0) {
        RuleSet& rules = RuleSetList.items[static_cast<size_t>(set)];
        rules.rules.resize(static_cast<size_t>(std::max<int16_t>(rules.ruleCount, 1)));
        Rule rule;
        rule.op = 3;  // equal
        rule.leftId = made.country;
        rule.value = "1Austria";  // a value typed in the rule
        rules.rules.push_back(rule);
        rules.ruleCount = static_cast<int16_t>(rules.rules.size());
    }
    neSaveHead(Head);
    EXPECT_TRUE(acc::reopenDatabase());
    return made;
}

// What the windows received while a long job ran, in order: the panel
// painted, the Cancel button shown, Cancel pressed, and whether a menu was
// still open when the panel first painted.
struct Seen : QObject {
    int panelPaints = 0;
    int paintsBeforeCancel = 0;
    bool cancelShown = false;
    bool cancelPressed = false;
    bool menuOpenAtPanel = false;
    bool pressCancel = true;
    QTimer timer;

    Seen() {
        MainForm& m = acc::mainWindow();
        m.PleaseWaitPic.installEventFilter(this);
        // Looks at the panel at every turn of the events the job lets run.
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { look(); });
        timer.start();
    }
    ~Seen() override { acc::mainWindow().PleaseWaitPic.removeEventFilter(this); }

    void look() {
        QPushButton* cancel = mwPleaseWait().cancelButton();
        if (!cancel || !cancel->isVisible() || !mwStoppableRunGoing()) return;
        cancelShown = true;
        if (!pressCancel || cancelPressed || !cancel->isEnabled() || panelPaints == 0) return;
        paintsBeforeCancel = panelPaints;
        cancelPressed = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && mwStoppableRunGoing()) {
            if (panelPaints == 0 && QApplication::activePopupWidget()) menuOpenAtPanel = true;
            ++panelPaints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Drags the list's scroll bar by its handle to the middle.
void dragScrollBarToMiddle(Grid& grid) {
    QScrollBar& bar = *grid.verticalScrollBar();
    QStyleOptionSlider opt;
    opt.initFrom(&bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar.orientation();
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = bar.sliderPosition();
    opt.sliderValue = bar.value();
    opt.singleStep = bar.singleStep();
    opt.pageStep = bar.pageStep();
    const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, &bar);
    const QPoint from = handle.center();
    const QPoint to(from.x(), bar.height() / 2);
    QTest::mousePress(&bar, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 8, bar.mapToGlobal(from + (to - from) * step / 8),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, to);
    idle();
}

bool showManyClients(const ManyClients& many) {
    if (!acc::selectFolder(QString::fromLatin1(kFolderName))) return false;
    idle();
    return RootNow.id == many.folder && acc::mainWindow().MainGrid.Model().DataRows() == kManyClients;
}

// The Reports menu opened as a click opens it, and its entry of the stored
// query; nullptr when the menu lists no such query or does not open.
QAction* openReportsAtTheQuery(MainForm& m) {
    frSetReportList();
    QMenu& reports = *m.mnuREp;
    acc::prepareMenu(reports);
    QAction* item = nullptr;
    for (QAction* a : reports.actions())
        if (acc::plainCaption(a->text()) == QString::fromLatin1(kQueryName) && a->isVisible()) item = a;
    if (!item) return nullptr;
    reports.popup(m.mapToGlobal(QPoint(250, 30)));
    return acc::waitFor([&] { return reports.isVisible(); }) ? item : nullptr;
}

}  // namespace

TEST(Accept, S32HeadingClickAfterScrollBarDragSorts) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const ManyClients& many = manyClients();
    ASSERT_TRUE(showManyClients(many));
    Grid& grid = m.MainGrid;
    const int name = columnOf(grid, many.name);
    ASSERT_GT(name, 0);
    const int32_t current = RecordNow.id;
    dragScrollBarToMiddle(grid);
    shot("s32-after-scroll-drag");
    ASSERT_GT(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum() / 4) << "the drag did not scroll";
    ASSERT_EQ(RecordNow.id, current) << "the drag changed the current record";

    clickHeading(grid, name);
    shot("s32-heading-sorted-after-drag");
    EXPECT_EQ(grid.SortMarkKey(), std::to_string(many.name)) << "no arrow on Name after the click";
    const std::vector<QString> names = firstNames(many.folder, many.name, 2000);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "the click after the drag did not sort the list";
    // The arrow stays when the folder is shown again.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(showManyClients(many));
    EXPECT_EQ(grid.SortMarkKey(), std::to_string(many.name)) << "the arrow was lost when the folder was shown again";

    // Folder > Sort... by Contact person: the arrow on that column.
    acc::PathResponder sortPath({"SortForm"});
    sortPath.expect("SortForm", [&many](QWidget& w) {
        auto& f = static_cast<SortForm&>(w);
        ComboBox& c = *f.SortFieldCombo[0];
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.ItemData(i) == many.contact) c.SetListIndex(i);
        acc::click(f.SortButt);
    });
    m.mnuSort->trigger();
    idle();
    shot("s32-folder-sort-arrow");
    EXPECT_EQ(sortPath.problems(), "");
    EXPECT_EQ(grid.SortMarkKey(), std::to_string(many.contact)) << "no arrow on the first key after Folder > Sort...";
}

TEST(Accept, S32SortAndQueryPaintProgressAndStopOnCancel) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const ManyClients& many = manyClients();
    ASSERT_TRUE(showManyClients(many));
    Grid& grid = m.MainGrid;
    const int contact = columnOf(grid, many.contact);
    ASSERT_GT(contact, 0);

    // A heading sort: the panel paints, Cancel shows and stops it; the list
    // keeps its order and its arrow.
    {
        const std::vector<int32_t> before = recordsOf(many.folder);
        const std::string markBefore = grid.SortMarkKey();
        Seen seen;
        clickHeading(grid, contact);
        shot("s32-sort-cancelled");
        EXPECT_GE(seen.panelPaints, 1) << "the panel was not painted while the sort ran";
        EXPECT_TRUE(seen.cancelShown) << "the panel offered no Cancel";
        ASSERT_TRUE(seen.cancelPressed) << "the sort ended before Cancel could be pressed";
        EXPECT_GE(seen.paintsBeforeCancel, 1);
        EXPECT_EQ(recordsOf(many.folder), before) << "a cancelled sort changed the list's order";
        EXPECT_EQ(grid.SortMarkKey(), markBefore) << "a cancelled sort moved the arrow";
        EXPECT_FALSE(PleaseWaitActive) << "the panel stayed up after the cancelled sort";
    }
    // The same sort to its end: sorted, the arrow on Contact person.
    {
        Seen seen;
        seen.pressCancel = false;
        clickHeading(grid, contact);
        EXPECT_GE(seen.panelPaints, 1) << "the panel was not painted while the sort ran";
        EXPECT_EQ(grid.SortMarkKey(), std::to_string(many.contact));
    }

    // The query from the Reports menu: the menu closes before the panel
    // paints; Cancel shows no result and no message.
    {
        QMenu& reports = *m.mnuREp;
        QAction* item = openReportsAtTheQuery(m);
        ASSERT_NE(item, nullptr) << "the Reports menu does not list the query or did not open";
        shot("s32-reports-menu");
        acc::PathResponder path;  // no message may come
        Seen seen;
        QTest::mouseClick(&reports, Qt::LeftButton, {}, reports.actionGeometry(item).center());
        idle();
        shot("s32-query-cancelled");
        EXPECT_EQ(path.problems(), "");
        EXPECT_GE(seen.panelPaints, 1) << "the panel was not painted while the query ran";
        EXPECT_FALSE(seen.menuOpenAtPanel) << "the Reports menu was still open when the panel painted";
        ASSERT_TRUE(seen.cancelPressed) << "the query ended before Cancel could be pressed";
        EXPECT_NE(QueryShownIds[0], many.query) << "a cancelled query showed its results";
        EXPECT_NE(QueryShownIds[1], many.query) << "a cancelled query showed its results";
        EXPECT_FALSE(PleaseWaitActive);
    }
}

// The stored query over the folder after a heading sort listed it out of
// the order its records lie in the file, run twice from the Reports menu to
// its end: both runs list every client of Austria in name order, the same
// records (the second run keeps the folder's columns for the runs after it,
// read in the file's order and put in the list's).
TEST(Accept, S32QueryOverASortedFolderListsTheSameResultsTwice) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const ManyClients& many = manyClients();
    ASSERT_TRUE(showManyClients(many));
    Grid& grid = m.MainGrid;
    const int contact = columnOf(grid, many.contact);
    ASSERT_GT(contact, 0);
    clickHeading(grid, contact);
    ASSERT_EQ(grid.SortMarkKey(), std::to_string(many.contact)) << "the heading click did not sort the folder";

    std::vector<std::vector<int32_t>> listed;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        QMenu& reports = *m.mnuREp;
        QAction* item = openReportsAtTheQuery(m);
        ASSERT_NE(item, nullptr) << "the Reports menu does not list the query or did not open";
        acc::PathResponder path;  // no message may come
        QTest::mouseClick(&reports, Qt::LeftButton, {}, reports.actionGeometry(item).center());
        idle();
        shot("s32-query-after-sort-run" + std::to_string(run));
        EXPECT_EQ(path.problems(), "");
        Grid& results = m.ReportList.isVisible() ? m.ReportList : m.MReportList;
        ASSERT_TRUE(results.isVisible()) << "no query results shown";
        ASSERT_EQ(results.Model().DataRows(), kManyClients / 5) << "not every client of Austria listed";
        std::vector<int32_t> ids = grListedRecordIds(results, false);
        std::vector<QString> names;
        for (int32_t id : ids) {
            RecordRec r;
            neLoadAdRec(id, r, false, false);
            ASSERT_EQ(adGetData(r, many.country), "Austria") << id;
            names.push_back(codecToQString(adGetData(r, many.name)).toCaseFolded());
        }
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "the results are not in name order";
        listed.push_back(std::move(ids));
    }
    EXPECT_EQ(listed[0], listed[1]) << "the second run listed other records or another order";
}

// Find over the many clients, every record read (no narrowing by a query
// first) for a word none holds: the please-wait panel paints with its
// Cancel; pressed, the search stops there, the window's button reads Start
// again, its counter says where it stopped and the panel goes.
TEST(Accept, S33FindPaintsTheProgressAndStopsOnCancel) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const ManyClients& many = manyClients();
    ASSERT_TRUE(showManyClients(many));
    const bool narrowing = FindNarrowing;
    FindNarrowing = false;
    FindForm* find = nullptr;
    bool cancelPressed = false;
    {
        Seen seen;
        find = acc::searchFromFindWindow(QStringLiteral("no-client-holds-this"));
        idle();
        FindNarrowing = narrowing;
        ASSERT_NE(find, nullptr);
        shot("s33-find-cancelled");
        EXPECT_GE(seen.panelPaints, 1) << "the panel was not painted while the search ran";
        EXPECT_TRUE(seen.cancelShown) << "the panel offered no Cancel";
        cancelPressed = seen.cancelPressed;
    }
    FindNarrowing = narrowing;
    ASSERT_TRUE(cancelPressed) << "the search ended before Cancel could be pressed";
    EXPECT_EQ(find->StartButt.Caption(), txtGet(465, 0)) << "the search still runs";
    const std::string counter = find->FindNLab.Caption();
    // The end of a whole search begins with "Found"; a stopped one names
    // the records it searched of the folder's.
    EXPECT_NE(counter.rfind(txtGet(462, 0), 0), 0U) << "the search ran to its end: " << counter;
    EXPECT_NE(counter.find(QLocale().toString(kManyClients).toStdString()), std::string::npos) << counter;
    EXPECT_FALSE(PleaseWaitActive) << "the panel stayed up after the cancelled search";
    acc::click(find->CancelButt);
    idle();
}

// Find over the many clients for a name's beginning that some of them hold,
// with the clients' form holding a yes-or-no flag (shown as its format's
// text): the store narrows the search and the window lists exactly the
// clients whose name holds the text, and says so at the end.
TEST(Accept, S34FindOverManyClientsListsEveryHit) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    const ManyClients& many = manyClients();
    ASSERT_TRUE(showManyClients(many));
    ASSERT_TRUE(FindNarrowing);
    const std::string term = "Client 4242";
    int32_t expected = 0;
    for (int32_t i = 0; i < kManyClients; ++i) {
        const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
        if (("Client " + std::to_string(h % 1000003u)).find(term) != std::string::npos) ++expected;
    }
    ASSERT_GT(expected, 0);
    FindForm* find = acc::searchFromFindWindow(QString::fromStdString(term));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(acc::waitFor([find] { return find->StartButt.Caption() == txtGet(465, 0); }));
    idle();
    shot("s34-find-many-clients");
    EXPECT_EQ(find->FindGrid.Model().DataRows(), expected) << find->FindNLab.Caption();
    const std::string counter = find->FindNLab.Caption();
    EXPECT_EQ(counter.rfind(txtGet(462, 0), 0), 0U) << counter;
    EXPECT_NE(counter.find(" " + std::to_string(expected) + " "), std::string::npos) << counter;
    for (int32_t id : grListedRecordIds(find->FindGrid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        EXPECT_NE(adGetData(r, many.name).find(term), std::string::npos) << id;
    }
    EXPECT_FALSE(PleaseWaitActive);
    acc::click(find->CancelButt);
    idle();
}
