// Value elements: the elements whose control itself holds the value
// (multi-line text, rich text, combo, flag, list) and the button element,
// which holds none but runs its action. Multi-line and rich text work like
// the text element: typing stores without propagating and marks the control
// changed (Tag "1"); leaving it spell-checks when the element asks
// ("tspellcheck" 1), propagates and runs the change handling. Combo, flag
// and list store with propagation and run the change handling on each
// click or key.
//
// Field texts: multi-line text as typed (CR LF between lines); rich text
// the plain text, Chr(8), then the RTF; a combo the chosen item's text; a
// flag "1" unless the box is clear (""); a list the selected items' texts
// in list order joined by CR LF.
//
// Every handler but the button's does nothing while the program writes
// into the controls (elControlsBeingSet, textentry.h). The hosts forward
// their controls' events with the record they show and the control index;
// the element is found through the host's form.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;
class TextBox;
class TextBoxM;
class RichTextBox;

// True while a spell check started by leaving a multi-line (multiLine) or
// a rich-text element runs; leaving another element of the same kind
// meanwhile commits nothing.
struct SpellCheckBusyFlags {
    bool multiLine = false;
    bool richText = false;
};
extern SpellCheckBusyFlags SpellCheckBusy;

// The spell check of a text control with the accepted replacements written
// into it (the control's change handling stores them): a multi-line box, a
// single-line box, a rich-text box whose replaced words keep their
// formatting. True when something was replaced. Leaving an element and the
// "spellcheck" action both check through these.
bool elSpellCheckTextBox(TextBoxM& box);
bool elSpellCheckLineBox(TextBox& box);
bool elSpellCheckRichText(RichTextBox& box);

// The field text of a rich-text box's content: plain text, Chr(8), RTF.
std::string elRichTextValue(const std::string& plain, const std::string& rtf);

// Change of multi-line text element controlIndex: stores the box's text
// without propagation and sets Tag "1".
void elMultiTextChange(HostForm& host, RecordRec& record, int controlIndex);
// Leaving multi-line text element controlIndex (also the host's commit
// before a save): for a record with an id other than -1 whose box has Tag
// "1", unless the program writes or a multi-line spell check runs: the
// spell check when asked (its replacements go into the box and are
// stored), the selection dropped, the change propagated (show flag off),
// Tag cleared and the change handling run. The element is found on the
// form at formIndex.
void elMultiTextLostFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Escape in multi-line text element controlIndex while its edit goes on
// (Tag "1"): the field gets back the value it held when the edit began,
// the box shows it, Tag is cleared and the record's state shown again.
// True when something was put back.
bool elMultiTextEscape(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// The same two for a rich-text element (SomeRTF).
void elRTFChange(HostForm& host, RecordRec& record, int controlIndex);
void elRTFLostFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Click of combo element controlIndex: a command item (item data 1) edits
// the combo's items (formHooks().comboEditItems) and stores nothing; else
// the chosen item's text is stored with propagation and the change
// handling runs.
void elComboClick(HostForm& host, RecordRec& record, int controlIndex);
// Leaving combo element controlIndex (also the host's commit before a
// save), for a record with an id other than -1 while the program does not
// write: a text typed into the combo that is not the field's value is read
// by adComboValue against the combo's own list for the record
// (frComboItems). An item (letter case
// ignored) is stored in its list spelling; a text outside the list is
// stored as typed when the combo takes such values ("canedit" 1); both
// with propagation and the change handling. A text the combo refuses
// leaves the field as it was: the combo shows the field's value again and
// text 5339 names the field and the text. The element is found on the
// form at formIndex.
void elComboCommit(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Click of flag element controlIndex: "1" or "" stored with propagation,
// then the change handling.
void elFlagClick(HostForm& host, RecordRec& record, int controlIndex);
// Key press or mouse-up of list element controlIndex: the selected texts
// stored with propagation, then the change handling with this host.
void elListChange(HostForm& host, RecordRec& record, int controlIndex);
// Click of button element controlIndex: runs its "action" line in a fresh
// variables frame with the record and the host; stores nothing. Runs even
// while the program writes into the controls.
void elButtonClick(HostForm& host, RecordRec& record, int controlIndex);
