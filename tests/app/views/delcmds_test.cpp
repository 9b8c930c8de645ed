// Deleting records and folders on the commands' test database (see
// commands_fixture.h): moving into the Recycle Bin against deleting for
// good inside it, the row-by-row limit, the checks that stop a deletion,
// the network request and notice, and the folder command's three cases.
#include <algorithm>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "core/idmap.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "core/services.h"
#include "forms/formglobals.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "records_db.h"
#include "sheets/rowfill.h"
#include "testhost.h"
#include "dialogs/rights.h"
#include "views/captions.h"
#include "views/delcmds.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

class DeleteCommandsTest : public CommandsTest {};

// A record window whose closing the deletion asks for.
class ClosingHost final : public TestHost {
public:
    ClosingHost() : TestHost(HostKind::Record) {}
    void CloseWindow() override {
        ++closed;
        for (int32_t s = 0; s < EditedRecords.count; ++s) {
            EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(s)];
            if (slot.inUse != 0 && slot.host == this) {
                RecordRec handle;
                handle.id = slot.record.id;
                handle.editSlot = s;
                suReleaseEditedRecord(handle, false, true);
            }
        }
    }
    int closed = 0;
};

TEST_F(DeleteCommandsTest, OutsideTheBinTheUserConfirmsAndTheRecordsMoveIntoIt) {
    openFolder(kWork);
    views_.selected = {16, 17};
    // No (and any answer but Yes) keeps them where they are.
    box_.expect("move the 2 selected records", vbNo);
    EXPECT_FALSE(cmdDeleteSelectedRecords(false));
    for (int32_t id : {16, 17}) EXPECT_EQ(folderOf(id), kWork);

    box_.expect("move the 2 selected records", vbYes);
    EXPECT_TRUE(cmdDeleteSelectedRecords(false));
    for (int32_t id : {16, 17}) {
        EXPECT_TRUE(recordExists(id));
        EXPECT_EQ(folderOf(id), kBin);
    }
    RecordRec moved;
    neLoadAdRec(16, moved, true, true);
    EXPECT_EQ(adGetData(moved, -27), "5") << "the previous folder is kept";
    EXPECT_EQ(folderRecords(kWork), (std::vector<int32_t>{15}));
}

TEST_F(DeleteCommandsTest, TheQuestionNamesOneRecordAndActionsAskNothing) {
    openFolder(kWork);
    // The record menu opened for the shown record names it.
    views_.onlyOne = true;
    views_.currentRecord = 16;
    box_.expect("move \"" + frRecordTitleById(16) + "\"?", vbNo);
    EXPECT_FALSE(cmdDeleteSelectedRecords(false));
    EXPECT_EQ(folderOf(16), kWork);
    EXPECT_EQ(takeMessages().size(), 1u);
    views_.onlyOne = false;
    // Nothing selected: nothing to ask about, nothing moves.
    views_.selected = {};
    EXPECT_FALSE(cmdDeleteSelectedRecords(false));
    // noAsk (actions) moves without a question.
    views_.selected = {16};
    EXPECT_TRUE(cmdDeleteSelectedRecords(true));
    EXPECT_EQ(folderOf(16), kBin);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{});
}

TEST_F(DeleteCommandsTest, InsideTheBinTheUserConfirmsAndTheRecordsGoForGood) {
    openFolder(kOld);
    ASSERT_EQ(RecordNow.id, 40);
    selectRecords(grid, {41, 42});

    box_.expect("delete the 2 selected records", vbNo);
    EXPECT_FALSE(cmdDeleteSelectedRecords(false));
    EXPECT_TRUE(recordExists(41));

    box_.expect("delete the 2 selected records", vbYes);
    EXPECT_TRUE(cmdDeleteSelectedRecords(false));
    EXPECT_FALSE(recordExists(41));
    EXPECT_FALSE(recordExists(42));
    EXPECT_EQ(folderRecords(kOld), (std::vector<int32_t>{40}));
    EXPECT_EQ(RootNow.recordCount, 1);
    EXPECT_EQ(gridIds(), (std::vector<int32_t>{40})) << "rows removed one by one";
    // From the last id to the first: 1 of 2 done, then 2 of 2; then closed.
    EXPECT_EQ(percents(), (std::vector<double>{1, 47, 95, 200}));
    EXPECT_EQ(RecordNow.id, 40) << "the shown record was not among them";

    // noAsk (actions) asks nothing.
    selectRecords(grid, {40});
    EXPECT_TRUE(cmdDeleteSelectedRecords(true));
    EXPECT_FALSE(recordExists(40));
    EXPECT_TRUE(folderRecords(kOld).empty());
}

