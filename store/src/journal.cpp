// Rollback journal: saving pages before they change, commit, rollback after
// a failure and recovery at open.
#include "journal.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_set>
#include <vector>

#include "cache.h"
#include "errors.h"
#include "file.h"
#include "format.h"
#include "layout.h"
#include "message.h"
#include "state.h"
#include "textf.h"

namespace strovane {
namespace {

constexpr uint32_t kPage = 4096;        // unit of saving
// Inside a batch, a page is saved with every unsaved page of its 1 MiB
// region: bulk work changes pages all over the file, and one sync per region
// costs far less than one per page.
constexpr uint64_t kBatchRegion = 1 << 20;
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRecordHead = 16;
constexpr char kMagic[8] = {'S', 'V', 'J', 'O', 'U', 'R', 'N', '1'};
// The largest database the format addresses: the sizes and offsets the
// program reads from the library are 32-bit.
constexpr uint64_t kMaxDatabaseSize = 0xFFFFFFFFu;

struct JournalState {
    bool enabled = true;
    bool active = false;  // a journal exists for the current call or batch
    bool batch = false;
    bool fresh = false;   // created, its folder not yet synced
    StoreFile file;
    std::string path;
    uint64_t oldSize = 0;  // the database's size when the journal began
    uint64_t salt = 0;
    uint64_t end = 0;      // bytes written to the journal
    std::unordered_set<uint64_t> saved;  // pages of the old extent saved so far
};

JournalState& js() {
    static JournalState* state = new JournalState;
    return *state;
}

void putU64(uint8_t* p, uint64_t v) {
    putU32(p, static_cast<uint32_t>(v));
    putU32(p + 4, static_cast<uint32_t>(v >> 32));
}
uint64_t getU64(const uint8_t* p) { return uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32; }

uint32_t crc(uint32_t c, const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(crc32(c, p, static_cast<uInt>(n)));
}

// Checksum of a record: the journal's salt, the record's offset and length,
// and its bytes. The salt keeps records of an earlier journal that happen to
// remain in the file's blocks from passing.
uint32_t recordSum(uint64_t salt, const uint8_t* head12, const uint8_t* data, size_t n) {
    uint8_t s[8];
    putU64(s, salt);
    uint32_t c = crc(0, s, 8);
    c = crc(c, head12, 12);
    return crc(c, data, n);
}

uint64_t newSalt() {
    uint64_t salt = 0;
    if (getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt))
        salt = static_cast<uint64_t>(std::time(nullptr)) * 6364136223846793005ull ^
               static_cast<uint64_t>(getpid()) ^ reinterpret_cast<uintptr_t>(&salt);
    return salt;
}

void resetState() {
    auto& j = js();
    j.file.close();
    j.active = false;
    j.batch = false;
    j.fresh = false;
    j.path.clear();
    j.oldSize = 0;
    j.end = 0;
    j.saved.clear();
}

// Starts the journal of a call or batch when none is open: creates the file
// and puts the header into `pending` (written with the first records).
void start(StoreFile& db, std::vector<uint8_t>& pending) {
    auto& j = js();
    if (j.active) return;
    const std::string path = flJournalPath(db.path());
    if (j.file.createScratch(path) != StoreFile::OpenResult::ok)
        throw StoreIoError("cannot create the journal " + path + ": " + std::strerror(errno) +
                           "; the database was not changed");
    j.path = path;
    j.active = true;
    j.fresh = true;
    j.oldSize = db.size();
    j.salt = newSalt();
    j.end = 0;
    j.saved.clear();
    uint8_t h[kHeaderSize] = {};
    std::memcpy(h, kMagic, 8);
    putU64(h + 8, j.oldSize);
    putU64(h + 16, j.salt);
    putU32(h + 24, kPage);
    putU32(h + 28, crc(0, h, 28));
    pending.insert(pending.end(), h, h + kHeaderSize);
}

// Appends to `pending` a record for every page of the old extent that
// [from, to) touches and that is not saved yet.
void addPages(StoreFile& db, uint64_t from, uint64_t to, std::vector<uint8_t>& pending,
              std::vector<uint64_t>& pages) {
    auto& j = js();
    to = std::min(to, j.oldSize);
    if (from >= to) return;
    if (j.batch) {
        from -= from % kBatchRegion;
        to = std::min(j.oldSize, (to + kBatchRegion - 1) / kBatchRegion * kBatchRegion);
    }
    uint8_t data[kPage];
    for (uint64_t p = from / kPage; p * kPage < to; ++p) {
        if (j.saved.count(p)) continue;
        const uint64_t at = p * kPage;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(kPage, j.oldSize - at));
        // A page not saved yet was never changed nor cut off: it is whole.
        db.readExact(at, data, n);
        uint8_t head[kRecordHead];
        putU64(head, at);
        putU32(head + 8, n);
        putU32(head + 12, recordSum(j.salt, head, data, n));
        pending.insert(pending.end(), head, head + kRecordHead);
        pending.insert(pending.end(), data, data + n);
        pages.push_back(p);
    }
}

