// Record elements, the record cache and saving records.
#include "records.h"
#include "recwrite.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>

#include "core/boxgate.h"
#include "core/coarseclock.h"
#include "core/datetext.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/idmap.h"
#include "core/lebytes.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "damagedtext.h"
#include "dbdamage.h"
#include "editedrecs.h"
#include "editlocks.h"
#include "f2dll.h"
#include "folders.h"
#include "lookups.h"
#include "nethooks.h"
#include "newobjects.h"
#include "recordelem.h"
#include "recordpack.h"
#include "recvalues.h"
#include "storelib.h"
#include "storewatch.h"

static_assert(std::endian::native == std::endian::little,
              "field ids and end offsets are streamed as raw little-endian int32 arrays");

RecordCacheTable RecordCache;
bool RecordLoadFailed = false;
bool RecordLoadDamaged = false;

namespace {

// Whether folder f's record list names id.
bool listsRecord(const FolderRec& f, int32_t id) {
    const auto n = std::min<size_t>(static_cast<size_t>(std::max<int32_t>(f.recordCount, 0)), f.recordIds.size());
    const auto end = f.recordIds.begin() + static_cast<std::ptrdiff_t>(n);
    return std::find(f.recordIds.begin(), end, id) != end;
}

// The folder whose list names record id, among the folders the program
// holds (the one shown, then, with cached, the cached ones); nullptr when
// none does.
const FolderRec* listingFolder(int32_t id, bool cached) {
    if (listsRecord(RootNow, id)) return &RootNow;
    if (!cached) return nullptr;
    const auto n = std::min<size_t>(static_cast<size_t>(std::max<int32_t>(FolderCache.count, 0)), FolderCache.entries.size());
    for (size_t k = 0; k < n; ++k)
        if (listsRecord(FolderCache.entries[k], id)) return &FolderCache.entries[k];
    return nullptr;
}

// Tells the user once for the database that record id does not decode or,
// with textsOnly, that its texts hold what bytes written over them leave.
void tellDamagedRecord(int32_t id, bool textsOnly = false) {
    std::string what = glMsgArg(txtGet(kCheckNameTexts, 0), std::to_string(id));
    // The folder is looked for only while the user is still to be told.
    const FolderRec* folder = neOpenedDatabaseDamaged() ? nullptr : listingFolder(id, true);
    if (folder && !folder->name.empty())
        what += " " + glMsgArg(txtGet(kCheckNameTexts, 4), folder->name);
    neDamagedElementMet(what + (textsOnly ? " holds damaged texts" : " cannot be read"));
}

RecordHooks defaultRecordHooks() {
    RecordHooks h;
    h.recordChanged = [](const RecordRec&, bool) {};
    return h;
}

RecordHooks& recordHooksStore() {
    static RecordHooks hooks = defaultRecordHooks();
    return hooks;
}

// Where the last record's pair in CacheSlotMap was found or set. Records are
// often read in id order (a folder's list): the next id's pair usually sits
// next to the last one, and a record that misses the cache is noted right
// after the pair the cursor found.
IdMapCursor& slotCursor() {
    static IdMapCursor cursor;
    return cursor;
}

// The RecordCache slot of id, -1 when the record is not cached (a folder's
// entry in the shared map is not a record slot).
int32_t recordSlot(int32_t id) {
    const int32_t v = txtIdMapGetNear(CacheSlotMap, id, slotCursor());
    if (v < 0 || v >= kFolderSlotTag || v >= RecordCache.used ||
        static_cast<size_t>(v) >= RecordCache.entries.size())
        return -1;
    return v;
}

// A cleared record carrying id.
void clearedRecord(int32_t id, RecordRec& record) {
    record = RecordRec{};
    neInitRecord(record);
    record.id = id;
}

// Room for count + 3 entries, keeping the contents.
void sizeFields(RecordRec& record, int32_t count) {
    record.fieldIds.resize(static_cast<size_t>(count) + 3);
    record.texts.resize(static_cast<size_t>(count) + 3);
}

// Whether record can be stored: a field count of 0..10000 backed by its
// arrays, and texts whose total length an end offset can hold.
bool recordWritable(const RecordRec& record) {
    const int32_t n = record.fieldCount;
    if (n < 0 || n > kMaxRecordFields) return false;
    if (record.fieldIds.size() < static_cast<size_t>(n) || record.texts.size() < static_cast<size_t>(n))
        return false;
    int64_t total = 0;
    for (int32_t k = 0; k < n; ++k) total += static_cast<int64_t>(record.texts[static_cast<size_t>(k)].size());
    return total <= std::numeric_limits<int32_t>::max();
}

// "The record [*] was not saved: ..." for a record recordWritable refuses.
constexpr int16_t kRecordNotWritableText = 7754;

// The detail (its field count) goes to the log; the user reads which record
// was not saved and that the stored copy is unchanged.
void reportDamagedRecord(const RecordRec& record) {
    const std::string id = std::to_string(record.id);
    txtDbLog("Record " + id + " was not written: it has " + std::to_string(record.fieldCount) +
                 " fields, more than it holds or a record can hold",
             "error", true);
    suMsgBox(glMsgArg(txtGetOr(kRecordNotWritableText, 0,
                               "The record [*] was not saved: it is too large or damaged to be stored. The copy "
                               "on the disk was left as it was."),
                      id),
             vbExclamation);
}

// The access test of every record handed out: the current user must be
// able to read the record's folder and, without full rights, pass the
// store's record filter.
bool mayRead(const RecordRec& record) {
    LookupHooks& h = lookupHooks();
    if (h.folderAccess(record.folderId) < kAccessRead) return false;
    if (h.userGroupAccess() >= kAccessFull) return true;
    return neIsRecordReadable(record.id);
}

// The id held in the first four bytes of a packed record (0 when short).
int32_t packedId(std::string_view packed) {
    if (packed.size() < 4) return 0;
    return leGet4(packed.data());
}

// Records are written into blocks of this size; a record larger than a
// quarter of it takes a block of its own, so that at most a quarter of a
// block is left unused at its end.
constexpr size_t kArenaBlock = size_t(64) << 10;
// Compaction waits until the blocks hold at least this much.
constexpr int64_t kArenaCompactFrom = int64_t(1) << 20;

// Room for n bytes in arena.
char* arenaTake(RecordCacheArena& arena, size_t n) {
    if (n > kArenaBlock / 4) {
        arena.blocks.push_back(std::make_unique_for_overwrite<char[]>(n));
        arena.held += static_cast<int64_t>(n);
        return arena.blocks.back().get();
    }
    if (n > arena.left) {
        arena.blocks.push_back(std::make_unique_for_overwrite<char[]>(kArenaBlock));
        arena.held += static_cast<int64_t>(kArenaBlock);
        arena.next = arena.blocks.back().get();
        arena.left = kArenaBlock;
    }
    char* at = arena.next;
    arena.next += n;
    arena.left -= n;
    return at;
}

// Copies every held record into new blocks, leaving out the bytes of
// replaced ones.
void compactArena(RecordCacheTable& c) {
    RecordCacheArena fresh;
    const auto n = std::min<size_t>(static_cast<size_t>(c.used), c.entries.size());
    for (size_t s = 0; s < n; ++s) {
        std::string_view& e = c.entries[s];
        if (e.empty()) continue;
        char* at = arenaTake(fresh, e.size());
        std::memcpy(at, e.data(), e.size());
        e = std::string_view(at, e.size());
    }
    c.arena = std::move(fresh);
}

// Room for the packed record id of size bytes in RecordCache, which the
// caller writes before the cache is used again: over slot when it is 0 or
// above (the record's own slot), else in a new slot or, once the byte total
// is reached, over the next slot in cyclic order.
char* cacheStore(int32_t id, int32_t slot, size_t size) {
    RecordCacheTable& c = RecordCache;
    // The slot taken over, if any: its record's bytes are left behind.
    const auto replace = [&c, size](int32_t s) -> char* {
        std::string_view& e = c.entries[static_cast<size_t>(s)];
        c.arena.dead += static_cast<int64_t>(e.size());
        e = std::string_view();
        if (c.arena.held >= kArenaCompactFrom && c.arena.dead * 2 >= c.arena.held) compactArena(c);
        char* at = arenaTake(c.arena, size);
        c.entries[static_cast<size_t>(s)] = std::string_view(at, size);
        return at;
    };
    if (slot >= 0) return replace(slot);
    if (c.bytes >= kRecordCacheBytes && c.used > 0) {
        if (++c.cursor >= c.used) c.cursor = 0;
        const int32_t oldId = packedId(c.entries[static_cast<size_t>(c.cursor)]);
        if (txtIdMapGet(CacheSlotMap, oldId) == c.cursor) txtIdMapSet(CacheSlotMap, oldId, -1);
        txtIdMapSetNear(CacheSlotMap, id, c.cursor, slotCursor());
        return replace(c.cursor);
    }
    if (static_cast<int64_t>(c.entries.size()) - 1 - 10 < c.used) {
        // The slots grow by a step; their memory doubles, so that the growth
        // moves each slot a few times rather than once a step.
        if (c.entries.capacity() < c.entries.size() + kRecordCacheStep)
            c.entries.reserve(std::max(c.entries.size() * 2, c.entries.size() + kRecordCacheStep));
        c.entries.resize(c.entries.size() + kRecordCacheStep);
    }
    char* at = arenaTake(c.arena, size);
    c.bytes += static_cast<int64_t>(size);
    c.entries[static_cast<size_t>(c.used)] = std::string_view(at, size);
    txtIdMapSetNear(CacheSlotMap, id, c.used, slotCursor());
    ++c.used;
    return at;
}

}  // namespace

