// The dialogs the property panel opens, behind one replaceable table: the
// colour picker, the font dialog, the script editor of an action, the icon
// picker, the rule-set editor and the group chooser. The program uses the
// shared dialogs; tests put scripted answers in their place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/fontrec.h"

struct RuleSet;

struct PanelDialogs {
    // The colour chosen, starting at colour (cancelled: colour).
    std::function<int32_t(int32_t colour)> pickColor;
    // The font chosen, starting at font (cancelled: font).
    std::function<FontRec(const FontRec& font)> chooseFont;
    // The action edited as a script with the predefined variable names
    // (cancelled: the action as given).
    std::function<std::string(const std::string& action, const std::string& predefined)> editActionScript;
    // The icon code chosen (cancelled: code).
    std::function<std::string(const std::string& code, bool allowNoIcon)> pickIcon;
    // Edits the rule set; true when confirmed.
    std::function<bool(RuleSet& set)> editRuleSet;
    // The group ids chosen, separated by blanks (cancelled: ids).
    std::function<std::string(const std::string& ids)> pickGroups;
    // The colour and the font dialogs of the multi-selection's commands:
    // the choice in place; false when cancelled.
    std::function<bool(int32_t& colour)> pickColorOrCancel;
    std::function<bool(FontRec& font)> chooseFontOrCancel;
    // The properties dialog on the sheet page for sheet (0-based) of the
    // form at FormsTable position slot.
    std::function<void(int32_t slot, int32_t sheet)> editSheet;
};

// The table of the run; the shared dialogs until replaced.
PanelDialogs& edPanelDialogs();
// Puts the shared dialogs back (tests).
void edResetPanelDialogs();
