// Names typed into the designer's property panel: a field or form takes no
// name another field of its form, or another form, has already.
#pragma once

#include <string>

#include "persist/model.h"

class TextBox;

// Stores the name typed in box as the element's: a field (an element that
// holds data) renamed to the name of another field of its form, letter
// case aside, keeps its name; the user is told ("A field of this name
// already exists.") and the box shows the kept name again.
void edStoreElementName(ElementRec& element, TextBox& box);
// Stores name as the form's: a name another form has, letter case aside,
// is refused as for a field ("A form of this name already exists.") and the
// box shows the kept name.
void edStoreFormName(FormRec& form, const std::string& name, TextBox& box);