void neForgetCachedRecord(int32_t id) {
    const int32_t slot = recordSlot(id);
    if (slot < 0) return;
    std::string_view& e = RecordCache.entries[static_cast<size_t>(slot)];
    RecordCache.arena.dead += static_cast<int64_t>(e.size());
    e = std::string_view();
    txtIdMapSet(CacheSlotMap, id, -1);
}

namespace {

// Packs record straight into RecordCache (see cacheStore).
void cacheStoreRecord(int32_t slot, const RecordRec& record) {
    netRecordPackInto(record, cacheStore(record.id, slot, netRecordPackedSize(record)));
}

// The content of the record element being read, taken whole; kept between
// reads so that a read allocates nothing for it.
std::string& elementBytes() {
    static std::string bytes;
    return bytes;
}

// Reads the record id whose read the store just granted into record and,
// with keep and unless ImportSourceOpen, into RecordCache (over slot when it
// is 0 or above, -2 when not looked up yet). False when the element is not a
// sound record of that id (record then undefined).
bool readGrantedRecord(int32_t id, RecordRec& record, int32_t slot, bool keep, bool& strayCodes) {
    strayCodes = false;
    keep = keep && !ImportSourceOpen;
    std::string& bytes = elementBytes();
    if (!f2ReadWhole(bytes)) {
        // The size is not known: the values are streamed one by one.
        f2SetDirection(kStreamRead);
        f2Do4(ReadTypeWord);
        if (!neSerializeRecord(kStreamRead, record, id)) return false;
        if (keep) neRecordCachePut(record, false, -1);
        return true;
    }
    RecordElementView view;
    const bool sound = neParseRecordElement(bytes, id, view);
    ReadTypeWord = view.type;
    if (view.damaged) f2MarkDamaged();
    if (sound) {
        // Bytes written over a text leave codes no typed text holds: the
        // record reads, and the user is told that it is damaged.
        strayCodes = neRecordElementTextsDamaged(view);
        neRecordElementToRecord(view, record);
        if (keep)
            neRecordElementPackInto(view, cacheStore(id, slot == -2 ? recordSlot(id) : slot,
                                                     neRecordElementPackedSize(view)));
    }
    neDropLargeBuffer(bytes);
    return sound;
}

// The bytes of a record element being written, kept between writes so that
// a write allocates nothing for them.
std::string& elementOut() {
    static std::string bytes;
    return bytes;
}

// The record element of record (already known to be writable): the bytes
// neSerializeRecord streams, put together in elementOut().
std::string& packRecordElement(const RecordRec& record) {
    const auto n = static_cast<size_t>(record.fieldCount);
    size_t textBytes = 0;
    for (size_t k = 0; k < n; ++k) textBytes += record.texts[k].size();
    std::string& out = elementOut();
    nePutRecordElement(out, record.id, record.formId, record.folderId, record.fieldCount, textBytes,
                       [&record, n](auto&& visit) {
                           for (size_t k = 0; k < n; ++k) visit(record.fieldIds[k], record.texts[k]);
                       });
    return out;
}

// Writes the record element of record (already known to be writable) in
// one piece.
void writeRecordElement(const RecordRec& record) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    std::string& out = packRecordElement(record);
    a->ffUpdateElBegin();
    f2SetDirection(kStreamWrite);
    f2DoArr(out.data(), static_cast<int32_t>(out.size()));
    int32_t target = record.id;
    a->ffUpdateElEnd(&target);
    boxGateShowHeld();
    neDropLargeBuffer(elementOut());
}

