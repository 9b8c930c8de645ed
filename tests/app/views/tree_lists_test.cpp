// The record lists of the main window through the records layer: moving
// selected records (row by row or by a refill, "onlyone", out of a result
// list, the row chosen afterwards), sorting, adding and cloning, stored
// queries shown in the results pane or in result mode, the Reports menu,
// and data dropped on the window.
//
//   3 "Main"
//   +-- 5 "Work": 15 Dan, 16 Eve, 17 Fay (form 1), sheet 2001
//   |   +-- 6 "Empty"
//   +-- ... (see tree_test.cpp)
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/rights.h"
#include "persist/access.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "forms/showrecord.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "records/services.h"
#include "records_fixture.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "tree_fixture.h"
#include "views/drops.h"
#include "views/foldertree.h"
#include "views/panestate.h"
#include "views/queryview.h"
#include "views/recordviews.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

using Ids = std::vector<int32_t>;

// Runs the main window's record operations against a small stored database and compares the rows
// shown, the current record and the folders' stored lists. A test usually opens a folder, or
// defines query 9 with addQuery and starts it with run, then selects rows and calls the operation.
// Folder, record, query and result pane are program-wide state, so TearDown resets what the
// queries changed. DropsTest adds rights, temporary files and a recording text parser for data
// dropped on the window.
class ListsTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        becomeUser(3);  // Editors: may change folders and records
        // Each text names its own message number and part, so a test can recognise a message such
        // as 1222/0 without depending on real wording.
        for (int16_t id : {1215, 1222, 820})
            setText(id, {std::to_string(id) + "/0", std::to_string(id) + "/1", std::to_string(id) + "/2"});
    }
    void TearDown() override {
        QueryShownIds = {};
        CurrentResultPane = -1;
        Head.queryCount = 0;
        Head.queries[0] = QueryRec{};
        Head.queries[1] = QueryRec{};
        TreeTest::TearDown();
    }
    // A failed ASSERT_EQ leaves this helper but not the test that called it, and it needs a
    // function returning void.
    void open(int32_t folder, int32_t record = 0) {
        frSetRoot(folder, record, 0);
        ASSERT_EQ(RootNow.id, folder);
    }
    // Query 9 over Work's records of form 1, all of them unless rules.
    QueryRec& addQuery(std::vector<Rule> rules = {}) {
        // The next id is lifted above the highest one in use, so the new rule set cannot share an
        // id with a stored one. With sets 2 and 7, top becomes 7 and nextId at least 8; with none
        // above 4, at least 5.
        int32_t top = 4;
        for (int16_t i = 0; i < RuleSetList.count && static_cast<size_t>(i) < RuleSetList.items.size(); ++i)
            top = std::max(top, RuleSetList.items[static_cast<size_t>(i)].id);
        RuleSetList.nextId = std::max(RuleSetList.nextId, top + 1);
        const int32_t set = frNewRuleSet(kPerson);
        // The new set is the last counted item, which need not be the last element of the array.
        // The reference points into that array, so no further set may be made while it is in use.
        RuleSet& rs = RuleSetList.items[static_cast<size_t>(RuleSetList.count - 1)];
        // Rule 0 is the comment line.
        rs.rules.resize(1);
        ParSet(rs.rules[0].props, "comment", "1");
        for (auto& r : rules) rs.rules.push_back(std::move(r));
        // The count includes the comment line: one rule passed in gives 2, and none gives 1.
        rs.ruleCount = static_cast<int16_t>(rs.rules.size());
        // The query is always built in slot 0, so a second call replaces the first query, and a
        // reference kept from the earlier call then shows the new one.
        Head.queryCount = 1;
        QueryRec& q = Head.queries[0];
        q = QueryRec{};
        q.id = 9;
        q.name = "People";
        q.formId = kPerson;
        q.ruleSetId = set;
        ParSet(q.props, "folder", std::to_string(kWork));
        ParSet(q.props, "ts_form_id", std::to_string(kPerson));
        ParSet(q.props, "ts_col_n", "1");
        ParSet(q.props, "ts_col_id0", "1");
        return q;
    }
    static Ids storedRecords(int32_t id) {
        const FolderRec f = stored(id);
        return Ids(f.recordIds.begin(), f.recordIds.begin() + f.recordCount);
    }
    // The result is the number of records found. It is 0 both when nothing matches and when a
    // before-action cancels, so tests also look at the panes.
    int32_t run(bool resultMode = false) {
        VarFrame vars;
        return adRunQueryEx(9, RecordRec{}, vars, resultMode);
    }
};

