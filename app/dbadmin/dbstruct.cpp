// The structure report: see dbstruct.h.
#include "dbadmin/dbstruct.h"

#include <QFile>

#include <algorithm>
#include <set>

#include "core/dblog.h"
#include "core/joboutcome.h"
#include "core/safewrite.h"
#include "core/sysnames.h"
#include "core/codec.h"
#include "core/services.h"
#include "designer/elkinds.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/targets.h"
#include "export/expander.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/storewatch.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "ui/urlopen.h"

namespace {

constexpr const char* kReportCrLf = "\r\n";
constexpr int32_t kMainFolder = 3;
// The save dialog's title: the export button's own caption.
constexpr int16_t kReportTitleText = 6561;

// Names go into the page escaped, so that a name holding "<" stays text.
std::string esc(const std::string& name) { return toHtmlEscape(name, 1, true); }

// Writes one folder and calls itself for its subfolders. An id met again still gets its name and
// an empty list: if folder 3 holds 7 and 7 lists 3, the page shows 3, 7, 3 and stops there.
void addFolder(int32_t rootId, std::string& ss, std::set<int32_t>& written) {
    FolderRec folder;
    neLoadFolder(rootId, folder, false, false);
    ss += esc(folder.name) + "<ul>";
    // The id must be noted before going down, or a cycle would come back here without end.
    if (written.insert(rootId).second) {
        // The smaller of the stated count and the ids really held: a count of 5 with 3 ids walks
        // 3. A negative count walks none.
        const int32_t count = std::min<int32_t>(folder.subfolderCount,
                                                static_cast<int32_t>(folder.subfolderIds.size()));
        for (int32_t k = 0; k < count; ++k) {
            ss += "<li>";
            addFolder(folder.subfolderIds[static_cast<size_t>(k)], ss, written);
        }
    }
    ss += "</ul>";
}

// Writes the form's heading and one table row per listed field. The anchor carries the form's id,
// which the links of relational fields in other forms point to. Cells and rows are left unclosed,
// as HTML allows.
void addForm(const FormRec& form, std::string& ss) {
    ss += "<a name='form" + std::to_string(form.id) + "'></a><h2>" + esc(form.name) + "</h2>";
    ss += "<table><tr><td><b>Field</b><td><b>Type</b>";
    for (const ElementRec& element : neFormElements(form)) {
        const std::string typeName = edElementTypeName(element);
        // The type name starts with a category digit, which decides how the row is written and is
        // cut off before the name is shown. An empty name, or one whose first character gives 0,
        // leaves the element out of the report.
        const int category = typeName.empty() ? 0 : static_cast<int>(ccVal(typeName.substr(0, 1)));
        if (category <= 0) continue;
        ss += "<tr><td>" + esc(element.name) + "<td>";
        if (category != 3 && category != 4) {
            ss += esc(typeName.substr(1));
            continue;
        }
        // The property holds a form id, not a place in FormsTable, so it is looked up first.
        const int32_t target = static_cast<int32_t>(ccVal(ParGet(element.props, "rel_rectype")));
        const int32_t index = frFormIndex(target);
        // When the target form is not found the row stays, with the field's name and an empty type
        // cell.
        if (index <= 0 || static_cast<size_t>(index) >= FormsTable.size()) continue;
        const FormRec& source = FormsTable[static_cast<size_t>(index)];
        // Must be spelled like the anchor written at the top of addForm, from the id and not the
        // table index, or the link leads nowhere.
        ss += "<a href='#form" + std::to_string(source.id) + "'>";
        ss += category == 4 ? "Link to '" : "List of '";
        ss += "<b>" + esc(source.name) + "</b>'</a>";
    }
    ss += "</table>";
}

}  // namespace

void StructAddSubFolders(int32_t rootId, std::string& ss) {
    // A new set for each call, so two calls do not cut each other's trees short.
    std::set<int32_t> written;
    addFolder(rootId, ss, written);
}

std::string dpStructReportText() {
    std::string ss = "<html><head><style>";
    ss += kReportCrLf;
    ss += "TD {border:1px solid #AAAAAA;padding: 2 10 2 10;}";
    ss += kReportCrLf;
    ss += "TABLE {border-collapse: collapse;}";
    ss += kReportCrLf;
    ss += "</style></head><body><h1>Forms</h1>";
    // Forms are counted from 1. The table's size is checked as well, so a head count larger than
    // the table does not read past its end.
    for (int32_t i = 1; i <= Head.formCount && static_cast<size_t>(i) < FormsTable.size(); ++i)
        addForm(FormsTable[static_cast<size_t>(i)], ss);
    ss += "<h1>Folders</h1>";
    StructAddSubFolders(kMainFolder, ss);
    ss += "</body></html>";
    return ss;
}

bool StructExportToFile(const QString& path) {
    const std::string text = dpStructReportText() + kReportCrLf;
    std::string failure;
    int error = 0;
    if (suWriteFileWhole(path, text, "StructExportToFile", true, &failure, &error)) return true;
    // A file that did not reach the disk ends the export through the one
    // routine for a job's last message: a full disk named, the file as it was.
    txtDbLog("StructExportToFile failed: " + failure, "error", true);
    JobOutcome outcome;
    outcome.name = jobName(JobName::Export);
    outcome.end = neIsDiskFullError(error) ? JobEnd::DiskFull : JobEnd::Failed;
    outcome.error = suFileFailureReason(path, error);
    outcome.wrote = glPathText(path);
    outcome.kept = JobKept::Nothing;
    jobTellOutcome(outcome);
    return false;
}

void dpExportStructure() {
    const std::string chosen = suSaveFileDialog("*.html", txtGet(kReportTitleText, 0), "stat.html", false);
    // Both answers mean that no name was chosen; nothing is written and no message appears.
    if (chosen == "cancel" || chosen.empty()) return;
    const QString path = QString::fromStdString(chosen);  // the system's (UTF-8)
    if (StructExportToFile(path)) uiOpenUrl(path);
}

void dpInstallStructReport() {
    // The result is dropped here, since StructExportToFile tells a failure to the user itself.
    dialogTargets().structExportToFile = [](const QString& path) { StructExportToFile(path); };
}
