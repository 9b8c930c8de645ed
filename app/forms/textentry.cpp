// Text element entry (see textentry.h).
#include "forms/textentry.h"

#include <QClipboard>
#include <QLineEdit>
#include <QGuiApplication>
#include <QByteArray>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/codec.h"
#include "core/storedtext.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/varframe.h"
#include "dialogs/datepick.h"
#include "dialogs/dlgutil.h"
#include "dialogs/sheetcols.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/rights.h"
#include "forms/showrecord.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/records.h"
#include "persist/dbclose.h"
#include "persist/mathvalue.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/services.h"
#include "records/typedvalues.h"
#include "ui/events.h"

int LastTextKey = 0;

namespace {

// The status-line message of a date element that may be edited.
constexpr int kDateStatusMessage = 2;
// The prompt of the input box that edits a text element (an action asked).
constexpr int kTextPromptText = 512;
// The box properties of an edit in progress: the field's stored text when
// the edit began, and the message of the text the box holds when the field
// refuses it (empty or absent when it takes it).
constexpr const char* kEntryValueProperty = "kzmEntryValue";
constexpr const char* kRefusedProperty = "kzmRefusedText";

// Stores a typed value without propagating it.
void teStoreTyped(RecordRec& record, int32_t fieldId, const std::string& value) {
    adSetData(record, fieldId, value, -1, 0);
}

bool teIsPlaceholder(char32_t m) { return m == U'?' || m == U'#' || m == U'X'; }

// The letters of a stored text (a mask or a box's text), one entry each,
// so that the mask steps count letters whatever their bytes.
std::u32string teLetters(std::string_view stored) { return codecToQString(stored).toStdU32String(); }

// Whether key (LastTextKey) is the key press that typed letter: a host
// reports the first byte of the letter's stored form, or its Unicode code.
bool teTypedBy(int key, char32_t letter) {
    if (key == static_cast<int>(letter)) return true;
    const std::string bytes = codecFromQString(QString::fromUcs4(&letter, 1));
    return !bytes.empty() && key == static_cast<unsigned char>(bytes[0]);
}

// The box's caret as a count of letters, and back (the box counts UTF-16
// units: a letter beyond the basic plane is two of them).
size_t teLetterCaret(const QString& shown, int units) {
    return static_cast<size_t>(QStringView(shown).left(std::clamp<qsizetype>(units, 0, shown.size())).toUcs4().size());
}
int teUnitCaret(const std::u32string& letters, size_t caret) {
    return static_cast<int>(QString::fromStdU32String(letters.substr(0, caret)).size());
}

// The typing-mask steps of a plain text element with a mask, on the box's
// text and caret, letter by letter; the text is stored when it then fits
// the mask, else "".
void teMaskSteps(TextBox& box, const ElementRec& e, int16_t elementIndex, int32_t formIndex,
                 const std::string& maskText, RecordRec& record) {
    const std::u32string mask = teLetters(maskText);
    const QString shown = box.text();
    std::u32string text = shown.toStdU32String();
    const size_t oldLength = text.size();
    size_t caret = teLetterCaret(shown, std::max(0, box.SelStart()));
    int selLength = box.SelLength();
    // 1. The literals that follow the text in the mask, up to the next
    //    placeholder.
    std::u32string run;
    for (size_t p = text.size(); p < mask.size() && !teIsPlaceholder(mask[p]); ++p) run += mask[p];
    // 2. Typed at the end: the literals are appended (a Backspace leaves the
    //    caret before them).
    if (!run.empty() && caret == oldLength) {
        text += run;
        caret = LastTextKey == kKeyBackspace ? oldLength : text.size();
        selLength = 0;
    }
    // 3. The letter just typed at the end must fit its mask position (the
    //    literals of step 2 come first, so a wrong letter before a literal
    //    run stays and the check of step 5 fails).
    if (!text.empty() && caret == text.size() && selLength == 0 &&
        teTypedBy(LastTextKey, text.back())) {
        const size_t at = text.size() - 1;
        const bool fits = at < mask.size() && elMaskCharFits(mask[at], text.back());
        if (!fits) {
            text.pop_back();
            caret = text.size();
            formHooks().beep();
        }
    }
    // 4. The caret skips literals already present.
    if (LastTextKey != kKeyBackspace)
        while (caret < text.size() && caret < mask.size() && mask[caret] == text[caret]) ++caret;
    if (text != shown.toStdU32String()) {
        ElEventsMute mute;
        box.SetText(codecFromQString(QString::fromStdU32String(text)));
    }
    box.SetSelStart(teUnitCaret(text, caret));
    // 5. Stored only when the whole text fits.
    teStoreTyped(record, e.id, elTextMaskCheck(box, formIndex, elementIndex) ? box.Text() : std::string());
}

// A text the field refuses: the field gets back the text it held when the
// edit began (nothing typed is stored), the box shows the text red and
// remembers the refusal's message for the commit, which tells the user.
// The message is kept as Unicode text: one that names letters the
// database's code page lacks must show them. The record is opened for
// changing all the same (typing began an edit), so that its header reads
// "Editing" until it is saved or left, not only while the box is red.
void teRefuseTypedText(TextBox& box, RecordRec& record, const ElementRec& e, const QString& message) {
    const QVariant entry = box.property(kEntryValueProperty);
    teStoreTyped(record, e.id, entry.isValid() ? entry.toByteArray().toStdString() : adGetData(record, e.id));
    if (!neIsRecordEditedHere(record.id)) recValueHooks().beginRecordChange(std::to_string(record.id));
    box.SetForeColor(kInvalidTextColour);
    box.setProperty(kRefusedProperty, message);
}

void teRefuseTyped(TextBox& box, RecordRec& record, const ElementRec& e, const std::string& message) {
    teRefuseTypedText(box, record, e, codecToQString(message));
}

// A text the field takes: the refusal is forgotten and the box is shown in
// the element's colour.
void teAcceptTyped(TextBox& box, const ElementRec& e) {
    box.setProperty(kRefusedProperty, QString());
    box.SetForeColor(e.foreColour);
}

// Whether the box holds a text its field refused (and the message then).
QString teRefusal(const TextBox& box) { return box.property(kRefusedProperty).toString(); }

// Whether the box holds a typed text refused for letters the database
// lacks (kept in the box until the user corrects it).
bool teHoldsUnfitText(const TextBox& box) {
    return box.Tag == "1" && !teRefusal(box).isEmpty() && !codecUnfit(box.text()).isEmpty();
}

// Puts the editable form of the field's value into the box (a compiled
// formula value leaves the box as it is; a date box already showing the
// value keeps its text) and selects the whole text.
void teShowEditable(TextBox& box, RecordRec& record, const ElementRec& e) {
    if (!neIsMathValue(adGetData(record, e.id))) {
        ElEventsMute mute;
        const std::string value = adGetFieldValue(record, e.id, 0, -1, {});
        if (ParGetNum(e.props, "ttype") != kTextDate || box.Text() != value) box.SetText(adEditableValue(e, value));
    }
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.text().size()));
}

