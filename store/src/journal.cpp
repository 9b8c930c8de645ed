// Rollback journal: saving the old content of held pages before they are
// written out, commit, rollback after a failure and recovery at open.
#include "journal.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_set>
#include <vector>

#include "cache.h"
#include "checksum.h"
#include "errors.h"
#include "failure.h"
#include "file.h"
#include "format.h"
#include "journallog.h"
#include "journalout.h"
#include "layout.h"
#include "message.h"
#include "pagebuf.h"
#include "samebytes.h"
#include "state.h"
#include "textf.h"

namespace strovane {
namespace {

constexpr uint32_t kPage = kPageSize;  // unit of saving
constexpr uint32_t kHeaderSizeV1 = 32;
constexpr uint32_t kJournalHeaderSize = 64;
constexpr uint32_t kRecordHead = 16;
constexpr char kMagicV1[8] = {'S', 'V', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr char kMagic[8] = {'S', 'V', 'J', 'O', 'U', 'R', 'N', '2'};
// New size of a header that does not describe the new state.
constexpr uint64_t kNoNewState = ~uint64_t(0);
// A sealed journal larger than this is cut after its change (keeping it
// saves the file system's work of growing it again for small changes).
constexpr uint64_t kKeepJournalBytes = 1 << 20;
// A change goes to the log when it holds at most this many pages (and cuts
// off at most as many); the log is emptied before a frame would take it
// past kLogBytes (the database synced, a new salt), so that it is written
// over in place rather than grown.
constexpr size_t kLogPages = 64;
constexpr uint64_t kLogBytes = 1 << 20;
uint64_t gLogBytes = kLogBytes;
// Pages read from the database at once when they are saved.
constexpr uint64_t kReadRun = 64;
// The largest database the format addresses: the sizes and offsets the
// program reads from the library are 32-bit.
constexpr uint64_t kMaxDatabaseSize = 0xFFFFFFFFu;

struct JournalState {
    bool enabled = true;
    bool active = false;   // the current call or batch has written to the journal
    bool batch = false;
    bool touched = false;  // ... and to the database
    bool sealed = false;   // the journal's header describes the new state
    bool fresh = false;    // created, its folder not yet synced
    bool endingBatch = false;  // the commit running ends a batch
    StoreFile file;        // kept open between changes while the database is open
    std::string path;
    uint64_t oldSize = 0;  // the database's size when the change began
    uint64_t salt = 0;
    uint64_t end = 0;      // bytes written to the journal by the current change
    uint8_t header[64] = {};  // the current change's header as started
    std::unordered_set<uint64_t> saved;  // pages of the old extent saved so far
    // The log of small changes (journallog.h) the journal file holds:
    bool logOn = true;       // small changes go to the log (a test switch)
    uint64_t logEnd = 0;     // where its next frame goes; 0: the file holds no log
    uint64_t logSalt = 0;
    uint32_t logFrames = 0;  // frames since the database was last synced
};

JournalState& js() {
    static JournalState* state = new JournalState;
    return *state;
}

uint32_t crc(uint32_t c, const uint8_t* p, size_t n) { return flCrc32(c, p, n); }

// Checksum of a record: the journal's salt, the record's offset and length,
// and its bytes. The salt keeps records of an earlier journal that happen to
// remain in the file's blocks (or behind a shorter journal) from passing.
uint32_t recordSum(uint64_t salt, const uint8_t* head12, const uint8_t* data, size_t n) {
    return saltedSum(salt, head12, 12, data, n);
}

uint64_t newSalt() {
    uint64_t salt = 0;
    if (getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt))
        salt = static_cast<uint64_t>(std::time(nullptr)) * 6364136223846793005ull ^
               static_cast<uint64_t>(getpid()) ^ reinterpret_cast<uintptr_t>(&salt);
    return salt;
}

// A saved page: its offset and the bytes saved.
struct SavedRange {
    uint64_t at = 0;
    uint32_t n = 0;
};

// The header of a journal as read back.
struct Header {
    bool log = false;   // a log of small changes (oldSize: the size it began at)
    uint32_t size = 0;  // 32 (first version) or 64
    uint64_t oldSize = 0;
    uint64_t salt = 0;
    uint64_t newSize = kNoNewState;
    uint32_t records = 0;
    uint32_t sumCrc = 0;
    uint32_t sumAdler = 0;
};

// Digest of the new state a sealed journal promises: the bytes of every
// saved page that remain inside the new size, in record order, then the
// bytes appended behind the old size. Read through db (held changes
// included while they are).
void digestNewState(const StoreFile& db, const std::vector<SavedRange>& ranges, uint64_t oldSize,
                    uint64_t newSize, uint32_t& sumCrc, uint32_t& sumAdler) {
    uint32_t c = 0;
    uint32_t a = 1;
    std::vector<uint8_t> bytes;
    auto add = [&](uint64_t from, uint64_t to) {
        while (from < to) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(to - from, 1 << 20));
            bytes.resize(n);
            if (db.readSome(from, bytes.data(), n) != n)
                throw StoreIoError("the database ends before its new size");
            c = flCrc32(c, bytes.data(), n);
            a = flAdler32(a, bytes.data(), n);
            from += n;
        }
    };
    for (const SavedRange& r : ranges)
        if (r.at < newSize) add(r.at, std::min<uint64_t>(r.at + r.n, newSize));
    if (newSize > oldSize) add(oldSize, newSize);
    sumCrc = static_cast<uint32_t>(c);
    sumAdler = static_cast<uint32_t>(a);
}

