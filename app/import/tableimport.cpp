// Importing a whole table of another kind from a source database (see
// tableimport.h).
#include "import/tableimport.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/textable.h"
#include "import/carried.h"
#include "import/source.h"
#include "import/storemove.h"
#include "persist/dbopen.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "persist/textstore.h"
#include "sheets/mainsurface.h"
#include "views/viewstate.h"

namespace {

constexpr int16_t kTableQuestions = 1827;  // 0 tool bar, 2 variables, 3 user functions

// What is copied from the source, one field per kind.
struct CopiedTables {
    std::string vars;
    HeadTable<UserFunctionRec, int16_t> functions;
    ToolbarRec toolbar;
};

// One kind: its question (line of 1827 and buttons), the log line, the copy
// made with the source open, and the work with the open database again.
struct TableKind {
    int16_t questionLine;
    int questionStyle;
    const char* logLine;  // nullptr: none
    std::function<void(CopiedTables&)> copy;
    std::function<void(const CopiedTables&)> apply;
};

void importTable(const TableKind& kind, const std::string& sourcePath, bool silent) {
    if (!silent && suMsgBox(txtGet(kTableQuestions, kind.questionLine), kind.questionStyle) != vbYes) return;
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return;
    if (kind.logLine) txtDbLog(kind.logLine, "debug", true);
    CopiedTables copied;
    kind.copy(copied);
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // The copied texts in this database's letters, or nothing taken.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), copied.vars, copied.functions.items, copied.toolbar.buttons)) {
        ieClearCarried();
        return;
    }
    kind.apply(copied);
}

const TableKind kVariables{
    2, vbYesNo | vbQuestion, nullptr, [](CopiedTables& c) { c.vars = Head.vars; },
    [](const CopiedTables& c) {
        Head.vars = c.vars;
        neInitGlobalVars();
    }};

const TableKind kUserFunctions{
    3, vbYesNo | vbQuestion, nullptr, [](CopiedTables& c) { c.functions = UserFunctionList; },
    [](const CopiedTables& c) { UserFunctionList = c.functions; }};

const TableKind kToolbar{
    0, vbYesNoCancel | vbQuestion, "Importing ToolBar",
    [](CopiedTables& c) {
        c.toolbar = Head.toolbar;
        const int n = std::clamp<int>(c.toolbar.count, 0, kToolbarSlots);
        c.toolbar.count = static_cast<int16_t>(n);
        // The icons come along; the switch back stores those this
        // database lacks.
        for (int i = 0; i < n; ++i) ieCarryIcon(c.toolbar.buttons[static_cast<size_t>(i)].icon);
    },
    [](const CopiedTables& c) {
        Head.toolbar = c.toolbar;
        ImportIdMaps.ToolbarImported = true;
        UserToolbars[kUserToolbarMain] = c.toolbar;
        if (const auto& draw = mainSurface().mwDrawUserToolbar) draw(0);
    }};

}  // namespace

void ieImportVariables(const std::string& sourcePath, bool silent) { importTable(kVariables, sourcePath, silent); }

void ieImportAllUserFunctions(const std::string& sourcePath, bool silent) {
    importTable(kUserFunctions, sourcePath, silent);
}

void ieImportToolbar(const std::string& sourcePath, bool silent) { importTable(kToolbar, sourcePath, silent); }