// ---- moving ----

TEST_F(ListsTest, AHundredMovedRecordsLeaveRowByRowAndMoreRefillTheGrid) {
    struct Case {
        int moved;
        bool rowByRow;
    };
    // The two cases sit on either side of the limit: 100 rows are still removed singly, while 101
    // cause a refill.
    for (const Case c : {Case{100, true}, Case{101, false}}) {
        SCOPED_TRACE(c.moved);
        const int32_t big = addFolder(kMain, "Big");
        const Ids made = addRecords(big, c.moved + 2);
        open(big);
        // The first and last records stay behind. For 100 moved, 102 are made, and the selection
        // takes indexes 1 to 100.
        const Ids moved(made.begin() + 1, made.begin() + 1 + c.moved);
        selectRows(grid, moved);
        const size_t before = progress.calls().size();
        EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kWork), -1);
        // The records are written (progress rising to 60), then, row by row,
        // their rows are removed (progress from 40 again).
        int rowSteps = 0;
        bool removing = false;
        // Each call is compared with the one before it, so the loop starts at the second call of
        // this move.
        for (size_t i = before + 1; i < progress.calls().size(); ++i) {
            const double p = progress.calls()[i].percent;
            // A fall in the percentage, from 60 back to 40, marks the change from writing records
            // to removing rows. That call already counts as a row, as do the later ones below 100,
            // so 100 rows give 100 steps. A refill shows no such steps.
            removing = removing || p < progress.calls()[i - 1].percent;
            if (removing && p < 100) ++rowSteps;
        }
        EXPECT_EQ(rowSteps, c.rowByRow ? c.moved : 0);
        EXPECT_EQ(rowIds(grid), (Ids{made.front(), made.back()}));
        EXPECT_EQ(stored(big).recordCount, 2);
        EXPECT_EQ(stored(kWork).recordCount, 3 + c.moved);
        // Redrawing has to be on again after either way of updating, or the grid would stay frozen
        // on screen.
        EXPECT_TRUE(grid.Redraw());
        // Folder Work is rewritten by the next case's moves: back to its records.
        writeFolder(kWork, kMain, "Work", "", {kEmpty}, {15, 16, 17});
        forgetCaches();
    }
}

TEST_F(ListsTest, MovingIntoTheShownFolderOrTheCurrentRecordAlone) {
    open(kWork);
    selectRows(grid, {15, 16});
    // A move into the folder already shown returns 0 and changes nothing, while a move carried out
    // returns -1.
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kWork), 0);
    EXPECT_EQ(rowIds(grid), (Ids{15, 16, 17}));
    // "onlyone": three rows selected, only the current record moves.
    int32_t id = 16;
    frSetRecord(id, 0, 0, 0);
    selectRows(grid, {15, 16, 17});
    // The flag narrows the move to the current record, so 16 goes alone although 15 and 17 are
    // selected too.
    service.onlyOne = true;
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kEmpty), -1);
    EXPECT_EQ(rowIds(grid), (Ids{15, 17}));
    EXPECT_EQ(storedRecords(kEmpty), (Ids{16}));
}

