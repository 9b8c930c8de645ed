// The designer's commands on whole forms: a new form, a copy of the shown
// form, the deletion of the shown form with its reports, queries and table
// sheets (after the checks that protect records and links), moving the
// shown form up or down the table, and storing the canvas layout of the
// shown form and sheet into the model. Everything changes the model in
// memory; the database is written when it is saved.
#pragma once

#include <cstdint>
#include <string>

// The largest number of forms of a database.
inline constexpr int32_t kMaxForms = 256;

// Appends a new form (name: its name unless empty); false after the
// message when the database holds kMaxForms forms. Unless quiet, it is
// listed, shown and selected.
bool edNewForm(bool quiet, const std::string& name);
// Appends a copy of the shown form under a new id, named with " (copy)".
void edCloneForm();
// Deletes the shown form, or says why not.
void edDeleteForm();
// Moves the shown form one place up (-1) or down (+1); a beep at the ends.
void edMoveForm(int32_t direction);
// The canvas size and the geometry of the shown sheet's elements (and of
// those on every sheet) from their controls into the shown form.
void edStoreLayout();
