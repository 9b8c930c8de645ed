// The query, print and export actions.
#include "reportactions.h"

#include "changegate.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialoghooks.h"
#include "dispatcher.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "recactions.h"
#include "recordsets.h"
#include "records/queries.h"
#include "reporthooks.h"
#include "variables.h"

std::vector<RecordRec> ExportRecords;
int32_t ExportRecordCount = 0;

namespace {

void logReportUnavailable(const std::string& what) { bbLogScriptError(what + " is not available."); }

ReportHooks makeReportDefaults() {
    ReportHooks h;
    h.printCurrentView = [] { logReportUnavailable("Printing the main window's view"); };
    h.showPrintWindow = [](const VarFrame&, const RecordRec&, const std::string&, int32_t, int32_t) {
        logReportUnavailable("The print window");
    };
    h.hidePrintChoicePanel = [] {};
    h.hasRight = [](int32_t) { return true; };
    h.exchangeExternal = [](bool import, const std::string&, int32_t, bool) {
        logReportUnavailable(import ? "The outside-database import" : "The outside-database export");
        return int32_t{0};
    };
    h.runTextOutTemplate = [](const std::string&, const std::vector<RecordRec>&, int32_t, const std::string&,
                              const VarFrame&) {
        logReportUnavailable("Running an export template");
    };
    return h;
}

// "print": without a record set the main window prints what it shows;
// otherwise the print window on the records p1 with report p2, printing at
// once ("nop") or shown, without its choice panel for "prb".
void printAction(ActionCall& call) {
    ReportHooks& h = reportHooks();
    if (call.p[1].empty()) {
        h.printCurrentView();
        return;
    }
    const int32_t reportId = bbLong(call.p[2]);
    const std::string code = bbModeWord(call.p[0]);
    if (code == "nop") {
        h.showPrintWindow(call.vars, call.record, call.p[1], reportId, 1);
        return;
    }
    if (code == "prb") h.hidePrintChoicePanel();
    h.showPrintWindow(call.vars, call.record, call.p[1], reportId, 0);
}

// "summary": the report preview of report p1 on the records p0 in the show
// kind p2.
void summaryAction(ActionCall& call) {
    bbOpenSummaryWindow(bbLong(call.p[1]), call.p[2], call.p[0], call.vars);
}

// "export" and "import": right 1, and for the import local network mode;
// the number of records moved.
void exchangeAction(ActionCall& call, bool import) {
    ReportHooks& h = reportHooks();
    if (import && neNetMode() != kNetLocal) {
        suMsgBox(txtGet(1850, 2), vbInformation);
        return;
    }
    if (!h.hasRight(kRightOutsideDb)) return;
    const std::string file = bbExpanded(call, 0);
    const bool show = bbModeWord(call.p[2]) != "nop";
    call.result = std::to_string(h.exchangeExternal(import, file, bbLong(call.p[1]), show));
}

// "exportto": the template p0 over the records of p1 of its form, into p2
// or the run's temporary folder; for a missing template the group pick and
// the export wizard.
void exportToAction(ActionCall& call) {
    const std::string& key = call.p[0];
    if (!neTextOutExists(key)) {
        if (bbNumber(key) > 0) bbLogScriptError("Custom Export Template with ID=" + key + " was not found");
        const int16_t group = actionDialogHooks().pickExportTemplateGroup();
        if (group >= 0) actionDialogHooks().showWizard(kWizardExportRun, "", std::to_string(group));
        return;
    }
    int32_t formId = -1, templateIndex = -1;
    neParseTextOutKey(key, formId, templateIndex);
    const int32_t formIndex = frFormIndex(formId);
    if (formIndex < 0 || templateIndex < 0) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (static_cast<size_t>(templateIndex) >= form.templates.size()) return;
    const TextOutTemplate& t = form.templates[static_cast<size_t>(templateIndex)];

    bbLoadRecordSet(call.p[1], ActionRecords, ActionRecordCount, call.vars, call.record);
    bbFilterRecordsByForm(formId, ActionRecords, ActionRecordCount, ExportRecords, ExportRecordCount);
    const std::string path =
        call.p[2].empty() ? codecFromQString(suSessionTempFolder()) + bbTextOutDefaultName(t) : call.p[2];
    reportHooks().runTextOutTemplate(key, ExportRecords, ExportRecordCount, path, call.vars);
}

}  // namespace

ReportHooks& reportHooks() {
    static ReportHooks hooks = makeReportDefaults();
    return hooks;
}

void reportHooksReset() { reportHooks() = makeReportDefaults(); }

std::string bbTextOutDefaultName(const TextOutTemplate& t) {
    return "out." + (t.kind == kTextOutKindDoc ? std::string("odt") : ParGet(t.settings, "ext"));
}

void bbInstallReportActions() {
    bbRegisterAction("print", printAction);
    bbRegisterAction("summary", summaryAction);
    bbRegisterAction("export", [](ActionCall& call) { exchangeAction(call, false); });
    bbRegisterAction("import", [](ActionCall& call) { exchangeAction(call, true); });
    bbRegisterAction("exportto", exportToAction);
}
