// The actions the folder, record and database commands serve ("delrec",
// "delroot", "nameroot", "sort", "export", "import"), run through the dispatcher on the commands' test
// database: each does what the command does, without the questions an
// action does not ask, and gives its result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "commands_fixture.h"
#include "core/services.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "records/textexpand.h"
#include "views/cmdactions.h"
#include "views/cmdhooks.h"
#include "views/reccmds.h"

namespace kzmtest {
namespace {

class CommandActionsTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        savedCatalog_ = ActionCatalog;
        ActionCatalog.clear();
        for (const char* key : kKeys) {
            ActionDef def;
            def.key = key;
            def.name = key;
            ActionCatalog.push_back(def);
        }
        cmdInstallActions();
    }
    void TearDown() override {
        for (const char* key : kKeys) bbUnregisterAction(key);
        ActionCatalog = savedCatalog_;
        CommandsTest::TearDown();
    }
    std::string run(const std::string& key, const std::vector<std::string>& p = {}) {
        ActionParams params;
        for (size_t i = 0; i < p.size() && i < params.size(); ++i) params[i] = p[i];
        RecordRec record;
        record.id = -1;
        return bbExecAction(key, params, record, nullptr, vars, 0, 0);
    }
    static std::string folderName(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f.name;
    }

    static constexpr const char* kKeys[] = {"delrec", "delroot", "nameroot", "sort", "export", "import"};
    VarFrame vars;

private:
    std::vector<ActionDef> savedCatalog_;
};

TEST_F(CommandActionsTest, DeleteRecordsByCode) {
    openFolder(kWork);
    // The selected records move into the Recycle Bin without a question.
    views_.selected = {16};
    EXPECT_EQ(run("delrec", {"def"}), "1");
    EXPECT_EQ(folderOf(16), kBin);
    EXPECT_TRUE(takeMessages().empty());
    // Other codes do nothing (the code compares exactly).
    views_.selected = {15};
    bbSetVar(vars, "v", "15 17 41");
    for (const char* code : {"xyz", "Del"}) EXPECT_EQ(run("delrec", {code, "5 - v"}), "0") << code;
    EXPECT_EQ(folderOf(15), kWork);
    EXPECT_EQ(folderOf(17), kWork);
    // "del": the set's records from the first on that lie in the first
    // one's folder go for good; the record of another folder stays.
    EXPECT_EQ(run("delrec", {"del", "5 - v"}), "1");
    EXPECT_FALSE(recordExists(15));
    EXPECT_FALSE(recordExists(17));
    EXPECT_TRUE(recordExists(41));
    bbSetVar(vars, "none", "");
    EXPECT_EQ(run("delrec", {"del", "5 - none"}), "0");
}

TEST_F(CommandActionsTest, DeleteAndRenameTheCurrentFolder) {
    // The Recycle Bin itself is refused with its message.
    openFolder(kBin);
    box_.expect("520/0", vbOK);
    EXPECT_EQ(run("delroot"), "0");
    EXPECT_TRUE(neIsFolderId(kBin));
    // An ordinary folder is renamed without a question, then moved into
    // the Recycle Bin.
    openFolder(kEmpty);
    EXPECT_EQ(run("nameroot", {"Archive"}), "1");
    EXPECT_EQ(folderName(kEmpty), "Archive");
    EXPECT_EQ(PendingInputAnswer.count, 0) << "the answer is left for a later question";
    // With the right to change folders.
    const auto savedEnabled = RightsEnabled[21];
    const auto savedAbility = OperationRights[21];
    RightsEnabled[21] = 1;
    OperationRights[21] = 1;
    EXPECT_EQ(run("delroot"), "1");
    RightsEnabled[21] = savedEnabled;
    OperationRights[21] = savedAbility;
    FolderRec moved;
    neLoadFolderRaw(kEmpty, moved);
    EXPECT_EQ(moved.parentId, kBin);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(CommandActionsTest, SortByTheTextOrTheDialog) {
    openFolder(kWork);
    std::vector<std::string> asked;
    dialogTargets().sortKeys = [&](const SortKeysRequest& r) {
        asked.push_back(r.sortText);
        return EditorAnswer{"1;-1", false};
    };
    run("sort", {"5"});
    EXPECT_EQ(LastSortSpec.text, "5");
    EXPECT_TRUE(asked.empty());
    run("sort");
    EXPECT_EQ(asked, std::vector<std::string>{"5"});
    EXPECT_EQ(LastSortSpec.text, "1;-1");
}

TEST_F(CommandActionsTest, ExportAndImportThroughTheOutsideDatabaseWindow) {
    const auto savedEnabled = RightsEnabled;
    const auto savedRights = OperationRights;
    RightsEnabled.fill(1);
    OperationRights.fill(1);
    CommandHooks& h = commandHooks();
    h.externalInit = [this](bool isImport, const std::string& source, int32_t number) {
        hookCalls.push_back(std::string(isImport ? "import " : "export ") + source + " " + std::to_string(number));
    };
    h.externalShow = [this] { hookCalls.push_back("show"); };
    h.externalRun = [this] { hookCalls.push_back("run"); };
    h.externalClose = [this] { hookCalls.push_back("close"); };
    h.externalCount = [](bool isImport) { return isImport ? 7 : 4; };

    // The count moved is the result; "nop" runs without the window; the
    // source is expanded (here by a stand-in for the export library's
    // expander, which lies above this library: it reads "[$name]").
    textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame& frame, bool) {
        return text.size() > 3 && text.rfind("[$", 0) == 0 && text.back() == ']'
                   ? bbGetVar(frame, text.substr(2, text.size() - 3))
                   : text;
    };
    bbSetVar(vars, "file", "/tmp/in.sqlite");
    EXPECT_EQ(run("export", {"/tmp/out.sqlite", "3", "nop"}), "4");
    EXPECT_EQ(run("import", {"[$file]", "4", ""}), "7");
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"export /tmp/out.sqlite 3", "run", "close",
                                                   "import /tmp/in.sqlite 4", "show", "close"}));

    // Without the right to outside databases neither runs.
    hookCalls.clear();
    OperationRights[1] = 0;
    EXPECT_EQ(run("export", {"a", "1", "nop"}), "0");
    EXPECT_EQ(run("import", {"a", "1", "nop"}), "0");
    EXPECT_TRUE(hookCalls.empty());

    // Shared or connected: the import says why and refuses; the export runs.
    OperationRights.fill(1);
    netHooks().netMode = [] { return kNetServer; };
    box_.expect("1850/2", vbOK);
    EXPECT_EQ(run("import", {"a", "1", "nop"}), "0");
    box_.verifyAllConsumed();
    ASSERT_FALSE(box_.messages().empty());
    EXPECT_EQ(box_.messages().back().buttons, vbInformation);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(run("export", {"a", "1", "nop"}), "4");
    netHooksReset();
    textExpandHooksReset();
    commandHooksReset();
    RightsEnabled = savedEnabled;
    OperationRights = savedRights;
}

}  // namespace
}  // namespace kzmtest
