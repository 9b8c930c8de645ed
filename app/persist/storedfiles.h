// The one place that writes stored-file elements: storing, replacing and
// deleting them (locally through the store library, or as a network client
// by uploads with a progress panel), the database's icon list, and reading
// stored files back as bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

inline constexpr int kMaxIcons = 254;

struct StoredFileHooks {
    // One step of a client upload or delete (the library's
    // ffnFileOperation): negative while an upload runs (its negated value
    // the percentage), the element id when done, 0 on failure.
    std::function<int32_t(int32_t operation, const QString& path, int32_t id)> clientFileOperation;
    // Seconds since midnight (the timer). Default: the local clock.
    std::function<float()> timer;
    // A random number in [0, 1). Default: a seeded generator.
    std::function<double()> random;
};
StoredFileHooks& storedFileHooks();
void storedFileHooksReset();

// operation 1: stores the file at path as a new element, id receives it;
// 2: replaces the content of element id by the file at path (then, unless
// keepTempCopy, neFileElementChanged); 3: deletes element id (path unused).
// True on success.
bool neStoreFile(int32_t operation, const QString& path, int32_t& id, bool keepTempCopy);
// After stored file id changed: refreshes its temporary copy from path
// (deleted only when path is empty), forgets it among the opened files and
// drops it from CacheSlotMap and ElementTypeCache.
void neFileElementChanged(int32_t id, const QString& path);
// Stores the file at path as an icon with the given code (a new "<ico>"
// code when code has fewer than 2 characters) and saves the head. A full
// table (254 icons) is reported with text 1011 and nothing is stored.
void neAddIcon(const QString& path, const std::string& code);
// Deletes icon index (0-based) and its element, closes the gap and saves
// the head. An index outside the table does nothing.
void neDeleteIcon(int32_t index);
// The bytes of the stored file a field value points at (written to its
// temporary copy first); nothing when the value is no stored-file value.
std::string neFieldFileData(const std::string& value);
// The whole content of a disk file; empty when it is empty or unreadable.
std::string neReadFileBytes(const QString& path);
