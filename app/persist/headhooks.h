// What the head's serializers and constructors need of higher subsystems
// (reports, form runtime, folder views, imports, form model editing, the
// rule editor, the action engine, help). Each is a replaceable routine; the
// defaults below do what the model alone can do, so that persistence works
// (and is tested) without the windows and engines above it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model.h"

struct HeadHooks {
    // Empties the report areas and templates (next ids 1) and makes one
    // default area and one default report. Default: area "Simple Area" and
    // a report "Report" whose first area slot is that area.
    std::function<void()> reportResetModel;
    // Appends a rule set for formId to RuleSetList and returns its id.
    // Default: id = next id, name "RuleSet" + id, no rules; count and next
    // id grow by one.
    std::function<int32_t(int32_t formId)> newRuleSet;
    // Converts a rule set read from a head older than 0x10000012 to the
    // current rule layout. Default: nothing.
    std::function<void(RuleSet& set, bool oldAnyRule)> upgradeRuleSet;
    // Collects the expanded folders of the folder tree into the head before
    // it is written. Default: nothing (the list stays as it is).
    std::function<void(DbHead& head)> storeExpandedFolders;
    // Visits every stored script in the mode "vars_to_global". Default:
    // nothing.
    std::function<void()> varsToGlobal;
    // Opens a help topic ("vars.htm"). Default: nothing.
    std::function<void(const std::string& topic)> showHelp;
    // The default folder for new records of formId, fallback when it has
    // none. Default: the fallback.
    std::function<int32_t(int32_t formId, int32_t fallback)> formDefaultFolder;
    // Writes the result table-sheet keys for a form into a query's property
    // string (id 0, type 1, name). Default: ts_id, ts_type, ts_name,
    // ts_form_id and two columns (-3 and -2).
    std::function<void(std::string& props, int32_t formId, const std::string& name)>
        resultSheetKeys;
    // True while the program is a network client (nothing is written).
    std::function<bool()> isNetworkClient;
    // The program's default font (options).
    std::function<FontRec()> defaultFont;
};

// The hooks in use (defaults until replaced).
HeadHooks& headHooks();
// Restores every hook to its default.
void headHooksReset();

// An action line: Chr(8) "ACT" key, then Chr(8) and each of four parameters.
std::string neActionLine(const std::string& key, const std::string& p0 = {},
                         const std::string& p1 = {}, const std::string& p2 = {},
                         const std::string& p3 = {});
