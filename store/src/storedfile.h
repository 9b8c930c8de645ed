// Stored files: the content of a stored-file element (type word, then the
// file's bytes raw, or its uncompressed size and a zlib stream), built from a
// disk file's bytes and turned back into them with every size checked.
// Contents here are unscrambled; callers scramble before storing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "elements.h"

namespace strovane {

// Largest content a stored-file element may have: what the element buffer
// can hold when the element is read back.
inline constexpr uint64_t kMaxStoredContent = 0x7FFE0000;
// Largest file the format can describe (its size is a 32-bit field).
inline constexpr uint64_t kMaxStoredFile = 0xFFFFFFFFu;

// Builds the content for a file's bytes: compressed (0x50000002, size, zlib
// stream) when the stream is smaller than the file, else raw (0x50000001,
// the bytes). false when the file is too large for the format.
bool flPackFile(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& content);

enum class UnpackStatus { ok, notAFile, damaged };

// The file held by a stored-file content: raw bytes from offset 4, or the
// zlib stream inflated to exactly the stored size. `notAFile` for another
// type word (or a content shorter than one), `damaged` when the size or the
// stream is wrong.
UnpackStatus flUnpackFile(const uint8_t* content, size_t n, std::vector<uint8_t>& out);

// Reads element id (unscrambled) into out: from the open file, or from the
// server's database on a client. Element 0 is missing.
ReadStatus flReadContent(int32_t id, std::vector<uint8_t>& out, std::string* why = nullptr);

}  // namespace strovane