TEST_F(ListsTest, TheRowAboveBecomesCurrentAndAnEmptiedFolderIsReopened) {
    open(kWork, 17);
    ASSERT_EQ(RecordNow.id, 17);
    selectRows(grid, {17});
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kEmpty), -1);
    EXPECT_EQ(RecordNow.id, 16);
    EXPECT_EQ(rowIds(grid), (Ids{15, 16}));
    // These are the last rows, so no row above is left to become current. The folder stays the
    // current one but is opened again without its list, which shows as a non-zero viewFlag and a
    // visible rootsPic.
    selectRows(grid, {15, 16});
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kEmpty), -1);
    EXPECT_EQ(RootNow.id, kWork);
    EXPECT_NE(RootNow.viewFlag, 0) << "reopened without its list";
    EXPECT_FALSE(rootsPic.isHidden());
}

TEST_F(ListsTest, MovingOutOfAResultListRemovesItsRows) {
    addQuery();
    ASSERT_EQ(run(), 3);
    ASSERT_EQ(rowIds(reportList), (Ids{15, 16, 17}));
    selectRows(reportList, {15, 17});
    EXPECT_EQ(adMoveSelectedRecords(kResultListGrid, kEmpty), -1);
    EXPECT_EQ(rowIds(reportList), (Ids{16}));
    EXPECT_EQ(RecordNow.id, 16) << "the remaining row's record is shown";
    EXPECT_EQ(storedRecords(kEmpty), (Ids{15, 17}));
}

TEST_F(ListsTest, SortingOneRecordOrWhileBusyDoesNothing) {
    open(kWork);
    // The same sort is asked for twice. The rows must keep their order while the service is busy,
    // so the reversal further down comes from the second call alone.
    service.isBusy = true;
    adSortCurrentFolder("1;1z", 0);
    EXPECT_EQ(rowIds(grid), (Ids{15, 16, 17}));
    service.isBusy = false;
    adSortCurrentFolder("1;1z", 0);
    EXPECT_EQ(rowIds(grid), (Ids{17, 16, 15}));
    // The new order is also written to the folder, not just shown in the grid.
    EXPECT_EQ(storedRecords(kWork), (Ids{17, 16, 15}));
    const int32_t one = addFolder(kMain, "One");
    addRecords(one, 1);
    open(one);
    const Ids before = rowIds(grid);
    adSortCurrentFolder("1;1z", 0);
    EXPECT_EQ(rowIds(grid), before);
}

// ---- adding and cloning ----

TEST_F(ListsTest, AnAddedRecordGetsItsRowAndIsShownAndAnEmptyFolderIsReopened) {
    open(kWork);
    const RecordRec added = adAddRecord(kWork, kPerson, -1, 0, 0, "", 0);
    ASSERT_GT(added.id, 0);
    EXPECT_EQ(rowIds(grid), (Ids{15, 16, 17, added.id}));
    EXPECT_EQ(RecordNow.id, added.id);
    RecordRec live;
    neLoadAdRec(added.id, live, false, false);
    EXPECT_EQ(adGetData(live, -300000), std::to_string(103)) << "the new-record flag names the user";
    // A record already listed, or of another folder, gets no second row.
    lstAddRec(added.id);
    lstAddRec(18);
    EXPECT_EQ(rowIds(grid), (Ids{15, 16, 17, added.id}));
    // An empty folder shown without its list is opened again with the record.
    open(kEmpty);
    ASSERT_NE(RootNow.viewFlag, 0);
    const RecordRec first = adAddRecord(kEmpty, kPerson, -1, 0, 0, "", 0);
    // Zero means that the folder is shown with its list. The first record brought about this
    // change, as the check before the call found it non-zero.
    EXPECT_EQ(RootNow.viewFlag, 0);
    EXPECT_EQ(rowIds(grid), (Ids{first.id}));
    EXPECT_EQ(RecordNow.id, first.id);
    EXPECT_TRUE(rootsPic.isHidden());
}