// Stores record (already known to be writable) as a new element holding
// its own id, in one store call; the new id, 0 when nothing was stored.
int32_t createRecordElement(const RecordRec& record) {
    const int32_t id = neStoreNewRecordElement(packRecordElement(record));
    neDropLargeBuffer(elementOut());
    return id;
}

// neLoadAdRec; keep false leaves a record read from the store out of
// RecordCache.
void loadRecord(int32_t id, RecordRec& record, bool bypass, bool fullCopy, bool keep) {
    RecordLoadFailed = false;
    RecordLoadDamaged = false;
    if (!bypass && !ImportSourceOpen) {
        const int32_t n = std::min<int32_t>(EditedRecords.count, static_cast<int32_t>(EditedRecords.entries.size()));
        for (int32_t s = 0; s < n; ++s) {
            const EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(s)];
            if (slot.inUse == 0 || slot.record.id != id) continue;
            if (fullCopy) {
                record = slot.record;
                record.editSlot = -1;
                record.ownSlot = s;
            } else {
                record.editSlot = s;
                record.id = slot.record.id;
                record.formId = slot.record.formId;
                record.folderId = slot.record.folderId;
            }
            return;
        }
    }

    record.unavailable = 0;
    record.changed = 0;
    record.ownSlot = -1;
    record.editSlot = -1;
    if (txtDebugLogIsOpen()) txtDebugLog("neLoadAdRec. ID=" + std::to_string(id));

    // The record's cache slot, -2 until looked up.
    int32_t slot = -2;
    if (!bypass && !ImportSourceOpen) {
        slot = recordSlot(id);
        if (slot >= 0 && netDataToRecord(RecordCache.entries[static_cast<size_t>(slot)], record) &&
            record.id == id) {
            if (!mayRead(record)) {
                clearedRecord(id, record);
                record.unavailable = -1;
            }
            return;
        }
    }

    LookupHooks& h = lookupHooks();
    int32_t group = 0, user = 0;
    if (h.userGroupAccess() < kAccessFull) {
        group = h.userGroupId();
        user = h.userId();
    }
    const int32_t answer = f2ReadRecBegin(id, group, user);
    if (answer == 2) {
        bool strayCodes = false;
        if (!readGrantedRecord(id, record, slot, keep, strayCodes)) {
            // A record element that does not decode: shown as damaged,
            // told once, and never written over.
            // It stays in the folder shown when that lists it (a cleared
            // record would name the main folder).
            clearedRecord(id, record);
            const FolderRec* listing = listingFolder(id, false);
            record.folderId = listing ? listing->id : 0;
            RecordLoadFailed = true;
            RecordLoadDamaged = true;
            if (!ImportSourceOpen) tellDamagedRecord(id);
        } else if (strayCodes && !ImportSourceOpen) {
            tellDamagedRecord(id, true);
        }
        f2ReadElEnd();
        if (!RecordLoadFailed && h.folderAccess(record.folderId) < kAccessRead) {
            clearedRecord(id, record);
            record.unavailable = -1;
        }
        return;
    }
    f2ReadElEnd();
    clearedRecord(id, record);
    if (answer == 1)
        record.unavailable = -1;
    else
        RecordLoadFailed = true;
}

}  // namespace

