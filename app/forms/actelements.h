// The form runtime's part in the field actions: it registers the element
// actions ("navfield", "openchangeel", "clearfield", "refresh",
// "fieldimage", "fieldimage1", "fieldimage2") with its steps: rebuilding,
// showing, focusing, refreshing and opening an element's control on the
// window that runs the action (an image's picture from a file, a text's
// double-click, a link field's value editor, a grid's linking), loading and
// clearing an image's picture through the image routines; and the combo
// list edit of "special" (change_field_list). It fills the rows selected in
// a multi-relational grid, for the record sets (actionHooks()), and installs
// the form windows' own actions (formactions.h). A host that is no form
// window gets the engine's headless picture steps.
#pragma once

#include <cstdint>
#include <vector>

class ActionHost;

// The record ids selected in the multi-relational grid of element elementId
// on host's form (null: the form window the user works in, HostNow), in
// selection order; none when that window shows no such grid.
std::vector<int32_t> frRelGridSelection(ActionHost* host, int32_t elementId);

// Registers the element steps. The program calls it once at start-up,
// after bbInstallActions.
void frInstallActionElementSteps();
