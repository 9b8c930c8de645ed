// Maintenance below the element level: the type word of an element read
// straight from its parts, the compacted copy (every element one packed
// block, same ids and slots), the byte copy of the whole file, and the
// integrity walk over the blocks from the end of the file. Unlocked inner
// routines: the exports hold the database lock around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "strovane.h"

namespace strovane {

// Results of the copies.
inline constexpr int32_t kCopyDone = 0;
inline constexpr int32_t kCopyCannotCreate = 1;
inline constexpr int32_t kCopyCancelled = 2;

// The first `want` content bytes of element id, unscrambled (got of them
// when the content is shorter), read from its parts without loading the
// content; with `total`, the walk goes on to the last part and reports the
// whole content size. false for an id without layout, a continuation part,
// or parts (of those visited) that do not lie where the layout says.
bool flPeekEl(int32_t id, uint8_t* out, size_t want, size_t& got, uint64_t* total);

// The first four content bytes of element id, unscrambled, taken from its
// head part and the following parts while the head holds fewer than four.
// 0 for an id without layout, a continuation part, or parts that do not lie
// where the layout says.
uint32_t flGetElType(int32_t id);

// The type words (the first four content bytes, unscrambled) of the
// elements below n whose head part lies in the blocks, framed by its id
// where its layout says, and holds at least four content bytes, marked in
// known: what flGetElType gives for them. Read in one pass over the blocks
// in file order; a block the table does not place where the walk finds it
// ends the pass (the ids not marked are for flGetElType). The tables (n
// rows each) and the pass's window are kept for the next walk until
// flReleaseHeadTypes (at the database's close): on the virtual machines the
// library runs on, fresh memory costs more than the pass itself.
struct HeadTypes {
    std::vector<uint32_t> types;
    std::vector<uint8_t> known;
};
const HeadTypes& flHeadTypes(int32_t n);
void flReleaseHeadTypes();

// Writes a compacted copy of the open database to path (see ffProDefragment2).
// Refuses (kCopyCannotCreate) a target that is the open database itself.
int32_t flDefragment(const std::string& path, StrovaneProgress progress, void* ctx);

// Copies the open database file byte for byte to path, reporting progress.
int32_t flMakeCopy(const std::string& path, StrovaneProgress progress, void* ctx);

// Walks every element's chain, reporting each part that belongs to two
// chains or fails the chain check (chain.h), then walks the blocks from the
// end of the file; shows the walks' messages.
void flCheckWholeFile();

}  // namespace strovane