// The text box of controlIndex while its record may be edited; a box
// showing a record that may not is locked, and nullptr comes back then as
// when the box is missing.
TextBox* teBoxForEditing(HostForm& host, RecordRec& record, int controlIndex) {
    TextBox* box = host.SomeText.find(controlIndex);
    if (!box) return nullptr;
    if (adCanEditRecord(record, -1) != -1) {
        box->SetLocked(true);
        return nullptr;
    }
    return box;
}

}  // namespace

bool elControlsBeingSet() { return ElEventsMuted != 0 || ControlEventsMuted != 0; }

const ElementRec* elFindElement(int32_t formIndex, int16_t kind, int controlIndex, int16_t& elementIndex) {
    elementIndex = -1;
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size() || controlIndex < 0) return nullptr;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const int16_t i = frElByCtl(formIndex, kind, controlIndex);
    // frElByCtl answers 0 when nothing matches: the element must really be
    // that item of that kind.
    if (i < 0 || static_cast<size_t>(i) >= form.elements.size()) return nullptr;
    if (form.elements[static_cast<size_t>(i)].kind != kind || frCtlIndex(formIndex, kind, i) != controlIndex)
        return nullptr;
    elementIndex = i;
    return &form.elements[static_cast<size_t>(i)];
}

bool elMaskCharFits(char32_t maskChar, char32_t c) {
    const bool digit = c >= U'0' && c <= U'9';
    switch (maskChar) {
    case U'?': return true;
    case U'#': return digit;
    case U'X': return !digit;
    default: return c == maskChar;
    }
}

