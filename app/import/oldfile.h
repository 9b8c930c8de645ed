// The items of a version-1 database file as values, and their reading from
// an OldStream in the file's item order: the forms with their seven element
// groups, the records with their values by element kind, the folders.
// Every group size, form and folder number is checked here or by the
// import; what cannot be read throws OldStreamDamaged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/oldstream.h"

// Element kinds of a version-1 form, in the order of its element groups.
enum OldKind : int16_t { kOldImage = 0, kOldLabel, kOldText, kOldLink, kOldCombo, kOldFlag, kOldMemo };
constexpr int kOldKindCount = 7;
// At most this many values of one kind in one record.
constexpr int kOldMaxValues = 33;

struct OldElement {
    int16_t height = 0, width = 0, left = 0, top = 0;
    std::string name;
    int16_t border = 0;
    int32_t foreColour = 0, backColour = 0;
    bool transparent = false;
    int16_t alignment = 0;
    OldFont font;
    // Kind items: text password flag (2), link doing (3).
    int16_t option = 0;
    // Label tip (1) or combo lines (4).
    std::string text;
};

struct OldForm {
    int32_t backColour = 0;
    int16_t border = 0, height = 0, width = 0;
    std::string icon, name;
    int32_t reserveA = 0, reserveB = 0;
    bool shadow = false;
    // The kept elements of each kind (the dropped last record of a group is
    // not kept); absent[k]: the group was written with n = -1.
    std::array<std::vector<OldElement>, kOldKindCount> groups;
    std::array<bool, kOldKindCount> absent{};
};

struct OldRecord {
    int16_t form = 0, folder = 0;
    // Texts for images, texts, links and memos; line numbers for combos;
    // "1"/"" for flags; by kind, in element order.
    std::array<std::vector<std::string>, kOldKindCount> values;
};

struct OldFolder {
    std::string name;
    int16_t parent = -1;
    std::string icon;
};

OldElement ieReadOldElement(OldStream& in, int16_t kind, bool later);
OldForm ieReadOldForm(OldStream& in, bool later);
// The record's values as its form's element counts say; a form number that
// names no form of forms reads no values (the record is later skipped).
OldRecord ieReadOldRecordItem(OldStream& in, const std::vector<OldForm>& forms);
OldFolder ieReadOldFolder(OldStream& in);

// What follows the forms: three unused int16 and a font, the record count
// R and folder count D (negative counts are damage), R records, D folders.
// progress (may be empty) is called with the record index before every
// hundredth record.
struct OldTail {
    std::vector<OldRecord> records;
    std::vector<OldFolder> folders;
};
OldTail ieReadOldTail(OldStream& in, const std::vector<OldForm>& forms,
                      const std::function<void(int32_t index, int32_t count)>& progress = {});
