// Sort settings: the short text that folders, queries and table
// sheets keep under keys such as "sort" and "ts_sort", and its record.
//
// Text form (SortSpecText): the form id, then per key ";" and the key's
// field id, followed by "z" when it sorts descending ("12;305;307z"). A
// text holding only a form id sorts by the form's title element.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kSortKeySlots = 6;

struct SortSpec {
    int32_t formId = 0;
    int16_t keyCount = 0;                      // 0..6
    std::array<int32_t, kSortKeySlots> fieldIds{};
    std::array<int16_t, kSortKeySlots> descending{};  // -1 descending, 0 ascending
    bool operator==(const SortSpec&) const = default;
};

// The record of a sort text. Keys beyond the sixth are dropped.
SortSpec neSortSpecFromText(std::string_view text);
// The sort text of a record.
std::string neSortSpecToText(const SortSpec& spec);
// Writes "<form>;<field>" (with "z" when descending) under key when props
// has no entry of that key at all (an empty value counts as present).
void neSortKeyOption(std::string& props, std::string_view key, int32_t formId, int32_t fieldId,
                     bool descending);
// The same with descending given as stored text: "1" or "True" mean true.
void neSortKeyOption(std::string& props, std::string_view key, int32_t formId, int32_t fieldId,
                     std::string_view descending);