TEST_F(DeleteCommandsTest, InsideTheBinASharedDatabaseDeletesNothing) {
    openFolder(kOld);
    selectRecords(grid, {41});
    netHooks().netMode = [] { return kNetServer; };
    box_.expect("1850/2", vbOK);
    EXPECT_FALSE(cmdDeleteSelectedRecords(true));
    EXPECT_TRUE(recordExists(41));
}

TEST_F(DeleteCommandsTest, SelectionOfRecordsOutsideTheBinMovesThoseInstead) {
    openFolder(kBin);
    // A result list in the bin's view lists records of other folders.
    for (int32_t id : {15, kBinRecord, 41}) grAddRecordRow(reportList, id);
    commandHooks().lastRecordGrid = [this] { return &reportList; };
    selectRecords(reportList, {15, kBinRecord, 41});
    box_.expect("delete the 3 selected records", vbYes);
    EXPECT_TRUE(cmdDeleteSelectedRecords(false));
    EXPECT_FALSE(recordExists(kBinRecord));
    EXPECT_TRUE(recordExists(15));
    EXPECT_EQ(folderOf(15), kBin);
    // 41 lies below the bin: deleted, and its own folder lists it no more.
    EXPECT_FALSE(recordExists(41));
    EXPECT_EQ(folderRecords(kOld), (std::vector<int32_t>{40, 42}));
    EXPECT_EQ(reportList.Model().DataRows(), 1) << "the deleted rows left";
    EXPECT_NE(std::find(views_.calls.begin(), views_.calls.end(), "listRows 1 15"), views_.calls.end())
        << "the list loses the moved row as a move from it does";
}

