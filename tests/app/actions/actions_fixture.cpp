// The action engine's test fixture.
#include "actions_fixture.h"

#include "core/textable.h"
#include "persist/dbsession.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"
#include "records/runstate.h"
#include "records/textexpand.h"
#include "testpaths.h"

namespace kzmtest {

// Puts the action engine's global state back to empty before each test, and takes handlers and
// hooks out after it, so that tests don't depend on their order. SetUp sets its own
// readable-record hook last, since the hook reset before it would discard it. testAction makes the
// catalog entries tests fill in themselves.
ActionDef testAction(const std::string& key, int16_t needsRecord, int16_t params) {
    ActionDef d;
    d.key = key;
    d.name = "REC: " + key;
    d.group = "b";
    d.needsRecord = needsRecord;
    d.paramCount = params;
    return d;
}

void ActionsTest::SetUp() {
    // Being static, the texts load once per process; later tests only check the kept result.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    resetPersistModel();
    actionHooksReset();
    netHooksReset();
    textExpandHooksReset();
    RunNow.keepStoredDates = 0;
    ActionCatalog.clear();
    bbClearVarFrame(GlobalVars);
    bbClearVarFrame(StaticVars);
    TestErrorList.clear();
    CalendarHeaderText.clear();
    ActionStackN = 0;
    ActionRunning = 0;
    DebugStepMode = DebugStopFlag = DebugSkipFlag = 0;
    bbTraceClear();
    // Records are readable unless a test says otherwise.
    actionHooks().recordReadable = [](int32_t id) { return id > 0; };
}

void ActionsTest::TearDown() {
    for (const std::string& key : bbRegisteredActionKeys()) bbUnregisterAction(key);
    actionHooksReset();
    netHooksReset();
    textExpandHooksReset();
}

std::vector<std::string> ActionsTest::errorLines(const std::string& category) const {
    std::vector<std::string> out;
    // The category is compared exactly, case included, so each spelling needs its own call.
    for (const auto& line : log.lines())
        if (line.category == category) out.push_back(line.text);
    return out;
}

}  // namespace kzmtest
