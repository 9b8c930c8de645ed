// Making new elements on the designed form: the element tools' table (the
// kind, sub-kind and quiet flag of each tool key), the creation of one
// element at a canvas point with the prompts of its kind, and the choice of
// a combo's value source (also behind the combo page's source button).
//
// A new element is filled by the element factory at index = element count
// of the designed form and counted only once every prompt was answered; an
// abandoned creation leaves the form as it was but keeps the element id it
// used up. The prompts go through the designer's dialog table
// (edKindDialogs) and the shared input and message boxes.
#pragma once

#include <cstdint>
#include <string>

class Control;
struct ElementRec;
struct FormRec;

// An element tool of the tool bars: its key and what it creates.
struct ElementTool {
    const char* key;
    int16_t kind;
    int16_t subKind;  // -1 none
    bool quiet;       // created without prompts
};
// The tool of key, nullptr for a key outside the table.
const ElementTool* edElementTool(const std::string& key);

// Creates an element of kind (and sub-kind, -1 none) with its left and top
// at (x, y) twips on the designed form; quiet asks nothing but the limit.
void edCreateElement(int16_t kind, double x, double y, bool quiet, int16_t subKind);

// Asks where the combo at elementIndex of the designed form takes its
// values from and writes the keys of the answer; false when none was given
// (keys written before stay).
bool edChooseComboSource(int16_t elementIndex);

// A label without prompts 1,500 twips left of the selected element (not
// left of 0) at its top; the panel's name box then shows the element's
// name followed by ":".
void edAddLabelForElement();
// Grows a label's record to show its whole caption (its name and further
// lines) as its control on the canvas shows it: as wide as the longest line
// needs, as far as the form's right edge allows, and as tall as the lines
// take at that width. Never shrinks it. True when the record changed;
// false for any other element.
bool edFitLabelToText(const FormRec& form, ElementRec& label, const Control& control);

// Drops the records past the form's element count (the factory leaves
// spare slots there; a deletion leaves the moved record's old copy), so
// that whoever reads the whole list sees the counted elements only.
void edTrimElements(FormRec& form);

// The designed form rebuilt on the canvas (its controls filtered).
void edRebuildCanvas();
