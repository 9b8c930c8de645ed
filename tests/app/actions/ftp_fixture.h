// The start shared by the FTP action tests: passwords kept in the
// credentials file (no keyring), the action engine's hooks installed, the
// two FTP actions in the catalog and a file set of one file.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "actions/install.h"
#include "actions/outsidehooks.h"
#include "actions_fixture.h"
#include "core/credstore.h"

namespace kzmtest {

inline void prepareFtpActions() {
    credUseFileOnly(true);
    credHooksReset();
    bbInstallActions();
    outsideHooksReset();
    ActionCatalog = {testAction("ftp_up"), testAction("ftp_del")};
    outsideHooks().createFileset = [](const std::string&, RecordRec&, VarFrame&) {
        return std::vector<QString>{"/tmp/a.txt"};
    };
}

}  // namespace kzmtest
