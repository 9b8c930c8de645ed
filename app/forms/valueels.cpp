// Value elements (see valueels.h).
#include "forms/valueels.h"

#include <QLineEdit>
#include <QTextCursor>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/codec.h"
#include "core/storedtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/spellcheck.h"
#include "core/varframe.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/textentry.h"
#include "forms/values.h"
#include "persist/recvalues.h"
#include "records/recevents.h"
#include "records/formlookups.h"
#include "records/services.h"
#include "records/typedvalues.h"

SpellCheckBusyFlags SpellCheckBusy;

namespace {

// The element of kind shown by item controlIndex on the host's form.
const ElementRec* veElement(HostForm& host, int16_t kind, int controlIndex) {
    int16_t elementIndex = -1;
    return elFindElement(host.FormFormI, kind, controlIndex, elementIndex);
}

// The accepted spelling replacements applied to text.
std::string veApplyFixes(const std::string& text, const std::vector<SpellFix>& fixes) {
    std::string out;
    size_t from = 0;
    for (const SpellFix& f : fixes) {
        out.append(text, from, static_cast<size_t>(f.start) - from);
        out += f.replacement;
        from = static_cast<size_t>(f.start + f.length);
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Stores a clicked value with propagation and runs the change handling. A
// refused store (no right to change the record) shows the stored value
// again, so that the control never shows what the record does not hold.
void veStoreClicked(HostForm& host, RecordRec& record, int32_t elementId, const std::string& value) {
    if (adSetData(record, elementId, value, 0, 0) == 0) {
        frShowValues(host, record, host.FormFormI, elementId);
        return;
    }
    adOnFieldChanged(&host, record, elementId, 0);
}

// Steps 4 and 5 of leaving a typed element: propagate, clear Tag, run the
// change handling.
// The value a multi-line field held when its edit began (stored bytes).
constexpr const char* kMultiEntryProperty = "kzmEntryValue";

void veCommitTyped(HostForm& host, RecordRec& record, Control& control, int32_t elementId) {
    if (const auto& changed = recValueHooks().fieldChanged) changed(record, elementId, 0);
    control.Tag.clear();
    adOnFieldChanged(&host, record, elementId, 0);
}

// A typed text with letters the database's code page cannot hold is
// refused at the commit: the field keeps what it held before those letters
// came, the control keeps the whole typed text (its edit goes on, so that
// the user corrects it) and the message names the letters. True when it
// was refused.
bool veRefuseUnfit(const QString& typed) {
    if (codecUnfit(typed).isEmpty()) return false;
    elTellUnfitTyped(typed);
    return true;
}

// The text the last spell check of a box left (its accepted replacements
// made): leaving the box with that text checks it no second time.
std::string& veLastCheckedText() {
    static std::string text;
    return text;
}

}  // namespace

bool elSpellCheckTextBox(TextBoxM& box) {
    const std::string text = box.Text();
    const std::vector<SpellFix> fixes = suCheckSpelling(text);
    // Written as the user's edit: the change handler stores it.
    if (!fixes.empty()) box.SetText(veApplyFixes(text, fixes));
    veLastCheckedText() = box.Text();
    return !fixes.empty();
}

bool elSpellCheckLineBox(TextBox& box) {
    const std::string text = box.Text();
    const std::vector<SpellFix> fixes = suCheckSpelling(text);
    if (!fixes.empty()) box.SetText(veApplyFixes(text, fixes));
    return !fixes.empty();
}

bool elSpellCheckRichText(RichTextBox& box) {
    const std::vector<SpellFix> fixes = suCheckSpelling(box.Text());
    // Replaced from the end, so that the earlier positions stay valid;
    // each replacement keeps the formatting of the word it replaces.
    for (auto f = fixes.rbegin(); f != fixes.rend(); ++f) {
        box.SetSelStart(f->start);
        box.SetSelLength(f->length);
        QTextCursor cursor = box.textCursor();
        cursor.insertText(codecToQString(f->replacement));
    }
    veLastCheckedText() = box.Text();
    return !fixes.empty();
}

std::string elRichTextValue(const std::string& plain, const std::string& rtf) {
    return plain + '\x08' + rtf;
}

void elMultiTextChange(HostForm& host, RecordRec& record, int controlIndex) {
    if (elControlsBeingSet()) return;
    TextBoxM* box = host.SomeTextM.find(controlIndex);
    const ElementRec* e = veElement(host, kElMultiText, controlIndex);
    if (!box || !e) return;
    // The first change of an edit keeps what the field held, for Escape.
    if (box->Tag != "1") box->setProperty(kMultiEntryProperty, QByteArray::fromStdString(adGetData(record, e->id)));
    box->Tag = "1";
    // A text the field cannot hold is not stored; the commit refuses it.
    if (!codecUnfit(box->toPlainText()).isEmpty()) return;
    adSetData(record, e->id, box->Text(), -1, 0);
}

bool elMultiTextEscape(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (NoDatabaseOpen || elControlsBeingSet() || formIndex < 0) return false;
    TextBoxM* box = host.SomeTextM.find(controlIndex);
    if (!box || box->Tag != "1") return false;
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(formIndex, kElMultiText, controlIndex, elementIndex);
    if (!e) return false;
    // The field gets back what it held when the edit began, and the box
    // shows it; nothing of the edit is left to commit.
    const QVariant entry = box->property(kMultiEntryProperty);
    if (entry.isValid()) adSetData(record, e->id, entry.toByteArray().toStdString(), -1, 0);
    box->Tag.clear();
    {
        ElEventsMute mute;
        box->SetText(adGetData(record, e->id));
    }
    elEndEditWhenAsStored(record);
    frShowRecAccess(record, host);
    return true;
}

void elMultiTextLostFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (record.id == -1) return;
    TextBoxM* box = host.SomeTextM.find(controlIndex);
    if (!box || box->Tag != "1" || elControlsBeingSet() || SpellCheckBusy.multiLine) return;
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(formIndex, kElMultiText, controlIndex, elementIndex);
    if (!e) return;
    const int32_t id = e->id;
    if (ParGetNum(e->props, "tspellcheck") == 1 && box->Text() != veLastCheckedText()) {
        SpellCheckBusy.multiLine = true;
        elSpellCheckTextBox(*box);
        SpellCheckBusy.multiLine = false;
    }
    QTextCursor caret = box->textCursor();
    caret.clearSelection();
    box->setTextCursor(caret);
    if (veRefuseUnfit(box->toPlainText())) return;
    veCommitTyped(host, record, *box, id);
}

void elRTFChange(HostForm& host, RecordRec& record, int controlIndex) {
    if (elControlsBeingSet()) return;
    RichTextBox* box = host.SomeRTF.find(controlIndex);
    const ElementRec* e = veElement(host, kElRichText, controlIndex);
    if (!box || !e) return;
    box->Tag = "1";
    if (!codecUnfit(box->toPlainText()).isEmpty()) return;
    adSetData(record, e->id, elRichTextValue(box->Text(), box->TextRTF()), -1, 0);
}

void elRTFLostFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (record.id == -1) return;
    RichTextBox* box = host.SomeRTF.find(controlIndex);
    if (!box || box->Tag != "1" || elControlsBeingSet() || SpellCheckBusy.richText) return;
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(formIndex, kElRichText, controlIndex, elementIndex);
    if (!e) return;
    const int32_t id = e->id;
    if (ParGetNum(e->props, "tspellcheck") == 1 && box->Text() != veLastCheckedText()) {
        SpellCheckBusy.richText = true;
        elSpellCheckRichText(*box);
        SpellCheckBusy.richText = false;
    }
    box->SetSelLength(0);
    if (veRefuseUnfit(box->toPlainText())) return;
    veCommitTyped(host, record, *box, id);
}