bool elTextFitsMask(std::string_view text, std::string_view mask) {
    // One letter of the text to each letter of the mask, whatever their
    // bytes (a letter of UTF-8 is one to four).
    const std::u32string letters = teLetters(text), places = teLetters(mask);
    if (letters.size() != places.size()) return false;
    for (size_t i = 0; i < places.size(); ++i)
        if (!elMaskCharFits(places[i], letters[i])) return false;
    return true;
}

bool elTextMaskCheck(TextBox& box, int32_t formIndex, int16_t elementIndex) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return false;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size()) return false;
    const ElementRec& e = form.elements[static_cast<size_t>(elementIndex)];
    if (e.kind != kElText || ParGetNum(e.props, "ttype") != kTextPlain) return false;
    const std::string mask = txtTrimBlanks(ParGet(e.props, "tformat"));
    if (mask.empty()) return false;
    const bool fits = elTextFitsMask(box.Text(), mask);
    box.SetForeColor(fits ? e.foreColour : kInvalidTextColour);
    return fits;
}

void elTextChange(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    (void)formIndex;  // the host's own form decides
    const int32_t fi = host.FormFormI;
    if (fi < 0 || elControlsBeingSet()) return;
    TextBox* box = teBoxForEditing(host, record, controlIndex);
    if (!box) return;
    int16_t elementIndex = -1;
    const ElementRec* found = elFindElement(fi, kElText, controlIndex, elementIndex);
    if (!found || box->Locked()) return;
    const ElementRec e = *found;
    // Storing the typed value may wait for the server (the record's lock):
    // a connection lost meanwhile reopens the database here and the form's
    // boxes go, this one with them.
    const QPointer<TextBox> alive(box);
    bool keepBlanks = false;
    const std::string text = box->Text();
    // The record's header says "Editing" while a box holds a text its field
    // refused: it is shown again whenever that changes.
    const bool wasRefused = !teRefusal(*box).isEmpty();
    const auto showState = [&] {
        if (wasRefused != !teRefusal(*box).isEmpty()) frShowRecAccess(record, host);
    };
    // The first change of an edit remembers what the field held, so that a
    // refused text gives the field that value back.
    if (box->Tag != "1") {
        box->setProperty(kEntryValueProperty, QByteArray::fromStdString(adGetData(record, e.id)));
        box->setProperty(kRefusedProperty, QString());
    }
    // Letters the database's code page cannot hold are refused, never
    // stored as "?": the field keeps its value and the commit names them.
    if (const QString unfit = codecUnfit(box->text()); !unfit.isEmpty()) {
        teRefuseTypedText(*box, record, e, QString::fromStdString(codecUnfitMessage(unfit)));
        box->Tag = "1";
        showState();
        return;
    }
    // A text refused for such letters, now corrected: that refusal is
    // forgotten (the reading below may refuse the text for another reason).
    if (!codecUnfit(teRefusal(*box)).isEmpty()) teAcceptTyped(*box, e);
    const int32_t subKind = ParGetNum(e.props, "ttype");
    switch (subKind) {
    case kTextFormula:
    case kTextNumber:
    case kTextDate:
    case kTextTime: {
        // The one reading of typed values: the box keeps what was typed
        // while the edit goes on; the field takes the value read or keeps
        // its own.
        const TypedValue value = adReadTypedValue(e, text);
        if (!value.stored) {
            teRefuseTyped(*box, record, e, value.refusal);
            break;
        }
        teAcceptTyped(*box, e);
        teStoreTyped(record, e.id, *value.stored);
        if (!alive) return;
        if ((subKind == kTextFormula || subKind == kTextNumber) && value.stored->empty() && !text.empty()) {
            ElEventsMute mute;
            box->SetText("");  // blanks empty a number box
        }
        break;
    }
    case kTextPlain: {
        const std::string mask = txtTrimBlanks(ParGet(e.props, "tformat"));
        if (mask.empty()) teStoreTyped(record, e.id, text);
        else teMaskSteps(*box, e, elementIndex, fi, mask, record);
        break;
    }
    default:  // a password, or a sub-kind this program does not know
        teStoreTyped(record, e.id, text);
        keepBlanks = true;
        break;
    }
    if (!alive) return;
    if (!keepBlanks && txtTrimBlanks(box->Text()).empty()) teStoreTyped(record, e.id, "");
    if (!alive) return;
    box->Tag = "1";
    showState();
}

