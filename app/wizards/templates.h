// The form templates of the new-form and new-database wizards: the forms of
// the template database templates.dat in the user's data folder, read with
// the open database switched away for a moment (the import source switch).
// Each template names its data fields; a template form's elements can be
// copied whole for the first form of a new database.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

struct TemplateField {
    std::string name;
    int32_t id = 0;
    std::string icon;  // the element's icon key
};

struct TemplateForm {
    int32_t id = 0;
    std::string name;
    std::string icon;  // the form's icon key, present in the menu image list
    std::vector<TemplateField> fields;  // the elements that hold data, in order
};

// templates.dat in the user's data folder.
QString wzTemplatesPath();

// The template forms in form order; empty when the template database
// cannot be opened (the switch reports why). The forms' icons are put into
// the menu image list while the templates are open.
std::vector<TemplateForm> wzTemplateForms();

// A copy of the template form with that id; false (form untouched) when
// the templates cannot be opened or have no such form.
bool wzReadTemplateForm(int32_t formId, FormRec& form);

// The tag of a template's list item: name, CR LF, id, CR LF per field.
std::string wzTemplateTag(const TemplateForm& t);
// The (name, id) pairs of such a tag.
std::vector<std::pair<std::string, int32_t>> wzSplitTemplateTag(const std::string& tag);
