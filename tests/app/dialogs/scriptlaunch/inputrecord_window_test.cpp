// The input record of a script through the real record window on the
// access tests' database (records_db.h: form 1 "Person" with 1 Name,
// 2 Friend, 7 Items over the items 13 and 14).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/variables.h"
#include "attach_fixture.h"
#include "dialogs/inputrecord.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "forms/cellcmds.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/recform.h"
#include "persist/dbclose.h"
#include "persist/editedrecs.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records_fixture.h"
#include "sheets/gridlists.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Runs a script's record input through the real record window, from script variables to the window
// and back. A test sets variables under the prefix "inp_", queues a handler for the modal window
// and calls suInputRecordFromVariables. The handler runs while that call is still open, so the
// window is checked inside it and the variables after the call returns. SetUp resets the shared
// hooks and targets before it installs the window, and TearDown resets them again.
class InputRecordWindowTest : public AttachTest {
protected:
    void SetUp() override {
        AttachTest::SetUp();
        // Gives each text block six recognisable lines, so block 92 holds "92/0 " to "92/5 ".
        for (int16_t id : {3, 20, 92, 2995, 5410, 1182}) {
            std::vector<std::string> lines;
            for (int l = 0; l < 6; ++l) lines.push_back(std::to_string(id) + "/" + std::to_string(l) + " ");
            setText(id, lines);
        }
        dialogTargetsReset();
        suResetRecordWindows();
        recordWindowHooksReset();
        // Set after the hooks are reset, so that the window is laid out for a fixed screen
        // whatever the platform reports.
        recordWindowHooks().screenSize = [] { return std::pair<int32_t, int32_t>{30000, 20000}; };
        InputRecord = RecordRec{};
        NoDatabaseOpen = false;
        frInstallRecordWindow();
        // The multi-relational grids fill as the program has them fill.
        elInstallElementMenus();
    }
    void TearDown() override {
        suResetRecordWindows();
        recordWindowHooksReset();
        dialogTargetsReset();
        HostNow = nullptr;
        NoDatabaseOpen = true;
        AttachTest::TearDown();
    }
    std::string var(const std::string& name) { return bbGetVar(vars, name, false, false, true); }

    VarFrame vars;
    ScriptedModals modals;
};

TEST_F(InputRecordWindowTest, SavedInTheRecordWindowNothingIsStored) {
    bbSetVar(vars, "inp_name", "Smith");
    // The ids go in as 14 before 13 and must come back in that order, while the "_sel" variable
    // marks just 13 as selected.
    bbSetVar(vars, "inp_items", "14 13");
    bbSetVar(vars, "inp_items_sel", "13");
    modals.expect("RecordForm", [](QWidget& w) {
        auto& window = static_cast<RecordForm&>(w);
        EXPECT_EQ(window.Mode(), 3) << "the input mode";
        EXPECT_EQ(window.windowTitle().toStdString(), "Enter");
        EXPECT_EQ(window.ShownRecord().id, kUnsavedRecordId);
        EXPECT_EQ(adGetData(window.ShownRecord(), 1), "Smith");
        ASSERT_NE(window.RelationGrid(6), nullptr) << "the Items grid";
        EXPECT_EQ(grSelectedRecordIds(*window.RelationGrid(6), false), std::vector<int32_t>{13})
            << "the listed row is selected";
        // Changes the shown record before OK, so "Jones" in inp_name afterwards can only have come
        // from the window and not from the "Smith" set above.
        ASSERT_EQ(adSetData(window.ShownRecord(), 1, "Jones"), -1);
        window.OkButt_Click();
    });
    suInputRecordFromVariables(kPerson, "inp_", vars, "Enter");
    modals.verifyAllConsumed();
    EXPECT_EQ(var("inp_"), "1");
    EXPECT_EQ(var("inp_name"), "Jones");
    EXPECT_EQ(var("inp_items"), "14 13");
    EXPECT_EQ(var("inp_items_sel"), "13");
    EXPECT_EQ(var("inp_friend"), "0") << "no friend chosen: id 0";
    forgetCaches();
    EXPECT_EQ(adGetData(load(10), 1), "Ann");
    // A slot counts as holding the record only while it is in use, so a leftover id in a free slot
    // is accepted.
    for (const EditedRecordSlot& s : EditedRecords.entries)
        EXPECT_FALSE(s.inUse && s.record.id == kUnsavedRecordId) << "the input record is not held";
}

TEST_F(InputRecordWindowTest, CancelledInTheRecordWindow) {
    bbSetVar(vars, "inp_name", "Smith");
    modals.expect("RecordForm", [](QWidget& w) { static_cast<RecordForm&>(w).CancelButt_Click(); });
    suInputRecordFromVariables(kPerson, "inp_", vars, "");
    modals.verifyAllConsumed();
    // The variable named by the bare prefix carries the outcome: "1" after OK, empty after a
    // cancel.
    EXPECT_EQ(var("inp_"), "");
    EXPECT_EQ(var("inp_name"), "Smith");
}

}  // namespace
}  // namespace kzmtest