void elHeldRecordKey(const RecordRec& record, const QWidget* control, int key) {
    const bool typing = key >= 32 || key == kKeyBackspace;
    if (!typing || !control || !control->property("readOnly").toBool()) return;
    frTellRecordHeld(record);
}

void elTextKeyPress(HostForm& host, RecordRec& record, int controlIndex, int key) {
    elHeldRecordKey(record, host.SomeText.find(controlIndex), key);
    LastTextKey = key;
    ElEventsMuted = 0;
    ControlEventsMuted = 0;
    if (key == kKeyEnter) elTextDblClick(host, record, host.FormFormI, controlIndex, false);
}

void elTextGotFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (NoDatabaseOpen || elControlsBeingSet() || formIndex < 0) return;
    TextBox* box = host.SomeText.find(controlIndex);
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(formIndex, kElText, controlIndex, elementIndex);
    if (!box || !e) return;
    // Back in a box whose typed text was refused for letters the database
    // lacks: the edit goes on with that text, to be corrected.
    if (teHoldsUnfitText(*box)) return;
    const int32_t subKind = ParGetNum(e->props, "ttype");
    teShowEditable(*box, record, *e);
    if (subKind == kTextDate && !box->Locked()) formHooks().setStatusIcon(kDateStatusMessage);
    box->Tag.clear();
}

bool elTextEscape(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (NoDatabaseOpen || elControlsBeingSet() || formIndex < 0) return false;
    TextBox* box = host.SomeText.find(controlIndex);
    if (!box || box->Tag != "1") return false;
    int16_t elementIndex = -1;
    const ElementRec* found = elFindElement(formIndex, kElText, controlIndex, elementIndex);
    if (!found) return false;
    const ElementRec e = *found;
    // The field gets back what it held when the edit began; nothing of the
    // edit is left to commit.
    const QVariant entry = box->property(kEntryValueProperty);
    if (entry.isValid()) teStoreTyped(record, e.id, entry.toByteArray().toStdString());
    teAcceptTyped(*box, e);
    box->Tag.clear();
    teShowEditable(*box, record, e);
    elEndEditWhenAsStored(record);
    frShowRecAccess(record, host);
    return true;
}

void elEndEditWhenAsStored(RecordRec& record) {
    if (record.id < 3 || !neIsRecordEditedHere(record.id)) return;
    RecordRec* live = record.editSlot >= 0 ? suEditedCopy(record.editSlot) : &record;
    if (!live) return;
    RecordRec stored;
    neLoadAdRec(record.id, stored, true, false);
    if (RecordLoadFailed || stored.formId != live->formId) return;
    // The fields' values (positive ids) of both, each compared.
    const auto sameValues = [](const RecordRec& a, const RecordRec& b) {
        for (int16_t k = 0; k < a.fieldCount && static_cast<size_t>(k) < a.fieldIds.size(); ++k) {
            const int32_t id = a.fieldIds[static_cast<size_t>(k)];
            if (id > 0 && adGetData(a, id) != adGetData(b, id)) return false;
        }
        return true;
    };
    if (!sameValues(*live, stored) || !sameValues(stored, *live)) return;
    // Other windows editing the record keep editing; the main window's
    // edit of it ends.
    if (record.editSlot >= 0 && static_cast<size_t>(record.editSlot) < EditedRecords.entries.size() &&
        EditedRecords.entries[static_cast<size_t>(record.editSlot)].refCount > 1)
        return;
    live->changed = 0;
    record.changed = 0;
    neDropRecordEdit(record.id);
}