TEST_F(DeleteCommandsTest, RowByRowBelowThreeHundredRecordsAndARefillFromThere) {
    struct Case {
        int32_t count;
        bool rowByRow;
    } cases[] = {{299, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // One record more than are deleted stays in the folder.
        std::vector<int32_t> ids = makeIds(c.count + 1);
        for (int32_t id : ids) putRecord(id, kPerson, kOld, {{1, "R" + std::to_string(id)}});
        writeFolder(kOld, kBin, "Old", "", {}, ids);
        const int32_t kept = ids.back();
        ids.pop_back();
        forgetCaches();
        openFolder(kOld);
        ASSERT_EQ(RecordNow.id, ids.front());
        reportList.Model().SetDataRows(0);
        for (int32_t id : ids) grAddRecordRow(reportList, id);
        ASSERT_EQ(reportList.Model().DataRows(), c.count);
        views_.rootsSet.clear();
        const size_t before = progress.calls().size();

        FolderRec folder = RootNow;
        EXPECT_TRUE(cmdDeleteRecords(folder, ids, -1, false, false));
        EXPECT_FALSE(recordExists(ids.front()));
        EXPECT_FALSE(recordExists(ids.back()));
        EXPECT_EQ(folderRecords(kOld), std::vector<int32_t>{kept});
        EXPECT_EQ(reportList.Model().DataRows(), c.rowByRow ? 0 : c.count);
        // The shown record went: below the limit the nearest row (the fake
        // views list none, so they open the folder again), from it on the
        // folder opened again at once.
        EXPECT_EQ(views_.rootsSet.size(), c.rowByRow ? 1u : 0u);
        EXPECT_NE(RecordNow.id, ids.front());
        const std::vector<FakeProgress::Call>& calls = progress.calls();
        ASSERT_GE(calls.size(), before + 2);
        EXPECT_EQ(calls[calls.size() - 2].percent, 95);
        EXPECT_EQ(calls[calls.size() - 2].text, "2700/1");
        EXPECT_EQ(calls.back().percent, 200);
    }
}

TEST_F(DeleteCommandsTest, ChecksStopTheWholeDeletion) {
    struct Case {
        const char* why;
        std::vector<int32_t> ids;
        int32_t user;
        std::vector<std::string> messages;
    } cases[] = {
        {"a missing id: nothing and no message", {41, 999}, 2, {}},
        {"change rights but not full ones", {41, 42}, 3, {"4370/0 Old41"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        becomeUser(c.user);
        FolderRec folder;
        neLoadFolderRaw(kOld, folder);
        EXPECT_FALSE(cmdDeleteRecords(folder, c.ids, -1, false, false));
        EXPECT_TRUE(recordExists(41));
        EXPECT_TRUE(recordExists(42));
        EXPECT_EQ(folderRecords(kOld), (std::vector<int32_t>{40, 41, 42}));
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(percents().back(), 200) << "the panel is closed";
    }
}

// A new record its maker leaves untouched goes without full rights on it;
// the Delete command still asks for them, and nobody else may drop it.
// Record 41 was made by user 103 (index 3, Editors: change rights) and
// never saved since; 42 too, but saved once after.
TEST_F(DeleteCommandsTest, AMakerDropsTheirUntouchedNewRecordWithoutFullRights) {
    const auto made = [&](int32_t id, const std::string& changed) {
        putRecord(id, kPerson, kOld,
                  {{1, "Old" + std::to_string(id)}, {-250, "46000.5"}, {-251, "103"}, {-252, changed}, {-253, "103"}});
    };
    made(41, "46000.5");
    made(42, "46000.7");
    forgetCaches();
    struct Case {
        const char* why;
        int32_t user, id;
        bool ownNew, gone;
        std::vector<std::string> messages;
    } cases[] = {
        {"the Delete command needs full rights", 3, 41, false, false, {"4370/0 Old41"}},
        {"another user may not drop it", 0, 41, true, false, {"4370/0 Old41"}},
        {"saved since it was made", 3, 42, true, false, {"4370/0 Old42"}},
        {"its maker drops it", 3, 41, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        becomeUser(c.user);
        FolderRec folder;
        neLoadFolderRaw(kOld, folder);
        EXPECT_EQ(c.ownNew ? cmdDropNewRecord(c.id) : cmdDeleteRecords(folder, {c.id}, -1, false, false), c.gone);
        EXPECT_EQ(recordExists(c.id), !c.gone);
        EXPECT_EQ(takeMessages(), c.messages);
    }
    EXPECT_EQ(folderRecords(kOld), (std::vector<int32_t>{40, 42}));
}

// A client asks the server with "del_new"; the server drops the record for
// its maker only.
TEST_F(DeleteCommandsTest, TheServerDropsANewRecordForItsMakerOnly) {
    putRecord(41, kPerson, kOld, {{1, "Old41"}, {-250, "46000.5"}, {-251, "103"}, {-252, "46000.5"}, {-253, "103"}});
    forgetCaches();
    std::string sent;
    netHooks().netMode = [] { return kNetClient; };
    netHooks().requestDbAction = [&](const std::string& text) {
        sent = text;
        return true;
    };
    becomeUser(3);
    EXPECT_TRUE(cmdDropNewRecord(41));
    EXPECT_EQ(sent, std::string("del_new\x08" "47\x08" "1\x08" "41"));
    EXPECT_TRUE(recordExists(41)) << "a client deletes nothing itself";

    netHooks().netMode = [] { return kNetServer; };
    netHooks().netToOther = [](int32_t, const std::string&, const std::string&) {};
    EXPECT_FALSE(cmdServeDeleteRequest(cmdDeleteRequestText(kOld, {41}), 3)) << "del_recs needs full rights";
    EXPECT_FALSE(cmdServeDeleteRequest(sent, 0)) << "not its maker";
    EXPECT_TRUE(recordExists(41));
    EXPECT_TRUE(cmdServeDeleteRequest(sent, 3));
    EXPECT_FALSE(recordExists(41));
}

TEST_F(DeleteCommandsTest, AClientSendsTheRequestAndKeepsTheRecords) {
    std::string sent;
    netHooks().netMode = [] { return kNetClient; };
    netHooks().requestDbAction = [&](const std::string& text) {
        sent = text;
        return true;
    };
    FolderRec folder;
    neLoadFolderRaw(kWork, folder);
    EXPECT_TRUE(cmdDeleteRecords(folder, {17, 18}, -1, false, false));
    EXPECT_EQ(sent, std::string("del_recs\x08" "5\x08" "2\x08" "17\x08" "18"));
    EXPECT_TRUE(recordExists(17));
    EXPECT_TRUE(recordExists(18));
    EXPECT_EQ(folderRecords(kWork), (std::vector<int32_t>{15, 16, 17}));

    int32_t folderId = 0;
    std::vector<int32_t> ids;
    ASSERT_TRUE(cmdParseDeleteRequest(sent, folderId, ids));
    EXPECT_EQ(folderId, 5);
    EXPECT_EQ(ids, (std::vector<int32_t>{17, 18}));
}

TEST_F(DeleteCommandsTest, RequestTextsThatDoNotReadAreRefused) {
    const std::string sep(1, '\x08');
    for (const std::string& text : {std::string("del_recs"), "del_recs" + sep + "5" + sep + "2" + sep + "17",
                                    "del_recs" + sep + "5" + sep + "1" + sep + "17" + sep + "18",
                                    "del_recs" + sep + "5" + sep + "0",
                                    "del_recs" + sep + "5" + sep + "1" + sep + "-4",
                                    "del_recs" + sep + "x" + sep + "1" + sep + "17",
                                    "move_recs" + sep + "5" + sep + "1" + sep + "17"}) {
        int32_t folderId = -7;
        std::vector<int32_t> ids{1};
        EXPECT_FALSE(cmdParseDeleteRequest(text, folderId, ids)) << text;
        EXPECT_EQ(folderId, -7);
        EXPECT_EQ(ids, (std::vector<int32_t>{1}));
    }
}

TEST_F(DeleteCommandsTest, TheServerChecksTheRequestingUserAndTellsEveryClient) {
    std::vector<std::string> notices;
    netHooks().netMode = [] { return kNetServer; };
    netHooks().netToOther = [&](int32_t source, const std::string& command, const std::string& text) {
        notices.push_back(std::to_string(source) + " " + command + " " + text);
    };
    const std::string request = cmdDeleteRequestText(kOld, {41, 42});

    // User 0 (Staff) may only read: refused, quietly.
    EXPECT_FALSE(cmdServeDeleteRequest(request, 0));
    EXPECT_TRUE(recordExists(41));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(takeMessages().empty());

    // User 2 (Admins) holds full rights.
    EXPECT_TRUE(cmdServeDeleteRequest(request, 2));
    EXPECT_FALSE(recordExists(41));
    EXPECT_FALSE(recordExists(42));
    EXPECT_EQ(notices, (std::vector<std::string>{"0 DONE " + request}));
}

TEST_F(DeleteCommandsTest, ADoneNoticeClosesAnotherWindowAndLeavesTheStoreAlone) {
    openFolder(kOld);
    ClosingHost window;
    RecordRec edited;
    neLoadAdRec(41, edited, false, true);
    suRegisterEditedRecord(edited, &window);

    EXPECT_TRUE(cmdApplyDeleteNotice(cmdDeleteRequestText(kOld, {41})));
    EXPECT_EQ(window.closed, 1);
    EXPECT_EQ(RootNow.recordCount, 2);
    EXPECT_EQ(gridIds(), (std::vector<int32_t>{40, 42}));
    EXPECT_EQ(txtIdMapGet(RecordReadableCache, 41), 0);
    // The server deleted the element; this copy of the program does not
    // touch the store.
    EXPECT_TRUE(recordExists(41));
}

TEST_F(DeleteCommandsTest, TheFolderCommandByWhereTheFolderLies) {
    // Deleting a folder deletes its records through the views service.
    views_.onDelete = [](const std::vector<int32_t>& ids) { cmdDeleteRecordIds(ids); };
    // The Recycle Bin itself: a message and no result.
    openFolder(kBin);
    box_.expect("520/0", vbOK);
    EXPECT_FALSE(cmdDeleteFolder().has_value());
    EXPECT_TRUE(neIsFolderId(kBin));

    // Below the bin: asked; No keeps it, Yes deletes it with its records.
    openFolder(kOld);
    box_.expect("520/2", vbNo);
    EXPECT_FALSE(cmdDeleteFolder().has_value());
    EXPECT_TRUE(neIsFolderId(kOld));
    box_.expect("520/2", vbYes);
    const std::optional<bool> deleted = cmdDeleteFolder();
    ASSERT_TRUE(deleted.has_value());
    EXPECT_TRUE(*deleted);
    EXPECT_FALSE(neIsFolderId(kOld));
    EXPECT_FALSE(recordExists(40));

    // Elsewhere: without the right to change folders nothing, and the
    // group hears why (a script or a button reaches it), else moved under
    // the bin.
    openFolder(kEmpty);
    const auto savedEnabled = RightsEnabled[21];
    const auto savedAbility = OperationRights[21];
    RightsEnabled[21] = 1;
    OperationRights[21] = 0;
    EXPECT_FALSE(cmdDeleteFolder().has_value());
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"9866/0 [*]"});
    EXPECT_TRUE(neIsFolderId(kEmpty));
    OperationRights[21] = 1;
    const std::optional<bool> moved = cmdDeleteFolder();
    RightsEnabled[21] = savedEnabled;
    OperationRights[21] = savedAbility;
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(*moved);
    FolderRec folder;
    neLoadFolderRaw(kEmpty, folder);
    EXPECT_EQ(folder.parentId, kBin);
}

}  // namespace
}  // namespace kzmtest
