// The outside-database presets of the open database (Head.presets): the
// keys of one preset, choosing a preset of one direction, and deleting
// presets chosen in a check list. The list is written with the head.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Everything a preset holds, in the order its keys are written.
struct ImportPreset {
    bool isImport = true;
    int32_t id = 0;
    std::string name;
    std::string file;
    std::string table;
    std::string root;      // a folder id, or "rg" and a record-set spec
    int32_t formId = 0;
    bool clear = false;
    bool noCompleteMsg = false;
    bool useScript = false;
    std::string script;
    std::vector<int32_t> map;  // one element id per table field (0 none)
};

// The preset's text: "isimport", "id", "name", "file", "table", "root",
// "form", "clear", "no_complete_msg", "use_script", "script",
// "from_to_idn" and "from_to_id0".."from_to_id<n-1>".
std::string iePresetText(const ImportPreset& preset);

// Lets the user choose a preset of one direction (list keys "ffff" + id,
// icon "dbnext", caption 354/0). Returns the chosen id, defaultId when the
// list was cancelled or when there is no preset of that direction (then
// text 354/1 is shown).
int32_t iePresetChoose(bool isImport, int32_t defaultId);
// Deletes the presets of one direction ticked in a check list (caption
// 354/2, label 354/3; text 354/1 when there are none). Nothing is asked and
// nothing is written here.
void iePresetDelete(bool isImport);
// Appends preset text to the list: false when the list is full (257).
bool iePresetAppend(const std::string& text);