TEST_F(ListsTest, ARecordOfAnotherFolderIsLoggedAndNotListed) {
    FakeFolders folders;
    open(kWork);
    txtDebugLogOpen();
    ASSERT_TRUE(txtDebugLogIsOpen());
    const QString path = txtDebugLogPath();
    lstAddRec(18);
    // The log is closed before it is read, so that everything written to it has reached the file.
    txtDebugLogClose();
    QFile file(path);
    // Without the Text flag Qt leaves line ends as they are, so the search below can ask for the
    // carriage return as well.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string log = file.readAll().toStdString();
    EXPECT_NE(log.find("WARN         lstAddRec error. RecId=18, RootNow.ID=5 Rec.RootId=7\r\n"), std::string::npos)
        << log;
    EXPECT_EQ(rowIds(grid), (Ids{15, 16, 17}));
}

TEST_F(ListsTest, ClonesGetRowsAndAreSelected) {
    open(kWork);
    EXPECT_EQ(adCloneRecords({15, 16}, kWork, -1, 0), -1);
    const Ids rows = rowIds(grid);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(RecordNow.id, rows[4]);
    // The clones follow the three existing rows in the order given, at indexes 3 and 4. Both are
    // selected, and the last one becomes the current record.
    EXPECT_EQ(grSelectedRecordIds(grid, false), (Ids{rows[3], rows[4]}));
    EXPECT_TRUE(grid.Redraw());
}

// ---- queries ----

TEST_F(ListsTest, ThePaneAndResultModeWithTheirTotalsBox) {
    QueryRec& q = addQuery();
    // Both options are set before the first run to show that the results pane ignores them. Later
    // runs change the same query through q, so options not set again carry over.
    ParSet(q.props, "show_totals", "1");
    ParSet(q.props, "refresh_show", "1");
    // The results pane: no totals, no refresh button.
    ASSERT_EQ(run(), 3);
    EXPECT_NE(ViewQueryRes, 0);
    EXPECT_EQ(ResultMode, 0);
    EXPECT_EQ(rowIds(reportList), (Ids{15, 16, 17}));
    EXPECT_EQ(ResultPaneTitle[0], "People (3)");
    EXPECT_EQ(QueryShownIds[0], 9);
    EXPECT_TRUE(totals.isHidden());
    EXPECT_TRUE(refreshButt.isHidden());
    EXPECT_TRUE(mnuRepM->Item(2).isEnabled());
    // Result mode: the totals alone at 360 twips, 24 pixels down.
    ParSet(q.props, "wndtype", "1");
    ASSERT_EQ(run(), 3);
    EXPECT_NE(ResultMode, 0);
    EXPECT_EQ(rowIds(mReportList), (Ids{15, 16, 17}));
    EXPECT_FALSE(totals.isHidden());
    // (twips read back rounded to whole pixels)
    EXPECT_NEAR(totals.Left(), 360, 7);
    EXPECT_EQ(totals.Top(), 24 * 15);
    EXPECT_FALSE(refreshButt.isHidden());
    EXPECT_EQ(refreshButt.Tag, "9");
    EXPECT_EQ(RecordNow.id, 15) << "result mode shows its first record";
    // With the result tool bar: "name | totals" at 340 twips, 3 pixels.
    ParSet(q.props, "rep_toolbar_show", "1");
    std::vector<int16_t> drawn;
    // The hook notes the bar numbers it is given, so a single 2 shows that the result tool bar was
    // drawn once. It writes to a local list, which must exist during the run.
    mainSurface().mwDrawUserToolbar = [&](int16_t bar) { drawn.push_back(bar); };
    ASSERT_EQ(run(), 3);
    // 340 twips are about 22.7 pixels. Rounded to 23 they read back as 345, which is within 7,
    // while 22 pixels would give 330 and fail.
    EXPECT_NEAR(totals.Left(), 340, 7);
    EXPECT_EQ(totals.Top(), 3 * 15);
    // Finding the text at position 0 makes this a check of the caption's beginning; the totals
    // after it are left open.
    EXPECT_EQ(totals.Caption().rfind("People | ", 0), 0u);
    EXPECT_EQ(drawn, (std::vector<int16_t>{2}));
    EXPECT_NE(QueryToolbarShown, 0);
    // Without show_totals the box goes; a wndtype beyond 1 is result mode.
    ParSet(q.props, "show_totals", "0");
    ParSet(q.props, "wndtype", "5");
    ParSet(q.props, "refresh_show", "0");
    ASSERT_EQ(run(), 3);
    EXPECT_TRUE(totals.isHidden());
    EXPECT_TRUE(refreshButt.isHidden());
    // Slot 1 holds the query shown in result mode, and slot 0, checked earlier, the one in the
    // results pane.
    EXPECT_EQ(QueryShownIds[1], 9);
}

