// The element kinds as the designer names and counts them: the display name
// of a kind and sub-kind (its first character the data category the
// structure report reads: 0 no value of its own, 1 a plain value, 2 a
// picture, file or formatted text, 3 a list of related records, 4 the id of
// one related record) and the cap on elements of one kind in a form. The
// icon key of a kind is edElementIconKey (forms/elementkinds.h).
#pragma once

#include <cstdint>
#include <string>

struct ElementRec;

// A form holds fewer than this many elements of one kind.
inline constexpr int32_t kElementKindLimit = 10000;

// The display name of the element's kind and sub-kind ("1Text", "1folder",
// "0Image" for a shape, "2Image" for an image, ...). A text field reads
// "ttype" and a link field "doing" as numbers (absent reads 0, "2.0" reads
// 2); a kind outside 0..13 or a sub-kind outside the table gives "b0".
std::string edElementTypeName(const ElementRec& element);

// True when the form at FormsTable position formIndex may take one more
// element of kind (all its sheets counted). False at the limit, after the
// message (text 530 line 0 with "10000", exclamation) unless quiet.
bool edCheckElementLimit(int32_t formIndex, int16_t kind, bool quiet);
