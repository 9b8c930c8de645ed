// Opening a folder end to end on the folder views' test database (see
// views_fixture.h) with a real grid: the edge cases as one table, then
// re-opening the current folder from memory.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/showrecord.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "records/recaccess.h"
#include "sheets/mainsurface.h"
#include "views/rootopen.h"
#include "views/viewhooks.h"
#include "views/viewstate.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

// Opens folders through frSetRoot and frRefreshRoot and compares the current folder and record,
// the grid, the menus, the message boxes and the log of hook calls with what is expected. The
// table test rebuilds the fixture for each row, lets the row change the stored data or globals,
// empties the log, opens the folder, and makes the common checks before the row's own. The two
// later tests make several openings without a rebuild, because what the previous opening left in
// memory is the thing they examine.
struct OpenCase {
    const char* name;
    // Runs after the rebuild and before the call log and the messages are emptied, so nothing it
    // causes is counted. Null when the fixture's data serves as it is.
    std::function<void()> prepare;
    int32_t folder;
    int32_t record;
    int16_t listOnly;
    // -1 stands for no folder open; viewFlag is then not compared at all.
    int32_t rootAfter;
    int32_t recordAfter;
    // In the rows that open a folder this is 0 when a record is shown and -1 when the content
    // panel takes its place.
    int16_t viewFlag;
    // The complete list in order, so an empty one demands that no box came up.
    std::vector<std::string> messages;
    std::function<void()> check;
};

