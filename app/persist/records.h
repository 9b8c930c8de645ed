// Record elements, the record cache and saving records: the two-way
// serializer of a record element (the layout the store's query engine reads
// too), neLoadAdRec through which every part of the program reads records,
// writing only new or changed records with their change stamp (-252 time,
// -253 user), and ending an edit with its "rec_changed" / "rec_free" notice.
//
// RecordCache keeps records packed (recordpack.h). Its entries in the shared
// CacheSlotMap are plain slot numbers; folder entries carry kFolderSlotTag
// (folders.h) and are never taken for records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"

// System fields written here.
inline constexpr int32_t kFieldChangeTime = -252;
inline constexpr int32_t kFieldChangeUser = -253;
inline constexpr int32_t kFieldEditUser = -300000;

// RecordCache: slots grow by this many; new slots stop once the byte total
// reaches kRecordCacheBytes, after which new records take over slots in
// cyclic order.
inline constexpr int32_t kRecordCacheStep = 8192;
inline constexpr int64_t kRecordCacheBytes = 128000000;

// The memory RecordCache keeps its packed records in: blocks that records
// are written into one after the other (a large record takes a block of its
// own). A record that is replaced leaves its bytes behind until the blocks
// are compacted, once such bytes make up half of what the blocks hold.
struct RecordCacheArena {
    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;   // the free room of the block being filled
    size_t left = 0;
    int64_t held = 0;       // bytes of all blocks
    int64_t dead = 0;       // bytes of records replaced since the last compaction
};

struct RecordCacheTable {
    // The packed record of each slot, in arena.
    std::vector<std::string_view> entries = std::vector<std::string_view>(kRecordCacheStep + 1);
    int32_t used = 0;     // slots 0..used-1 hold packed records
    int32_t cursor = 0;   // replacement cursor
    int64_t bytes = 0;    // sum of the sizes put into new slots
    RecordCacheArena arena;
};

extern RecordCacheTable RecordCache;
// Set by neLoadAdRec when the record is missing, not a record or damaged.
extern bool RecordLoadFailed;
// Set by neLoadAdRec (with RecordLoadFailed) when the record's element is
// there but does not decode: the record is damaged. The user is told once
// for the database (neDamagedElementMet); the record comes back cleared.
extern bool RecordLoadDamaged;
// The damage check's texts naming an element ("record [*]", line 4 "of [*]").
inline constexpr int16_t kCheckNameTexts = 7554;

// What record saving needs of the windows. The default does nothing.
struct RecordHooks {
    // Refreshes the views of record; with reload, open record windows
    // showing it reload it too.
    std::function<void(const RecordRec& record, bool reload)> recordChanged;
};
RecordHooks& recordHooks();
void recordHooksReset();

// Empties RecordCache and CacheSlotMap (the folder cache keeps no entry
// without the map: call neClearFolderCache too).
void neClearRecordCache();

// Streams fields 2 to 8 of a record element through the current element
// (the caller streamed the type word). False when the id differs from
// expectedId (when above 0), the field count is outside 0..10000, or the end
// offsets decrease or pass the element; a reader then holds no fields.
bool neSerializeRecord(int16_t direction, RecordRec& record, int32_t expectedId);

// Fills record id: a record held in EditedRecords comes back as a proxy
// (edit slot set; id, form and folder from the copy) or, with fullCopy, as a
// detached copy of it; otherwise from RecordCache or the store (through the
// store's record filter for users without full rights). A record whose
// folder the current user may not read comes back cleared with the
// unavailable flag, whether it came from the cache or the store. Missing or
// damaged records come back cleared with RecordLoadFailed set. bypass skips
// EditedRecords and the cache.
void neLoadAdRec(int32_t id, RecordRec& record, bool bypass, bool fullCopy);

// Writes record when it is new or differs from its cached copy, stamping it
// with userId (-1: the current user, written back). A proxy writes its
// EditedRecords copy instead. A record with more than 10,000 fields or with
// fewer texts or ids than its count is damaged: reported, not written.
void neWriteRecord(RecordRec& record, int32_t& userId);

// Ends this instance's edit of record: empties field -300000 and, when the
// changed flag is set, writes it and announces it ("rec_changed"; as a
// network client it only sends it, and the server answers whether it
// stored it), then releases its edit lock; an unchanged record releases
// the server's lock ("rec_free") as a client. False when the record did
// not reach the disk (a full or failing disk, here or on the server): the
// user is told once, the record keeps its changed flag and its edit lock,
// and the cache does not hold it, so that a save again writes it.
bool neSaveRecord(RecordRec& record, bool noRelay, bool noRefresh);

// Ends this instance's edit of record recordId without writing anything:
// releases its edit lock and, as a network client, the server's lock
// ("rec_free"). Nothing for ids below 3 or a record not held here.
void neDropRecordEdit(int32_t recordId);

// Puts record into RecordCache, stamping it with userId (-1: no stamp) when
// it is new, or when compare is set and it differs from the cached copy.
// False for an unavailable or damaged record, and with compare for a record
// equal to its cached copy.
bool neRecordCachePut(RecordRec& record, bool compare, int32_t userId);

// Takes record id out of RecordCache (a record whose save did not reach the
// disk): its slot's bytes are left behind and the next read asks the store.
void neForgetCachedRecord(int32_t id);

// Equality of id, form, folder, field count and every (field id, text) pair.
bool neRecordsEqual(const RecordRec& cached, const RecordRec& record);

// Sets -252 to the local time "yyyy-mm-dd hh:mm:ss" and -253 to userId in
// decimal (each replaced or inserted in id order); nothing when userId is -1.
void neStampRecordChange(RecordRec& record, int32_t userId);

// Copies record into every EditedRecords slot holding the same id (the
// given record becomes a proxy of the last such slot) and refreshes its
// views, reloading open record windows.
void neRecordsInEditUpdate(RecordRec& record);

// The "rec_changed" notice of record.
std::string neRecordNotice(const RecordRec& record);
