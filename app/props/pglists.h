// Stored list positions on the properties pages: a position the list lacks
// selects nothing, and while nothing is selected the stored value is the
// one written back.
#pragma once

#include <string>

#include "core/partext.h"
#include "ui/controls.h"

// A line number of the text table.
inline int16_t prLine(int n) { return static_cast<int16_t>(n); }

// Selects position when the list has it; otherwise selects nothing.
inline void prSelectPosition(ComboBox& combo, int32_t position) {
    combo.SetListIndex(position >= 0 && position < combo.ListCount() ? position : -1);
}

// The selected position as text; the stored value of key while nothing is
// selected.
inline std::string prPositionText(const ComboBox& combo, const std::string& props, const char* key) {
    if (combo.ListIndex() < 0) return ParGet(props, key);
    return std::to_string(combo.ListIndex());
}

// The item data of the selected entry as text; the stored value of key
// while nothing is selected.
inline std::string prItemDataText(const ComboBox& combo, const std::string& props, const char* key) {
    if (combo.ListIndex() < 0) return ParGet(props, key);
    return std::to_string(combo.ItemData(combo.ListIndex()));
}
