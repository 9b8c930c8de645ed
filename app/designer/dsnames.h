// Names typed into the designer's property panel: a field or form takes no
// name another field of its form, or another form, has already. The panel
// stores as the user types, so a taken name is simply not stored (the name
// typed before it stays); leaving the name box with such a name tells the
// user and shows the kept name again.
#pragma once

#include <string>

#include "persist/model.h"

class TextBox;

// Stores the name typed in box as the element's, unless the element is a
// field (it holds data) and another field of its form has that name,
// letter case aside.
void edStoreElementName(ElementRec& element, TextBox& box);
// Stores name as the form's, unless another form has it, letter case aside.
void edStoreFormName(FormRec& form, const std::string& name);
// The name box was left: when it holds a name the panel's element or form
// did not take because another has it, the user is told ("A field of this
// name already exists." or "A form of this name already exists.") and the
// box shows the name the element or form had when the user went into the
// box (uiEnteredText), which it takes back.
void edNameBoxLeft(TextBox& box);

