// The outside-database cursor actions: branches of the dispatcher over the
// program's one outside connection.
#include "cursoractions.h"

#include <optional>
#include <string>

#include "core/codec.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dispatcher.h"
#include "extdb.h"
#include "scriptrun.h"
#include "variables.h"

namespace {

void curExportStart(ActionCall& call) {
    const std::string target = bbExpanded(call, 0);
    const std::string fragment = codecLower(bbTrimmed(call, 1));
    const bool ok = ieExtConnect(target, fragment);
    ExtDb.connected = ok;
    call.result = ok ? "1" : "";
}

void curExportSql(ActionCall& call) {
    call.result = ieExtRunSql(bbExpanded(call, 0), bbExpanded(call, 1), bbExpanded(call, 2));
}

void curExportEnd(ActionCall&) { ieExtClose(); }

// Writes the pending row, then moves with step; an error of either is logged
// and ends the operation.
template <typename Step>
void curWriteThenMove(Step step) {
    ExtDbError error;
    if (!bbExtCommitEdit(error) || !step(*ExtDb.cursor, error)) ieExtLogSqlError(error);
}

void curExportOp(ActionCall& call) {
    // A database without tables has no cursor: the keys act as unconnected.
    if (!ExtDb.connected || !ExtDb.cursor) {
        bbLogScriptError(txtGet(3600, 2));
        call.result.clear();
        return;
    }
    ExtCursor& cursor = *ExtDb.cursor;
    const std::string& code = call.p[0];
    ExtDbError error;
    if (code == "fst") {
        curWriteThenMove([](ExtCursor& c, ExtDbError& e) { return c.moveFirst(e); });
    } else if (code == "lst") {
        curWriteThenMove([](ExtCursor& c, ExtDbError& e) { return c.moveLast(e); });
    } else if (code == "nxt") {
        curWriteThenMove([](ExtCursor& c, ExtDbError& e) { return c.eof() || c.moveNext(e); });
    } else if (code == "mov") {
        // A failed write is reported; the move itself may fail silently (it
        // stops before the first or past the last row).
        if (!bbExtCommitEdit(error)) ieExtLogSqlError(error);
        cursor.move(bbLong(bbExpanded(call, 1)), error);
    } else if (code == "add") {
        curWriteThenMove([](ExtCursor& c, ExtDbError& e) {
            if (!c.addNew(e)) return false;
            ExtDb.pendingEdit = "in_edit";
            return true;
        });
    } else if (code == "get") {
        call.result.clear();
        const int32_t i = bbLong(bbExpanded(call, 1));
        if (i < cursor.fieldCount() && !cursor.eof()) {
            std::optional<std::string> value;
            if (cursor.value(i, value, error) && value) call.result = *value;
        } else {
            bbLogScriptError("Can not read cell " + std::to_string(i) + " value from an external db");
        }
    } else if (code == "set") {
        if (ExtDb.pendingEdit.empty()) {
            if (!cursor.edit(error)) {
                ieExtLogSqlError(error);
                return;
            }
            ExtDb.pendingEdit = "in_edit";
        }
        const int32_t i = bbLong(bbExpanded(call, 1));
        if (i < cursor.fieldCount() && !cursor.setValue(i, bbExpanded(call, 3), error)) ieExtLogSqlError(error);
    }
    // "edt", "upd" and any other code do nothing.
}

}  // namespace

void bbInstallCursorActions() {
    bbRegisterAction("export_start", curExportStart);
    bbRegisterAction("export_sql", curExportSql);
    bbRegisterAction("export_end", curExportEnd);
    bbRegisterAction("export_op", curExportOp);
    scriptHooks().sqlConnection = [] { return ieExtScriptSql(); };
}
