// The sums of the journal: the CRC-32 of its records and of the new state a
// sealed journal describes, and the Adler-32 of that state (the values of
// zlib's crc32 and adler32 for the same bytes). A single change sums each
// page it saves two or three times: on processors that have the vector
// instructions the CRC-32 folds 64 bytes at a time by carry-less
// multiplication and the Adler-32 takes 32 bytes a step, several times
// faster than zlib's byte loops; zlib takes the bytes left over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

// crc continues a sum (0 to start one), as zlib's crc32(crc, p, n).
uint32_t flCrc32(uint32_t crc, const uint8_t* p, size_t n);
// adler continues a sum (1 to start one), as zlib's adler32(adler, p, n).
uint32_t flAdler32(uint32_t adler, const uint8_t* p, size_t n);

}  // namespace strovane
