// Forms for the text-formula editor's tests: an element of a kind and a
// name, and a form put at a slot of the forms table with its elements.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "persist/model.h"

namespace tftest {

inline ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

inline void putForm(int slot, int32_t id, const char* name, std::vector<ElementRec> elements) {
    FormRec& f = FormsTable[static_cast<size_t>(slot)];
    f.id = id;
    f.name = name;
    f.elementCount = static_cast<int16_t>(elements.size());
    f.elements = std::move(elements);
}

}  // namespace tftest