void elComboClick(HostForm& host, RecordRec& record, int controlIndex) {
    if (elControlsBeingSet()) return;
    ComboBox* combo = host.SomeCombo.find(controlIndex);
    const ElementRec* e = veElement(host, kElCombo, controlIndex);
    if (!combo || !e) return;
    const int32_t id = e->id;
    const int item = combo->ListIndex();
    if (item >= 0 && combo->ItemData(item) == kComboCommandItem) {
        formHooks().comboEditItems(host.FormFormI, id, record, host);
        return;
    }
    veStoreClicked(host, record, id, combo->List(item));
}

namespace {

// The field's value shown in the combo again, the edit text included (a
// typed text stays in the edit while the selected item does not change).
void veShowComboValue(HostForm& host, RecordRec& record, int32_t formIndex, int32_t elementId, ComboBox& combo) {
    frShowValues(host, record, formIndex, elementId);
    const int item = combo.ListIndex();
    if (item >= 0 && combo.Text() != combo.List(item)) {
        ElEventsMute mute;
        combo.SetText(combo.List(item));
        if (QLineEdit* edit = combo.lineEdit()) edit->setCursorPosition(0);
    }
}

}  // namespace

void elComboCommit(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (record.id == -1 || elControlsBeingSet()) return;
    ComboBox* combo = host.SomeCombo.find(controlIndex);
    int16_t elementIndex = -1;
    const ElementRec* found = elFindElement(formIndex, kElCombo, controlIndex, elementIndex);
    if (!combo || !found || !combo->isEditable()) return;
    // Only a text the user typed since the value was shown is read: a combo
    // left after the record it showed was replaced (another folder shown,
    // records imported) still holds the old record's text, which must not
    // be written into the new one.
    if (!combo->lineEdit() || !combo->lineEdit()->isModified()) return;
    const ElementRec e = *found;
    const std::string typed = combo->Text();
    const std::string held = adGetData(record, e.id);
    if (typed == held) return;
    // Letters the database lacks: refused, the typed text kept in the box.
    if (veRefuseUnfit(combo->currentText())) return;
    // The combo's own list for this record (the control may also hold a
    // value shown once that its list lacks).
    std::vector<std::string> items;
    int32_t count = 0;
    frComboItems(formIndex, elementIndex, record, items, count);
    items.resize(static_cast<size_t>(std::max(count, 0)));
    const std::optional<std::string> value = adComboValue(e, items, typed);
    if (value && *value == held) {
        veShowComboValue(host, record, formIndex, e.id, *combo);  // the held value in its list spelling
        return;
    }
    if (!value) {
        // Not in a list that takes nothing else: the field keeps its value,
        // the combo shows it again and the user learns why.
        veShowComboValue(host, record, formIndex, e.id, *combo);
        suMsgBox(glMsgArgs(txtGet(kComboValueRefusedText, 0), {e.name, txtTrimBlanks(typed)}), vbExclamation);
        return;
    }
    const bool stored = adSetData(record, e.id, *value, 0, 0) != 0;
    veShowComboValue(host, record, formIndex, e.id, *combo);
    if (stored) adOnFieldChanged(&host, record, e.id, 0);
}

