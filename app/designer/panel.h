// The property panel's two transfers: loading it from the element or form
// it is bound to (DesState.Panel*), and storing it back. Each runs the
// common steps every element has, then the branch of the shown kind from
// one table that the kind pages fill (a kind without a branch does
// nothing), then, on loading, the closing steps that derive the event
// rows, colour buttons and tooltip page from what the branch left.
//
// While the panel loads, DesState.PanelLoading is -1 (held by a scope
// object, so a load that fails part-way still clears it) and the change
// handlers store nothing. A store writes every common key on every call
// and writes only into an object that still exists under the bound id.
//
// Lists: a stored position its list cannot show loads as no choice, and
// the store writes that stored value back unchanged unless the user has
// picked an item of the list since (edLoadChoice, edChoiceText).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "designer/panelpages.h"

class ComboBox;
struct ElementRec;
struct FormRec;

// Fills the panel from the bound element or form.
void edLoadPanel();
// Writes the panel into the bound element or form, found again by its id;
// nothing when it no longer exists or nothing is bound.
void edStorePanel();

// The element or form the panel is bound to, found again by its id
// (nullptr when it is gone or the other one is bound).
ElementRec* edPanelElement();
FormRec* edPanelForm();
// The form at PanelFormIndex (the form of the panel's element).
FormRec* edPanelFormOfElement();
// Whether the shown kind has a fore colour: set by every load before the
// kind's branch runs, which clears it for a kind without one.
bool& edPanelForeColour();

// The branch of a kind (0..13, or -1 for the form): load runs after the
// common loading steps, store after the common keys are written.
struct PanelBranch {
    std::function<void()> load;
    std::function<void()> store;
};
void edSetPanelBranch(int16_t kind, PanelBranch branch);
// Back to the start table (the form's name only; tests).
void edResetPanelBranches();

// Selects position in the list, or no choice when the list has no such
// position; then the stored text raw is kept for the store.
void edLoadChoice(ComboBox& combo, int32_t position, const std::string& raw);
// What the store writes for a list: the chosen position; with no choice,
// the stored text kept by edLoadChoice, else "-1".
std::string edChoiceText(const ComboBox& combo);
// The same as a number (for record fields).
int32_t edChoiceValue(const ComboBox& combo);

// The three tags ("1"/"0") of a direction's scaling buttons for a mode.
struct ScaleTags {
    const char* first;
    const char* second;
    const char* third;
};
ScaleTags edScaleTags(int32_t mode);
