// The element buffer's streaming: loading an element for field-by-field
// reading, the In and Out moves at the cursor, and storing the buffer as a
// new or rewritten element. Unlocked inner routines; the exports (and the
// server's handlers) hold the database lock around them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

// Reads element id into the buffer for streaming: cursor 0, read bound set
// to its content size (0 when it cannot be read) and id, content
// unscrambled, cache entry refreshed. Returns 1 when read, 0 otherwise; a
// damaged element also gets a "Protection system" message.
int32_t flReadElForStream(int32_t id);

// After a successful flReadElForStream: 0 when the content is not a record,
// 2 when the access filter lets this user and group see it, else 1.
int32_t flRecordAnswer(int32_t groupId, int32_t userId);
// The record read: flReadElForStream, then flRecordAnswer when it read
// (0 when it did not).
int32_t flReadRecForStream(int32_t id, int32_t groupId, int32_t userId);

// Reads the records ids[0..count) one after another as flReadElForStream
// and flRecordAnswer read each (a damaged one also gets its message) and
// hands each to visit: answer 0 (no record, missing or damaged), 1 (hidden
// from this user and group) or 2 with its content, valid until visit
// returns. Stops when visit returns non-zero. The read bound is 0 after.
void flReadRecs(const int32_t* ids, int32_t count, int32_t groupId, int32_t userId,
                int32_t (*visit)(void* ctx, int32_t index, int32_t answer, const char* content, int32_t size),
                void* ctx);

// Reads element id unscrambled into the buffer without touching the read
// bound or the cache and copies its content after the 4-byte type word,
// at most capacity bytes, to dst. Returns the bytes copied.
size_t flReadElToArr(int32_t id, void* dst, size_t capacity);

// Copies n bytes at the cursor to dst and advances; bytes past the read
// bound are delivered as zeros.
void flInBytes(void* dst, size_t n);
// Copies n bytes to the cursor and advances, after growing the buffer for
// cursor + n + 10 bytes (a run) or cursor + 10 (a 2- or 4-byte value).
void flOutBytes(const void* src, size_t n);
void flOutValue(const void* src, size_t n);
// The text read with its bound check: see xffInS in strovane.h.
void flInText(char* text, int32_t n, int32_t capacity);

// Scrambles the first cursor bytes and appends them as a new element;
// returns its id. With idOffset 0 or above, the 4 bytes there become the
// new id (the caller has checked that they lie inside the content).
int32_t flStoreNew(int32_t idOffset = -1);
// Scrambles the first cursor bytes and rewrites element id with them.
void flStoreUpdate(int32_t id);

}  // namespace strovane
