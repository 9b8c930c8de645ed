// The parameter pick hooks and their list-dialog and input-box defaults
// (parampick.h).
#include "parampick.h"

#include <QLineEdit>

#include "actions/currentaction.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/fieldpick.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "records/paramtexts.h"
#include "ui/uitext.h"

namespace {

// Whether the last list dialog was cancelled (or had nothing to offer).
bool listCancelled() {
    if (!suSelectFieldFormLoaded()) return false;
    const std::string& tag = suSelectFieldForm().CancelButt.Tag;
    return tag == "1" || tag == "2";
}

// A chosen id as the stored decimal text; value when the list was cancelled.
std::string idAnswer(int32_t id, const std::string& value) {
    return listCancelled() ? value : std::to_string(id);
}

ParamPickHooks makeDefaults() {
    ParamPickHooks h;
    h.pickParamValue = suDefaultPickParamValue;
    h.pickVariable = suDefaultPickVariable;
    return h;
}

}  // namespace

ParamPickHooks& paramPickHooks() {
    static ParamPickHooks hooks = makeDefaults();
    return hooks;
}

void paramPickHooksReset() { paramPickHooks() = makeDefaults(); }

std::string suDefaultPickParamValue(int16_t kind, const std::string& value,
                                    const std::string& choices, std::string& /*context*/,
                                    std::string& label) {
    const int32_t id = ccValLng(value);
    if (tfIsFieldKind(kind)) {
        const int32_t formId = suPickForm(bbFieldRefFormId(value), {}, label);
        if (listCancelled() || formId <= 0) return value;
        const int32_t fieldId = suPickField(formId, bbFieldRefFieldId(value), {}, label, {}, kind);
        if (listCancelled()) return value;
        return std::to_string(fieldId) + " " + std::to_string(formId);
    }
    switch (kind) {
    case 103: return idAnswer(suPickForm(id, {}, label), value);
    case 104: return idAnswer(suPickQuery(id, {}, label, -1, false), value);
    case 105: {
        const std::string key = suPickExportTemplate(value, {}, label, false);
        return listCancelled() ? value : key;
    }
    case 140: return idAnswer(suPickReport(id, {}, label), value);
    case 200: {
        const std::string item = suPickStarListItem(choices, value, {}, label);
        return listCancelled() ? value : item;
    }
    default: return suInputBox(txtGet(499, 0), value);
    }
}

void suDefaultPickVariable(QLineEdit& target, bool /*systemVars*/) {
    const std::string current = uiFromWidget(target.text());
    const std::string name = suInputBox(txtGet(2150, 1), current);
    if (LastDialogCancel == "1") return;
    target.setText(uiToWidget(name));
}