void elFlagClick(HostForm& host, RecordRec& record, int controlIndex) {
    if (elControlsBeingSet()) return;
    CheckBox* flag = host.SomeFlag.find(controlIndex);
    const ElementRec* e = veElement(host, kElFlag, controlIndex);
    if (!flag || !e) return;
    veStoreClicked(host, record, e->id, flag->Value() != 0 ? "1" : "");
}

void elListChange(HostForm& host, RecordRec& record, int controlIndex) {
    if (elControlsBeingSet()) return;
    ListBox* list = host.SomeP.find(controlIndex);
    const ElementRec* e = veElement(host, kElList, controlIndex);
    if (!list || !e) return;
    std::string value;
    bool first = true;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (!list->item(i)->isSelected()) continue;
        if (!first) value += "\r\n";
        value += list->List(i);
        first = false;
    }
    veStoreClicked(host, record, e->id, value);
}

void elButtonClick(HostForm& host, RecordRec& record, int controlIndex) {
    const ElementRec* e = veElement(host, kElButton, controlIndex);
    if (!e) return;
    const std::string action = ParGet(e->props, "action");
    RecordActionsService* actions = recordActionsService();
    if (!actions) return;
    VarFrame vars;
    actions->runActionLine(action, record, &host, vars, 0);
}
