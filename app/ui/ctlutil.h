// Small routines over controls that many dialogs and editors share: a button
// picture from the menu image list, combo boxes of numbers, one row of the
// form designer's event panel, and inserting text at a text box's caret.
#pragma once

#include <string_view>

#include "ui/controls.h"
#include "ui/ctlarray.h"

class RichTextBox;

// The button's picture becomes the image of key in the menu image list
// (uiMenuImages); an empty key, a key the list lacks or no registered list
// clear it. A button more than twice as wide as high (2 x height < width)
// then takes text 848 line 0 as its caption.
void glSetButtonIcon(CommandButton& button, std::string_view key);

// Clears the list and adds the items first, first + step, ... up to and
// including last (down to last for a negative step), each the decimal
// number directly followed by suffix. A first number beyond last adds
// nothing; a step of 0 adds nothing.
void glFillComboNumbers(ListItems& combo, int first, int last, int step, std::string_view suffix);

// Selects the first item whose text starts with a number (read with ccVal)
// equal to number; when none does, the selection stays as it was.
void glSelectComboNumber(ListItems& combo, double number);

// The form designer's event panel: row i is the button evButt(i), the combo
// box evCombo(i) and the labels evLab(2i) and evLab(2i + 1). The designer
// registers its panel while it is loaded (not owned; nullptr: none).
struct DesignerEventPanel {
    ControlArray<CommandButton>* evButt = nullptr;
    ControlArray<ComboBox>* evCombo = nullptr;
    ControlArray<Label>* evLab = nullptr;
};
void uiSetDesignerEventPanel(const DesignerEventPanel* panel);

// Shows or hides, all alike, the four controls of row i of the registered
// event panel. Controls the panel has not loaded are left out; without a
// registered panel nothing happens.
void glShowDesignerPropRow(int i, bool visible);

// Replaces the control's selection (or inserts at its caret) with text (the
// model's bytes, CR LF between lines), then gives the control the focus
// again; a focus change that fails is ignored.
void txtInsertAtCaret(TextBox& box, std::string_view text);
void txtInsertAtCaret(RichTextBox& box, std::string_view text);