// Where a call stands in calls (-1 when it is missing).
int position(const std::vector<std::string>& calls, const std::string& call) {
    // The first match counts. A missing call gives -1, which is less than any real place, so a
    // comparison of order needs its earliest call checked for >= 0 as well.
    const auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

class FolderOpenTest : public FolderViewTest {};

TEST_F(FolderOpenTest, EdgeCases) {
    const std::vector<int32_t> none;
    const std::vector<OpenCase> cases = {
        // ---- nothing opens ----
        {"an id that is no folder", nullptr, 15, 0, 0, -1, -1, 0, {}, [&] { EXPECT_TRUE(calls.empty()); }},
        {"the main folder", nullptr, kMain, 0, 0, -1, -1, 0, {"557/1 [*]"}, [&] { EXPECT_TRUE(calls.empty()); }},
        {"the current record cannot be left",
         [&] {
             views_.pendingRow = 99;
             // The refusal has to stop the opening before anything is drawn: folder and record
             // stay at -1 and the log stays empty.
             views_.refuseLeave = true;
         },
         kWork, 0, 0, -1, -1, 0, {}, [&] { EXPECT_TRUE(calls.empty()); }},

        // ---- record folders ----
        {"the first readable record", nullptr, kWork, 0, 0, kWork, 15, 0, {},
         [&] {
             EXPECT_EQ(gridIds(), (std::vector<int32_t>{15, 16, 17}));
             EXPECT_TRUE(grid.Model().HasColumn("1")) << "the form's sheet";
             EXPECT_EQ(RootNow.tableSheetId, kFormSheet);
             EXPECT_FALSE(rootsPic.isVisibleTo(&rootsPic) && rootsPic.isVisible());
             EXPECT_TRUE(mnuSort->isEnabled());
             EXPECT_TRUE(mnuLV_TS->Item(2).isChecked()) << "the sheet's slot";
             // The 1/3 agrees with record 15 being the first of the three ids listed above.
             EXPECT_EQ(recNLab.Caption(), "90/1 1/3, 90/0 1");
             EXPECT_EQ(debug1.Caption(), "RootNow ID=5");
             // kWork is folder 5, and opening it stores the shown record under that key. Later
             // rows preset the same key to steer which record opens.
             EXPECT_EQ(ParGet(LastRecordByFolder, "5"), "15");
             // The order of the opening's own calls, the final ones last.
             const int panel = position(calls, "panel"), result = position(calls, "result 0 0"),
                       menu = position(calls, "folderMenu"), popup = position(calls, "popup 01");
             // Testing panel alone for >= 0 is enough: each later call must stand after it, which
             // a missing one at -1 could not.
             EXPECT_TRUE(panel >= 0 && panel < result && result < menu && menu < popup);
             EXPECT_EQ(calls.back(), "arrange 0");
         }},
        {"a readable record of another folder opens there",
         [&] { setFolderKey(kPage, "root_content_type", "0"); }, kWork, 18, 0, kPage, 18, 0, {},
         [&] { EXPECT_EQ(gridIds(), (std::vector<int32_t>{18})); }},
        {"an unreadable record falls through to the remembered one",
         [&] { ParSet(LastRecordByFolder, "5", "16"); }, kWork, 19, 0, kWork, 16, 0, {}, nullptr},
        {"the remembered record", [&] { ParSet(LastRecordByFolder, "5", "17"); }, kWork, 0, 0, kWork, 17, 0, {},
         nullptr},
        {"a remembered record that a filter hides is passed over",
         [&] {
             // Record 16 is remembered, but the filter leaves just 17 in the grid. The opening
             // then falls back to 15, the folder's first readable record, although the filter
             // hides that one too.
             ParSet(LastRecordByFolder, "5", "16");
             RuleSet set;
             set.formId = kPerson;
             Rule r;
             r.leftId = 1;
             r.op = 3;
             r.value = "0Fay";
             // Slot 0 is a blank rule and the real one goes in slot 1, which is why ruleCount is 2
             // with a single rule filled in.
             set.rules = {Rule{}, r};
             set.ruleCount = 2;
             // The 0 is the place in sets where the folder's rule set lies, so the index and the
             // vector have to be filled to match.
             txtIdMapSet(FolderFilterTable.index, kWork, 0);
             FolderFilterTable.sets = {set};
         },
         kWork, 0, 0, kWork, 15, 0, {},
         [&] {
             EXPECT_EQ(gridIds(), (std::vector<int32_t>{17})) << "only the matching record";
             const int col = grid.Model().ColumnNumber("1");
             // A failed ASSERT in a lambda returns from the lambda alone, so the remaining rows
             // still run.
             ASSERT_GT(col, 0);
             EXPECT_EQ(grid.Model().Column(col).caption.back(), '*');
             const GridStyle& heading = grid.Model().HeadingStyle(col);
             EXPECT_EQ(heading.fill, gfGradient);
             EXPECT_EQ(heading.backColor2, glColorShift(heading.backColor, -30));
             EXPECT_NE(grid.Model().Column(col).style.fill, gfGradient) << "the cells keep their style";
             // Column 5 has no rule, so its heading must stay without the star.
             EXPECT_NE(grid.Model().Column(grid.Model().ColumnNumber("5")).caption.back(), '*');
             // The 1 in brackets agrees with the one row left in the grid, while 1/3 still places
             // record 15 among all three.
             EXPECT_EQ(recNLab.Caption(), "90/1 1/3(1), 90/0 1");
         }},
        {"an HTML folder with records becomes a record folder", nullptr, kPage, 0, 0, kPage, 18, 0, {"2397/1 [*]"},
         [&] {
             // The change of type is seen in the folder held in memory. The number in a logged
             // view call is the content type, so no "view 1" means that the HTML view was not
             // shown.
             EXPECT_EQ(ParGet(RootNow.props, "root_content_type"), "0");
             EXPECT_EQ(position(calls, "view 1"), -1);
         }},
        {"the list-only flag shows the content panel", nullptr, kWork, 0, -1, kWork, -1, -1, {},
         [&] {
             EXPECT_EQ(grid.Model().Cols(), 0);
             EXPECT_FALSE(mnuSort->isEnabled());
         }},
        {"form-only layout cuts the sheet to the empty column",
         [&] { setFolderKey(kWork, "root_layout", "2"); }, kWork, 0, 0, kWork, 15, 0, {},
         [&] {
             // The record itself still opens as 15; it is the list beside it that shrinks to
             // column -60.
             EXPECT_EQ(ViewRecords, 0);
             EXPECT_TRUE(grid.Model().HasColumn("-60"));
             EXPECT_FALSE(grid.Model().HasColumn("1"));
         }},
        {"every record unreadable: opened again with the content panel",
         [&] {
             // Its one record is 19, the unreadable one from the row above, so the folder has a
             // record to list but none to open.
             writeFolder(kEmpty, kWork, "Empty", "", {}, {19});
             forgetCaches();
             ElEventsMuted = -1;  // an outer caller raised it
         },
         kEmpty, 0, 0, kEmpty, -1, -1, {},
         [&] {
             // Opening twice must restore the value it met. Resetting to 0 would end the muting
             // while the outer caller still counts on it.
             EXPECT_EQ(ElEventsMuted, -1) << "put back as found";
             EXPECT_EQ(grid.Model().Cols(), 0);
         }},

        // ---- content panels ----
        {"an empty folder", nullptr, kEmpty, 0, 0, kEmpty, -1, -1, {},
         [&] {
             EXPECT_EQ(grid.Model().Cols(), 0);
             EXPECT_EQ(grid.Model().DataRows(), 0);
             EXPECT_FALSE(recordBarPic.isVisibleTo(&window));
             EXPECT_FALSE(main->MainPic.isVisibleTo(main.get()));
             EXPECT_EQ(main->FormRecordID, -1);
             EXPECT_EQ(main->FormFormI, -1);
             EXPECT_FALSE(mnuAddLink->isEnabled());
             EXPECT_EQ(recNLab.Caption(), "90/0 0");
             EXPECT_NE(position(calls, "popup 01"), -1);
         }},
        {"an unreadable folder", nullptr, kLocked, 0, 0, kLocked, -1, -1, {},
         [&] {
             EXPECT_EQ(RootNow.hidden, 1);
             EXPECT_EQ(recNLab.Caption(), "253/0");
             EXPECT_EQ(recNLab.ForeColor(), 0x0000FF);
         }},
        {"an unreadable parent opens instead", nullptr, kBelow, 0, 0, kLocked, -1, -1, {},
         [&] { EXPECT_EQ(std::count(calls.begin(), calls.end(), "arrange 0"), 2) << "built twice"; }},
        {"a top folder under an unreadable main folder says so once and opens",
         [&] {
             // With this access gone, kWork must still open on record 15, after the same message
             // that opening the main folder itself gives.
             GroupList.items[0].access = 0;
             setFolderKey(kWork, "!c", "1");
             setFolderKey(kWork, "!g" + std::to_string(kStaff), "1");
         },
         kWork, 0, 0, kWork, 15, 0, {"557/1 [*]"}, nullptr},
        {"the folder action of a record folder runs once, last",
         [&] {
             // The switch is read as a number: 1 here and 1.0 in the next row turn the action on,
             // while yes, further down, does not.
             setFolderKey(kWork, "root_script_run", "1");
             setFolderKey(kWork, "root_script", markAction("w"));
         },
         kWork, 0, 0, kWork, 15, 0, {},
         [&] {
             EXPECT_EQ(std::count(calls.begin(), calls.end(), "action w"), 1);
             EXPECT_EQ(calls.back(), "action w");
         }},
        {"the folder action of an empty folder runs before its view, in one frame",
         [&] {
             setFolderKey(kEmpty, "root_content_type", "1");
             setFolderKey(kEmpty, "root_script_run", "1.0");
             setFolderKey(kEmpty, "root_script", markAction("e"));
         },
         kEmpty, 0, 0, kEmpty, -1, -1, {},
         [&] {
             // The mark left by the action shows up in the view's own log entry, so the view can
             // see what the action set.
             const int action = position(calls, "action e"), view = position(calls, "view 1 marked=e");
             EXPECT_TRUE(action >= 0 && action < view);
             EXPECT_EQ(std::count(calls.begin(), calls.end(), "action e"), 1) << "no records: not again";
             EXPECT_EQ(mnuRootAct->Caption(3), "3450/2");
         }},
        {"a folder action switched on as yes does not run",
         [&] {
             setFolderKey(kWork, "root_script_run", "yes");
             setFolderKey(kWork, "root_script", markAction("w"));
         },
         kWork, 0, 0, kWork, 15, 0, {}, [&] { EXPECT_EQ(position(calls, "action w"), -1); }},
        {"a calendar folder offers its properties to editors",
         [&] { setFolderKey(kEmpty, "root_content_type", "3"); }, kEmpty, 0, 0, kEmpty, -1, -1, {},
         [&] {
             EXPECT_NE(position(calls, "view 3"), -1);
             EXPECT_TRUE(mnuRootAct->Item(3).isVisible());
             EXPECT_EQ(mnuRootAct->Caption(3), "3450/0");
         }},
        {"a query folder runs its query last and leaves the counter",
         [&] {
             setFolderKey(kEmpty, "root_content_type", "2");
             setFolderKey(kEmpty, "root_query", "42");
             // A marker text: if the opening wrote the counter, the caption would no longer read
             // "before".
             recNLab.SetCaption("before");
             // Logs how many boxes had come up by the time of this call. With the query's box
             // already shown the entry says 1; called ahead of the query it would say 0.
             formHooks().arrangeMain = [&](int16_t) {
                 calls.push_back("arrange after " + std::to_string(box_.messages().size() - seen_) + " messages");
             };
         },
         kEmpty, 0, 0, kEmpty, -1, -1, {"556/0"},
         [&] {
             EXPECT_EQ(recNLab.Caption(), "before");
             EXPECT_EQ(calls.back(), "arrange after 1 messages") << "the query's message came first";
             // The text of menu item 3 follows the content type: 3450/2 for type 1, 3450/0 for
             // type 3 and 3450/3 for type 2, where the item is hidden.
             EXPECT_EQ(mnuRootAct->Caption(3), "3450/3");
             EXPECT_FALSE(mnuRootAct->Item(3).isVisible());
         }},
    };

    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp once and will call TearDown at the end, so
        // each row tears down first and leaves a live fixture behind. The object stays the same
        // throughout, which keeps the references captured by the rows' lambdas valid.
        TearDown();
        SetUp();
        if (c.prepare) c.prepare();
        calls.clear();
        takeMessages();
        // Read after prepare, since one row raises the flag there; the opening must leave it as it
        // was at this point.
        const int16_t mutedBefore = ElEventsMuted;
        frSetRoot(c.folder, c.record, c.listOnly);
        EXPECT_EQ(RootNow.id, c.rootAfter);
        EXPECT_EQ(RecordNow.id, c.recordAfter);
        if (c.rootAfter > 0) EXPECT_EQ(RootNow.viewFlag, c.viewFlag);
        // The form runtime's complaint about a grid's sheet is logged, not
        // shown, so the boxes are the folder opening's own.
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(ElEventsMuted, mutedBefore);
        if (c.check) c.check();
    }
}

