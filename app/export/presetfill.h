// Filling a preset of the style catalogue with fields of a form: the
// new-template wizard writes each part of the new template from the
// preset's part text, its placeholders ("[title]", "[td field value]",
// "[xml]", ...) replaced by text built from the chosen fields, the title and
// the recipient.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/catalog.h"
#include "persist/model.h"

// A field taken into a preset: its name and element kind.
struct PresetField {
    std::string name;
    int16_t kind = 0;
};

// The fields of form for the chosen element ids, in the given order; the
// walk stops at an id the form does not have (a stale list), keeping the
// fields before it.
std::vector<PresetField> toPresetFields(const FormRec& form, const std::vector<int32_t>& elementIds);

// The parts of a template made from preset: parts 0 .. partCount - 1 (at
// most the nine a template holds) are the preset's texts with the
// placeholders replaced in their fixed order, in any letter case, every
// occurrence; the other parts stay empty. notHtml: the fields' references
// are plain bracket expressions (no picture tags). usesXml tells whether a
// part held "[xml]" exactly as written (the template's extension then
// becomes "xml"); usesCsv whether a part held "[csv field value]" (the
// template then writes a spreadsheet: see toMakeSpreadsheet). The
// spreadsheet placeholders join with "," and no blank: "[csv field name]"
// the field names, each quoted as toCsvField does, "[csv field value]" the
// fields' references.
struct PresetParts {
    std::array<std::string, kTemplateParts> parts{};
    bool usesXml = false;
    bool usesCsv = false;
};
PresetParts toFillPreset(const TextOutPreset& preset, int partCount, const std::vector<PresetField>& fields,
                         bool notHtml, const std::string& title, const std::string& mailAddress,
                         const std::string& charsetName);
