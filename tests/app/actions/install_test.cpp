// The engine's registrations into the layers below it: the global and
// static variable hooks of opening, the session's action runner and engine
// reset, the message handler of other programs and the records layer's
// questions.
#include "actions/actionline.h"
#include "actions/install.h"
#include "actions_fixture.h"
#include "core/ipc.h"
#include "core/partext.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "records/services.h"

namespace kzmtest {
namespace {

// Checks that bbInstallActions connects the engine to the database, session, message and records
// layers, by calling each layer's own hook or service. SetUp installs the hooks first and then
// registers a "note" action that records the variables and record it receives and writes "answer"
// back. A test can thus follow values into an action line and out again.
class InstallTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        ActionCatalog = {testAction("note")};
        // "note" copies its variables, in frame order, into the result.
        bbRegisterAction("note", [this](ActionCall& call) {
            // Cleared on each run so that seen describes the latest call only. The frame is copied
            // before "answer" is set, so that variable does not appear in the same run's list.
            seen.clear();
            for (const VarEntry& e : call.vars.entries) seen.push_back(e.name + "=" + e.value);
            bbSetVar(call.vars, "answer", "42");
            recordId = call.record.id;
        });
    }
    std::vector<std::string> seen;
    int32_t recordId = 0;
};

TEST_F(InstallTest, OpeningFillsGlobalAndStaticStores) {
    Head.vars = "total\r\nName";
    Head.staticVars = "counter";
    ParSet(Head.props, "svar_counter", "7");
    // This leftover must vanish: after opening, the store holds just the two names from Head.vars,
    // with "Name" in lower case.
    bbSetVar(GlobalVars, "old", "x", true);
    neInitGlobalVars();
    neLoadStaticVars();
    ASSERT_EQ(GlobalVars.entries.size(), 2u);
    EXPECT_EQ(GlobalVars.entries[1].name, "name");
    VarFrame local;
    // The local frame is empty, so the 7 can only come from the static store, filled from the
    // "svar_counter" property.
    EXPECT_EQ(bbGetVar(local, "counter"), "7");
    EXPECT_EQ(bbGetVar(local, "total"), "");
    EXPECT_TRUE(errorLines("Error").empty());
}

TEST_F(InstallTest, SessionRunnerKeepsTheFrameAndResetEmptiesTheEngine) {
    actionHooks().recordNow = [] {
        RecordRec r;
        r.id = 77;
        return r;
    };
    DbVarFrame vars{{"a", "1"}, {"b", "2"}};
    dbSessionHooks().runActionLineWithVars(neActionLine("note"), vars);
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(recordId, 77);
    // The runner copies the action's new variables back into the caller's map.
    EXPECT_EQ(vars.at("answer"), "42");

    bbSetVar(GlobalVars, "g", "1", true);
    CalendarHeaderText = "June";
    ActionCatalog.push_back(testAction("reset"));
    // The reset runs from inside an action, so the engine state is emptied while bbExecAction
    // still has its closing work to do.
    bbRegisterAction("reset", [](ActionCall&) { dbSessionHooks().resetEngines(); });
    VarFrame frame;
    RecordRec record;
    ActionParams p;
    bbExecAction("reset", p, record, nullptr, frame, 0, 0);
    // That closing work may store a result after the reset, so a lone "sys:result" is accepted as
    // well as an empty store.
    EXPECT_TRUE(GlobalVars.entries.empty() || GlobalVars.entries[0].name == "sys:result");
    EXPECT_EQ(CalendarHeaderText, "");
    EXPECT_EQ(bbTraceCount(), 0);
    EXPECT_EQ(ActionStackN, 0);  // the end steps survive the emptied trace
}

TEST_F(InstallTest, MessagesOfOtherProgramsRunTheHandlerWithTheirVariables) {
    ASSERT_NE(ipcService(), nullptr);
    ParSet(Head.props, "ipcmsg_script", neActionLine("note"));
    // The four strings become variables by position, in the order checked below.
    ipcService()->ipcRunHandler({"1", "-2", "3", "text"});
    EXPECT_EQ(seen, (std::vector<std::string>{"wparam=1", "lparam=-2", "dwdata=3", "lpdata=text"}));
    ipcService()->actFreeLibraries();  // nothing to free yet
}

TEST_F(InstallTest, RecordsLayerReachesVariablesAndActionLines) {
    RecordActionsService* service = recordActionsService();
    ASSERT_NE(service, nullptr);
    VarFrame frame;
    // Names are stored in lower case, so "X" is found as "x" and shows up as "x=5".
    service->setVar(frame, "X", "5");
    EXPECT_EQ(service->getVar(&frame, "x", false, false), "5");
    EXPECT_EQ(service->getVar(nullptr, "_clipboard", false, false), "");
    RecordRec record;
    record.id = 9;
    service->runActionLine(neActionLine("note"), record, nullptr, frame, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"x=5"}));
    EXPECT_EQ(bbGetVar(frame, "answer"), "42");
    EXPECT_EQ(recordId, 9);
    // Record sets resolve with the caller's variables.
    service->setVar(frame, "ids", "4 3");
    // The set is read from the variable named after the dash, keeping its order 4, 3. Without a
    // frame that variable cannot be found and the set is empty.
    EXPECT_EQ(service->resolveRecordSet("5 - ids", 9, &frame), (std::vector<int32_t>{4, 3}));
    EXPECT_TRUE(service->resolveRecordSet("5 - ids", 9, nullptr).empty());
}

}  // namespace
}  // namespace kzmtest
