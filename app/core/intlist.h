// A growable list of 32-bit numbers with a started flag and a count, as the
// dependency lists of the forms model and the dialogs keep them. The
// dialogs layer's suIntListAdd appends to it.
#pragma once

#include <cstdint>
#include <vector>

struct IntList {
    bool allocated = false;
    std::vector<int32_t> items;  // items.size() - 1 is the upper index
    int32_t count = 0;
    bool operator==(const IntList&) const = default;
};
