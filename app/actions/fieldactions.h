// The field and element actions: they work on one field of the context
// record as its host window shows it: write a text formula or a math
// formula into it ("textformula", "formula"), run its change or event
// action ("fieldaction"), focus it or open its change dialog ("navfield",
// "openchangeel"), empty it ("clearfield"), refresh its control
// ("refresh"), load or export its picture ("fieldimage", "fieldimage1",
// "fieldimage2"), link records to it
// ("make_mmr") or copy what it holds into a variable ("var_mmr",
// "var_root").
//
// p0 is a field reference ("<field id> <form id>"); "var_mmr" and
// "var_root" take a variable name in p0 and the reference in p1. Common
// checks before every key, in order: no record (id -1) ends all but the two
// variable keys silently; a record the user may not change is reported
// (text 4365/1 with the action's name) for all but those two; an unknown
// field (text 1357/0), a reference to another form (text 1357/1 with that
// form's name) and a field that form lacks (text 1357/0) end the action.
// The libraries that own a key's window step register it themselves with
// bbRegisterFieldAction, which runs the same checks first (the mail
// library's "spellcheck").
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dispatcher.h"

// The field a field action works on, after the common checks.
struct ActionField {
    int32_t formIndex = -1;     // FormsTable position
    int32_t elementIndex = -1;  // position in the form
    int32_t id = 0;             // element id
    int16_t kind = 0;
    std::string variable;       // "var_mmr", "var_root": the variable to set

    FormRec& form() const { return FormsTable[static_cast<size_t>(formIndex)]; }
    ElementRec& element() const { return form().elements[static_cast<size_t>(elementIndex)]; }
};

// The body of a field action, run once the common checks passed.
using FieldActionBody = std::function<void(ActionCall& call, const ActionField& field)>;

// True when value holds letters the database's code page lacks, kept
// marked (codecFromQStringMarked) as the web and document actions give
// them: the message naming the letters is shown, as a form refuses them,
// and the caller stores nothing. A script's field stores ask it, so that
// such a letter is never stored as "?" or as its mark.
bool bbRefuseUnfitValue(const std::string& value);

// Registers key (bbRegisterAction) as a field action: the common checks
// run first, and body only when they pass.
void bbRegisterFieldAction(const std::string& key, FieldActionBody body);

// What the element actions do to the element's control on the window that
// runs them (elementIndex is the element's position in the form of
// formIndex). The form runtime gives its own steps when it registers the
// actions (app/forms/actelements.cpp).
struct FieldElementSteps {
    using Step = std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex)>;
    Step rebuild;       // rebuilds the control (a combo reloads its items)
    Step show;          // shows the record's value in the control
    Step focus;         // gives the control the focus
    Step change;        // opens the element's change dialog by its kind
    Step refreshState;  // applies the element's visibility and edit lock
    Step clearImage;    // deletes an image element's stored picture
    // Loads the picture at path (a file or a web address) into the image
    // element.
    std::function<void(ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex,
                       const std::string& path)>
        loadImage;
};

// Registers the element actions with steps: "navfield" focuses the control;
// "openchangeel" (a record the user may change) focuses it and, for an
// image, a text, a link field or a multi-relational grid, opens its change
// dialog; "clearfield" empties the field (an image through clearImage, a
// grid by unlinking its records); "refresh" rebuilds a combo's control,
// then shows the value and refreshes the state; "fieldimage",
// "fieldimage1", "fieldimage2" load the picture p1 (loadImage), or, for
// "fieldimage2" or a mode p2 "exp", write the stored picture to file p1.
void bbRegisterFieldElementActions(const FieldElementSteps& steps);

// The headless picture load: refuses a path that holds no readable picture
// ("Can't change image field - file '<name>' does not contain image."),
// otherwise stores the file and puts its file value into the field.
void bbHeadlessLoadImage(RecordRec& record, int32_t elementId, const std::string& path);
// The headless picture clear: deletes the stored file the field names and
// empties the field.
void bbHeadlessClearImage(RecordRec& record, int32_t elementId);

// Registers the handlers of the field and element actions the engine
// serves alone.
void bbInstallFieldActions();