bool elHostHoldsRefusedText(const HostForm& host) {
    for (const int i : host.SomeText.Indices())
        if (const TextBox* box = host.SomeText.find(i); box && !teRefusal(*box).isEmpty()) return true;
    return false;
}

namespace {

struct UnfitTelling {
    bool telling = false;  // a refusal's message is open
    int batches = 0;       // ElUnfitTellBatch alive
    QString gathered;      // the letters gathered meanwhile
};

UnfitTelling& unfitTelling() {
    static UnfitTelling t;
    return t;
}

void tellUnfitLetters(const QString& letters) {
    UnfitTelling& t = unfitTelling();
    if (t.telling || letters.isEmpty()) return;
    t.telling = true;
    stTellUnfit(letters);
    t.telling = false;
}

}  // namespace

void elTellUnfitTyped(const QString& typed) {
    UnfitTelling& t = unfitTelling();
    if (t.batches > 0) {
        codecAddUnfit(t.gathered, codecUnfit(typed));
        return;
    }
    tellUnfitLetters(codecUnfit(typed));
}

ElUnfitTellBatch::ElUnfitTellBatch() { ++unfitTelling().batches; }

ElUnfitTellBatch::~ElUnfitTellBatch() {
    UnfitTelling& t = unfitTelling();
    if (--t.batches > 0) return;
    const QString letters = std::exchange(t.gathered, QString());
    tellUnfitLetters(letters);
}

bool elHostHoldsUnfitText(const HostForm& host) {
    const auto unfit = [](const QString& text) { return !codecUnfit(text).isEmpty(); };
    for (const int i : host.SomeText.Indices())
        if (const TextBox* box = host.SomeText.find(i); box && teHoldsUnfitText(*box)) return true;
    for (const int i : host.SomeTextM.Indices())
        if (const TextBoxM* box = host.SomeTextM.find(i); box && box->Tag == "1" && unfit(box->toPlainText()))
            return true;
    for (const int i : host.SomeRTF.Indices())
        if (const RichTextBox* box = host.SomeRTF.find(i); box && box->Tag == "1" && unfit(box->toPlainText()))
            return true;
    for (const int i : host.SomeCombo.Indices())
        if (const ComboBox* combo = host.SomeCombo.find(i);
            combo && combo->lineEdit() && combo->lineEdit()->isModified() && unfit(combo->currentText()))
            return true;
    return false;
}

void elTextLostFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (NoDatabaseOpen || elControlsBeingSet() || formIndex < 0) return;
    TextBox* box = host.SomeText.find(controlIndex);
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(formIndex, kElText, controlIndex, elementIndex);
    if (!box || !e) return;
    ElEventsMute mute;
    // A text refused for letters the database lacks stays as typed, so
    // that it can be corrected; any other box shows its field's value.
    if (!teHoldsUnfitText(*box)) box->SetText(adGetFieldValue(record, e->id, 0, 0, {}));
    elTextCommit(host, record, formIndex, controlIndex);
}