RecordHooks& recordHooks() { return recordHooksStore(); }
void recordHooksReset() { recordHooksStore() = defaultRecordHooks(); }

void neClearRecordCache() {
    RecordCache = RecordCacheTable{};
    RecordLoadFailed = false;
    RecordLoadDamaged = false;
    txtIdMapClear(CacheSlotMap);
}

void neLoadAdRec(int32_t id, RecordRec& record, bool bypass, bool fullCopy) {
    loadRecord(id, record, bypass, fullCopy, true);
}

void neLoadRecordOnce(int32_t id, RecordRec& record, bool bypass) { loadRecord(id, record, bypass, false, false); }

bool neSerializeRecord(int16_t direction, RecordRec& record, int32_t expectedId) {
    f2SetDirection(direction);
    const bool reading = direction == kStreamRead;
    f2Do4(record.id);
    if (expectedId > 0 && record.id != expectedId) return false;
    f2Do4(record.formId);
    f2Do4(record.folderId);
    f2Do2(record.fieldCount);
    if (record.fieldCount < 0 || record.fieldCount > kMaxRecordFields) {
        record.fieldCount = 0;
        if (reading) sizeFields(record, 0);
        return false;
    }
    int32_t n = record.fieldCount;
    if (reading) {
        // Every field takes at least its id and its end offset.
        if (!f2CheckCount(n, kMaxRecordFields, 8)) {
            record.fieldCount = 0;
            sizeFields(record, 0);
            return false;
        }
        sizeFields(record, n);
    } else if (!recordWritable(record)) {
        return false;
    }
    if (n == 0) return !f2ReadDamaged() || !reading;

    f2DoArr(record.fieldIds.data(), n * 4);
    std::vector<int32_t> ends(static_cast<size_t>(n));
    if (!reading) {
        int32_t sum = 0;
        for (int32_t k = 0; k < n; ++k) {
            sum += static_cast<int32_t>(record.texts[static_cast<size_t>(k)].size());
            ends[static_cast<size_t>(k)] = sum;
        }
    }
    f2DoArr(ends.data(), n * 4);

    if (!reading) {
        std::string all;
        all.reserve(static_cast<size_t>(ends.back()));
        for (int32_t k = 0; k < n; ++k) all += record.texts[static_cast<size_t>(k)];
        if (!all.empty()) f2DoArr(all.data(), static_cast<int32_t>(all.size()));
        return true;
    }

    // Decreasing end offsets, or texts the element does not hold, are damage.
    int32_t prev = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (ends[static_cast<size_t>(k)] < prev) {
            record.fieldCount = 0;
            sizeFields(record, 0);
            return false;
        }
        prev = ends[static_cast<size_t>(k)];
    }
    if (f2ReadDamaged() || prev > f2BytesLeft()) {
        f2MarkDamaged();
        record.fieldCount = 0;
        sizeFields(record, 0);
        return false;
    }
    std::string all(static_cast<size_t>(prev), '\0');
    f2DoArr(all.data(), prev);
    prev = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t end = ends[static_cast<size_t>(k)];
        record.texts[static_cast<size_t>(k)].assign(all, static_cast<size_t>(prev), static_cast<size_t>(end - prev));
        prev = end;
    }
    return !f2ReadDamaged();
}

