// Store wrappers and two-way streaming over the bound library table.
#include "f2dll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/boxgate.h"
#include "core/dblog.h"
#include "core/services.h"
#include "core/sysservices.h"
#include "filevalue.h"
#include "core/textable.h"
#include "dbdamage.h"
#include "storelib.h"

int16_t StreamDirection = kStreamRead;
DbFileState DbFile;
IdMap CacheSlotMap;
IdMap ElementTypeCache;
IdMap RecordReadableCache;
OpenedFilesTable OpenedFilesList;

namespace {

constexpr int64_t kUnknownSize = std::numeric_limits<int64_t>::max() / 2;

// State of the element being read.
struct ReadState {
    int64_t left = kUnknownSize;
    bool damaged = false;
};
ReadState gRead;

const StrovaneApi* api() { return strovaneApi(); }

// While set, writes go into this buffer instead of the library.
std::string* gCapture = nullptr;

void captureLe(int64_t value, int n) {
    for (int i = 0; i < n; ++i) gCapture->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Takes n bytes of the element being read. False (and damaged) when they are
// not there or the element is already damaged: the caller then gives zeros.
bool takeBytes(int64_t n) {
    if (gRead.damaged) return false;
    if (!api() || n > gRead.left) {
        gRead.damaged = true;
        gRead.left = 0;
        return false;
    }
    gRead.left -= n;
    return true;
}

}  // namespace

void f2SetDirection(int16_t direction) {
    StreamDirection = direction;
    if (direction == kStreamRead) {
        // (The database log drops "debug" lines; the texts are made once.)
        static const std::string text = "ff Start Reading", category = "debug";
        txtDbLog(text, category);
    }
}

void f2Do2(int16_t& value) {
    if (StreamDirection == kStreamRead) {
        value = 0;
        if (takeBytes(2)) api()->ffIn2(&value);
    } else if (gCapture) {
        captureLe(value, 2);
    } else if (api()) {
        api()->ffOut2(&value);
    }
}

void f2Do4(int32_t& value) {
    if (StreamDirection == kStreamRead) {
        value = 0;
        if (takeBytes(4)) api()->ffIn4(&value);
    } else if (gCapture) {
        captureLe(value, 4);
    } else if (api()) {
        api()->ffOut4(&value);
    }
}

void f2DoArr(void* bytes, int32_t n) {
    if (n <= 0) return;
    if (StreamDirection == kStreamRead) {
        std::memset(bytes, 0, static_cast<size_t>(n));
        if (takeBytes(n)) api()->ffInArr(bytes, &n);
    } else if (gCapture) {
        gCapture->append(static_cast<const char*>(bytes), static_cast<size_t>(n));
    } else if (api()) {
        api()->ffOutArr(bytes, &n);
    }
}

void f2OutBool(int16_t flag) { f2Do2(flag); }

void f2InBool(int16_t& flag) {
    int16_t v = 0;
    f2Do2(v);
    flag = v != 0 ? -1 : 0;
}

void f2DoBool(int16_t& flag) {
    if (StreamDirection == kStreamRead)
        f2InBool(flag);
    else
        f2OutBool(flag);
}

void f2DoBool(bool& flag) {
    int16_t v = flag ? -1 : 0;
    f2DoBool(v);
    flag = v != 0;
}

void f2OutStr(const std::string& text) {
    int32_t n = static_cast<int32_t>(std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
    if (gCapture) {
        captureLe(n, 4);
        gCapture->append(text.data(), static_cast<size_t>(n));
        return;
    }
    if (!api()) return;
    api()->ffOut4(&n);
    if (n != 0) api()->xffOutS(text.data(), &n);
}

void f2InStr(std::string& text) {
    text.clear();
    int32_t n = 0;
    f2Do4(n);
    if (n > kMaxStoredString || n < 0) {
        neDamagedPartMessage("a text of one of its elements",
                             "Too large string: " + std::to_string(n) + " bytes");
        f2MarkDamaged();
        return;
    }
    if (n == 0 || !takeBytes(n)) return;
    // One byte more for the library's terminating zero; bytes may be binary.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    int32_t capacity = n + 1;
    api()->xffInS(buf.data(), &n, &capacity);
    buf.resize(static_cast<size_t>(n));
    text = std::move(buf);
}

void f2DoStr(std::string& text) {
    if (StreamDirection == kStreamRead)
        f2InStr(text);
    else
        f2OutStr(text);
}

namespace {

// The content size of the element the read Begin just took.
int64_t sizeBeingRead() {
    int32_t size = 0;
    api()->ffReadElSize(&size);
    return size;
}

}  // namespace

int64_t f2ElementSize(int32_t id) {
    const StrovaneApi* a = api();
    if (!a) return -1;
    int32_t rid = id, ok = 0;
    a->ffReadElBegin(&rid, &ok);
    const int64_t size = ok != 0 ? sizeBeingRead() : -1;
    a->ffReadElEnd();
    boxGateShowHeld();
    return size;
}

int32_t f2ReadElBegin(int32_t id) {
    gRead = ReadState{};
    int32_t ok = 0;
    int64_t size = -1;
    if (api()) {
        int32_t rid = id;
        api()->ffReadElBegin(&rid, &ok);
        if (ok != 0) size = sizeBeingRead();
    }
    gRead.left = ok == 0 ? 0 : (size >= 0 ? size : kUnknownSize);
    return ok;
}

int32_t f2ReadRecBegin(int32_t id, int32_t groupId, int32_t userId) {
    gRead = ReadState{};
    int32_t answer = 0;
    int64_t size = -1;
    if (api()) {
        int32_t rid = id, group = groupId, user = userId;
        api()->ffReadRecBegin(&rid, &answer, &group, &user);
        if (answer == 2) size = sizeBeingRead();
    }
    gRead.left = answer != 2 ? 0 : (size >= 0 ? size : kUnknownSize);
    return answer;
}

void f2ReadRecs(const int32_t* ids, int32_t count, int32_t groupId, int32_t userId, F2RecordVisitor visit, void* ctx) {
    if (!api() || count <= 0) return;
    int32_t n = count, group = groupId, user = userId;
    api()->ffReadRecs(ids, &n, &group, &user, visit, ctx);
}

void f2ReadElEnd() {
    if (api()) api()->ffReadElEnd();
    // What was to be told during the read is told now, with the lock free.
    boxGateShowHeld();
}

bool f2ReadWhole(std::string& bytes) {
    if (gRead.damaged || gRead.left > std::numeric_limits<int32_t>::max()) {
        bytes.clear();
        return false;
    }
    const auto n = static_cast<int32_t>(gRead.left);
    // A buffer kept between reads is not emptied first: resizing it zeroes
    // only what it grows by, and every one of the n bytes is written below
    // (the library gives zeros for bytes the element lacks).
    bytes.resize(static_cast<size_t>(n));
    if (n == 0) return true;
    if (takeBytes(n)) {
        int32_t count = n;
        api()->ffInArr(bytes.data(), &count);
    } else {
        std::memset(bytes.data(), 0, static_cast<size_t>(n));
    }
    return true;
}

bool f2ReadDamaged() { return gRead.damaged; }

void f2MarkDamaged() {
    gRead.damaged = true;
    gRead.left = 0;
}

int64_t f2BytesLeft() { return gRead.left; }

bool f2CheckCount(int32_t& count, int32_t capacity, int32_t minBytesEach) {
    const bool inRange = count >= 0 && count <= capacity;
    if (StreamDirection != kStreamRead) return inRange;
    if (inRange && static_cast<int64_t>(count) * minBytesEach <= gRead.left && !gRead.damaged)
        return true;
    f2MarkDamaged();
    count = 0;
    return false;
}

bool f2CheckCount(int16_t& count, int32_t capacity, int32_t minBytesEach) {
    int32_t c = count;
    bool ok = f2CheckCount(c, capacity, minBytesEach);
    count = static_cast<int16_t>(c);
    return ok;
}

void f2Open(const QString& path, bool readOnly) {
    DbFile.readOnly = readOnly;
    if (!api()) {
        DbFile.mode = 2;
        return;
    }
    const QByteArray p = path.toUtf8();
    if (readOnly) api()->ffOpenReadOnly(p.constData(), &DbFile.headWord2, &DbFile.headWord3, &DbFile.mode);
    else api()->ffOpen(p.constData(), &DbFile.headWord2, &DbFile.headWord3, &DbFile.mode);
}

void f2OpenDB(const QString& path, bool readOnly) {
    DbFile.open = -1;
    f2Open(path, readOnly);
    DbFile.path = path;
}

void f2CloseDB() {
    if (DbFile.open == 0) return;
    DbFile.open = 0;
    DbFile.readOnly = false;
    if (api()) api()->ffClose();
}

namespace {
// A new id may reuse one the caches still name: forget it there. An id they
// do not hold already reads as absent, so no pair is added for it (a bulk
// run makes hundreds of thousands of ids).
void forgetNewId(int32_t newId) {
    for (IdMap* map : {&CacheSlotMap, &ElementTypeCache})
        if (txtIdMapGet(*map, newId) != -1) txtIdMapSet(*map, newId, -1);
}
}  // namespace

void f2CreateElEnd(int32_t& newId) {
    newId = 0;
    if (api()) api()->ffCreateElEnd(&newId);
    forgetNewId(newId);
    boxGateShowHeld();
}

void f2CreateElEndOwnId(int32_t& newId, int32_t idOffset) {
    newId = 0;
    if (api()) api()->ffCreateElEndOwnId(&newId, &idOffset);
    forgetNewId(newId);
    boxGateShowHeld();
}

void f2DeleteEl(int32_t id) {
    int32_t d = id;
    if (api()) api()->ffDeleteEl(&d);
    txtIdMapSet(CacheSlotMap, id, -1);
    txtIdMapSet(ElementTypeCache, id, -1);
    txtIdMapSet(RecordReadableCache, id, 0);
}

void f2TempCopy(int32_t elementId, const QString& path) {
    const QString folder = suSessionTempFolder();
    QDir dir(folder);
    const QString stem = "f" + QString::number(elementId) + ".";
    for (const QString& name : dir.entryList({stem + "*"}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    if (path.isEmpty()) return;
    QString src = path;
    src.replace('\\', '/');
    QFile::copy(src, dir.filePath(neTempCopyName(elementId, src)));
}

void f2ForgetOpenedFile(int32_t elementId) {
    auto& t = OpenedFilesList;
    for (int32_t i = 0; i < t.count && i < kOpenedFilesSlots; ++i) {
        if (t.entries[static_cast<size_t>(i)].elementId != elementId) continue;
        for (int32_t j = i; j + 1 < t.count; ++j)
            t.entries[static_cast<size_t>(j)] = t.entries[static_cast<size_t>(j + 1)];
        t.entries[static_cast<size_t>(t.count - 1)] = OpenedFileEntry{};
        if (t.next == t.count) --t.next;
        --t.count;
        return;
    }
}

F2Capture::F2Capture() : previous_(gCapture), direction_(StreamDirection) {
    gCapture = &bytes_;
    StreamDirection = kStreamWrite;
}

F2Capture::~F2Capture() {
    gCapture = previous_;
    StreamDirection = direction_;
}
