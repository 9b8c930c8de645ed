// The record grids layer's registrations into persistence.
#include "sheets/install.h"

#include <string>

#include "persist/formsupgrade.h"
#include "persist/headhooks.h"
#include "sheets/tablesheet.h"

void tsInstallHooks() {
    TableSheetHooks& ts = tableSheetHooks();
    ts.setDefaults = [](std::string& props, int32_t formId, int32_t id, int32_t type,
                        const std::string& name) {
        std::string n = name;
        tsSetDefaults(props, formId, id, type, n);
    };
    ts.columnDefaults = [](std::string& props, int32_t colId) { tsColDefaults(props, colId); };
    headHooks().resultSheetKeys = [](std::string& props, int32_t formId, const std::string& name) {
        std::string n = name;
        tsSetDefaults(props, formId, 0, 1, n);
    };
}