bool neRecordCachePut(RecordRec& record, bool compare, int32_t userId) {
    if (record.unavailable != 0 || !recordWritable(record)) return false;
    RecordCacheTable& c = RecordCache;
    const int32_t slot = recordSlot(record.id);
    if (slot < 0) {
        neStampRecordChange(record, userId);
        cacheStoreRecord(-1, record);
        return true;
    }
    if (compare) {
        RecordRec cached;
        if (netDataToRecord(c.entries[static_cast<size_t>(slot)], cached) && neRecordsEqual(cached, record))
            return false;
        neStampRecordChange(record, userId);
    }
    cacheStoreRecord(slot, record);
    return true;
}

bool neRecordsEqual(const RecordRec& cached, const RecordRec& record) {
    if (cached.fieldCount != record.fieldCount || cached.formId != record.formId || cached.id != record.id ||
        cached.folderId != record.folderId)
        return false;
    const int32_t n = record.fieldCount;
    if (n <= 0) return true;
    const auto un = static_cast<size_t>(n);
    if (cached.fieldIds.size() < un || cached.texts.size() < un || record.fieldIds.size() < un ||
        record.texts.size() < un)
        return false;
    return std::equal(cached.fieldIds.begin(), cached.fieldIds.begin() + n, record.fieldIds.begin()) &&
           std::equal(cached.texts.begin(), cached.texts.begin() + n, record.texts.begin());
}

const std::string& neNowStampText() {
    static int64_t second = std::numeric_limits<int64_t>::min();
    static std::string text;
    const int64_t now = coarseUnixSeconds();
    if (now != second) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(now);
        const QDate d = local.date();
        const QTime t = local.time();
        text = ieDateText(d.year(), d.month(), d.day()) + " " + ieTimeText(t.hour(), t.minute(), t.second());
        second = now;
    }
    return text;
}

