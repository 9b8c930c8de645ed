// The style catalogue of the text export: one style per template kind (its
// name, part names and the part that holds the per-record text) and the
// preset templates the new-template wizard offers. Read once at start-up
// from the program data folder's Data/textout_<language code>.dat, else
// Data/textout.dat (file layout in docs/export.md); a missing or malformed
// file gives the built-in catalogue (the nine kinds, no presets) and one
// "warning" line in the database log.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kStylePartNames = 11;  // part names a style may have
inline constexpr int kTemplateParts = 9;    // parts of a template
inline constexpr int kTemplateKinds = 9;    // kinds 0..8

struct TextOutStyle {
    std::string name;
    int16_t partCount = 0;
    int32_t recordPart = -1;  // the part holding the per-record text; -1 none
    std::array<std::string, kStylePartNames> partNames{};
};

struct TextOutPreset {
    std::string name;
    int16_t style = 0;  // the kind of a template made from the preset
    std::array<std::string, kTemplateParts> parts{};
};

struct TextOutCatalog {
    std::vector<TextOutStyle> styles;
    std::vector<TextOutPreset> presets;
};

// The program-wide catalogue (styles[k] describes template kind k).
extern TextOutCatalog TextOutStyles;

// Reads a catalogue file into out; false (out unspecified) when the file
// cannot be opened or is malformed: counts that do not match the entries,
// more than 11 part names, a preset of a style that does not exist or has
// more than 9 parts.
bool toReadStyleCatalog(const QString& path, TextOutCatalog& out);

// The nine kinds with the part names of their roles and no presets.
TextOutCatalog toBuiltInCatalog();

// Loads TextOutStyles from folder + "Data/textout_" + language + ".dat" when
// it exists, else folder + "Data/textout.dat"; else, or when the file is
// malformed, the built-in catalogue with a "warning" log line.
void toLoadStyleCatalog(const QString& programFolder, const std::string& language);
// The same for the program folder and the current language.
void toLoadStyleCatalog();

// The used part names of style (part count of them); none for an unknown
// style.
std::vector<std::string> toStylePartNames(int16_t style);
