// "for_recs" on a real database: each readable record becomes the body's
// record in turn, registered in the edited-records table for its pass;
// records the user may not read are skipped.
#include <gtest/gtest.h>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/install.h"
#include "actions/scriptrun.h"
#include "actions/variables.h"
#include "persist/editedrecs.h"
#include "persist/records.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

class ForRecsDbTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        actionHooksReset();
        bbInstallActions();
        bbResetScriptState();
        ActionCatalog = {ActionDef{}};
        ActionCatalog[0].key = "seen";
        ActionCatalog[0].name = "REC: seen";
        bbRegisterAction("seen", [this](ActionCall& call) {
            seen.push_back(call.record.id);
            editSlots.push_back(call.record.editSlot);
        });
    }
    void TearDown() override {
        bbUnregisterAction("seen");
        actionHooksReset();
        ActionCatalog.clear();
        PersistDbTest::TearDown();
    }
    int32_t record() {
        const int32_t id = createEl("x");
        RecordRec r = makeRecord(id, 4, 2, {{5, "v"}});
        int32_t user = -1;
        neWriteRecord(r, user);
        return id;
    }
    std::vector<int32_t> seen;
    std::vector<int32_t> editSlots;
};

TEST_F(ForRecsDbTest, SkipsUnreadableRecordsAndReleasesEachOne) {
    const int32_t a = record(), b = record(), c = record();
    actionHooks().recordReadable = [b](int32_t id) { return id > 0 && id != b; };
    const ScriptLines lines{
        {stForEach, bbBuildActionLine("for_recs", {"ids", "", "", ""}), ""},
        {stAction, bbBuildActionLine("seen", {}), ""},
        {stNextItem, "", ""},
    };
    VarFrame vars;
    // 999 names no element: it is skipped like an unreadable record.
    bbSetVar(vars, "ids", std::to_string(a) + " " + std::to_string(b) + " 999 " + std::to_string(c));
    RecordRec none;
    none.id = -1;
    EXPECT_EQ(bbRunScriptLines(lines, none, nullptr, vars, -1), "");
    EXPECT_EQ(seen, (std::vector<int32_t>{a, c}));
    for (int32_t slot : editSlots) EXPECT_GE(slot, 0);  // registered while its pass ran
    EXPECT_EQ(none.id, -1);
    EXPECT_GT(EditedRecords.count, 0);
    for (const EditedRecordSlot& e : EditedRecords.entries) EXPECT_EQ(e.inUse, 0);
}

}  // namespace
}  // namespace kzmtest
