// The action dialog's parameter editing: typing into the row editors, the
// description shown as the grey placeholder of empty edits, the "..." pickers, the
// reset button, the element label of field references and the result row's
// variable picker (selectact.h). Every change goes into the working action;
// nothing reaches the caller before OK.
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

#include "actions/catalog.h"
#include "dialogs/fieldpick.h"
#include "dialogs/parampick.h"
#include "dialogs/selectfield.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "selectact.h"
#include "ui/uitext.h"

std::string SelectActForm::editText(QWidget& edit) const {
    if (auto* box = dynamic_cast<TextBox*>(&edit)) return box->Text();
    if (auto* boxM = dynamic_cast<TextBoxM*>(&edit)) return boxM->Text();
    return {};
}

void SelectActForm::setEditText(QWidget& edit, const std::string& text) {
    if (auto* box = dynamic_cast<TextBox*>(&edit))
        box->SetText(text);
    else if (auto* boxM = dynamic_cast<TextBoxM*>(&edit))
        boxM->SetText(text);
}

// Typing stores the edit's whole text as p_i, but only from a shown edit
// and never while the set-up or the display writes into the edits.
void SelectActForm::storeTyped(int row, QWidget& edit, const std::string& text) {
    if (setupGuard_ || edit.isHidden() || row < 0 || row >= kActRows) return;
    work_.p[static_cast<size_t>(row)] = text;
}

void SelectActForm::ParHintClear(QWidget& edit, int row) {
    const ActionDef* def = actionDef();
    if (!def || row < 0 || row >= kActRows) return;
    if (editText(edit) == def->paramDescription[static_cast<size_t>(row)]) setEditText(edit, "");
}

void SelectActForm::ParHintRestore(QWidget& edit, int row) {
    const ActionDef* def = actionDef();
    if (!def || row < 0 || row >= kActRows) return;
    // The description is the edit's placeholder: drawn grey while the edit
    // is empty, never part of its text or of the value.
    const QString hint = uiToWidget(def->paramDescription[static_cast<size_t>(row)]);
    if (auto* box = dynamic_cast<QLineEdit*>(&edit)) box->setPlaceholderText(hint);
    else if (auto* boxM = dynamic_cast<QPlainTextEdit*>(&edit)) boxM->setPlaceholderText(hint);
}

void SelectActForm::parButtClick(int i) {
    ActionDef* def = actionDef();
    if (!def || i < 0 || i >= std::min<int>(def->paramCount, kActRows)) return;
    const auto ui = static_cast<size_t>(i);
    const int16_t kind = def->paramKind[ui];

    std::string context = i > 0 ? work_.p[ui - 1] : std::string();
    if (work_.key == "exportto" && i == 2) {
        const int32_t formIndex = neTextOutFormIndex(work_.p[0]);
        context = std::to_string(formIndex >= 1 ? FormsTable[static_cast<size_t>(formIndex)].id : -1);
    }

    if (kind == kParVarName) {
        // The row's single-line edit is the picker's target. Only a name
        // the picker wrote is taken: a cancelled pick leaves the value (the
        // edit may hold the description shown as a placeholder).
        TextBox& target = ParText[i];
        const bool guard = setupGuard_;
        setupGuard_ = true;
        const std::string before = target.Text();
        paramPickHooks().pickVariable(target, true);
        const std::string after = target.Text();
        setupGuard_ = guard;
        if (after != before) work_.p[ui] = after;
    } else {
        std::string label;
        work_.p[ui] = paramPickHooks().pickParamValue(kind, work_.p[ui], def->paramChoices[ui], context, label);
        if (kind == 122 && i > 0) work_.p[ui - 1] = context;
    }

    // A choice that the next parameter depends on starts that one again.
    if (kind == 105 && i + 1 < kActRows && def->paramKind[ui + 1] == 95) work_.p[ui + 1].clear();
    ShowParValues();
}

void SelectActForm::parButtXClick(int i) {
    if (i < 0 || i >= kActRows) return;
    work_.p[static_cast<size_t>(i)].clear();
    ShowParValues();
}

void SelectActForm::parLab2Click(int i) {
    const ActionDef* def = actionDef();
    if (!def || i < 0 || i >= kActRows) return;
    std::string& value = work_.p[static_cast<size_t>(i)];
    const int32_t elementId = bbFieldRefFieldId(value);
    const int32_t formId = bbFieldRefFormId(value);
    const int32_t chosen = suPickField(formId, elementId, {}, {}, {}, def->paramKind[static_cast<size_t>(i)]);
    const bool cancelled = suSelectFieldFormLoaded() && suSelectFieldForm().CancelButt.Tag == "1";
    if (!cancelled) value = std::to_string(chosen) + " " + std::to_string(formId);
    ShowParValues();
}

void SelectActForm::varButtClick() { paramPickHooks().pickVariable(VarText, false); }
