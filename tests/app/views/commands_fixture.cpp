// The commands' test database (see commands_fixture.h).
#include "commands_fixture.h"

#include <algorithm>

#include "core/textable.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "records/recaccess.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "views/cmdhooks.h"
#include "views/cmdinstall.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/reccmds.h"
#include "views/rootopen.h"

namespace kzmtest {

// Builds the database the command tests run on and offers helpers to select records and read back
// what a command did. It extends the folder view's fixture with message texts, a Recycle Bin
// holding one record and a deleted folder with three more, then puts caches, user, hooks and sort
// state into a known condition. The base set-up has to run first and the base tear-down last. The
// readers load folders and records anew by id, so tests need not rely on the view's own copies.
void CommandsTest::SetUp() {
    FolderViewTest::SetUp();
    for (int16_t id : {62, 63, 64, 65, 520, 1801, 1805, 1807, 1850, 2530, 2535, 2548, 2700, 3950, 4370, 499, 9852, 9866})
        setText(id, {std::to_string(id) + "/0 [*]", std::to_string(id) + "/1", std::to_string(id) + "/2 [*]",
                     std::to_string(id) + "/3", std::to_string(id) + "/4", std::to_string(id) + "/5",
                     std::to_string(id) + "/6"});
    // Has to follow the loop, which also sets 1805, as the later call gives the texts the tests
    // see.
    setText(1805, {"1805/0", "1805/1 [*1]=[*2]", "1805/2"});
    setText(6451, {"[*] (copy)"});
    setText(6452, {"6452/0"});
    setText(kDeleteQuestionText, {"move \"[*]\"?", "move the [*] selected records?", "delete \"[*]\" for good?",
                                  "delete the [*] selected records for good?"});
    // The record ids used below must exist before folders and records are written under them.
    ensureIds(kBinRecord);
    writeFolder(kMain, -1, "Main", "", {kHidden, kWork, kPage, kLocked, kBin}, {10, 11, 12, 13, 14});
    writeFolder(kBin, kMain, "Bin", "", {kOld}, {kBinRecord});
    writeFolder(kOld, kBin, "Old", "", {}, {40, 41, 42});
    for (int32_t id : {40, 41, 42}) putRecord(id, kPerson, kOld, {{1, "Old" + std::to_string(id)}});
    putRecord(kBinRecord, kPerson, kBin, {{1, "Binned"}});
    Head.recycleBinId = kBin;
    // Follows the writing, so that nothing remembered from before the new folders and records is
    // used.
    forgetCaches();
    adClearAccessCache();
    becomeUser(2);
    frSetMainHost(main.get());
    tsSet(reportList, TableSheetList.texts[2]);
    mainSurface().ReportList = &reportList;
    formHooks().beep = [this] { ++beeps; };
    commandHooksReset();
    LastSortSpec = {};
    SwitchUserFlag = 0;
    netHooksReset();
    // Discards messages raised during set-up, so a test finds only its own.
    takeMessages();
}

void CommandsTest::TearDown() {
    commandHooksReset();
    netHooksReset();
    LastSortSpec = {};
    FolderViewTest::TearDown();
}

void CommandsTest::openFolder(int32_t id) {
    frSetRoot(id, 0, 0);
    takeMessages();
}

void CommandsTest::ensureIds(int32_t maxId) {
    int32_t highest = 0;
    // Creates elements until one has an id of at least maxId. A failed creation or 2 * maxId tries
    // end the loop, so it cannot run forever.
    for (int32_t tries = 0; highest < maxId && tries < 2 * maxId; ++tries) {
        const int32_t made = createEl(Bytes{}.i4(0x60000001).i4(0).b);
        if (made <= 0) break;
        highest = std::max(highest, made);
    }
}

std::vector<int32_t> CommandsTest::makeIds(int32_t n) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) ids.push_back(createEl(Bytes{}.i4(0x60000001).i4(0).b));
    return ids;
}

void CommandsTest::selectRecords(Grid& g, const std::vector<int32_t>& ids) {
    g.Model().ClearSelection();
    // Each id is looked up in all rows and added as a range of one row, so scattered records can
    // be selected together. An id the grid does not show is skipped.
    for (int32_t id : ids)
        for (int32_t index = 0; index < g.Model().RowIndexCount(); ++index)
            if (grRowRecordId(g, index) == id) g.Model().AddSelection(index, index);
}

bool CommandsTest::recordExists(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    // Both checks are needed: the load must succeed and the record must carry the id asked for.
    return !RecordLoadFailed && r.id == id;
}

std::vector<int32_t> CommandsTest::folderRecords(int32_t id) {
    FolderRec f;
    neLoadFolderRaw(id, f);
    // recordCount, not the length of the vector, says how many ids are valid; a negative count
    // gives an empty list.
    return {f.recordIds.begin(), f.recordIds.begin() + std::max(0, f.recordCount)};
}

int32_t CommandsTest::folderOf(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    // This is the folder noted in the record itself; folderRecords reads the folder's list, the
    // other side of a move.
    return r.folderId;
}

std::vector<double> CommandsTest::percents() const {
    std::vector<double> out;
    for (const FakeProgress::Call& c : progress.calls()) out.push_back(c.percent);
    return out;
}

}  // namespace kzmtest
