// The defaults of the text-formula editor's and the picker's hooks
// (tfhooks.h).
#include "designer/tfhooks.h"

#include "core/dblog.h"
#include "core/mailhooks.h"

CodeEditorResults CodeEditorPublic;

namespace {

TfHooks makeDefaults() {
    TfHooks h;
    h.htmlPageVarNames = []() -> std::optional<VarNameLists> { return std::nullopt; };
    h.pickPreset = [](int16_t kind, const std::string& value) {
        txtDebugLog("No preset chooser for parameter kind " + std::to_string(kind) + "; value kept", "picker");
        return value;
    };
    // The mail library's folder picker, every folder listed.
    h.pickMailFolder = [](const std::string& value) { return mailHooks().pickFolder(value, ""); };
    h.mathEditorBuilt = [] { return false; };
    h.formatEditorBuilt = [] { return false; };
    return h;
}

}  // namespace

TfHooks& tfHooks() {
    static TfHooks hooks = makeDefaults();
    return hooks;
}

void tfHooksReset() { tfHooks() = makeDefaults(); }