void elTextCommit(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
    if (record.id == -1) return;
    TextBox* box = host.SomeText.find(controlIndex);
    if (!box || box->Tag != "1") return;
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(formIndex, kElText, controlIndex, elementIndex);
    if (!e) return;
    const int32_t id = e->id;
    if (teHoldsUnfitText(*box)) {
        // Letters the database lacks: the field keeps the value it had, and
        // the box keeps the whole typed text (shown as refused, the record
        // "Editing") so that the user corrects it; the letters are named.
        frShowRecAccess(record, host);
        elTellUnfitTyped(box->text());
        return;
    }
    if (const QString refusal = teRefusal(*box); !refusal.isEmpty()) {
        // The field kept the value it had: the box shows it again and the
        // user learns why and which form it takes. Nothing changed, so
        // nothing propagates.
        const ElementRec refused = *e;
        box->setProperty(kRefusedProperty, QString());
        box->Tag.clear();
        box->SetForeColor(refused.foreColour);
        {
            ElEventsMute mute;
            box->SetText(adGetFieldValue(record, id, 0, 0, {}));
        }
        frShowRecAccess(record, host);
        // A message naming letters the code page lacks is shown as it is.
        if (codecUnfit(refusal).isEmpty())
            suMsgBox(codecFromQString(refusal), vbExclamation);
        else
            suMsgBoxText(refusal, vbExclamation);
        return;
    }
    CalcSession calc;
    if (const auto& changed = recValueHooks().fieldChanged) changed(record, id, 0);
    box->Tag.clear();
    adOnFieldChanged(&host, record, id, 0);
}

void elTextDblClick(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex, bool fromAction) {
    TextBox* box = teBoxForEditing(host, record, controlIndex);
    if (!box) return;
    int16_t elementIndex = -1;
    const ElementRec* found = elFindElement(formIndex, kElText, controlIndex, elementIndex);
    if (!found) return;
    if (!fromAction && frCanEditEl(record, formIndex, elementIndex, 0) != -1) return;
    const ElementRec e = *found;
    const int32_t subKind = ParGetNum(e.props, "ttype");
    QPointer<TextBox> guard(box);
    if (subKind == kTextFormula) {
        if (frIsMainHost(&host) && ParGetNum(e.props, "mathstatic") == 0) {
            const std::string edited = formHooks().editCalcCode(adGetData(record, e.id), formIndex, e.id);
            adSetData(record, e.id, edited, 0, -1);
            formHooks().resetCalcErrors();
        }
    } else if (subKind == kTextDate) {
        box->SetSelLength(0);
        const std::string picked = suPickDateText(adGetData(record, e.id));
        if (!PickerCancelFlag && guard) {
            adSetData(record, e.id, picked, 0, 0);
            {
                ElEventsMute mute;
                box->SetText(adGetFieldValue(record, e.id, 0, 0, {}));
            }
            elTextGotFocus(host, record, formIndex, controlIndex);
            elTextChange(host, record, formIndex, controlIndex);
        }
    } else if (subKind == kTextPassword && !fromAction) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(codecToQString(adGetFieldValue(record, e.id, 0, 0, {})));
    } else if (fromAction && (subKind == kTextPlain || subKind == kTextPassword || subKind == kTextTime)) {
        const std::string answer = suInputBox(glMsgArg(txtGet(kTextPromptText, 0), e.name),
                                              adGetFieldValue(record, e.id, 0, 0, {}), subKind == kTextPassword);
        // A cancelled box leaves the value as it is.
        if (LastDialogCancel != "1" && guard) box->SetText(answer);
    }
    if (!guard) return;
    elTextCommit(host, record, formIndex, controlIndex);
    adFireElementEvent(&host, record, e.id, 3, 0);
}

void elActionTextEnter(HostForm& host, RecordRec& record, int controlIndex, int key) {
    if (key != kKeyEnter) return;
    TextBox* box = host.SomeAT.find(controlIndex);
    int16_t elementIndex = -1;
    const ElementRec* found = elFindElement(host.FormFormI, kElActionText, controlIndex, elementIndex);
    if (!box || !found) return;
    const ElementRec e = *found;
    const std::string text = box->Text();
    RecordActionsService* actions = recordActionsService();
    VarFrame vars;
    if (actions) actions->setVar(vars, "input", text);
    if (ParGetNum(e.props, "at_type") == 0) {
        PendingInputAnswer.count = 1;
        PendingInputAnswer.text = text;
    }
    QPointer<TextBox> guard(box);
    box->SetText("");
    if (actions) actions->runActionLine(ParGet(e.props, "action"), record, &host, vars, 0);
    PendingInputAnswer.count = 0;
    // The action may have closed the window that held the box.
    if (guard) suSetFocus(guard.data());
}
