/*
 * Gives each sheet test a freshly reset persistence and records state with fixed hooks and texts,
 * and converts sheet text to column ids and key/value pairs to sheet text.
 */
#include "sheets_fixture.h"

#include "core/textable.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist_fixture.h"
#include "records_fixture.h"
#include "sheets/install.h"
#include "sheets/sheethooks.h"

namespace kzmtest {

void SheetsTest::SetUp() {
    resetPersistModel();
    resetRecordsLayer();
    lookupHooks().databaseReady = [] { return true; };
    headHooks().defaultFont = [] { return FontRec{"Arial", 10, false, false}; };
    setText(12, {"", "", "New Sheet", "", "", "Sheet"});
    setText(855, {"Title", "Icon", "Files", "Links", "Found", "Folder", "Owner", "Access",
                  "Created", "Created by", "Modified", "Modified by", "Position"});
    setText(2510, {"", "Read", "Write", "Group"});
    tsInstallHooks();
    sheetHooksReset();
}

void SheetsTest::TearDown() {
    // Resets run in the reverse of the SetUp order, sheet hooks first and the persistence model
    // last.
    sheetHooksReset();
    resetRecordsLayer();
    resetPersistModel();
}

std::vector<int32_t> sheetColumns(const std::string& sheet) {
    std::vector<int32_t> ids;
    const int32_t n = ParGetNum(sheet, "ts_col_n");
    // A count of 2 reads ts_col_id0 and ts_col_id1; ids stored past the count are ignored.
    for (int32_t i = 0; i < n; ++i) ids.push_back(ParGetNum(sheet, "ts_col_id" + std::to_string(i)));
    return ids;
}

std::string sheetOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // Starts empty without tsSetDefaults, so keys not passed in stay absent.
    std::string s;
    for (const auto& [k, v] : pairs) ParSet(s, k, v);
    return s;
}

}  // namespace kzmtest
