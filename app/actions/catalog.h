// The action catalog: one entry for every action the engine runs, read at
// start-up from "duvor_" + language code + ".dat" (else "duvor.dat") in the
// program's data folder. The dispatcher finds actions in it and refuses
// those that need a record when there is none; the chooser, the describer
// and the action list build their lists from it; the import remaps ids by
// its parameter kinds. The file format is written down in docs/actions.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

inline constexpr int kActionCatalogSlots = 129;
inline constexpr int kActionMaxParams = 5;

// Parameter kinds the engine and its neighbours rely on.
inline constexpr int16_t kParFolderId = 101;        // remapped by the import
inline constexpr int16_t kParRecordId = 102;        // remapped by the import
inline constexpr int16_t kParFieldRef = 108;        // field id, blank, form id
inline constexpr int16_t kParFormula = 109;         // rewritten by the import
inline constexpr int16_t kParFormulaNoForm = 119;   // rewritten by the import
inline constexpr int16_t kParFunctionArg = 117;     // set by the chooser only
inline constexpr int16_t kParRecordSet = 120;
inline constexpr int16_t kParVarName = 150;
inline constexpr int16_t kParChoice = 200;          // one more item: the choices

struct ActionDef {
    std::string name;       // category code first; flag characters removed
    std::string group;
    std::string key;
    std::string helpTopic;
    int16_t needsRecord = 0;
    int16_t paramCount = 0;
    std::array<std::string, kActionMaxParams> paramCaption;
    std::array<int16_t, kActionMaxParams> paramKind{};
    std::array<std::string, kActionMaxParams> paramDescription;
    std::array<std::string, kActionMaxParams> paramChoices;
    std::array<int16_t, kActionMaxParams> paramRequired{};
    int16_t hasResult = 0;
    std::string resultDescription;
    int16_t resultRequired = 0;
    int16_t hidden = 0;
    bool operator==(const ActionDef&) const = default;
};

// The loaded catalog, in file order (at most kActionCatalogSlots entries).
extern std::vector<ActionDef> ActionCatalog;

// Reads a catalog file into entries. False with a message in error when the
// file cannot be opened, has no "***" line, is cut inside an entry, holds
// more than 129 entries or an entry with more than 5 parameters or a
// negative count; entries then hold what was read before the fault.
bool bbReadActionCatalog(const QString& path, std::vector<ActionDef>& entries, std::string& error);

// The catalog file for the current language in dataFolder: "duvor_" +
// language + ".dat" when it can be read, else "duvor.dat".
QString bbActionCatalogPath(const QString& dataFolder, const std::string& language);

// Loads ActionCatalog from the program's data folder (start-up). A fault is
// shown as a start-up message; the entries read before it stay. False on a
// fault.
bool bbLoadActionCatalog();

// The index of the entry whose key equals key without regard to case; -1.
int32_t bbFindAction(const std::string& key);
