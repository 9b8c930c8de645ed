// The backup stream: a sequential file holding a head block of the caller's
// int32 and int16 values, then element records (size, source id, stored
// bytes). One stream per process. Every length read from a stream is
// checked against what the stream holds before it is used.
#pragma once

#include <cstdint>
#include <string>

namespace strovane {

// Largest head block.
inline constexpr uint32_t kBackupHeadMax = 4048;

// Opens the stream for writing (creating or emptying the file) or for
// reading; false when the file cannot be created or opened. Closes a stream
// that was open.
bool bfOpen(const std::string& path, bool forWriting);
void bfCloseStream();

// Head block: the write cursor starts at 0; values that would pass 4048
// bytes are dropped. bfHeadStop writes the length and the bytes.
void bfHeadStartWrite();
void bfHeadPut(const void* value, uint32_t n);
void bfHeadStop();
// Reads the head block back (an invalid length gives an empty block and a
// message); values past its end read as zeros.
void bfHeadStartRead();
void bfHeadGet(void* value, uint32_t n);

// Appends element id's stored bytes as a record (size 0 when it cannot be
// read). Needs the database lock.
void bfWriteElement(int32_t id);
// Recreates the next record as a new element; false (nothing created) at
// the end of the stream or when the record does not fit the stream. Needs
// the database lock.
bool bfReadElement(int32_t& newId, int32_t& oldId);

}  // namespace strovane
