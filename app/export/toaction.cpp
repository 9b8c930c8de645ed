// The action "exportto" (see toaction.h).
#include "export/toaction.h"

#include "actions/dispatcher.h"
#include "actions/recactions.h"
#include "actions/recordsets.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/editors.h"
#include "dialogs/launchers.h"
#include "dialogs/selectfield.h"
#include "export/run.h"
#include "export/runpage.h"
#include "persist/lookups.h"

// Runs one stored export template over a record set on behalf of a script action. The key is
// resolved to a template in FormsTable, the record set is loaded into the shared ActionRecords,
// and the records of the template's form are filtered into ExportRecords before the run. A key
// that names no template leads to the export wizard instead.
std::vector<RecordRec> ExportRecords;
int32_t ExportRecordCount = 0;

namespace {

// The template group the user picks for the export wizard; -1 when the
// pick was cancelled.
int16_t pickTemplateGroup() {
    const int16_t group = suPickExportTemplateGroup();
    // The group number alone does not show a cancelled pick; the form's Cancel button carries Tag
    // "1" then, so it has to be read after the pick.
    return suSelectFieldForm().CancelButt.Tag == "1" ? int16_t{-1} : group;
}

void exportToAction(ActionCall& call) {
    const std::string& key = call.p[0];
    if (!neTextOutExists(key)) {
        if (bbNumber(key) > 0) bbLogScriptError("Custom Export Template with ID=" + key + " was not found");
        const int16_t group = pickTemplateGroup();
        if (group >= 0) suShowWizard(kExportRunWizard, "", std::to_string(group));
        return;
    }
    // Both start at -1, so a value the parser leaves unset is caught by the checks below before it
    // can index a table.
    int32_t formId = -1, templateIndex = -1;
    neParseTextOutKey(key, formId, templateIndex);
    const int32_t formIndex = frFormIndex(formId);
    if (formIndex < 0 || templateIndex < 0) return;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (static_cast<size_t>(templateIndex) >= form.templates.size()) return;
    TextOutTemplate& t = form.templates[static_cast<size_t>(templateIndex)];

    bbLoadRecordSet(call.p[1], ActionRecords, ActionRecordCount, call.vars, call.record);
    bbFilterRecordsByForm(formId, ActionRecords, ActionRecordCount, ExportRecords, ExportRecordCount);
    // The output path as the system keeps it (UTF-8): the script's text and
    // the template's name are the database's.
    const std::string path = codecToQString(call.p[2].empty() ? toTextOutDefaultName(t) : call.p[2])
                                 .prepend(call.p[2].empty() ? suSessionTempFolder() : QString())
                                 .toStdString();
    // The run gets a local copy, so changes made to that list do not reach ExportRecords.
    std::vector<RecordRec> records = ExportRecords;
    toRunTemplate(path, records, ExportRecordCount, t, call.vars, false);
}

}  // namespace

// Kind 5 gives "out.odt" whatever its settings hold; another kind with "ext" set to csv gives
// "out.csv".
std::string toTextOutDefaultName(const TextOutTemplate& t) {
    return "out." + (t.kind == kTextOutKindDoc ? std::string("odt") : ParGet(t.settings, "ext"));
}

void toInstallExportToAction() { bbRegisterAction("exportto", exportToAction); }