TEST_F(ListsTest, NoWindowAndNothingFoundLeaveThePanesAlone) {
    QueryRec& q = addQuery();
    ParSet(q.props, "nownd", "1");
    ASSERT_EQ(run(), 3);
    EXPECT_EQ(ViewQueryRes, 0) << "the pane stays hidden";
    EXPECT_EQ(rowIds(reportList), (Ids{15, 16, 17})) << "but its list is filled";
    // A run that finds nothing (norecwarn 1: no message) leaves it as it is.
    Rule none;
    none.leftId = 1;
    none.op = 3;
    none.value = "0nobody";
    // This replaces the query in slot 0, so its nownd setting is gone. The pane staying hidden
    // below is therefore due to the empty result.
    QueryRec& empty = addQuery({none});
    ParSet(empty.props, "norecwarn", "1");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ViewQueryRes, 0);
    EXPECT_EQ(rowIds(reportList), (Ids{15, 16, 17}));
    EXPECT_TRUE(takeMessages().empty());
    // After a prompt, add_op2 offers to run again (No here).
    none.value = "0<#which#>";
    ParSet(addQuery({none}).props, "add_op2", "1");
    FakeInputBox input;
    // The answer to the prompt and the No for the message box are both set up before the run,
    // because the run asks for them as it goes.
    input.answer("nobody");
    box_.expect("1222/0", vbNo);
    EXPECT_EQ(run(), 0);
    const std::vector<std::string> asked = takeMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("1222/0"), std::string::npos);
    EXPECT_EQ(rowIds(reportList), (Ids{15, 16, 17}));
}

// A before-action that sets "cancel" to "1".
class CancellingActions final : public RecordActionsService {
public:
    // The service in use is remembered here and put back by the destructor, so the replacement
    // lasts just as long as the object. Copying is ruled out because a second copy would put it
    // back twice.
    CancellingActions() : previous_(recordActionsService()) { setRecordActionsService(this); }
    ~CancellingActions() override { setRecordActionsService(previous_); }
    CancellingActions(const CancellingActions&) = delete;
    CancellingActions& operator=(const CancellingActions&) = delete;
    // Reading a name that was never set gives an empty string, as the map creates the entry.
    std::string getVar(const VarFrame*, const std::string& name, bool, bool) override { return vars[name]; }
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    void setVar(VarFrame&, const std::string& name, const std::string& value) override { vars[name] = value; }
    void runActionLine(const std::string&, RecordRec&, RecordHost*, VarFrame&, int32_t) override { vars["cancel"] = "1"; }
    std::map<std::string, std::string> vars;

private:
    RecordActionsService* previous_;
};

TEST_F(ListsTest, ACancellingBeforeActionLeavesThePanesAsTheyWere) {
    QueryRec& q = addQuery();
    ASSERT_EQ(run(), 3);
    // The pane was filled by an ordinary run first. The query is then switched to result mode, so
    // a run that ignored the cancel would change ResultMode and fill mReportList.
    ParSet(q.props, "wndtype", "1");
    ParSet(q.props, "actionb", "1");
    ParSet(q.props, "actionssb", "stop");
    CancellingActions actions;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ResultMode, 0);
    EXPECT_NE(ViewQueryRes, 0);
    EXPECT_EQ(rowIds(reportList), (Ids{15, 16, 17}));
    EXPECT_EQ(mReportList.Model().DataRows(), 0);
}

