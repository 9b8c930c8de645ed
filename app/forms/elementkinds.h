// Element kinds as the designer and its neighbours picture them: the key of
// each kind's icon in the designer's image list, from the element's kind and,
// for text and link fields, its sub-kind (the numbers under "ttype" and
// "doing" in its property string). The table is fixed in the program.
#pragma once

#include <string>

struct ElementRec;

// The icon key of the element's kind and sub-kind ("2text", "2date",
// "rel1", "rtf", ...). A text field reads "ttype" and a link field "doing"
// as numbers (an absent key reads 0, "2.0" reads 2); a kind outside 0 to 13
// or a sub-kind outside the table gives "b0".
std::string edElementIconKey(const ElementRec& element);
