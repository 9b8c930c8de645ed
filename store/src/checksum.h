// The CRC-32 of the journal's records and of the new state a sealed journal
// describes (the polynomial and conventions of zlib's crc32, whose value it
// returns for the same bytes). A single change sums each page it saves
// twice and every change of a batch its pages: on processors that multiply
// without carries the bytes are folded 64 at a time, about ten times faster
// than the table-driven sum; the rest goes to zlib.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

// crc continues a sum (0 to start one), as zlib's crc32(crc, p, n).
uint32_t flCrc32(uint32_t crc, const uint8_t* p, size_t n);

}  // namespace strovane
