// The program's side of the record store library: the open database file,
// element creation and deletion that keep the id caches right, temporary
// copies of stored files, and the two-way streaming routines through which
// every serializer walks its fields once, reading or writing by the
// process-wide direction.
//
// Reads are checked: the element's size is learnt when its read begins
// (f2ReadElBegin), every value taken from it counts against the bytes left,
// and a value that would pass the end, a string length out of range or a
// count beyond its table marks the element damaged. Once damaged, every
// further read gives zero values without touching the library; the loader
// reports the damage and never writes the partial model back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "core/idmap.h"
#include "core/sysfiles.h"

// ---- Direction and streaming ---------------------------------------------

inline constexpr int16_t kStreamRead = -1;
inline constexpr int16_t kStreamWrite = 0;

// Longest string a reader accepts.
inline constexpr int32_t kMaxStoredString = 64000000;

// The direction of the streaming routines; stays as last set.
extern int16_t StreamDirection;

// Sets the direction; -1 also writes "ff Start Reading" to the database log
// under "debug".
void f2SetDirection(int16_t direction);

// Read or write one value by the direction (int16, int32, n raw bytes).
void f2Do2(int16_t& value);
void f2Do4(int32_t& value);
void f2DoArr(void* bytes, int32_t n);
// A flag: written as held; read as -1 for any non-zero int16, else 0.
void f2DoBool(int16_t& flag);
void f2DoBool(bool& flag);
// A string: int32 length, then its bytes (none for ""). A stored length
// above 64,000,000 or below 0 reads as "" after the message "Too large
// string: <n> bytes" and text 535, and marks the element damaged.
void f2DoStr(std::string& text);

void f2OutStr(const std::string& text);
void f2InStr(std::string& text);
void f2OutBool(int16_t flag);
void f2InBool(int16_t& flag);

// Writes into memory: while one lives, the streaming routines write (in the
// library's byte order) into its buffer instead of the library's element,
// with the direction set to write; the direction is put back at its end.
class F2Capture {
public:
    F2Capture();
    ~F2Capture();
    F2Capture(const F2Capture&) = delete;
    F2Capture& operator=(const F2Capture&) = delete;
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
    std::string* previous_;
    int16_t direction_;
};

// ---- Checked reads -------------------------------------------------------

// Begins reading element id (the library's read Begin). Returns the
// library's answer (1 readable, 0 missing or damaged). The caller always
// ends the read with f2ReadElEnd, whatever the answer.
int32_t f2ReadElBegin(int32_t id);
void f2ReadElEnd();
// Begins reading record id through the library's record filter (group and
// user 0: no filter). Returns its answer: 0 missing or not a record, 1 hidden
// from this user, 2 readable (the reads are then checked as above). The
// caller always ends the read with f2ReadElEnd.
int32_t f2ReadRecBegin(int32_t id, int32_t groupId, int32_t userId);

// Reads the records ids in this order in one call of the library, each as
// f2ReadRecBegin reads it, and hands each to visit(ctx, index, answer,
// content, size): content (type word on) only for answer 2, valid until
// visit returns. visit must not call the library; returning non-zero stops
// the reads. Nothing is visited without the library.
using F2RecordVisitor = int32_t (*)(void* ctx, int32_t index, int32_t answer, const char* content, int32_t size);
void f2ReadRecs(const int32_t* ids, int32_t count, int32_t groupId, int32_t userId, F2RecordVisitor visit, void* ctx);

// Reads the whole content of the element whose read just began (nothing
// streamed yet: f2BytesLeft() bytes, type word included) into bytes in one
// call, leaving nothing to read: bytes' size becomes theirs and its capacity
// is kept (a buffer kept between reads is neither allocated nor zeroed
// again). False, with bytes empty and nothing read, when the size is not
// known (then stream the values one by one).
bool f2ReadWhole(std::string& bytes);

// True when the element being read (or last read) was found damaged.
bool f2ReadDamaged();
// Marks the element being read damaged (a serializer's own check failed).
void f2MarkDamaged();
// Bytes of the element not yet read; a large number when the size is unknown.
int64_t f2BytesLeft();

// Checks a count just read: true when it is 0..capacity and count entries
// of at least minBytesEach bytes fit in what is left of the element.
// Otherwise the element is marked damaged, the count becomes 0 and the
// answer is false. Writing, it only answers whether the count is in range
// (a writer never writes a count its table cannot hold).
bool f2CheckCount(int32_t& count, int32_t capacity, int32_t minBytesEach);
bool f2CheckCount(int16_t& count, int32_t capacity, int32_t minBytesEach);

// The content size in bytes (type word included) of element id, as the
// library's read Begin finds it; -1 when the element cannot be read (missing,
// damaged, a continuation part) or there is no library. Opens and ends its
// own read pair, so it is never called inside one.
int64_t f2ElementSize(int32_t id);

// ---- Database file -------------------------------------------------------

struct DbFileState {
    int16_t open = 0;        // -1 when opened through f2OpenDB
    QString path;
    int32_t headWord2 = 0;
    int32_t headWord3 = 0;
    int32_t mode = 0;        // answer of the last ffOpen
    bool readOnly = false;   // the last open was for reading only (ffOpenReadOnly)
};
extern DbFileState DbFile;

// ffOpen of path (ffOpenReadOnly with readOnly), keeping head words 2, 3,
// the mode and readOnly in DbFile.
void f2Open(const QString& path, bool readOnly = false);
// Sets the open flag, f2Open, keeps the path.
void f2OpenDB(const QString& path, bool readOnly = false);
// Closes the database when it was opened through f2OpenDB; else nothing.
void f2CloseDB();

// ---- Element operations that keep the caches right -----------------------

extern IdMap CacheSlotMap;         // element id -> folder or record cache slot
extern IdMap ElementTypeCache;     // element id -> type word
extern IdMap RecordReadableCache;  // record id -> 1 readable, 0 not

// ffCreateElEnd, then forgets newId in CacheSlotMap and ElementTypeCache.
void f2CreateElEnd(int32_t& newId);
// The same for an element that holds its own id: ffCreateElEndOwnId stores
// the new id in the 4 content bytes at idOffset (type word included).
void f2CreateElEndOwnId(int32_t& newId, int32_t idOffset);
// ffDeleteEl, then forgets id in both caches and marks it not readable.
void f2DeleteEl(int32_t id);

// ---- Stored files --------------------------------------------------------

inline constexpr int kOpenedFilesSlots = 128;

struct OpenedFileEntry {
    QString path;            // the temporary copy
    int32_t elementId = 0;
    FileStampRec stamp;      // the copy's last-write time when it was opened
    int32_t recordId = 0;
    bool operator==(const OpenedFileEntry& o) const {
        return path == o.path && elementId == o.elementId && recordId == o.recordId;
    }
};

struct OpenedFilesTable {
    std::vector<OpenedFileEntry> entries = std::vector<OpenedFileEntry>(kOpenedFilesSlots);
    int32_t count = 0;
    int32_t next = 0;        // next write position, 0..127
};
extern OpenedFilesTable OpenedFilesList;

// Deletes every "f<id>.*" of the run's temporary folder, then, when path is
// not empty, copies it there as "f<id>." and its extension. Never reports.
void f2TempCopy(int32_t elementId, const QString& path);
// Removes the entry of elementId from OpenedFilesList (nothing when absent).
void f2ForgetOpenedFile(int32_t elementId);