// Fills the part of a header that describes the new state (kNoNewState:
// none) and its checksum.
void sealHeader(uint8_t* h, uint64_t newSize, uint32_t records, uint32_t sumCrc, uint32_t sumAdler) {
    putU64(h + 32, newSize);
    putU32(h + 40, records);
    putU32(h + 44, sumCrc);
    putU32(h + 48, sumAdler);
    putU32(h + 52, 0);
    putU32(h + 56, 0);
    putU32(h + 60, crc(0, h, 60));
}

// Forgets the current change; the journal file stays open.
void endChange() {
    auto& j = js();
    j.active = false;
    j.touched = false;
    j.sealed = false;
    j.oldSize = 0;
    j.end = 0;
    j.saved.clear();
}

// Forgets everything, closing the journal file (it stays on disk).
void resetState() {
    auto& j = js();
    endChange();
    j.logEnd = 0;
    j.logFrames = 0;
    j.file.close();
    j.batch = false;
    j.fresh = false;
    j.path.clear();
}

// Opens (or creates) the journal file of db unless it is open.
void openJournalFile(const StoreFile& db) {
    // A database open for reading only is never changed: no journal beside it.
    if (db.readOnly()) throw StoreReadOnly(db.path());
    auto& j = js();
    const std::string path = flJournalPath(db.path());
    if (j.file.isOpen() && j.path == path) return;
    j.file.close();
    j.logEnd = 0;
    j.logFrames = 0;
    if (j.file.createScratch(path) != StoreFile::OpenResult::ok)
        throw StoreWriteError("cannot create the journal " + path + ": " + std::strerror(errno) +
                              "; the database was not changed");
    j.path = path;
    j.fresh = true;
}

void checkpointLog(StoreFile& db);

// Starts the journal of a change when none is open: opens (or creates) the
// file and puts the header into `pending` (written with the first records;
// the part describing the new state is filled in by the caller).
void start(StoreFile& db, JournalOut& pending) {
    auto& j = js();
    if (j.active) return;
    // A change saved by its old bytes writes its header and records over
    // the log: the log's changes must be in the database first.
    if (j.logEnd != 0) {
        checkpointLog(db);
        j.logEnd = 0;
    }
    openJournalFile(db);
    j.active = true;
    j.touched = false;
    j.sealed = false;
    j.oldSize = db.diskSize();
    j.salt = newSalt();
    j.end = 0;
    j.saved.clear();
    uint8_t h[kJournalHeaderSize] = {};
    std::memcpy(h, kMagic, 8);
    putU64(h + 8, j.oldSize);
    putU64(h + 16, j.salt);
    putU32(h + 24, kPage);
    putU32(h + 28, crc(0, h, 28));
    sealHeader(h, kNoNewState, 0, 0, 0);
    std::memcpy(j.header, h, kJournalHeaderSize);
    pending.copy(h, kJournalHeaderSize);
}

// Records are written to the journal (unsynced) whenever this many bytes are
// pending, so that a large change passes through a small buffer.
constexpr size_t kStreamBytes = size_t(1) << 20;
size_t gStreamBytes = kStreamBytes;

// Writes what is pending to the journal without syncing it.
void writePending(JournalOut& pending) {
    auto& j = js();
    if (pending.empty()) return;
    const std::vector<iovec> buffers = pending.buffers();
    j.file.writeGather(j.end, buffers.data(), buffers.size());
    j.end += pending.size();
    pending.clear();
}

