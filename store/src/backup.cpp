// Backup stream.
#include "backup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diskfile.h"
#include "elements.h"
#include "errors.h"
#include "failure.h"
#include "format.h"
#include "layout.h"
#include "message.h"
#include "state.h"
#include "storedfile.h"
#include "textf.h"

namespace strovane {
namespace {

// The one stream's state, shared by every function below. head and cursor serve both directions:
// bfHeadPut fills head up to cursor, while bfHeadGet walks cursor through the headLength bytes
// that bfHeadStartRead loaded.
struct BackupState {
    DiskFile file;
    bool writing = false;
    uint8_t head[kBackupHeadMax] = {};
    uint32_t cursor = 0;
    uint32_t headLength = 0;  // bytes of the head block read back
};

BackupState& bs() {
    // Allocated at first use and never deleted, so no destructor closes the file at exit;
    // bfCloseStream has to be called for that.
    static BackupState* state = new BackupState;
    return *state;
}


}  // namespace

bool bfOpen(const std::string& path, bool forWriting) {
    auto& s = bs();
    s.file.close();
    // Set before the open can fail. That does no harm, as the file is closed by then and the
    // functions below test isOpen() before they touch it.
    s.writing = forWriting;
    s.cursor = 0;
    s.headLength = 0;
    // Creating the stream empties its file: never the open database.
    if (forWriting && flIsOpen() && flSameFile(path, flFile().path())) return false;
    return forWriting ? s.file.create(path) : s.file.openRead(path);
}

void bfCloseStream() {
    auto& s = bs();
    if (s.file.isOpen() && s.writing) {
        try {
            // Only a written stream is synced. A StoreWriteError ends here as a message, so the
            // close below still runs and the caller gets no exception.
            s.file.sync();
        } catch (const StoreWriteError& e) {
            // What was written may not be on the disk: the caller hears it.
            flNoteFailure(e.error());
            flProtection(std::string("The backup file could not be completed: ") + e.what());
        }
    }
    s.file.close();
}

void bfHeadStartWrite() { bs().cursor = 0; }

void bfHeadPut(const void* value, uint32_t n) {
    auto& s = bs();
    // A dropped value leaves cursor where it was, so a shorter one may still fit: at 4046 a 4-byte
    // value is dropped, but a 2-byte value after it is stored.
    if (s.cursor + n > kBackupHeadMax) return;
    std::memcpy(s.head + s.cursor, value, n);
    s.cursor += n;
}

void bfHeadStop() {
    auto& s = bs();
    if (!s.file.isOpen() || !s.writing) return;
    uint8_t length[4];
    // The length goes in front of the bytes, since the reader needs it to find where the element
    // records begin.
    putU32(length, s.cursor);
    s.file.write(length, 4);
    s.file.write(s.head, s.cursor);
}

void bfHeadStartRead() {
    auto& s = bs();
    s.cursor = 0;
    s.headLength = 0;
    if (!s.file.isOpen() || s.writing) return;
    uint8_t length[4];
    if (s.file.read(length, 4) != 4) {
        flProtection("bfStartHeadR(). The stream ends before its head block. Cancelled.");
        return;
    }
    const int32_t n = getI32(length);
    // The min keeps the unsigned subtraction from wrapping should the position lie past the size.
    const uint64_t left = s.file.size() - std::min(s.file.size(), s.file.position());
    // The sign is tested first, because a negative length cast to unsigned would turn into a huge
    // one.
    if (n < 0 || uint32_t(n) > kBackupHeadMax || uint64_t(n) > left) {
        flProtection(textf("bfStartHeadR(). The head block length %i does not fit the stream. "
                         "Cancelled.",
                         n));
        return;
    }
    s.headLength = static_cast<uint32_t>(s.file.read(s.head, uint32_t(n)));
}

void bfHeadGet(void* value, uint32_t n) {
    auto& s = bs();
    // A value is delivered whole or as zeros, never in part: with 6 bytes loaded, a second 4-byte
    // read spans 4 to 8 and gives zeros. cursor advances either way, so the reads after it give
    // zeros too.
    if (s.cursor + n <= s.headLength) std::memcpy(value, s.head + s.cursor, n);
    else std::memset(value, 0, n);
    s.cursor += n;
}

void bfWriteElement(int32_t id) {
    auto& s = bs();
    if (!s.file.isOpen() || !s.writing || !flIsOpen()) return;
    CheckLayoutSpace();
    uint32_t size = 0;
    std::string why;
    // flReadEl leaves the stored bytes in the shared element buffer, from where they are written
    // below without unscrambling. Id 0 counts as missing and is not read.
    ReadStatus status = id == 0 ? ReadStatus::missing : flReadEl(id, size, &why);
    if (status == ReadStatus::damaged)
        flProtection(textf("bfWriteEl(). The element %i is damaged: %s.", id, why.c_str()));
    // An unreadable element still gets its 8-byte record, with size 0 and its id, so the stream
    // stays in step and no stale buffer bytes follow.
    if (status != ReadStatus::ok) size = 0;
    uint8_t record[8];
    putU32(record, size);
    putI32(record + 4, id);
    s.file.write(record, 8);
    s.file.write(st().buf.data(), size);
}

bool bfReadElement(int32_t& newId, int32_t& oldId) {
    auto& s = bs();
    if (!s.file.isOpen() || s.writing || !flIsOpen()) return false;
    CheckLayoutSpace();
    const uint64_t start = s.file.position();
    const uint64_t left = s.file.size() - std::min(s.file.size(), start);
    // Ending exactly between two records is the normal end and gives no message; 1 to 7 bytes left
    // are a cut record and do.
    if (left == 0) return false;
    uint8_t record[8];
    if (left < 8 || s.file.read(record, 8) != 8) {
        flProtection("bfReadEl(). The stream ends inside a record. Cancelled.");
        return false;
    }
    const int32_t size = getI32(record);
    // left is at least 8 here, so left - 8 cannot wrap. With 20 bytes left a size of 12 passes and
    // 13 is refused, before any memory is allocated for it.
    if (size < 0 || uint64_t(size) > left - 8 || uint64_t(size) > kMaxStoredContent) {
        flProtection(textf("bfReadEl(). The record size %i does not fit the stream. Cancelled.",
                         size));
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (s.file.read(bytes.data(), bytes.size()) != bytes.size()) {
        flProtection("bfReadEl(). The stream ends inside a record. Cancelled.");
        return false;
    }
    // Stored bytes are copied as they are: they are a valid scrambled content.
    newId = flCreateEl(bytes.data(), static_cast<uint32_t>(bytes.size()));
    oldId = getI32(record + 4);
    return true;
}

}  // namespace strovane
