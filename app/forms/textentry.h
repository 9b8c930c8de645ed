// Text element entry: what typing into a one-line text element does on any
// host window. The element's sub-kind (option "ttype": 0 text with an
// optional typing mask "tformat", 1 password, 2 formula, 3 date, 4 time,
// 5 number) decides how the typed text becomes the stored field value.
// Typing stores into the record in memory without propagating; leaving the
// element (or the host's save path) commits the change, which propagates it
// and runs the element's change handling. With the focus the box shows the
// editable form of the value, without it the formatted form. The action
// text element (kind 10) hands its text to its action on Enter.
//
// The hosts forward their text boxes' events here with the record they
// show and the control index; each routine finds its element through the
// host's form. Handlers do nothing while the program itself writes into
// the controls (elControlsBeingSet).
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "persist/model.h"

class HostForm;
class TextBox;
class QWidget;

// Sub-kinds of a text element (option "ttype").
enum TextSubKind : int32_t {
    kTextPlain = 0,
    kTextPassword = 1,
    kTextFormula = 2,
    kTextDate = 3,
    kTextTime = 4,
    kTextNumber = 5,
};

// The colour of a text that forms no valid value: pure red.
inline constexpr int32_t kInvalidTextColour = 255;
// Character codes the handlers act on.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// The character code of the last key pressed in any text element (written
// by elTextKeyPress only; 8 is Backspace).
extern int LastTextKey;

// True while the program itself writes into element controls: the form
// runtime's ElEventsMuted or the control layer's ControlEventsMuted is set.
bool elControlsBeingSet();

// The element of kind shown by item controlIndex of that kind's array on
// the form at formIndex; nullptr when the form does not exist or has no
// such element. elementIndex gets its index in the form (-1 when none).
const ElementRec* elFindElement(int32_t formIndex, int16_t kind, int controlIndex, int16_t& elementIndex);

// Whether letter c may stand where the mask holds maskChar: "?" any
// letter, "#" a digit 0-9, "X" any letter but a digit, any other mask
// letter only itself.
bool elMaskCharFits(char32_t maskChar, char32_t c);
// Whether text fits the mask (both stored texts): exactly as many letters
// (not bytes: a letter of UTF-8 is one to four), each fitting.
bool elTextFitsMask(std::string_view text, std::string_view mask);

// The change event of text element controlIndex (the form index is the
// host's own). Nothing unless the host shows a form and no program write
// is running. A record the user may not change locks the box. Otherwise
// the typed text is stored without propagation by sub-kind: numbers,
// formulas, dates and times as adReadTypedValue (records/typedvalues.h)
// reads them (a blank number text empties the box); a masked text after
// the mask steps when it fits, else ""; other texts as typed (a password
// keeps its blanks, any other text of blanks is stored as ""). A text
// adReadTypedValue refuses leaves the field at the value it held when the
// edit began, the box shows the text red and keeps it while the edit goes
// on, and the commit shows the refusal's message (which names an accepted
// form). A masked text that does not fit is stored as "" and shown red.
// The box's Tag becomes "1".
void elTextChange(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Remembers the key in LastTextKey and clears the write flags; Enter runs
// the double-click handler (not from an action). A character typed into the
// box while it is read-only is told as elHeldRecordKey tells it.
void elTextKeyPress(HostForm& host, RecordRec& record, int controlIndex, int key);
// A character or Backspace typed into a read-only text control (control)
// of a record another user is changing: the keys change nothing there, so
// a beep and the status line name that user (frTellRecordHeld).
void elHeldRecordKey(const RecordRec& record, const QWidget* control, int key);
// Puts the editable form of the value into the box (adEditableValue: a
// number with the user's decimal separator, a date of the form
// "yyyy-mm-dd" in the short date form; a compiled formula value leaves the
// box as it is), starts status message 2 for an unlocked date, selects the
// whole text and clears Tag. Nothing while no database is open, while the
// program writes, or for a negative form index.
void elTextGotFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Escape in text element controlIndex while its edit changed the box: the
// field gets back the value it held when the edit began, a refusal is
// forgotten, the box shows the editable form again with its text selected
// and nothing is left to commit. False (nothing done) when the box holds no
// change of its edit, so that Escape keeps its other meanings.
bool elTextEscape(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// After Escape put a field back: when every value of the record's fields
// is again as stored, the edit ends (its lock released, the copy no longer
// changed), so that the record reads "Saved" again.
void elEndEditWhenAsStored(RecordRec& record);
// Whether a text box of the host holds a text its field refused: the value
// the user sees differs from the stored one.
bool elHostHoldsRefusedText(const HostForm& host);
// Whether a text, multi-line, rich-text or combo box of the host keeps a
// typed text refused for letters the database lacks (the box holds it so
// that the user corrects it; the field kept its value).
bool elHostHoldsUnfitText(const HostForm& host);
// Tells the refusal of a typed text naming the letters of typed the
// database lacks (stTellUnfit), once: the message box taking the focus
// from the box commits the box again, which then tells nothing.
void elTellUnfitTyped(const QString& typed);
// While one lives, the refusals elTellUnfitTyped would tell are gathered
// and told once, naming all their letters, when the last one ends (the
// commit of every box of a host before a save).
class ElUnfitTellBatch {
public:
    ElUnfitTellBatch();
    ~ElUnfitTellBatch();
    ElUnfitTellBatch(const ElUnfitTellBatch&) = delete;
    ElUnfitTellBatch& operator=(const ElUnfitTellBatch&) = delete;
};
// Puts the formatted value into the box and commits (elTextCommit), as a
// program write. Nothing while no database is open, while the program
// writes, or for a negative form index.
void elTextLostFocus(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Double-click and Enter (fromAction: asked by the action engine, which
// also passes the element right). A record the user may not change locks
// the box; an element the user may not edit does nothing. By sub-kind:
// formula on the main window (mathstatic 0) through the code editor;
// date through the date picker (a cancel changes nothing); password
// (not from an action) copies the shown value to the clipboard; text,
// password and time from an action through the input box (text 512 with
// the element's name). Then commits and fires element event 3.
void elTextDblClick(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex, bool fromAction);
// Commits a pending edit: when the record has an id other than -1 and the
// box's Tag is "1", propagates the field's change inside a calculation
// session (the fieldChanged hook of the values layer, show flag off),
// clears Tag and runs the element's change handling (adOnFieldChanged).
// A box holding a refused text instead shows the field's kept value again
// and the refusal's message (text 5336, naming the element and a form it
// takes); nothing propagates.
void elTextCommit(HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex);
// Only for a plain text element with a mask (blanks trimmed): true when the
// box's text fits it; the box is shown in the element's fore colour when
// it fits, else red. False and nothing changed for any other element.
bool elTextMaskCheck(TextBox& box, int32_t formIndex, int16_t elementIndex);
// Enter (key 13) in action text element controlIndex: runs the element's
// "action" line with the text in the local variable "input"; with
// "at_type" 0 the text also answers the first input box the action opens.
// The box is emptied before the run and has the focus again after it.
void elActionTextEnter(HostForm& host, RecordRec& record, int controlIndex, int key);
