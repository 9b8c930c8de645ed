// The record, folder and page action tests' database.
#include "actrecs_fixture.h"

#include "../records/records_fixture.h"
#include "actions/folderactions.h"
#include "actions/pageactions.h"
#include "actions/recactions.h"
#include "actions/recordsets.h"
#include "core/partext.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/nethooks.h"

namespace kzmtest {

// Fills a small database on top of the base fixture's and runs record, folder and page actions
// against it. The folder tree and records are stored first, then catalog and handlers are set up,
// and last the Main folder is shown. run() passes the same record, host and variables each time,
// so a variable set by one action is there for the next in the same test. TearDown undoes the
// globals before the base does its part.
void ActionsDbTest::SetUp() {
    AccessDbTest::SetUp();
    actionHooksReset();
    netHooksReset();
    actionHooks().mainWindowHandle = [] { return int64_t{1}; };
    std::string hidden;
    ParSet(hidden, "!c", "1");
    // Each folder names its parent and also stands in that parent's child list; a folder added
    // here needs both, and its records need its id.
    putFolderWithProps(kMain, -1, "Main", "", {kHidden, kOther, kBin, kSecond}, {10, 11, 12, 13, 14});
    putFolderWithProps(kHidden, kMain, "Hidden", hidden, {}, {20});
    putFolderWithProps(kOther, kMain, "Other", "", {}, {15, 16});
    putFolderWithProps(kBin, kMain, "Bin", "", {kBinned}, {});
    putFolderWithProps(kBinned, kBin, "Binned", "", {}, {});
    putFolderWithProps(kSecond, kMain, "Second", "", {}, {17});
    putRecord(15, kPerson, kOther, {{1, "Dee"}});
    putRecord(16, kItem, kOther, {{1, "z"}, {2, "4"}});
    putRecord(17, kPerson, kSecond, {{1, "Eve"}});
    forgetCaches();
    Head.recycleBinId = kBin;
    // Eight parts for each id, from "507/0 [*]" to "507/7 [*]", so a message shows which part was
    // taken.
    for (int16_t id : {507, 577, 1853, 2150, 2151, 2595, 520, 499, 600}) {
        std::vector<std::string> lines;
        for (int l = 0; l < 8; ++l) lines.push_back(std::to_string(id) + "/" + std::to_string(l) + " [*]");
        setText(id, lines);
    }
    // The catalog lists the keys under test; none needs a record.
    savedCatalog_ = ActionCatalog;
    // Cleared only after the copy above is taken; TearDown puts that copy back, which also drops
    // keys a derived fixture has added.
    ActionCatalog.clear();
    for (const char* key :
         {"addrec", "clonerec", "delrec", "moverec", "rec_right", "showrec", "selrec", "selrec_rule", "selall",
          "find", "close", "firstrec", "prevrec", "nextrec", "lastrec", "navrec", "selroot", "addroot", "delroot",
          "moveroot", "nameroot", "sort", "root_layout", "layout", "topmost", "tabnext", "tabprev", "tabsel",
          "historyb", "historyf", "dial"}) {
        ActionDef def;
        def.key = key;
        def.name = key;
        ActionCatalog.push_back(def);
    }
    bbInstallRecordActions();
    bbInstallFolderActions();
    bbInstallPageActions();
    BrowseHistory = BrowseHistoryRec{};
    LastSpecQueryIndex = -1;
    // No current record until a test sets an id.
    record_.id = -1;
    showFolder(kMain);
}

void ActionsDbTest::TearDown() {
    ActionCatalog = savedCatalog_;
    actionHooksReset();
    netHooksReset();
    RootNow = FolderRec{};
    Head.recycleBinId = -1;
    PendingInputAnswer = PendingInputAnswerRec{};
    AccessDbTest::TearDown();
}

std::string ActionsDbTest::run(const std::string& key, ActionParams p) {
    return bbExecAction(key, p, record_, host_, vars_, 0, 0);
}

void ActionsDbTest::showFolder(int32_t id) {
    FolderRec f;
    neLoadFolderRaw(id, f);
    RootNow = f;
}

std::vector<int32_t> ActionsDbTest::folderRecords(int32_t id) {
    FolderRec f;
    neLoadFolderRaw(id, f);
    // Only the first recordCount ids count as the folder's records, so recordIds must hold at
    // least that many.
    return std::vector<int32_t>(f.recordIds.begin(), f.recordIds.begin() + f.recordCount);
}

std::vector<std::string> ActionsDbTest::logLines() const {
    std::vector<std::string> out;
    for (const auto& line : log_.lines()) out.push_back(line.category + ": " + line.text);
    return out;
}

}  // namespace kzmtest
