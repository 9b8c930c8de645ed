// A small reader of zip archives (the packages of .docx and .odt
// documents): finds one entry by name through the central directory and
// returns its bytes. Stored and deflated entries only (inflated with zlib).
//
// Safety: the archive comes from outside. Every offset and size is checked
// against the archive's bytes before it is used, the inflated size must
// match the directory's and its checksum, and an entry above
// kZipMaxEntrySize is refused. Encrypted entries and the 64-bit extension
// are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The largest entry read: 64 MiB.
inline constexpr uint64_t kZipMaxEntrySize = 64ull * 1024 * 1024;

// The bytes of the entry called name in the archive zip. Throws
// std::runtime_error with a reason when the archive is damaged, the entry
// is missing, too large or packed in a way this reader does not know.
std::string zipReadEntry(std::string_view zip, std::string_view name);
