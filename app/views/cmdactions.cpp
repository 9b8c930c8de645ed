// The commands' actions (see cmdactions.h).
#include "views/cmdactions.h"

#include <string>
#include <vector>

#include "actions/dispatcher.h"
#include "actions/recactions.h"
#include "actions/recordsets.h"
#include "core/services.h"
#include "core/textable.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/foldercmds.h"
#include "views/reccmds.h"

namespace {

void deleteRecordsAction(ActionCall& call) {
    const std::string code = bbModeWord(call.p[0]);
    if (code.empty() || code == "def") {
        call.result = cmdDeleteSelectedRecords(true) ? "1" : "0";
        return;
    }
    if (code != "del") return;
    bbLoadRecordSet(call.p[1], ActionRecords, ActionRecordCount, call.vars, call.record);
    if (ActionRecordCount <= 0) return;
    // Only the leading run of records of the first record's folder.
    const int32_t folderId = adRecordFolderId(ActionRecords[0]);
    std::vector<int32_t> ids = {ActionRecords[0].id};
    for (int32_t i = 1; i < ActionRecordCount; ++i) {
        const RecordRec& r = ActionRecords[static_cast<size_t>(i)];
        if (adRecordFolderId(r) != folderId) break;
        ids.push_back(r.id);
    }
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    call.result = cmdDeleteRecords(folder, ids, -1, false, false) ? "1" : "0";
}

void renameFolderAction(ActionCall& call) {
    const std::string name = bbExpanded(call, 0);
    bool done = false;
    if (!name.empty()) {
        // The name is the answer to the rename's question.
        PendingInputAnswer.count = 1;
        PendingInputAnswer.text = name;
        done = cmdRenameFolder();
        PendingInputAnswer.count = 0;  // not left over for a later dialog
    } else {
        done = cmdRenameFolder();
    }
    call.result = done ? "1" : "0";
}

// "export" and "import": the outside database p0 (expanded) with the
// preset p1, the window shown unless p2 is "nop"; the number of records
// moved. The import says why it refuses outside local mode.
void exchangeAction(ActionCall& call, bool import) {
    if (import && neNetMode() != kNetLocal) {
        suMsgBox(txtGet(1850, 2), vbInformation);
        return;
    }
    const std::string source = bbExpanded(call, 0);
    const int32_t preset = bbLong(call.p[1]);
    const bool show = bbModeWord(call.p[2]) != "nop";
    const int32_t moved =
        import ? cmdImportExternal(source, preset, show) : cmdExportExternal(source, preset, show);
    call.result = std::to_string(moved);
}

}  // namespace

void cmdInstallActions() {
    bbRegisterAction("delrec", deleteRecordsAction);
    bbRegisterAction("delroot", [](ActionCall& call) { call.result = cmdDeleteFolder().value_or(false) ? "1" : "0"; });
    bbRegisterAction("nameroot", renameFolderAction);
    bbRegisterAction("sort", [](ActionCall& call) { cmdSortRecords(call.p[0]); });
    bbRegisterAction("export", [](ActionCall& call) { exchangeAction(call, false); });
    bbRegisterAction("import", [](ActionCall& call) { exchangeAction(call, true); });
}