TEST_F(FolderOpenTest, ReopeningTheCurrentFolderUsesItFromMemoryAndSavesIt) {
    frSetRoot(kWork, 0, 0);
    ASSERT_EQ(RootNow.id, kWork);
    // Written to the folder in memory alone, so a fresh read from the database during the refresh
    // would lose it.
    ParSet(RootNow.props, "note", "changed in memory");
    int32_t second = 16;
    // Moves off record 15, the one a first opening picks, so that finding 16 after the refresh
    // proves it was remembered.
    frSetRecord(second, 0, 0, 0);
    ASSERT_EQ(RecordNow.id, 16);

    frRefreshRoot();
    EXPECT_EQ(ParGet(RootNow.props, "note"), "changed in memory") << "not read again";
    EXPECT_EQ(RecordNow.id, 16) << "the remembered record";

    // Without this the load below might be answered from memory and would say nothing about what
    // was saved.
    forgetCaches();
    FolderRec stored;
    neLoadFolderRaw(kWork, stored);
    EXPECT_EQ(ParGet(stored.props, "note"), "changed in memory") << "saved before the opening";
}

// As a client, the new folder's records may be long in coming (a busy or
// silent server): the record of the folder left goes off the form pane as
// soon as the new folder is read, before its heading, panel and list are
// shown, so it never stands beside them; the new folder's record brings
// its form back. Locally the new record replaces the old one at once.
TEST_F(FolderOpenTest, AsAClientTheFolderLeftTakesItsRecordOffTheFormPaneAtOnce) {
    setFolderKey(kPage, "root_content_type", "0");
    // The network mode as it was, whatever ends the test.
    struct Mode {
        decltype(netHooks().netMode) kept = netHooks().netMode;
        // A failed ASSERT leaves the test at once, and the destructor still runs then.
        ~Mode() { netHooks().netMode = kept; }
    } mode;
    for (const bool client : {true, false}) {
        SCOPED_TRACE(client ? "client" : "local");
        // The starting folder is opened locally in both passes; client mode is switched on just
        // before the change of folder under test.
        netHooks().netMode = [] { return kNetLocal; };
        frSetRoot(kWork, 15, 0);
        ASSERT_EQ(RecordNow.id, 15);
        ASSERT_GE(main->FormFormI, 0) << "the record's form is shown";
        ASSERT_NE(ShownFormID, 0);
        const int16_t formBefore = main->FormFormI;
        if (client) netHooks().netMode = [] { return kNetClient; };
        // The moment the new folder's panel is drawn: its records are not
        // listed yet.
        int16_t formMeanwhile = -2;
        // -2 differs from the expected -1 and 0, so the checks fail if the panel is never drawn.
        int32_t shownMeanwhile = -2, recordMeanwhile = -2;
        // Kept both to be called from the replacement, so the fixture's own hook still does its
        // work, and to be put back afterwards.
        const auto panel = folderViewHooks().drawInfoPanel;
        folderViewHooks().drawInfoPanel = [&] {
            formMeanwhile = main->FormFormI;
            shownMeanwhile = ShownFormID;
            recordMeanwhile = RecordNow.id;
            if (panel) panel();
        };
        frSetRoot(kPage, 0, 0);
        // The replacement refers to variables of this pass, so it has to be gone before the next
        // pass opens a folder.
        folderViewHooks().drawInfoPanel = panel;
        // True in both modes: the current record is dropped before the panel is drawn, and the
        // modes differ just in whether its form is still on the pane.
        EXPECT_EQ(recordMeanwhile, -1);
        if (client) {
            EXPECT_EQ(formMeanwhile, -1) << "the folder left's record stood beside the new folder";
            EXPECT_EQ(shownMeanwhile, 0);
        } else {
            // Locally the old form stays on the pane until the new record takes over, so its index
            // is still the one noted before the opening.
            EXPECT_EQ(formMeanwhile, formBefore);
        }
        EXPECT_EQ(RootNow.id, kPage);
        EXPECT_EQ(RecordNow.id, 18);
        EXPECT_GE(main->FormFormI, 0) << "the new folder's record brings its form";
        EXPECT_NE(ShownFormID, 0);
    }
}

}  // namespace
}  // namespace kzmtest