void neStampRecordChange(RecordRec& record, int32_t userId) {
    if (userId == -1) return;
    RecordRec& r = adResolve(record);
    const std::string& now = neNowStampText();
    char user[16];
    const char* end = std::to_chars(user, user + sizeof user, userId).ptr;
    const std::string_view userText(user, static_cast<size_t>(end - user));
    const auto n = static_cast<size_t>(std::max<int32_t>(r.fieldCount, 0));
    if (r.fieldIds.size() >= n && r.texts.size() >= n) {
        const int16_t atUser = adFieldIndex(r, kFieldChangeUser);
        const int16_t atTime = adFieldIndex(r, kFieldChangeTime);
        if (atUser >= 0 && atTime >= 0) {
            // The usual case: both stamps are there and take their new texts
            // in the room they have.
            r.texts[static_cast<size_t>(atUser)].assign(userText);
            r.texts[static_cast<size_t>(atTime)].assign(now);
            return;
        }
        if (atUser < 0 && atTime < 0 && r.fieldCount + 2 <= kMaxRecordFields) {
            // Neither is there: no field id lies between the two, so both go
            // in at one place.
            const auto at = static_cast<size_t>(
                std::upper_bound(r.fieldIds.begin(), r.fieldIds.begin() + static_cast<std::ptrdiff_t>(n),
                                 kFieldChangeTime) -
                r.fieldIds.begin());
            const int32_t ids[2] = {kFieldChangeUser, kFieldChangeTime};
            r.fieldIds.insert(r.fieldIds.begin() + static_cast<std::ptrdiff_t>(at), ids, ids + 2);
            std::string texts[2] = {std::string(userText), now};
            r.texts.insert(r.texts.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(texts),
                           std::make_move_iterator(texts + 2));
            r.fieldCount = static_cast<int16_t>(r.fieldCount + 2);
            return;
        }
    }
    adStoreData(record, kFieldChangeTime, now, -2);
    adStoreData(record, kFieldChangeUser, std::string(userText), -2);
}

void neWriteRecord(RecordRec& record, int32_t& userId) {
    if (record.editSlot != -1) {
        if (RecordRec* copy = suEditedCopy(record.editSlot)) {
            int32_t user = -1;
            neWriteRecord(*copy, user);
        }
        return;
    }
    if (userId == -1) userId = lookupHooks().userId();
    if (!recordWritable(record)) {
        reportDamagedRecord(record);
        return;
    }
    if (neRecordCachePut(record, true, userId)) writeRecordElement(record);
}

namespace {
// The checks and stamps before a bulk run writes a record it read or made
// itself: the user known, a record that could be read and written whole,
// the change stamped. False when the record is not to be written.
bool stampForRunWrite(RecordRec& record, int32_t& userId) {
    if (userId == -1) userId = lookupHooks().userId();
    if (record.unavailable != 0) return false;
    if (!recordWritable(record)) {
        reportDamagedRecord(record);
        return false;
    }
    neStampRecordChange(record, userId);
    return true;
}
}  // namespace

void neWriteRecordUncached(RecordRec& record, int32_t& userId) {
    if (record.editSlot != -1 || recordSlot(record.id) >= 0) {
        neWriteRecord(record, userId);
        return;
    }
    if (!stampForRunWrite(record, userId)) return;
    writeRecordElement(record);
}

int32_t neStoreNewRecordElement(std::string& element) {
    const StrovaneApi* a = strovaneApi();
    if (!a || element.size() < 8) return 0;
    a->ffCreateElBegin();
    f2SetDirection(kStreamWrite);
    f2DoArr(element.data(), static_cast<int32_t>(element.size()));
    int32_t id = 0;
    // The id follows the type word.
    f2CreateElEndOwnId(id, 4);
    return id;
}

bool neCreateRecordUncached(RecordRec& record, int32_t& userId) {
    if (record.id != 0 || record.editSlot != -1) return false;
    if (!stampForRunWrite(record, userId)) return false;
    record.id = createRecordElement(record);
    return record.id > 0;
}

void neWriteChangedRecord(RecordRec& record, int32_t& userId) {
    if (record.editSlot != -1) {
        neWriteRecord(record, userId);
        return;
    }
    if (!stampForRunWrite(record, userId)) return;
    // A copy the cache holds takes the new values, so that whatever reads
    // the record next (a form, a grid row) sees them.
    const int32_t slot = recordSlot(record.id);
    if (slot >= 0) cacheStoreRecord(slot, record);
    writeRecordElement(record);
}

