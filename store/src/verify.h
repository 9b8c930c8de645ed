// Structural check of a database file, independent of the library's own
// read path: it reads the file's bytes directly and checks that the blocks
// are packed from the end of the layout table to the end of the file, that
// every block is framed by its id and registered at its address, that the
// chains of parts are sound, and that the library's in-memory layout map and
// free-slot list (when loaded) match the file. Used by tests and available
// to maintenance code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace strovane {

struct StoreCheck {
    std::vector<std::string> problems;       // empty when the file is sound
    std::map<int32_t, std::string> contents;  // unscrambled content of every element but 0
    uint32_t slotCount = 0;
    uint32_t freeSlots = 0;
    int32_t nextId = 0;
    std::vector<int32_t> knownEmpty;
    uint64_t fileSize = 0;
    bool ok() const { return problems.empty(); }
    std::string report() const;
};

// Checks the file at path. With compareMemory, also compares the library's
// loaded layout map and free-slot list with the file (the file must be the
// open database).
StoreCheck flVerifyFile(const std::string& path, bool compareMemory = false);

}  // namespace strovane
