// The sort-key dialog: Init fills four rows from a sort text, OK closes
// the chosen keys up in row order, Cancel and the close box answer the
// given text.
#include "queries/sortform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <memory>

#include "core/textable.h"
#include "dialogs/help.h"
#include "dialogs/targets.h"
#include "ui/modal.h"
#include "ui/picklists.h"

// Lets the user pick sort fields and directions and hands the result back as a sort text.
// qrEditSortKeys builds a fresh form, fills it through Init, shows it modally and then reads
// OutSortSS and the cancel flag from it. Init sets both to the cancelled state, and only
// SortButtClick changes them, so Cancel and the close box need do no more than hide the window.
SortForm::SortForm() {
    setObjectName("SortForm");
    setWindowTitle(QString::fromStdString(txtGet(1310, 0)));
    auto* grid = new QGridLayout(this);
    for (size_t r = 0; r < 4; ++r) {
        SortFieldLab[r] = new Label(this);
        SortFieldLab[r]->SetCaption(txtGet(1311, static_cast<int16_t>(r == 0 ? 0 : 1)));
        SortFieldCombo[r] = new ComboBox(this);
        SortFieldCombo[r]->setMinimumWidth(220);
        SortOrderCheck[r] = new CheckBox(this);
        SortOrderCheck[r]->SetCaption(txtGet(6510, 0));
        grid->addWidget(SortFieldLab[r], static_cast<int>(r), 0);
        grid->addWidget(SortFieldCombo[r], static_cast<int>(r), 1);
        grid->addWidget(SortOrderCheck[r], static_cast<int>(r), 2);
    }
    SortButt.SetCaption(txtGet(1310, 1));
    CancelButt.SetCaption(txtGet(4, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    PresetsButt.SetCaption(txtGet(1314, 0));
    PresetsButt.hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&SortButt);
    buttons->addWidget(&CancelButt);
    buttons->addWidget(&HelpButt);
    grid->addLayout(buttons, 4, 0, 1, 3);
    SortButt.setDefault(true);
    connect(&SortButt, &CommandButton::Click, this, [this] { SortButtClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelButtClick(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("sorting.htm"); });
}

void SortForm::Init(const std::string& sortText, int32_t formId) {
    OutSortSS = sortText;
    spec_ = neSortSpecFromText(sortText);
    if (formId != -1) spec_.formId = formId;
    const int16_t shown = std::min<int16_t>(spec_.keyCount, 4);
    for (int16_t r = 0; r < 4; ++r) {
        const size_t i = static_cast<size_t>(r);
        // A row beyond the given keys asks for field 0, which stands for no field.
        const int32_t select = r < shown ? spec_.fieldIds[i] : 0;
        SortFieldCombo[i]->Clear();
        glFillFieldList(*SortFieldCombo[i], spec_.formId, true, false, select, false, NoSystemFields);
        // A field that is not in the filled list must not leave some other entry selected, so the
        // row is blanked. OK then skips that row, and its key is gone from the answer.
        if (r >= shown || SortFieldCombo[i]->ListIndex() < 0 ||
            SortFieldCombo[i]->ItemData(SortFieldCombo[i]->ListIndex()) != select)
            SortFieldCombo[i]->SetListIndex(-1);
        SortOrderCheck[i]->SetValue(r < shown && spec_.descending[i] == -1 ? 1 : 0);
    }
    // Only rows after the first get an empty entry, so the first key cannot be cleared by choice.
    // The entry carries 0, which SortButtClick skips, and keep restores the selection, -1
    // included, after it is added.
    for (size_t r = 1; r < 4; ++r) {
        const int keep = SortFieldCombo[r]->ListIndex();
        SortFieldCombo[r]->AddItem("");
        SortFieldCombo[r]->SetItemData(SortFieldCombo[r]->ListCount() - 1, 0);
        SortFieldCombo[r]->SetListIndex(keep);
    }
    CancelButt.Tag = "1";
}

void SortForm::SortButtClick() {
    SortSpec out;
    out.formId = spec_.formId;
    for (size_t r = 0; r < 4; ++r) {
        const ComboBox& combo = *SortFieldCombo[r];
        if (combo.ListIndex() < 0) continue;
        const int32_t field = combo.ItemData(combo.ListIndex());
        if (field == 0) continue;
        // k counts the keys taken and not the rows, which closes gaps: with the second row empty,
        // the third row becomes key 1. The same field chosen twice is taken twice here.
        const size_t k = static_cast<size_t>(out.keyCount);
        out.fieldIds[k] = field;
        out.descending[k] = SortOrderCheck[r]->Value() == 1 ? -1 : 0;
        ++out.keyCount;
    }
    // The dialog shows four keys; a fifth and sixth key of the given text
    // are kept after them.
    for (int16_t k = 4; k < spec_.keyCount && out.keyCount < kSortKeySlots; ++k) {
        // They go to the next free place and not to their old one: with three rows filled, keys 4
        // and 5 of the given text move to 3 and 4.
        out.fieldIds[static_cast<size_t>(out.keyCount)] = spec_.fieldIds[static_cast<size_t>(k)];
        out.descending[static_cast<size_t>(out.keyCount)] = spec_.descending[static_cast<size_t>(k)];
        ++out.keyCount;
    }
    OutSortSS = neSortSpecToText(out);
    // Text and flag are both set before the window is hidden, as the caller reads them afterwards.
    CancelButt.Tag = "0";
    hide();
}

void SortForm::CancelButtClick() { hide(); }

void SortForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the dialog itself; hiding it ends the same way as
    // Cancel.
    event->ignore();
    hide();
}

namespace {
std::unique_ptr<SortForm>& sortFormSlot() {
    static std::unique_ptr<SortForm> form;
    return form;
}
}  // namespace

EditorAnswer qrEditSortKeys(const SortKeysRequest& request) {
    auto& slot = sortFormSlot();
    slot = std::make_unique<SortForm>();
    SortForm& form = *slot;
    // Must be set before Init, which passes it on when it fills the field lists.
    form.NoSystemFields = request.noSystemFields;
    form.Init(request.sortText, request.formId);
    uiShowModal(form);
    EditorAnswer answer;
    // The answer is copied out first, because the reset below destroys the form.
    answer.value = form.OutSortSS;
    answer.cancelled = form.CancelButt.Tag == "1";
    slot.reset();
    return answer;
}

void qrUnloadSortForm() { sortFormSlot().reset(); }
