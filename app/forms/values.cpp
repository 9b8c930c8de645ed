// Element values in controls (see values.h).
#include "forms/values.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QString>

#include <algorithm>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/textentry.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/recaccess.h"
#include "records/recevents.h"

namespace {

// Puts a record's field values into the controls of a host, locks those controls, and takes
// pending edits back before a save. frShowValues resolves form, element and control, then hands
// over by element kind: plain kinds are written in place, the others go to a helper, and masks and
// grids to the form hooks. A link element shows either its own field or, through
// frShowLinkedField, a field of a related record loaded for the purpose. The writes run while
// element events are muted, so the change handlers do not take them for typing. Form lookups by
// index give null outside FormsTable, which callers must test.
const FormRec* valFormAt(int32_t formIndex) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

// A link's face is the screen: a file's name keeps its letters there.
std::string valShown(const RecordRec& record, int32_t fieldId) { return adScreenFieldValue(record, fieldId); }

// Cuts only spaces, not tabs or line breaks. A text of nothing but spaces comes back empty, so in
// valShowCombo it matches a blank item.
std::string valTrimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The element's text for a link field without a value.
std::string valNoValueText(const ElementRec& e) {
    std::string text = ParGet(e.props, "noval_text");
    return text.empty() ? txtGet(1062, 0) : text;
}

// A record id written in decimal; 0 for anything else.
int32_t valRecordIdOf(const std::string& value) {
    // The range is tested on the double before the cast, because casting a double beyond the int32
    // range is undefined in C++. A fraction is cut off, so 12.7 gives 12.
    const double v = ccVal(value);
    return v >= 1 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

// The element's "doing" property decides where the caption comes from: its own field (0, 1, 2, 5,
// 6, 7), a field of the record whose id it holds (3), or a field reached through another element
// of the same form (4). Any other number leaves the button untouched.
void valShowLink(HostForm& host, RecordRec& record, const FormRec& form, const ElementRec& e, int ctl) {
    const int32_t doing = ParGetNum(e.props, "doing");
    switch (doing) {
        case 0: case 1: case 2: case 5: {
            // A name that starts with SPEC gets a button without a caption. This branch also calls
            // adSetData when the record may be edited, so showing the element can touch the record
            // as well as the control.
            if (e.name.rfind("SPEC", 0) == 0) {
                frSetButtCaption(host, ctl, "");
                if (adCanEditRecord(record, -1) == -1) adSetData(record, e.id, e.name, 0, 0);
                return;
            }
            frSetButtCaption(host, ctl, valShown(record, e.id));
            // The test reads the button's Tag, not the field value, so it has to come after the
            // caption has been set. An empty Tag brings the no-value text.
            if (static_cast<PicBox*>(frGetObj(host, kElLink, ctl))->Tag.empty()) frSetButtCaption(host, ctl, valNoValueText(e));
            return;
        }
        case 3: {
            const int32_t id = valRecordIdOf(adGetData(record, e.id));
            // The related record is loaded only after its id has passed the readable test. An
            // unreadable record therefore looks the same as no relation at all.
            if (id > 0 && neIsRecordReadable(id)) {
                RecordRec related;
                neLoadAdRec(id, related, false, false);
                frShowLinkedField(host, related, ParGetNum(e.props, "rel_recfield"), ctl);
            } else {
                // The button may still carry the picture of the record shown before, so it is
                // emptied along with setting the no-value text.
                static_cast<PicBox*>(frGetObj(host, kElLink, ctl))->SetPicture(QImage());
                frSetButtCaption(host, ctl, valNoValueText(e));
            }
            return;
        }
        case 4: {
            // Two steps: rel2_rel names another element of this form whose value is a record id,
            // and rel2_field is the field to show from that record. If that element is missing or
            // is a grid, the button keeps what it shows.
            const int32_t otherId = ParGetNum(e.props, "rel2_rel");
            if (!neFormHasElement(form.id, otherId)) return;
            const int16_t other = frElIndex(otherId, form);
            if (other < 0 || form.elements[static_cast<size_t>(other)].kind == kElGrid) return;
            RecordRec related;
            const int32_t id = valRecordIdOf(adGetData(record, otherId));
            if (id > 0 && neIsRecordReadable(id)) neLoadAdRec(id, related, false, false);
            // The record is passed on even when nothing was loaded into it, and frShowLinkedField
            // decides by its id. Unlike case 3, no no-value text is set here.
            frShowLinkedField(host, related, ParGetNum(e.props, "rel2_field"), ctl);
            return;
        }
        case 6:
            // The value counts as present only when it is a number above zero, so "0" brings the
            // no-value text. Case 7 instead tests whether the shown text is empty.
            frSetButtCaption(host, ctl, ccVal(adGetData(record, e.id)) > 0 ? valShown(record, e.id) : valNoValueText(e));
            return;
        case 7: {
            const std::string v = valShown(record, e.id);
            frSetButtCaption(host, ctl, v.empty() ? valNoValueText(e) : v);
            return;
        }
        default:
            return;
    }
}

// Where a value the combo's list lacks is shown: before the last entry that
// adds a value, and in a sorted list at its place by the list's order.
int valComboPlace(const ComboBox& combo, const std::string& props, const std::string& value) {
    // Command items at the end of the list are left out of the count, so an added value lands
    // before them and they stay last.
    int values = combo.ListCount();
    while (values > 0 && combo.ItemData(values - 1) == kComboCommandItem) --values;
    // The list's own order: 0 ascending, 1 descending, any other as listed.
    const int32_t sort = vbCLng(ccVal(ParGet(props, "combo_sort"), 0));
    // An unsorted list takes the value after its last ordinary item.
    if (sort != 0 && sort != 1) return values;
    // Each item is sorted as a pair with the value by the list's own sort routine, so the place
    // agrees with the list's order. With Apple, Pear and the value Fig ascending, Apple stays
    // ahead of Fig, but Fig comes ahead of Pear, giving place 1. An item equal to the value never
    // stops the search.
    for (int i = 0; i < values; ++i) {
        std::vector<std::string> pair = {combo.List(i), value};
        txtSortStrings(pair, sort == 1);
        if (pair[0] == value && pair[1] != value) return i;
    }
    return values;
}

void valShowCombo(HostForm& host, const RecordRec& record, int32_t formIndex, int16_t elementIndex,
               const ElementRec& e, ComboBox& combo) {
    // A combo of type 1 has its items filled again for the record at hand. This must come before
    // the search below, which would otherwise run over the items of an earlier record.
    if (ParGetNum(e.props, "combo_type") == 1) frFillCombo(host, formIndex, elementIndex, record);
    // An item longer than the box shows from its start, as a text box shows
    // its text (an editable box would otherwise keep its end in view).
    const auto select = [&combo](int i) {
        combo.SetListIndex(i);
        if (QLineEdit* edit = combo.lineEdit()) edit->setCursorPosition(0);
    };
    const std::string v = valTrimmed(adGetData(record, e.id));
    // Both sides are compared without outer spaces but with letter case kept. The first match
    // wins, and the item's own spelling is what the box shows.
    for (int i = 0; i < combo.ListCount(); ++i) {
        if (valTrimmed(combo.List(i)) == v) {
            select(i);
            return;
        }
    }
    // With base_on set, a value the list lacks is not added; the first item is selected and the
    // record is left alone.
    if (ParGetNum(e.props, "base_on") != 0) {
        select(0);
        return;
    }
    // The value is inserted untrimmed as an item of its own, so the box can show what the record
    // holds. An empty value without a blank item adds a blank row in the same way.
    const int at = valComboPlace(combo, e.props, adGetData(record, e.id));
    combo.AddItem(adGetData(record, e.id), at);
    select(at);
}

void valShowList(const RecordRec& record, const ElementRec& e, ListBox& list) {
    std::vector<std::string> parts;
    const std::string v = adGetData(record, e.id);
    size_t from = 0;
    // Splits the value at each CR LF: "Red", CR LF, "Blue" gives two parts. An empty value still
    // gives one empty part, which can select only a row with an empty text.
    while (true) {
        const size_t at = v.find("\r\n", from);
        parts.push_back(v.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    for (int r = 0; r < list.ListCount(); ++r) {
        QListWidgetItem* row = list.item(r);
        // Each row is cleared before it is tested, so no selection is left from the record shown
        // before. Rows with equal texts are selected together.
        row->setSelected(false);
        if (std::find(parts.begin(), parts.end(), list.List(r)) != parts.end()) row->setSelected(true);
    }
}

void valShowRichText(const RecordRec& record, const ElementRec& e, RichTextBox& box) {
    const std::string v = adGetData(record, e.id);
    // The box is emptied first because an empty value enters neither branch below and would leave
    // the old content standing.
    box.SetText("");
    // The first Chr(8) parts the plain text from the RTF, and only the RTF is loaded. A value
    // without that character is shown as plain text.
    const size_t p = v.find('\x08');
    if (p != std::string::npos) {
        box.SetTextRTF(v.substr(p + 1));
    } else if (!v.empty()) {
        box.SetText(v);
    }
}

// Sets the picture of whichever picture-holding control it is.
void valSetPicture(Control& control, const QImage& picture) {
    // The three control classes are tried in turn by their runtime type; a control of another
    // class is left as it is.
    if (auto* image = dynamic_cast<ImageCtl*>(&control)) {
        image->SetPicture(picture);
    } else if (auto* box = dynamic_cast<PicBox*>(&control)) {
        box->SetPicture(picture);
    } else if (auto* button = dynamic_cast<CommandButton*>(&control)) {
        button->SetPicture(picture);
    }
}

}  // namespace

void frShowValues(HostForm& host, RecordRec& record, int32_t formIndex, int32_t elementId) {
    // Guards against writing values of one record into a host that meanwhile shows another.
    if (host.FormRecordID != record.id) return;
    if (frIsMainHost(&host) && MainListOnly == -1) return;
    const FormRec* form = valFormAt(formIndex);
    if (!form) return;
    const int16_t elementIndex = frElIndex(elementId, *form);
    if (elementIndex < 0) return;
    const ElementRec& e = form->elements[static_cast<size_t>(elementIndex)];
    const int ctl = frCtlIndex(formIndex, e.kind, elementIndex);
    Control* control = frGetObj(host, e.kind, ctl);
    if (!control) return;
    // The mute lasts until the function returns, so it covers every write below, including those
    // made by the helpers and hooks.
    ElEventsMute mute;
    frRememberOldVal(&host, record, static_cast<int16_t>(formIndex), elementId);
    switch (e.kind) {
        case kElImage: {
            // A value that is no stored file shows empty; the record keeps it,
            // so that looking at a record never changes it.
            const std::string v = adGetData(record, e.id);
            if (!v.empty() && neIsFileValue(v)) {
                frLoadElPicture(*control, v);
            } else {
                valSetPicture(*control, QImage());
            }
            break;
        }
        case kElText:
            static_cast<TextBox*>(control)->SetText(valShown(record, e.id));
            // The mask check follows the text, since it works on the control that has just been
            // filled.
            formHooks().elCheckMask(host, formIndex, elementIndex, ctl);
            break;
        case kElLink:
            valShowLink(host, record, *form, e, ctl);
            break;
        case kElCombo:
            valShowCombo(host, record, formIndex, elementIndex, e, host.SomeCombo[ctl]);
            break;
        case kElFlag:
            // Only the exact text "1" ticks the box; an empty or any other value clears it.
            static_cast<CheckBox*>(control)->SetValue(adGetData(record, e.id) == "1" ? 1 : 0);
            break;
        case kElMultiText:
            static_cast<TextBoxM*>(control)->SetText(valShown(record, e.id));
            break;
        case kElList:
            valShowList(record, e, *static_cast<ListBox*>(control));
            break;
        case kElGrid:
            formHooks().elFillMRGrid(host, record, elementIndex, ctl);
            break;
        case kElRichText:
            valShowRichText(record, e, *static_cast<RichTextBox*>(control));
            break;
        case kElActionText:
            // Its text is the input of its action, kept for no record: a
            // text typed but not run goes when another record shows.
            static_cast<TextBox*>(control)->SetText("");
            break;
        default:
            break;
    }
}

void frShowLinkedField(HostForm& host, const RecordRec& relatedRecord, int32_t fieldId, int buttonIndex) {
    auto* found = static_cast<PicBox*>(frGetObj(host, kElLink, buttonIndex));
    if (!found) return;
    PicBox& button = *found;
    // Emptied before any of the early returns, so a picture from an earlier related record does
    // not stay on the button.
    button.SetPicture(QImage());
    if (relatedRecord.id <= 0) {
        frSetButtCaption(host, buttonIndex, "");
        return;
    }
    const FormRec* form = valFormAt(frFormIndex(relatedRecord.formId));
    if (!form) return;
    const int16_t index = frElIndex(fieldId, *form);
    if (index < 0) return;
    if (form->elements[static_cast<size_t>(index)].kind == kElImage) {
        const std::string v = adGetData(relatedRecord, fieldId);
        if (neIsFileValue(v)) {
            // The stored file is written out and read back from its path. If it cannot be read,
            // QImage gives a null picture and the button stays without one; no message appears
            // here, unlike in frLoadFilePicture.
            const QString path = neSaveFileValue(v, -1, QString(), "");
            button.SetPicture(QImage(path));
        }
    }
    frSetButtCaption(host, buttonIndex, valShown(relatedRecord, fieldId));
}

QImage frLoadFilePicture(const std::string& value) {
    if (value.empty()) return {};
    const QString path = neSaveFileValue(value, -1, QString(), "");
    QImage picture;
    // An empty path means the file could not be written out, and the load is then not tried. Both
    // failures end in the same message.
    if (path.isEmpty() || !picture.load(path)) {
        suMsgBox(txtGet(1011, 0), vbCritical);
        return {};
    }
    return picture;
}

void frLoadElPicture(Control& control, const std::string& value) {
    const QImage picture = frLoadFilePicture(value);
    // A null picture covers both the empty value and the failed load, and in either case the
    // control keeps its present picture.
    if (!picture.isNull()) valSetPicture(control, picture);
}

void frLockEl(HostForm& host, const RecordRec& record, int16_t elementIndex, int16_t lock) {
    (void)record;
    if (frIsMainHost(&host) && MainListOnly == -1) return;
    const FormRec* form = frHostForm(host);
    if (!form || elementIndex < 0 || static_cast<size_t>(elementIndex) >= form->elements.size()) return;
    const ElementRec& e = form->elements[static_cast<size_t>(elementIndex)];
    Control* control = frElObj(host, elementIndex);
    if (!control) return;
    const bool locked = lock != 0;
    const bool disableStyle = ParGetNum(Head.props, "text_lock_style") != 0;
    switch (e.kind) {
        case kElText: {
            auto* box = static_cast<TextBox*>(control);
            // These boxes stay locked even when the caller asks to unlock them: a text of ttype 2
            // with mathstatic 1, and an element that takes no typing.
            const bool fixed = (ParGetNum(e.props, "ttype") == 2 && ParGetNum(e.props, "mathstatic") == 1) ||
                               !frElTakesTyping(e);
            const bool l = locked || fixed;
            // Both properties are written each time, so just one of them carries the lock. With
            // the disabling style a locked box has Locked false and Enabled false; otherwise
            // Locked is true and Enabled stays true.
            box->SetLocked(disableStyle ? false : l);
            box->SetEnabled(disableStyle ? !l : true);
            break;
        }
        case kElMultiText: {
            auto* box = static_cast<TextBoxM*>(control);
            box->SetLocked(disableStyle ? false : locked);
            box->SetEnabled(disableStyle ? !locked : true);
            break;
        }
        case kElCombo: case kElFlag: case kElList: case kElButton:
            control->SetEnabled(!locked);
            break;
        case kElRichText: {
            auto* box = static_cast<RichTextBox*>(control);
            box->SetLocked(locked);
            // The tool bar is switched only when it is attached to this very box; locking another
            // rich-text box must not disable it.
            if (formHooks().rtfBarBox() == box) formHooks().rtfEnableBar(!locked);
            break;
        }
        default:
            break;
    }
}

bool frCommitTextEdits(HostForm& host, RecordRec& record) {
    // A host showing another record holds no edits for this one, so the caller may go on.
    if (host.FormRecordID != record.id) return true;
    const int32_t formIndex = host.FormFormI;
    const FormRec* form = valFormAt(formIndex);
    if (!form) return true;
    // Every refused box is told in one message, naming all the letters.
    const ElUnfitTellBatch tellOnce;
    for (const ElementRec& e : neFormElements(*form)) {
        // Both start at -1, a kind that matches none of the tests below.
        int16_t kind = -1, ctl = -1;
        frElKindCtl(e.id, *form, kind, ctl);
        if (kind == kElText) formHooks().elTextCommit(host, record, formIndex, ctl);
        if (kind == kElMultiText) formHooks().elMultiTextLostFocus(host, record, formIndex, ctl);
        if (kind == kElCombo) formHooks().elComboCommit(host, record, formIndex, ctl);
        // A rich-text box stores as it is typed; one holding letters the
        // database lacks is told here too.
        if (const RichTextBox* box = kind == kElRichText ? host.SomeRTF.find(ctl) : nullptr; box && box->Tag == "1")
            elTellUnfitTyped(box->toPlainText());
    }
    // The answer is read from the host after all boxes have had their commit, so one refused box
    // does not keep the others from being stored.
    return !elHostHoldsUnfitText(host);
}
