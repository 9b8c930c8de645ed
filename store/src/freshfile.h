// A new database file written whole from given element contents, each
// element under the id it is given (the rescue of a damaged database keeps
// every id, so that folder lists and record folders keep naming the same
// elements; creating elements one by one cannot promise that, since the
// growth of the layout table takes an id of its own).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strovane {

struct FreshElement {
    int32_t id;                // 1 and above, ascending, each once
    std::string_view content;  // unscrambled, type word first
};

// Writes the file at path (through a temporary file renamed over it when
// complete and synced): head words 0..3 as given, element 0, then every
// element as one block without free bytes, in id order, with free slots to
// spare; the next id is nextId (at least the highest id + 1). False when
// the ids are not ascending and positive or the file cannot be written.
bool flWriteFreshFile(const std::string& path, const int32_t (&headWords)[4],
                      const std::vector<FreshElement>& elements, int32_t nextId);

}  // namespace strovane
