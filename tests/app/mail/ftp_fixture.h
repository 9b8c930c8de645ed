// The start shared by the FTP action tests: passwords kept in the
// credentials file (no keyring), the action engine's hooks and the outside
// half's actions installed, the two FTP actions in the catalog and a file
// set of one file (the transfers themselves are faked by each test).
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "actions/install.h"
#include "mail/transferactions.h"
#include "actions_fixture.h"
#include "core/credstore.h"

namespace kzmtest {

inline void prepareFtpActions() {
    credUseFileOnly(true);
    credHooksReset();
    bbInstallActions();
    mlInstallTransferActions();
    mlTransferSeamReset();
    ActionCatalog = {testAction("ftp_up"), testAction("ftp_del")};
    mlTransferSeam().createFileset = [](const std::string&, RecordRec&, VarFrame&) {
        return std::vector<QString>{"/tmp/a.txt"};
    };
}

}  // namespace kzmtest