// Appends to `pending` a record for every page of `wanted` (ascending) that
// lies in the old extent and is not saved yet, reading adjacent pages from
// the disk together. Pages not saved yet were never changed nor cut off:
// the disk holds them whole. With `held`, a held page whose bytes of the old
// extent stay as they are (a change only behind the old size) needs no record.
void addRecords(StoreFile& db, const std::vector<uint64_t>& wanted, JournalOut& pending,
                std::vector<uint64_t>& pages, std::vector<SavedRange>* ranges,
                const PageBuffer* held = nullptr) {
    auto& j = js();
    std::vector<uint64_t> todo;
    for (uint64_t p : wanted)
        if (p * kPage < j.oldSize && !j.saved.count(p)) todo.push_back(p);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < todo.size();) {
        size_t k = i + 1;
        while (k < todo.size() && todo[k] == todo[k - 1] + 1 && k - i < kReadRun) ++k;
        const uint64_t from = todo[i] * kPage;
        const uint64_t to = std::min(j.oldSize, (todo[k - 1] + 1) * kPage);
        // The pages straight from the database's mapping when it holds them
        // (written to the journal from there), else read into a buffer.
        const uint8_t* base = db.mappedDisk(from, static_cast<size_t>(to - from));
        const bool mapped = base != nullptr;
        if (!mapped) {
            data.resize(static_cast<size_t>(to - from));
            if (db.readDisk(from, data.data(), data.size()) != data.size())
                throw StoreDamaged("the file ends before offset " + std::to_string(to));
            base = data.data();
            pending.reserveCopies(std::min(kStreamBytes, todo.size() * (kRecordHead + kPage)) +
                                  kReadRun * (kRecordHead + kPage));
        }
        for (size_t m = i; m < k; ++m) {
            const uint64_t at = todo[m] * kPage;
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(kPage, j.oldSize - at));
            const uint8_t* page = base + (at - from);
            if (held && held->size() >= at + n) {
                const PageBuffer::Page* now = held->find(todo[m]);
                if (now && std::memcmp(now->data(), page, n) == 0) continue;
            }
            uint8_t head[kRecordHead];
            putU64(head, at);
            putU32(head + 8, n);
            putU32(head + 12, recordSum(j.salt, head, page, n));
            pending.copy(head, kRecordHead);
            if (mapped) pending.refer(page, n);
            else pending.copy(page, n);
            pages.push_back(todo[m]);
            if (ranges) ranges->push_back(SavedRange{at, n});
        }
        if (pending.size() >= gStreamBytes) writePending(pending);
        i = k;
    }
}

// Writes and syncs what is pending (and what addRecords wrote before);
// only then do the pages count as saved.
void flush(JournalOut& pending, const std::vector<uint64_t>& pages) {
    auto& j = js();
    if (pending.empty() && pages.empty()) return;
    writePending(pending);
    j.file.sync();
    if (j.fresh) {
        syncFolderOf(j.path);
        j.fresh = false;
    }
    j.saved.insert(pages.begin(), pages.end());
}

// True while the changes written out are those of one call outside a batch:
// without a journal their runs inside the file are copied into its mapping
// (StoreFile::writeMapped) instead of one system call each. A journaled call
// writes them with system calls: it syncs the database at its end, which
// makes the system write-protect the mapped pages again, and the next call's
// copy into each of them would then cost a page fault and an address-cache
// flush, more than the positioned write it saves.
bool singleCall() {
    const auto& j = js();
    return !j.batch && !j.endingBatch;
}

