// Element storage in the file: reading an element's stored bytes, and the
// writes that keep the file packed (append, rewrite in place with chained or
// split-off parts or a last block grown at the end of the file, delete by moving the last blocks of the file into the
// hole). Contents handed to the writes are already scrambled; these routines
// move bytes without looking at them. Callers hold the database lock.
#pragma once

#include <cstdint>
#include <string>

namespace strovane {

enum class ReadStatus { ok, missing, damaged };

// Reads the stored (still scrambled) content of element id into the element
// buffer from offset 0 and reports its size. `missing` for an id without a
// layout, with address 0 or naming a continuation part; `damaged` (with the
// reason in *why) when a part fails the chain check (chain.h): it lies
// outside the file, belongs to another chain or the chain loops. With
// fromImage, tells whether every part was copied from the file's read
// mapping (no held changes over it): such an element can be read again at
// the cost of a memory copy. With unscramble, the buffer gets the content
// unscrambled (as flScramble over the whole content would make it).
ReadStatus flReadEl(int32_t id, uint32_t& size, std::string* why = nullptr, bool* fromImage = nullptr,
                    bool unscramble = false);

// Checks the chain of parts from id before it is written on: every part
// passes the chain check (chain.h: layout inside the file, back link, no
// part twice) and its block starts with its id. false with the reason.
bool flCheckChain(int32_t id, std::string& why);

// Appends a new one-part element (or a continuation part with the given
// parent) at the end of the file and returns its id. content is stored as
// given (scrambled); with idOffset 0 or above, the 4 bytes at that offset
// (inside the content) are stored as the new id, scrambled in their place.
int32_t flCreateEl(const uint8_t* content, uint32_t n, int32_t parent = 0, int32_t idOffset = -1);

// Rewrites element id with n content bytes, part by part. Content that
// outgrows the last part's block goes into a new continuation part, unless
// that block ends the file: then it grows in place. A missing element
// (or a continuation part's id) gets the "ElToUpdate()" message and nothing
// is written; a damaged chain gets a message and nothing is written.
void flUpdateChain(int32_t id, const uint8_t* content, uint32_t n);

// One step of a rewrite: writes into part `part` and reports the part to
// continue with (0 when the rewrite is complete) and the bytes consumed.
struct UpdateStep {
    int32_t next = 0;
    uint32_t consumed = 0;
    bool stopped = false;  // the part had no layout: the rewrite stops
};
UpdateStep flUpdateEl(int32_t part, const uint8_t* content, uint32_t f);

// One range of a patch: n content bytes (already scrambled for their
// place) written at offset.
struct PatchRange {
    uint32_t offset = 0;
    const uint8_t* bytes = nullptr;
    uint32_t n = 0;
};
// Writes the ranges (ascending, without overlap) into element id, whose
// content must be oldSize bytes now; bytes of the last range past the end
// make the element longer exactly as a whole rewrite would (the last part's
// free bytes first, then its block grown when it ends the file, or else one
// new continuation part). The file's bytes are the same as after a rewrite
// with the whole new content. Refused (false, nothing written) when the
// element is missing, its size is not oldSize, a range lies past its end
// (only the last may run past it), a part before the last keeps free bytes
// (a rewrite would pack them), or the chain is damaged (with a message):
// every part is walked as any walk checks it, and the blocks the ranges
// write into must carry their part's id at both ends.
bool flPatchEl(int32_t id, uint32_t oldSize, const PatchRange* ranges, size_t count);

// Deletes every part of the element (or of the chain starting at a
// continuation part, as rewrites do with a surplus tail). false when the id
// has no layout, the chain is damaged or a hole could not be filled.
bool flDeleteEl(int32_t id);

// Removes one part's block by moving the last blocks of the file into it
// and cutting the file. Refuses (false, "Protection system" message, nothing
// written) when the block or the file's last block is not what the layout says.
bool flMoveLastInto(int32_t part);

}  // namespace strovane