// Writes and syncs what is pending; only then do the pages count as saved.
void flush(const std::vector<uint8_t>& pending, const std::vector<uint64_t>& pages) {
    auto& j = js();
    if (pending.empty()) return;
    j.file.write(j.end, pending.data(), pending.size());
    j.end += pending.size();
    j.file.sync();
    if (j.fresh) {
        syncFolderOf(j.path);
        j.fresh = false;
    }
    j.saved.insert(pages.begin(), pages.end());
}

// Turns journaling of a file off for the scope (while a journal is applied).
class Unjournaled {
public:
    explicit Unjournaled(StoreFile& f) : f_(f), was_(f.journaled()) { f_.setJournaled(false); }
    ~Unjournaled() { f_.setJournaled(was_); }
    Unjournaled(const Unjournaled&) = delete;
    Unjournaled& operator=(const Unjournaled&) = delete;

private:
    StoreFile& f_;
    bool was_;
};

// Calls fn(offset, bytes, n) for every record of journal j in order, up to
// the first one that is incomplete, leaves the old extent or fails its
// checksum.
template <typename Fn>
void forEachRecord(StoreFile& j, uint64_t oldSize, uint64_t salt, Fn fn) {
    std::vector<uint8_t> data(kPage);
    uint64_t pos = kHeaderSize;
    for (;;) {
        uint8_t head[kRecordHead];
        if (j.readSome(pos, head, kRecordHead) != kRecordHead) break;
        const uint64_t at = getU64(head);
        const uint32_t n = getU32(head + 8);
        if (n == 0 || n > kPage || at > oldSize || n > oldSize - at) break;
        if (j.readSome(pos + kRecordHead, data.data(), n) != n) break;
        if (getU32(head + 12) != recordSum(salt, head, data.data(), n)) break;
        fn(at, data.data(), n);
        pos += kRecordHead + n;
    }
}

// A hot journal is checked before anything of it is applied. Its old size
// must lie within what the format addresses, and a file shorter than the old
// size must have a record for every page it lacks: a change saves each page
// of the old extent before it cuts it off, so a shortfall the records do not
// cover is damage (of the journal's header or of the file), and applying it
// would grow or cut the database blindly. Throws StoreDamaged.
void checkBounds(StoreFile& db, StoreFile& j, const std::string& path, uint64_t oldSize,
                 uint64_t salt) {
    const uint64_t size = db.size();
    auto damaged = [&](const char* what) {
        throw StoreDamaged(textf("the journal %s is damaged: its old size of the database, %llu "
                                 "bytes, %s (the file has %llu bytes)",
                                 path.c_str(), static_cast<unsigned long long>(oldSize), what,
                                 static_cast<unsigned long long>(size)));
    };
    if (oldSize > kMaxDatabaseSize) damaged("lies beyond what the format can address");
    if (size >= oldSize) return;
    std::unordered_set<uint64_t> pages;
    forEachRecord(j, oldSize, salt,
                  [&](uint64_t at, const uint8_t*, uint32_t) { pages.insert(at / kPage); });
    for (uint64_t p = size / kPage; p * kPage < oldSize; ++p)
        if (!pages.count(p)) damaged("is larger than the file by more than its change cut off");
}