// Writes the database's held changes out: saves the old content of every
// held page of the old extent and of every page the new size cuts off, under
// one sync of the journal, then writes the pages. A change written out in
// one go (final, nothing written out before) seals the journal: its header
// then describes the new state, so that the journal, once the database is
// synced, needs no further write to stop being hot.
void writeOutHeld(bool final) {
    auto& j = js();
    if (!flIsOpen()) return;
    StoreFile& db = flFile();
    if (!db.hasHeldChanges()) return;
    if (!j.enabled) {
        db.writeOut(db.takeHeldChanges(), singleCall());
        return;
    }
    const PageBuffer& held = db.heldChanges();
    if (held.pages().empty() && held.size() == db.diskSize()) {
        db.dropHeldChanges();  // nothing changes
        return;
    }
    JournalOut pending;
    std::vector<uint64_t> pages;
    const bool first = !j.active;
    start(db, pending);
    std::vector<uint64_t> wanted;
    for (const auto& entry : held.pages()) wanted.push_back(entry.first);
    const uint64_t cutTo = std::min(j.oldSize, db.diskSize());
    for (uint64_t p = held.size() / kPage; p * kPage < cutTo; ++p) wanted.push_back(p);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<SavedRange> ranges;
    addRecords(db, wanted, pending, pages, &ranges, &held);
    const bool seal = final && first;
    if (seal) {
        uint32_t sumCrc = 0, sumAdler = 0;
        digestNewState(db, ranges, j.oldSize, held.size(), sumCrc, sumAdler);
        sealHeader(j.header, held.size(), static_cast<uint32_t>(ranges.size()), sumCrc, sumAdler);
        // The header is still pending, or was written with the first records
        // (a large change): then it is written again, before the one sync.
        if (j.end == 0) std::memcpy(pending.copied(), j.header, kJournalHeaderSize);
        else j.file.write(0, j.header, kJournalHeaderSize);
    }
    flush(pending, pages);
    j.touched = true;
    db.writeOut(db.takeHeldChanges(), false);
    j.sealed = seal;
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

// The in-memory view of the file no longer matches it after a rollback.
void forgetMemory() {
    flForgetLayout();
    flCacheClear();
}

// When a failed change cannot be undone: the database is closed with its
// journal kept (the next open repairs it from the journal), and the user told.
void closeUnrestored(const char* why) {
    resetState();
    forgetMemory();
    st().file.reset();
    flMsgBox(std::string("The database file could not be restored after a failed change (") + why +
                 "). It was closed; opening it again repairs it.",
             "Protection system", 0x10);
}

// ---- The log of small changes ----------------------------------------------
//
// A small change (at most kLogPages held pages) is made durable by one sync:
// its new bytes go to the log as one frame, the frame is synced, and only
// then are its pages written to the database, which is not synced: the log
// holds the change until the database is synced (checkpointLog). A crash
// before the frame's sync leaves the database as it was (its pages are
// written only after); one after it is repaired at the next open by writing
// every whole frame again in order (applyLog). Frames are only appended
// until the log is emptied, and a new log takes a new salt (the frames of the
// old one then fail their sums), so the log never holds a frame of a change
// that is not in it in order.

// Writes a new, empty log's header (a new salt) at the journal's start.
void beginLog(const StoreFile& db) {
    auto& j = js();
    uint8_t h[kLogHeaderSize];
    j.logSalt = newSalt();
    logMakeHeader(h, j.logSalt, db.diskSize());
    j.file.write(0, h, kLogHeaderSize);
    j.logEnd = kLogHeaderSize;
    j.logFrames = 0;
}

// Syncs the database, which then holds every change of the log, and empties
// the log on disk (a new header, synced): a crash from then on repeats none
// of its frames, so the journal's bytes can be written over. A crash in
// between repeats all of them, which leaves the database as it is.
void checkpointLog(StoreFile& db) {
    auto& j = js();
    if (j.logEnd == 0) return;
    if (j.logFrames > 0) {
        db.sync();
        beginLog(db);
        j.file.sync();
    }
}

// The old bytes of a span of the database a logged change overwrites.
struct OldSpan {
    uint64_t at = 0;
    std::vector<uint8_t> bytes;
};

// Puts into `frame` the new bytes of every held page: inside the old size
// the span from the first to the last byte that differs from the disk (its
// old bytes into `old`), behind it every byte up to the new size.
void collectSpans(const StoreFile& db, const PageBuffer& held, uint64_t oldSize, LogFrame& frame,
                  std::vector<OldSpan>& old) {
    const uint64_t newSize = held.size();
    std::vector<uint8_t> disk(kPage);
    for (const auto& [p, page] : held.pages()) {
        const uint64_t at = p * kPage;
        if (at >= newSize) continue;
        const uint64_t end = std::min<uint64_t>(at + kPage, newSize);
        const uint64_t inOld = std::min(end, oldSize);
        const uint8_t* now = page->data();
        uint64_t from = end, to = end;
        if (at < inOld) {
            const auto n = static_cast<size_t>(inOld - at);
            const uint8_t* was = db.mappedDisk(at, n);
            if (!was) {
                if (db.readDisk(at, disk.data(), n) != n)
                    throw StoreDamaged("the file ends before offset " + std::to_string(inOld));
                was = disk.data();
            }
            const size_t first = sameFront(now, was, n);
            if (first < n) {
                const size_t last = n - sameBack(now + first, was + first, n - first);
                from = at + first;
                to = at + last;
                old.push_back(OldSpan{from, std::vector<uint8_t>(was + first, was + last)});
            }
        }
        if (end > inOld) {
            if (from == end) from = std::max(at, oldSize);
            to = end;
        }
        if (from < to) frame.add(from, now + (from - at), static_cast<size_t>(to - from));
    }
}

// After a logged change failed: puts the database's bytes and size back as
// they were (synced, so that no write of the failed change can outlive a
// crash) and cuts its frame off the log, synced. Throws when that fails.
void undoLogged(StoreFile& db, const std::vector<OldSpan>& old, uint64_t oldSize, bool dbWritten,
                uint64_t frameAt, uint32_t frameSeq) {
    auto& j = js();
    if (dbWritten) {
        Unjournaled off(db);
        for (const OldSpan& o : old) db.write(o.at, o.bytes.data(), o.bytes.size());
        if (db.size() != oldSize) db.truncate(oldSize);
        db.sync();
    }
    if (frameAt != 0) {
        j.file.truncate(frameAt);
        j.file.sync();
        j.logEnd = frameAt;
        j.logFrames = frameSeq - 1;
    }
}

// Commits the held changes of a small change through the log; false when
// the change is not one for the log (the journal switched off, a change
// that already saved pages, many pages, a large cut), which then goes the
// way of writeOutHeld. On a failure the change is undone (the database as it
// was, its frame cut off) and the error goes on to the caller, which finds
// the journal active and nothing of the database touched (flJournalFinish).
bool commitByLog() {
    auto& j = js();
    if (!j.enabled || !j.logOn || j.active || !flIsOpen()) return false;
    StoreFile& db = flFile();
    if (!db.hasHeldChanges()) return false;
    const PageBuffer& held = db.heldChanges();
    const uint64_t oldSize = db.diskSize();
    const uint64_t newSize = held.size();
    if (held.pages().size() > kLogPages || newSize > kMaxDatabaseSize ||
        (newSize < oldSize && oldSize - newSize > kLogPages * uint64_t(kPage)))
        return false;
    LogFrame frame;
    std::vector<OldSpan> old;
    collectSpans(db, held, oldSize, frame, old);
    if (frame.spans() == 0 && newSize == oldSize) {
        db.dropHeldChanges();  // nothing changes
        return true;
    }
    if (newSize < oldSize) {
        OldSpan cut{newSize, std::vector<uint8_t>(static_cast<size_t>(oldSize - newSize))};
        if (db.readDisk(newSize, cut.bytes.data(), cut.bytes.size()) != cut.bytes.size())
            throw StoreDamaged("the file ends before offset " + std::to_string(oldSize));
        old.push_back(std::move(cut));
    }
    uint64_t frameAt = 0;
    uint32_t frameSeq = 0;
    bool dbWritten = false;
    try {
        if (j.logEnd == 0) {
            openJournalFile(db);
            beginLog(db);
        } else if (j.logEnd + frame.bytes().size() > gLogBytes) {
            checkpointLog(db);
        }
        frameSeq = j.logFrames + 1;
        frame.seal(j.logSalt, frameSeq, newSize);
        frameAt = j.logEnd;
        j.file.write(frameAt, frame.bytes().data(), frame.bytes().size());
        j.file.sync();
        if (j.fresh) {
            syncFolderOf(j.path);
            j.fresh = false;
        }
        j.logEnd = frameAt + frame.bytes().size();
        ++j.logFrames;
        dbWritten = true;
        // The frame has made the pages' writing (and a cut of the file)
        // safe: nothing more is saved before they reach the database.
        Unjournaled off(db);
        db.writeOut(db.takeHeldChanges(), false);
    } catch (...) {
        try {
            undoLogged(db, old, oldSize, dbWritten, frameAt, frameSeq);
        } catch (const std::exception& e) {
            // The log is kept: the next open repeats its frames, which leaves
            // the database whole (with this change, or without it when its
            // frame was never whole).
            closeUnrestored(e.what());
            throw;
        }
        j.active = true;  // flJournalFinish forgets the held pages and tells
        j.touched = false;
        throw;
    }
    return true;
}

// Reads a journal's header; false when it is incomplete or invalid (such a
// journal was never followed by a change of the database).
bool readHeader(const StoreFile& jf, Header& h) {
    uint8_t b[kJournalHeaderSize];
    const size_t got = jf.readSome(0, b, kJournalHeaderSize);
    if (got < kHeaderSizeV1 || getU32(b + 28) != crc(0, b, 28) || getU32(b + 24) != kPage)
        return false;
    if (std::memcmp(b, kMagicV1, 8) == 0) {
        h.size = kHeaderSizeV1;
    } else if (std::memcmp(b, kLogMagic, 8) == 0) {
        if (got < kLogHeaderSize || getU32(b + 60) != crc(0, b, 60)) return false;
        h.size = kLogHeaderSize;
        h.log = true;
    } else if (std::memcmp(b, kMagic, 8) == 0) {
        if (got < kJournalHeaderSize || getU32(b + 60) != crc(0, b, 60)) return false;
        h.size = kJournalHeaderSize;
        h.newSize = getU64(b + 32);
        h.records = getU32(b + 40);
        h.sumCrc = getU32(b + 44);
        h.sumAdler = getU32(b + 48);
    } else {
        return false;
    }
    h.oldSize = getU64(b + 8);
    h.salt = getU64(b + 16);
    return true;
}

// Walks the journal's valid records in order, up to the first one that is
// incomplete or fails its checksum, handing each to `use`.
template <typename Use>
void forEachRecord(const StoreFile& jf, const Header& h, Use&& use) {
    std::vector<uint8_t> data(kPage);
    uint64_t pos = h.size;
    for (;;) {
        uint8_t head[kRecordHead];
        if (jf.readSome(pos, head, kRecordHead) != kRecordHead) break;
        const uint64_t at = getU64(head);
        const uint32_t n = getU32(head + 8);
        if (n == 0 || n > kPage || at > h.oldSize || n > h.oldSize - at) break;
        if (jf.readSome(pos + kRecordHead, data.data(), n) != n) break;
        if (getU32(head + 12) != recordSum(h.salt, head, data.data(), n)) break;
        use(at, data.data(), n);
        pos += kRecordHead + n;
    }
}

// True when the journal at path must not be rolled back although its header
// is valid: it is sealed, and either the database already holds the whole
// new state it describes (a crash after the database's sync: rolling back
// would lose a completed change), or not all of its records are valid. The
// database is written only after all records of its change were synced, and
// they are overwritten only by the next change's journal, which begins after
// that change completed: with records missing, the database holds either
// the state before the change (never touched) or the complete new state.
bool holdsNoRollback(const StoreFile& db, const std::string& path) {
    StoreFile jf;
    if (jf.openReadOnly(path) != StoreFile::OpenResult::ok)
        throw StoreIoError("cannot open the journal " + path + ": " + std::strerror(errno));
    Header h;
    if (!readHeader(jf, h) || h.newSize == kNoNewState) return false;
    std::vector<SavedRange> ranges;
    forEachRecord(jf, h, [&](uint64_t at, const uint8_t*, uint32_t n) {
        ranges.push_back(SavedRange{at, n});
    });
    if (ranges.size() != h.records) return true;
    if (db.size() != h.newSize) return false;
    uint32_t sumCrc = 0, sumAdler = 0;
    digestNewState(db, ranges, h.oldSize, h.newSize, sumCrc, sumAdler);
    return sumCrc == h.sumCrc && sumAdler == h.sumAdler;
}

// A hot journal is checked before anything of it is applied. Its old size
// must lie within what the format addresses; a sealed journal's change can
// only have left the file between its old and new sizes; and a file shorter
// than the old size must have a record for every page it lacks: a change
// saves each page of the old extent before it cuts it off, so a shortfall
// the records do not cover is damage (of the journal's header or of the
// file, or a journal beside a copy that replaced its database), and applying
// it would grow or cut the database blindly. Throws StoreDamaged.
void checkBounds(const StoreFile& db, const StoreFile& jf, const std::string& path,
                 const Header& h) {
    const uint64_t size = db.size();
    auto damaged = [&](const char* what) {
        throw StoreDamaged(textf("the journal %s is damaged: its old size of the database, %llu "
                                 "bytes, %s (the file has %llu bytes)",
                                 path.c_str(), static_cast<unsigned long long>(h.oldSize), what,
                                 static_cast<unsigned long long>(size)));
    };
    if (h.oldSize > kMaxDatabaseSize) damaged("lies beyond what the format can address");
    if (h.newSize != kNoNewState) {
        // A change written in one go writes its pages in file order and
        // cuts the file once at its end: until it completes, the file's size
        // lies between the old and the new size. A file outside them was
        // not left by that change (a copy put in the database's place).
        const uint64_t low = std::min(h.oldSize, h.newSize);
        const uint64_t high = std::max(h.oldSize, h.newSize);
        if (size < low || size > high)
            throw StoreDamaged(textf(
                "the journal %s is damaged or belongs to another copy of the database: the "
                "change it describes leaves the file between %llu and %llu bytes (the file has "
                "%llu bytes)",
                path.c_str(), static_cast<unsigned long long>(low),
                static_cast<unsigned long long>(high), static_cast<unsigned long long>(size)));
    }
    if (size >= h.oldSize) return;
    std::unordered_set<uint64_t> pages;
    forEachRecord(jf, h, [&](uint64_t at, const uint8_t*, uint32_t) { pages.insert(at / kPage); });
    for (uint64_t p = size / kPage; p * kPage < h.oldSize; ++p)
        if (!pages.count(p)) damaged("is larger than the file by more than its change cut off");
}

// Repeats the whole frames of the log at path in order (each frame's spans,
// then its new size) and syncs the database. Throws StoreDamaged, changing
// nothing, when the file's size lies outside every size the log's changes
// can have left (a copy put in the database's place).
void applyLog(StoreFile& db, const StoreFile& jf, const std::string& path, const Header& h) {
    if (h.oldSize > kMaxDatabaseSize)
        throw StoreDamaged("the journal " + path + " is damaged: the size it names lies beyond "
                           "what the format can address");
    std::vector<LogFrameRead> frames;
    uint64_t pos = h.size;
    for (uint32_t seq = 1;; ++seq) {
        LogFrameRead f;
        if (!logReadFrame(jf, pos, h.salt, seq, kMaxDatabaseSize, f)) break;
        pos += f.size;
        frames.push_back(std::move(f));
    }
    if (frames.empty()) return;  // the database holds what the log began with
    uint64_t low = h.oldSize, high = h.oldSize;
    for (const LogFrameRead& f : frames) {
        low = std::min(low, f.newSize);
        high = std::max(high, f.newSize);
    }
    const uint64_t size = db.size();
    if (size < low || size > high)
        throw StoreDamaged(textf(
            "the journal %s is damaged or belongs to another copy of the database: its changes "
            "leave the file between %llu and %llu bytes (the file has %llu bytes)",
            path.c_str(), static_cast<unsigned long long>(low),
            static_cast<unsigned long long>(high), static_cast<unsigned long long>(size)));
    Unjournaled off(db);
    for (const LogFrameRead& f : frames) {
        logForEachSpan(f, [&](uint64_t at, const uint8_t* p, uint32_t n) { db.write(at, p, n); });
        if (db.size() != f.newSize) db.truncate(f.newSize);
    }
    db.sync();
}

// Applies the journal at path to db: every record up to the first one that
// is incomplete or fails its checksum (its page was never changed: pages are
// changed only after their record is synced), then the old size. false when
// the header is incomplete or invalid (nothing was changed). Throws
// StoreDamaged, changing nothing, when the header is valid but its old size
// cannot be right (checkBounds).
bool applyJournal(StoreFile& db, const std::string& path) {
    StoreFile jf;
    if (jf.openReadOnly(path) != StoreFile::OpenResult::ok)
        throw StoreIoError("cannot open the journal " + path + ": " + std::strerror(errno));
    Header h;
    if (!readHeader(jf, h)) return false;
    if (h.log) {
        applyLog(db, jf, path, h);
        return true;
    }
    checkBounds(db, jf, path, h);
    Unjournaled off(db);
    forEachRecord(jf, h, [&](uint64_t at, const uint8_t* data, uint32_t n) {
        db.write(at, data, n);
    });
    if (db.size() != h.oldSize) db.truncate(h.oldSize);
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


}  // namespace

std::string flJournalPath(const std::string& dbPath) { return dbPath + "-journal"; }

void flJournalBeforeWrite(StoreFile& db, uint64_t offset, size_t n) {
    auto& j = js();
    if (!j.enabled || n == 0) return;
    JournalOut pending;
    std::vector<uint64_t> pages;
    start(db, pending);
    std::vector<uint64_t> wanted;
    for (uint64_t p = offset / kPage; p * kPage < offset + n; ++p) wanted.push_back(p);
    addRecords(db, wanted, pending, pages, nullptr);
    flush(pending, pages);
    j.touched = true;
}

void flJournalBeforeTruncate(StoreFile& db, uint64_t newSize) {
    auto& j = js();
    if (!j.enabled) return;
    JournalOut pending;
    std::vector<uint64_t> pages;
    start(db, pending);
    std::vector<uint64_t> wanted;
    for (uint64_t p = newSize / kPage; p * kPage < db.diskSize(); ++p) wanted.push_back(p);
    addRecords(db, wanted, pending, pages, nullptr);
    flush(pending, pages);
    j.touched = true;
}

void flJournalSpill() { writeOutHeld(false); }

void flJournalWriteAppends() {
    auto& j = js();
    if (!flIsOpen()) return;
    StoreFile& db = flFile();
    if (!db.hasHeldChanges()) return;
    if (!j.enabled) {
        writeOutHeld(false);
        return;
    }
    // The journal's header (with the old size) is synced before the first
    // page behind the old size reaches the database: a crash from then on
    // finds a hot journal that cuts them off again.
    JournalOut pending;
    std::vector<uint64_t> pages;
    start(db, pending);
    flush(pending, pages);
    j.touched = true;
    // Whole pages behind the old size need no record; the page holding the
    // end stays held (the next append completes it).
    const uint64_t first = (j.oldSize + kPage - 1) / kPage;
    const uint64_t last = db.size() / kPage;
    db.writeOutHeldPages(first, last);
}

void flJournalCommit() {
    auto& j = js();
    if (j.batch) return;
    if (commitByLog()) return;
    writeOutHeld(true);
    if (!j.active) return;
    if (flIsOpen()) flFile().sync();
    if (!j.sealed) {
        // The header does not tell that the change is complete: the journal
        // stops being hot only once it is emptied on disk.
        j.file.truncate(0);
        j.file.sync();
    } else if (j.end > kKeepJournalBytes) {
        j.file.truncate(0);
    }
    endChange();
}

void flJournalFinish(bool failed) noexcept {
    auto& j = js();
    const bool held = flIsOpen() && flFile().hasHeldChanges();
    if (!j.active && !held) return;  // nothing was changed (a batch goes on)
    std::string reason;
    if (!failed) {
        try {
            flJournalCommit();
            return;
        } catch (const StoreWriteError& e) {
            reason = e.what();
            flNoteFailure(e.error());
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    const bool wasBatch = j.batch;
    try {
        if (flIsOpen()) flFile().dropHeldChanges();
        if (j.touched) {
            // The database was written on: it is put back from the journal.
            const std::string path = j.path;
            resetState();
            if (flIsOpen()) applyJournal(flFile(), path);
            removeJournal(path);
        } else {
            // Nothing reached the database: forgetting the held pages is all.
            endChange();
            j.batch = false;
        }
        forgetMemory();
        if (!reason.empty())
            flMsgBox("The change could not be completed (" + reason + ") and was undone.",
                     "Protection system", 0x10);
        if (wasBatch)
            flMsgBox("The changes made since the batch began were undone.", "Protection system",
                     kStyleWarning);
    } catch (const std::exception& e) {
        closeUnrestored(e.what());
    }
}

void flJournalClose(bool databaseSynced) noexcept {
    auto& j = js();
    const std::string path = j.path;
    // A log whose changes the database may not hold on the disk is kept:
    // the next open repeats them.
    const bool keep = !databaseSynced && j.logEnd != 0 && j.logFrames > 0;
    resetState();
    if (path.empty() || keep) return;
    try {
        removeJournal(path);
    } catch (const std::exception&) {
        // A journal that stays behind is sealed or emptied: the next open
        // finds the change complete and removes it.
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
    if (holdsNoRollback(db, path)) db.sync();
    else applyJournal(db, path);
    removeJournal(path);
}

void flJournalBatchBegin() { js().batch = true; }

void flJournalBatchEnd() {
    auto& j = js();
    j.batch = false;
    j.endingBatch = true;
    try {
        flJournalCommit();
    } catch (...) {
        j.endingBatch = false;
        j.batch = true;  // the failure undoes the whole batch (flJournalFinish)
        throw;
    }
    j.endingBatch = false;
    // What the batch read back and wrote is in the file now: its copies and
    // the pages of the file's mapping it touched need not stay in memory.
    flCacheBatchEnded();
    if (flIsOpen()) flFile().releaseBatchMemory();
}

bool flJournalInBatch() { return js().batch; }
bool flJournalActive() { return js().active; }

void flJournalSetEnabled(bool on) {
    auto& j = js();
    // Changes made without the journal must not be written over by its log.
    if (!on && j.logEnd != 0 && flIsOpen()) {
        checkpointLog(flFile());
        j.logEnd = 0;
    }
    j.enabled = on;
}
void flJournalSetLogEnabled(bool on) { js().logOn = on; }
void flJournalSetLogBytes(size_t bytes) { gLogBytes = bytes > 0 ? bytes : kLogBytes; }
void flJournalSetPieceBytes(size_t bytes) { gStreamBytes = bytes > 0 ? bytes : kStreamBytes; }

bool flJournalEnabled() { return js().enabled; }

}  // namespace strovane
