// The action engine's registrations into the layers below it.
#include "install.h"
#include "recinstall.h"

#include "actionhooks.h"
#include "actionline.h"
#include "cursoractions.h"
#include "core/ipc.h"
#include "core/partext.h"
#include "dispatcher.h"
#include "fieldinstall.h"
#include "ftpcreds.h"
#include "outsideactions.h"
#include "recordsets.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/linesecrets.h"
#include "records/services.h"
#include "scriptinstall.h"
#include "specialactions.h"
#include "sysactions.h"
#include "variables.h"
#include "vbbridge.h"

namespace {

RecordRec recordNow() { return actionHooks().recordNow(); }

ActionHost* mainHost() { return actionHooks().mainHost(); }

// Runs the database's message handler for a message of another program.
class ActionsIpcService final : public IpcService {
public:
    void ipcRunHandler(const IpcVars& vars) override {
        VarFrame frame;
        bbSetVar(frame, "wparam", vars.wparam);
        bbSetVar(frame, "lparam", vars.lparam);
        bbSetVar(frame, "dwdata", vars.dwdata);
        bbSetVar(frame, "lpdata", vars.lpdata);
        RecordRec record = recordNow();
        bbRunActionLineWithVars(ParGet(Head.props, "ipcmsg_script"), record, mainHost(), frame, 0, 0);
    }
    // Unloads the libraries of the library-call action.
    void actFreeLibraries() override { ::actFreeLibraries(); }
};

// The records layer's questions to the engine: variables and action lines.
class ActionsRecordService final : public RecordActionsService {
public:
    std::string getVar(const VarFrame* vars, const std::string& name, bool byKey, bool datesAsNumbers) override {
        static const VarFrame empty;
        return bbGetVar(vars ? *vars : empty, name, byKey, datesAsNumbers, false);
    }
    std::vector<int32_t> resolveRecordSet(const std::string& setText, int32_t currentRecordId,
                                          const VarFrame* vars) override {
        return bbRecordSetResolver(setText, currentRecordId, vars);
    }
    void runActionLine(const std::string& action, RecordRec& record, RecordHost* host, VarFrame& vars,
                       int32_t runFlags) override {
        bbRunActionLineWithVars(action, record, actionHooks().hostOf(host), vars, 0,
                                runFlags != 0 ? int16_t{-1} : int16_t{0});
    }
    void setVar(VarFrame& vars, const std::string& name, const std::string& value) override {
        bbSetVar(vars, name, value);
    }
    void execRecordAction(const std::string& line, RecordRec& record, VarFrame& vars) override {
        bbRunActionLineWithVars(line, record, nullptr, vars, 0, 0);
    }
};

}  // namespace

void bbInstallActions() {
    bbInitSystemVarTable();

    OpenHooks& open = openHooks();
    open.clearGlobalVars = [] { bbClearVarFrame(GlobalVars); };
    open.setGlobalVar = [](const std::string& name, const std::string& value) {
        bbSetVar(GlobalVars, name, value, true);
    };
    open.clearStaticVars = [] { bbClearVarFrame(StaticVars); };
    open.setStaticVar = [](const std::string& name, const std::string& value) {
        bbSetVar(StaticVars, name, value, true);
    };

    DbSessionHooks& session = dbSessionHooks();
    session.runActionLineWithVars = [](const std::string& action, DbVarFrame& vars) {
        VarFrame frame;
        for (const auto& [name, value] : vars) bbSetVar(frame, name, value, true);
        RecordRec record = recordNow();
        bbRunActionLineWithVars(action, record, mainHost(), frame, 0, 0);
        for (const VarEntry& e : frame.entries) vars[e.name] = e.value;
    };
    auto previous = session.resetEngines;
    session.resetEngines = [previous] {
        if (previous) previous();
        bbClearVarFrame(GlobalVars);
        bbTraceClear();
        CalendarHeaderText.clear();
    };

    // Stored lines lose their clear FTP passwords at the first save of the
    // design by a user who may change it.
    lineSecretHooks().moveActionLine = [](std::string& line) { return bbMoveActionLineSecrets(line); };
    lineSecretHooks().holdsSecret = [](const std::string& line) { return bbActionLineHoldsSecret(line); };

    static ActionsIpcService ipc;
    setIpcService(&ipc);
    static ActionsRecordService records;
    setRecordActionsService(&records);
    bbInstallRecordFolderPageActions();
    bbInstallScripts();
    // The script bridge: "vbscript", "regexp", "parse".
    bbInstallScriptBridge();
    // The message, sound, program, database and designer actions.
    bbInstallSystemActions();
    bbInstallFieldFileActions();
    // The outside-database cursor actions and the "for_sql" source.
    bbInstallCursorActions();
    // Outside calls and messages, and the web and mail import actions.
    bbInstallOutsideActions();
    // The special actions and the query, print and export actions.
    bbInstallSpecialActions();
}
