// The shared model tables' small operations: disk space, file size,
// timers, user functions, table sheets and stored queries.
#include "records/modeltables.h"

#include <QFile>

#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

#include "core/errtrace.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/storelib.h"
#include "records/ruleedit.h"

namespace {

// The VB error number of an overflow, as the error report shows it.
constexpr int32_t kErrOverflow = 6;
// With 3 spare slots and growth to 6, frNewUserFunc resizes an empty table to 7 slots at count 0.
// Counts 1 to 3 then fit, and count 4 (7 - 1 < 4 + 3) grows it to 11.
constexpr int32_t kUserFuncSpareSlots = 3;
constexpr int32_t kUserFuncGrowTo = 6;

ModelTableHooks defaultModelTableHooks() {
    ModelTableHooks h;
    h.freeBytes = [](const QString& path) -> std::optional<int64_t> {
        if (path.isEmpty()) return std::nullopt;
        // One system call: the file system's own count (asking through the
        // list of mounts takes a millisecond, and bulk runs ask at every
        // commit).
        struct statvfs fs {};
        // A path that cannot be queried gives nullopt, which frCheckDiskSpace takes as enough
        // room, so a failed call here does not stop a write.
        if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0) return std::nullopt;
        // f_bavail leaves out the blocks reserved for privileged users and counts in units of
        // f_frsize. Both factors are widened first so that the product is formed in 64 bits.
        return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
    };
    h.storeFileSize = [] {
        int32_t size = 0;
        if (const StrovaneApi* api = strovaneApi()) api->ffProGetFileSize(&size);
        return size;
    };
    return h;
}

// The hooks are built on first use, so callers need no set-up. A reset assigns into this same
// object, so references handed out by modelTableHooks stay valid.
ModelTableHooks& tableHooks() {
    static ModelTableHooks h = defaultModelTableHooks();
    return h;
}

void reportOverflow(const char* procedure) {
    ehReportError(procedure, "", 0, kErrOverflow, "Overflow");
}

}  // namespace

ModelTableHooks& modelTableHooks() { return tableHooks(); }
void modelTableHooksReset() { tableHooks() = defaultModelTableHooks(); }

bool frCheckDiskSpace(int16_t quiet) {
    if (neNetMode() == kNetClient) return true;
    const std::optional<int64_t> free = tableHooks().freeBytes(DbPath);
    if (!free) return true;
    if (*free >= kMinFreeDiskBytes) return true;
    if (quiet != 0) return false;
    const std::string text = glMsgArg(txtGet(525, 1), kMinFreeDiskMillions);
    return suMsgBox(text, vbYesNoCancel | vbExclamation, "") == vbYes;
}

double frStoreFileSize() {
    const int32_t size = tableHooks().storeFileSize();
    // Going through uint32_t keeps the bits and drops the sign: a reported -1 becomes 4294967295,
    // and -2147483648 becomes 2147483648.
    return static_cast<double>(static_cast<uint32_t>(size));
}

int32_t frTimerIndex(int32_t timerId) {
    // The count in use and the storage size can differ, so the smaller one bounds the search.
    const int32_t n = std::min<int32_t>(TimerList.count, static_cast<int32_t>(TimerList.items.size()));
    for (int32_t i = 0; i < n; ++i)
        if (TimerList.items[static_cast<size_t>(i)].id == timerId) return i;
    return -1;
}

int32_t frNewTimer() {
    auto& t = TimerList;
    // Checked before anything is touched: the count must still fit 16 bits after the increment,
    // and nextId + 1 must not overflow.
    if (t.count < 0 || t.count >= kMaxTimers || t.nextId == std::numeric_limits<int32_t>::max()) {
        reportOverflow("frNewTimer");
        return 0;
    }
    const auto at = static_cast<size_t>(t.count);
    // The resize may move the storage, so the reference to the slot is taken only afterwards.
    if (t.items.size() <= at) t.items.resize(at + 1);
    TimerDef& timer = t.items[at];
    timer = TimerDef{};
    // Here nextId holds the last id given out, so it is raised before use; in frNewUserFunc it
    // holds the next free id and is raised after use.
    t.nextId += 1;
    timer.id = t.nextId;
    ParSet(timer.options, "per", "1");
    ParSet(timer.options, "per_sec", "10");
    ParSet(timer.options, "per_day", "1");
    ParSet(timer.options, "per_week", "1111100");
    ParSet(timer.options, "per_time", "12:00:00");
    t.count = static_cast<int16_t>(t.count + 1);
    return timer.id;
}

bool frNewUserFunc() {
    auto& t = UserFunctionList;
    if (t.count < 0 || t.count >= kMaxUserFunctions ||
        t.nextId == std::numeric_limits<int32_t>::max()) {
        reportOverflow("frNewUserFunc");
        return false;
    }
    const int32_t count = t.count;
    if (static_cast<int32_t>(t.items.size()) - 1 < count + kUserFuncSpareSlots)
        t.items.resize(static_cast<size_t>(count + kUserFuncGrowTo + 1));
    UserFunctionRec& f = t.items[static_cast<size_t>(count)];
    // The slot may be a spare one that already exists in the storage, so old contents are
    // overwritten before the id is set.
    f = UserFunctionRec{};
    f.id = t.nextId;
    t.nextId += 1;
    t.count = static_cast<int16_t>(count + 1);
    return true;
}

void frDelTableSheet(int16_t index) {
    auto& t = TableSheetList;
    const int32_t count = std::min<int32_t>(t.count, static_cast<int32_t>(t.texts.size()));
    if (index < 0 || index >= count) return;
    for (int32_t i = index; i < count - 1; ++i)
        t.texts[static_cast<size_t>(i)] = std::move(t.texts[static_cast<size_t>(i + 1)]);
    // The storage keeps its size; only the count shrinks. The last text was moved from and has no
    // defined content, so it is cleared.
    t.texts[static_cast<size_t>(count - 1)].clear();
    t.count = static_cast<int16_t>(count - 1);
}

void frDelQuery(int16_t index, int16_t force) {
    const int32_t count = std::min<int32_t>(Head.queryCount, static_cast<int32_t>(Head.queries.size()));
    if (index < 0 || index >= count) return;
    if (force == 0 && count == 1) {
        suMsgBox(txtGet(1212, 2), vbOKOnly | vbExclamation, "");
        return;
    }
    // This must come before the shift: afterwards the slot at index holds the next query, and that
    // query's rule set would be deleted instead.
    adDeleteRuleSet(Head.queries[static_cast<size_t>(index)].ruleSetId);
    for (int32_t i = index; i < count - 1; ++i)
        Head.queries[static_cast<size_t>(i)] = std::move(Head.queries[static_cast<size_t>(i + 1)]);
    // Moving a record leaves its plain numbers behind, so the vacated slot is reset or it would
    // still carry the ids of the query now one place lower.
    Head.queries[static_cast<size_t>(count - 1)] = QueryRec{};
    Head.queryCount = static_cast<int16_t>(count - 1);
}