std::string neRecordNotice(const RecordRec& record) {
    const char sep = '\x08';
    return "rec_changed" + std::string(1, sep) + std::to_string(record.id) + sep + "False" + sep +
           netRecordToText(record);
}

bool neSaveRecord(RecordRec& record, bool noRelay, bool noRefresh) {
    if (record.id < 3 || record.unavailable != 0 || record.editSlot != -1 || !neIsRecordEditedHere(record.id))
        return true;
    if (const std::string* editUser = adStoredText(record, kFieldEditUser); editUser && vbVal(*editUser) > 0)
        adStoreData(record, kFieldEditUser, "", -2);

    NetHooks& net = netHooks();
    const bool client = net.netMode() == kNetClient;
    // The edit ends (its lock released) once the record is saved: a save
    // that did not reach the disk keeps it, so that saving again writes it.
    auto endEdit = [&record] {
        bbIdListRemove(EditLockTable.ownList, record.id);
        neUnlockRecord(record.id);
    };
    if (record.changed != 0) {
        if (!recordWritable(record)) {
            endEdit();
            reportDamagedRecord(record);
            return true;
        }
        // The notice goes to the server or the clients only: alone, nobody
        // hears it and it is not made.
        if (client) {
            int error = 0;
            if (net.netSaveChange) error = net.netSaveChange(neRecordNotice(record));
            else net.netSendChange(neRecordNotice(record), false);
            // The server's answer was told already (refused, not reached,
            // or its disk refused the record). A save whose answer did not
            // come in time ends the edit here: the network layer settles it
            // when the server answers, so that no later save or notice of
            // this edit goes out meanwhile.
            if (error != 0 && error != kNetSaveNotKnown) return false;
            endEdit();
            neRecordCachePut(record, true, lookupHooks().userId());
        } else {
            int32_t user = -1;
            // The clients hear the record as it was before its stamp.
            const bool relay = net.netMode() == kNetServer && !noRelay;
            const std::string notice = relay ? neRecordNotice(record) : std::string();
            StoreWriteWatch watch;
            neWriteRecord(record, user);
            if (watch.failed()) {
                // The cache must not hold what the disk does not: the next
                // read takes the stored record, the next save writes again.
                neForgetCachedRecord(record.id);
                neReportSaveFailure(watch.error());
                return false;
            }
            endEdit();
            if (relay) net.netToOther(0, "DBCH", notice);
        }
        if (!noRefresh) recordHooks().recordChanged(record, false);
        record.changed = 0;
        return true;
    }
    endEdit();
    if (client)
        net.netSendChange("rec_free" + std::string(1, '\x08') + std::to_string(record.id) + '\x08' + "False",
                          false);
    return true;
}

void neSaveRunRecord(RecordRec& record, bool noRefresh) {
    if (record.id < 3 || record.unavailable != 0 || record.editSlot != -1 || record.changed == 0) return;
    if (const std::string* editUser = adStoredText(record, kFieldEditUser); editUser && vbVal(*editUser) > 0)
        adStoreData(record, kFieldEditUser, "", -2);
    int32_t user = -1;
    neWriteChangedRecord(record, user);
    if (!noRefresh) recordHooks().recordChanged(record, false);
    record.changed = 0;
}

void neDropRecordEdit(int32_t recordId) {
    if (recordId < 3 || !neIsRecordEditedHere(recordId)) return;
    bbIdListRemove(EditLockTable.ownList, recordId);
    neUnlockRecord(recordId);
    NetHooks& net = netHooks();
    if (net.netMode() == kNetClient)
        net.netSendChange("rec_free" + std::string(1, '\x08') + std::to_string(recordId) + '\x08' + "False", false);
}

void neRecordsInEditUpdate(RecordRec& record) {
    const int32_t n = std::min<int32_t>(EditedRecords.count, static_cast<int32_t>(EditedRecords.entries.size()));
    for (int32_t s = 0; s < n; ++s) {
        RecordRec& copy = EditedRecords.entries[static_cast<size_t>(s)].record;
        if (copy.id != record.id) continue;
        copy = record;
        copy.editSlot = -1;
        copy.ownSlot = s;
        record.editSlot = s;
    }
    recordHooks().recordChanged(record, true);
}