// Applies the journal at path to db: every record up to the first one that
// is incomplete or fails its checksum (its page was never changed: pages are
// changed only after their record is synced), then the old size. false when
// the header is incomplete or invalid (nothing was changed). Throws
// StoreDamaged, changing nothing, when the header is valid but its old size
// cannot be right (checkBounds).
bool applyJournal(StoreFile& db, const std::string& path) {
    StoreFile j;
    if (j.openReadOnly(path) != StoreFile::OpenResult::ok)
        throw StoreIoError("cannot open the journal " + path + ": " + std::strerror(errno));
    uint8_t h[kHeaderSize];
    if (j.readSome(0, h, kHeaderSize) != kHeaderSize || std::memcmp(h, kMagic, 8) != 0 ||
        getU32(h + 28) != crc(0, h, 28) || getU32(h + 24) != kPage)
        return false;
    const uint64_t oldSize = getU64(h + 8);
    const uint64_t salt = getU64(h + 16);
    checkBounds(db, j, path, oldSize, salt);
    Unjournaled off(db);
    forEachRecord(j, oldSize, salt,
                  [&](uint64_t at, const uint8_t* data, uint32_t n) { db.write(at, data, n); });
    if (db.size() != oldSize) db.truncate(oldSize);
    db.sync();
    return true;
}

// Removes the journal; a journal that cannot be removed is emptied instead
// (an empty journal is not hot).
void removeJournal(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    const std::string reason = std::strerror(errno);
    if (::truncate(path.c_str(), 0) == 0) return;
    throw StoreIoError("cannot remove the journal " + path + ": " + reason);
}

// The in-memory view of the file no longer matches it after a rollback.
void forgetMemory() {
    flForgetLayout();
    flCacheClear();
}

}  // namespace

std::string flJournalPath(const std::string& dbPath) { return dbPath + "-journal"; }

void flJournalBeforeWrite(StoreFile& db, uint64_t offset, size_t n) {
    auto& j = js();
    if (!j.enabled || n == 0) return;
    std::vector<uint8_t> pending;
    std::vector<uint64_t> pages;
    start(db, pending);
    addPages(db, offset, offset + n, pending, pages);
    flush(pending, pages);
}

void flJournalPrepare(uint64_t offset1, size_t n1, uint64_t offset2, size_t n2) {
    if (!js().enabled || !flIsOpen() || !flFile().journaled()) return;
    StoreFile& db = flFile();
    std::vector<uint8_t> pending;
    std::vector<uint64_t> pages;
    start(db, pending);
    addPages(db, offset1, offset1 + n1, pending, pages);
    addPages(db, offset2, offset2 + n2, pending, pages);
    flush(pending, pages);
}

void flJournalBeforeTruncate(StoreFile& db, uint64_t newSize) {
    auto& j = js();
    if (!j.enabled) return;
    std::vector<uint8_t> pending;
    std::vector<uint64_t> pages;
    start(db, pending);
    addPages(db, newSize, db.size(), pending, pages);
    flush(pending, pages);
}

void flJournalCommit() {
    auto& j = js();
    if (!j.active || j.batch) return;
    if (flIsOpen()) flFile().sync();
    j.file.close();
    removeJournal(j.path);
    resetState();
}

void flJournalFinish(bool failed) noexcept {
    auto& j = js();
    if (!j.active) return;  // nothing was changed (a batch goes on)
    std::string reason;
    if (!failed) {
        try {
            flJournalCommit();
            return;
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    const bool wasBatch = j.batch;
    try {
        j.file.close();
        if (flIsOpen()) applyJournal(flFile(), j.path);
        removeJournal(j.path);
        resetState();
        forgetMemory();
        if (!reason.empty())
            flMsgBox("The change could not be completed (" + reason + ") and was undone.",
                     "Protection system", 0x10);
        if (wasBatch)
            flMsgBox("The changes made since the batch began were undone.", "Protection system",
                     kStyleWarning);
    } catch (const std::exception& e) {
        resetState();
        forgetMemory();
        st().file.reset();
        flMsgBox(std::string("The database file could not be restored after a failed change (") +
                     e.what() + "). It was closed; opening it again repairs it.",
                 "Protection system", 0x10);
    }
}

void flJournalRecover(StoreFile& db) {
    resetState();
    const std::string path = flJournalPath(db.path());
    struct stat sb {};
    if (::lstat(path.c_str(), &sb) != 0) {
        if (errno == ENOENT) return;
        throw StoreIoError("cannot look at the journal " + path + ": " + std::strerror(errno));
    }
    applyJournal(db, path);
    removeJournal(path);
}

void flJournalBatchBegin() { js().batch = true; }

void flJournalBatchEnd() {
    js().batch = false;
    flJournalCommit();
}

bool flJournalInBatch() { return js().batch; }
bool flJournalActive() { return js().active; }

void flJournalSetEnabled(bool on) { js().enabled = on; }
bool flJournalEnabled() { return js().enabled; }

}  // namespace strovane
