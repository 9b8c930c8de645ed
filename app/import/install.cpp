// Registration of the import/export window.
#include "import/install.h"

#include "core/vbnum.h"
#include "dialogs/parampick.h"
#include "dialogs/oldimporthook.h"
#include "import/imform.h"
#include "import/oldimport.h"
#include "import/presets.h"
#include "ui/modal.h"
#include "views/cmdhooks.h"

namespace {

constexpr int16_t kImportPresetKind = 106;
constexpr int16_t kExportPresetKind = 107;

}  // namespace

// Puts callbacks into shared hook objects; each call looks up the form through ieImportForm(), so
// no reference to it is kept here.
void ieInstallImportWindow() {
    oldImportHook() = [] { ieImportOldFile(); };
    CommandHooks& h = commandHooks();
    h.externalInit = [](bool isImport, const std::string& source, int32_t number) {
        ImForm& form = ieImportForm();
        form.IsImport = isImport;
        form.Init(source, number);
    };
    h.externalShow = [] { uiShowModal(ieImportForm()); };
    h.externalRun = [] { ieImportForm().ImEx(); };
    h.externalClose = [] {
        if (ieImportFormLoaded()) ieImportForm().CloseExtDB();
    };
    h.externalCount = [](bool isImport) {
        // Without a loaded form nothing was imported or exported, so the count is 0 and the form
        // is not asked for.
        if (!ieImportFormLoaded()) return int32_t{0};
        return isImport ? ieImportForm().ImportedN : ieImportForm().ExportedN;
    };
    ParamPickHooks& pick = paramPickHooks();
    // The picker installed before is captured by value and still answers the other kinds; without
    // it their choice would be lost.
    auto previous = pick.pickParamValue;
    pick.pickParamValue = [previous](int16_t kind, const std::string& value, const std::string& choices,
                                     std::string& context, std::string& label) -> std::string {
        // Kind 106 makes the first argument true, kind 107 false. The current value goes in as a
        // number and the chosen one comes back as decimal text.
        if (kind == kImportPresetKind || kind == kExportPresetKind)
            return std::to_string(iePresetChoose(kind == kImportPresetKind, vbCLng(ccVal(value))));
        return previous ? previous(kind, value, choices, context, label) : value;
    };
}
