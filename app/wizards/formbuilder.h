// The first form of a new database: form 1 of the freshly opened starter
// database rebuilt from the new-database wizard's field list, laid out by
// itself. Each field becomes a value element with a caption label beside
// it; the fields fill as many columns as the screen needs, a picture in a
// single column may take the following fields to its right, flags lose
// their caption (they show their own), a hint label sits on the second
// sheet and two buttons step through the records. GUI-free: the screen's
// size and twips per pixel are passed in, and only the in-memory forms
// table is written (the caller saves).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// One field of the new form: typed in the wizard (sourceFormId -1, the
// field type 0..9) or taken from a template form (its form and element id).
struct FirstFormField {
    std::string name;
    int32_t sourceFormId = -1;
    int32_t sourceElementId = 0;
    int16_t fieldType = 0;
};

// The most fields of the list; one more is the "Comment" text field the
// builder may append.
inline constexpr int kFirstFormMaxFields = 200;

struct FirstFormInput {
    std::vector<FirstFormField> fields;
    // The data type's name: the form's name.
    std::string typeName;
    // A copy of the template form the template fields come from (id 0 when
    // it could not be read: those fields become plain text fields).
    FormRec templateForm;
};

// The screen the form is laid out for, in twips.
struct FirstFormScreen {
    double widthTwips = 0;
    double heightTwips = 0;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// The element of a typed field's type: 0-5 a text element (ttype the
// type), 6 a combo box, 7 a multi-line text, 8 an image, 9 a flag; any
// other type an element of kind 0 with nothing set.
ElementRec wzFieldElement(int16_t fieldType);

// Rebuilds the form at FormsTable position formIndex from the input (see the
// top of this file). The form keeps its id, sheets and other settings.
void wzBuildFirstForm(int32_t formIndex, const FirstFormInput& input, const FirstFormScreen& screen);

// The screen of this computer (the primary screen).
FirstFormScreen wzCurrentScreen();