TEST_F(ListsTest, AQueryFolderShowsItsFirstRecordInResultMode) {
    addQuery();
    const int32_t qf = addFolder(kMain, "Query");
    // These two keys turn the folder into one that shows query 9, so opening it runs the query
    // without a call to run.
    setFolderKey(qf, "root_content_type", "2");
    setFolderKey(qf, "root_query", "9");
    open(qf);
    EXPECT_NE(ResultMode, 0);
    EXPECT_EQ(rowIds(mReportList), (Ids{15, 16, 17}));
    EXPECT_EQ(RecordNow.id, 15);
}

TEST_F(ListsTest, TheReportsMenuListsTheQueries) {
    // No queries: every item hidden, the line too, whether the queries table
    // keeps spare slots or has none at all (a database without queries).
    for (const bool spareSlots : {true, false}) {
        // A full copy of the table is kept and put back at the end of each pass, because the
        // second pass empties it and addQuery needs slot 0 afterwards.
        const auto kept = Head.queries;
        if (!spareSlots) Head.queries.clear();
        // The items are made visible first, so that finding them hidden proves that the menu
        // routine did it.
        mnuRep2->Item(0).setVisible(true);
        mnuRep2->Item(1).setVisible(true);
        frSetReportList();
        EXPECT_FALSE(mnuRep2->Item(0).isVisible()) << "spare slots: " << spareSlots;
        EXPECT_FALSE(mnuRep2->Item(1).isVisible()) << "spare slots: " << spareSlots;
        EXPECT_FALSE(mnuRepM->Item(0).isVisible()) << "spare slots: " << spareSlots;
        Head.queries = kept;
    }
    // Two queries, the second kept off the menu.
    addQuery();
    // addQuery sets the count to 1, so it is raised afterwards to bring the second slot into the
    // menu.
    Head.queryCount = 2;
    Head.queries[1].id = 12;
    Head.queries[1].name = "Hidden";
    ParSet(Head.queries[1].props, "nomenu", "1");
    frSetReportList();
    EXPECT_EQ(mnuRep2->Caption(0), "People");
    // The menu item carries the query's id as its data, separate from the name in its caption.
    EXPECT_EQ(mnuRep2->Item(0).data().toString(), "9");
    EXPECT_TRUE(mnuRep2->Item(0).isVisible());
    EXPECT_FALSE(mnuRep2->Item(1).isVisible());
    EXPECT_TRUE(mnuRepM->Item(0).isVisible());
    // The print item follows the current result list's rows.
    ASSERT_EQ(run(), 3);
    EXPECT_TRUE(mnuRepM->Item(2).isEnabled());
    // The rows are taken straight from the model, so the menu is brought up to date by an explicit
    // call.
    reportList.Model().RemoveAllRows();
    frUpdateResultMenu();
    EXPECT_FALSE(mnuRepM->Item(2).isEnabled());
}

// ---- drops ----

class DropsTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        // User 2 takes the place of the user 3 chosen by the base set-up. Rights 2 and 48 are then
        // granted on top of what suInitRights leaves.
        becomeUser(2);
        suInitRights();
        OperationRights[2] = OperationRights[48] = 1;
        // The parser hook notes the text together with the record's id, as in "Name: Ida@15", so a
        // test sees both what was parsed and for which record.
        recordSlots().autoParse = [this](const std::string& text, RecordRec& record) {
            parsed.push_back(text + "@" + std::to_string(record.id));
            return true;
        };
    }
    void TearDown() override {
        // The hook holds a pointer to this object, so it is removed before the object goes.
        recordSlotsReset();
        RightsEnabled = {};
        OperationRights = {};
        ListsTest::TearDown();
    }
    QString file(const QString& name) {
        const QString path = dir.filePath(name);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(path.toStdString()) << "data";
        return path;
    }
    static std::unique_ptr<QMimeData> files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths) urls.push_back(QUrl::fromLocalFile(p));
        data->setUrls(urls);
        return data;
    }
    static std::unique_ptr<QMimeData> text(const QString& t) {
        auto data = std::make_unique<QMimeData>();
        data->setText(t);
        return data;
    }
    int32_t attached(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        // The number comes from the record loaded by id, not from what is on screen. A record
        // without attachments gives 0.
        return ParGetNum(adGetData(r, -10), "filen");
    }
    QTemporaryDir dir;
    std::vector<std::string> parsed;
};

TEST_F(DropsTest, FilesBecomeAttachmentsOfTheCurrentRecordWithinTheRights) {
    open(kWork, 16);
    takeMessages();
    // Without operation right 48 nothing is attached.
    OperationRights[48] = 0;
    // The temporary data lives until the end of the whole expression, so the raw pointer stays
    // valid throughout the call.
    EXPECT_EQ(adDropFiles(files({file("a.txt")}).get()), 0);
    EXPECT_EQ(attached(16), 0);
    OperationRights[48] = 1;
    // filePath merely builds a path, so the second of the three files does not exist and two
    // attachments are expected.
    const auto data = files({file("a.txt"), dir.filePath("missing.txt"), file("b.pdf")});
    adHandleDrop(data.get(), 0, "");
    EXPECT_EQ(attached(16), 2) << "the missing file is skipped silently";
    for (const auto& m : takeMessages()) ADD_FAILURE() << m;
    EXPECT_TRUE(parsed.empty());
}

TEST_F(DropsTest, TheCapCountsTheAttachmentsTheRecordHolds) {
    open(kWork, 16);
    RecordRec r;
    neLoadAdRec(16, r, false, false);
    std::string list;
    // The count alone is set to 255, one below the cap of 256, without making that many
    // attachments.
    ParSet(list, "filen", "255");
    adStoreData(r, -10, list, -1);
    neSaveRecord(r, false, false);
    takeMessages();
    const auto two = files({file("a.txt"), file("b.txt")});
    // 255 + 2 would be 257, so the drop is refused as a whole with one message and the count stays
    // at 255. The single file further down makes exactly 256 and is accepted.
    EXPECT_EQ(adDropFiles(two.get()), 0);
    const std::vector<std::string> told = takeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("800/2", 0), 0u);
    EXPECT_NE(told[0].find("256"), std::string::npos);
    EXPECT_EQ(attached(16), 255);
    const auto one = files({file("c.txt")});
    EXPECT_EQ(adDropFiles(one.get()), -1);
    EXPECT_EQ(attached(16), 256);
}

TEST_F(DropsTest, TextGoesToTheParserUnlessItIsARecordDrag) {
    open(kWork, 15);
    // Text beginning with txr_records marks records dragged within the program, so it must not
    // reach the parser.
    adHandleDrop(text("txr_records 15 16").get(), 0, "");
    EXPECT_TRUE(parsed.empty());
    adHandleDrop(text("Name: Ida").get(), 0, "");
    EXPECT_EQ(parsed, (std::vector<std::string>{"Name: Ida@15"}));
}

TEST_F(DropsTest, NothingWithoutACurrentRecord) {
    // With no current record, files and text have nowhere to go, and a null data pointer is
    // accepted as well.
    RecordNow.id = -1;
    adHandleDrop(files({file("a.txt")}).get(), 0, "");
    adHandleDrop(text("Name: Ida").get(), 0, "");
    adHandleDrop(nullptr, 0, "");
    EXPECT_TRUE(parsed.empty());
    EXPECT_EQ(attached(15), 0);
}

}  // namespace
}  // namespace kzmtest
