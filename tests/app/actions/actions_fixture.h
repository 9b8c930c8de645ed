// A clean action engine for each test: model, catalog, stores, dispatcher
// state and hooks reset; the program's folders in a temporary folder; the
// project's English texts loaded; every database log line recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "fake_services.h"

namespace kzmtest {

// A catalog entry for tests: key, needs-record flag, parameter count.
ActionDef testAction(const std::string& key, int16_t needsRecord = 0, int16_t params = 0);

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the "error" and "Error" lines of the database log.
    std::vector<std::string> errorLines(const std::string& category = "error") const;
    // Runs one action through the dispatcher with a fresh variable frame, for
    // the record recordId (-1: none); its result.
    std::string run(const std::string& key, ActionParams p, int32_t recordId = -1) {
        RecordRec record;
        record.id = recordId;
        VarFrame vars;
        return bbExecAction(key, p, record, nullptr, vars, 0, 0);
    }

    FakeFolders folders;
    FakeDbLog log;
};

}  // namespace kzmtest
