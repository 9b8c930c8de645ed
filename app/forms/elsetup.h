// Element control set-up: the designed look of one element control (font,
// colours, border, alignment, tooltip, pointer, length limits, password
// character, fixed item lists, pictures, shape, designer look), the lookups
// between elements and control-array items, and the combo and main-field
// menu fillers.
#pragma once

#include <cstdint>

#include "persist/model.h"

class Control;
class HostForm;

// Most characters of a plain text element by default, and of any other
// text type.
inline constexpr int32_t kTextMaxLength = 32700;
inline constexpr int32_t kTypedTextMaxLength = 32000;

// The item index of element elementIndex in the array of kind: the number
// of the form's elements of that kind before it (the same rank the loaded
// forms cache); 0 when the element is not of that kind or the form does not
// exist.
int16_t frCtlIndex(int32_t formIndex, int16_t kind, int32_t elementIndex);
// The element index of the form's itemIndex-th element of kind (element
// order); 0 when the form has no such element.
int16_t frElByCtl(int32_t formIndex, int16_t kind, int32_t itemIndex);
// The number of elements of kind in the form.
int16_t frCountElKind(int32_t formIndex, int16_t kind);

// The maximum length a text element gets (kind 2): its tformat's length or
// kTextMaxLength for ttype 0, replaced by tsize clamped to 0..32700 when
// initdatetime is 1; kTypedTextMaxLength for any other ttype. 0 is no
// limit.
int32_t frTextMaxLength(const std::string& props);

// Whether the user may type into element el's box. A box whose value is
// not stored takes no typing, so that nothing typed is lost at the next
// showing: a text field of a type the program does not know (its value is
// emptied when stored) and an action text without an action line. An
// action text with one takes typing as that action's input: Enter runs it,
// and every record shown empties the box (its text belongs to no record).
// Labels, buttons, shapes and static images store nothing and take no
// typing either; every other kind answers true (its lock follows the
// record's access).
bool frElTakesTyping(const ElementRec& el);

// Gives control (as frGetObj returns it) the look of element elementIndex
// of the form at formIndex; designMode -1 on the designer. Nothing on the
// main window while MainListOnly is -1. The writes run with the element
// events muted. A missing "icons/www.ico" leaves the pointer out with a log
// line.
void frSetEl(HostForm& host, int32_t formIndex, Control* control, int32_t elementIndex,
             int16_t designMode);

// Draws the designer's face of combo element el on its cover ComboPic(i):
// the drop-down picture, then the name (and "*" with canedit 1) from 300
// twips, over the cover's whole present size.
void frDrawComboCover(HostForm& host, int controlIndex, const ElementRec& el);

// The item data of the combo's last entry that adds a value (text 5465).
inline constexpr int32_t kComboCommandItem = 1;

// Fills the combo control of a combo element with its items for record:
// one empty entry when the list is empty; with canedit 1 a last entry,
// text 5465 (line 1 for combo_type above 1, else line 0), item data 1.
void frFillCombo(HostForm& host, int32_t formIndex, int32_t elementIndex, const RecordRec& record);

// Refills the main window's main-field menu (MainSurface) for the form
// ShownFormI: item n per data-holding element (caption its name, Tag its
// id, checked when it is the title element); when the form has none, item
// 0 keeps its caption and Tag. Nothing without the menu.
void frFillMainFieldMenu();
