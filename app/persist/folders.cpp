// Folder elements, the folder cache and RootNow.
#include "folders.h"
#include "dbdamage.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_set>

#include "access.h"
#include "core/boxgate.h"
#include "core/dblog.h"
#include "core/idmap.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "f2dll.h"
#include "lookups.h"
#include "nethooks.h"
#include "newobjects.h"
#include "storelib.h"
#include "storewatch.h"

static_assert(std::endian::native == std::endian::little,
              "id lists are streamed as raw little-endian int32 arrays");

FolderRec RootNow;
std::string LastRecordByFolder;
FolderFilterTableRec FolderFilterTable;
std::string ClientViewSettings;
RecordHistoryRec RecordHistory;
bool ImportSourceOpen = false;
FolderCacheTable FolderCache;

namespace {

FolderHooks defaultFolderHooks() {
    FolderHooks h;
    h.updateFolderMenu = [] {};
    return h;
}

FolderHooks& folderHooksStore() {
    static FolderHooks hooks = defaultFolderHooks();
    return hooks;
}

bool subfolderCountOk(int32_t n) { return n >= 0 && n <= kMaxSubfolders; }
bool recordCountOk(int32_t n) { return n >= 0 && n <= kMaxFolderRecords; }

void reportSubfolderCount(const FolderRec& f) {
    neDamagedPartMessage("the list of subfolders of folder " + std::to_string(f.id),
                         "Incorrect number of subroots in the root: " + std::to_string(f.id) + " - " +
                             std::to_string(f.recordCount) + " - " + std::to_string(f.subfolderCount) +
                             " - " + std::to_string(f.parentId));
}

void reportRecordCount(const FolderRec& f) {
    neDamagedPartMessage("the list of records of folder " + std::to_string(f.id),
                         "Incorrect number of records in the root: " + std::to_string(f.id));
}

// The FolderCache slot of id, -1 when the folder is not cached (a record's
// entry in the shared map is not a folder slot).
int32_t folderSlot(int32_t id) {
    const int32_t v = txtIdMapGet(CacheSlotMap, id);
    if (v < kFolderSlotTag) return -1;
    const int32_t slot = v - kFolderSlotTag;
    if (slot >= FolderCache.count || static_cast<size_t>(slot) >= FolderCache.entries.size()) return -1;
    return slot;
}

// The new-folder defaults for the current user, with id and hidden flag 2.
// Making the placeholder does not use up a folder number.
void defaultFolder(int32_t id, FolderRec& folder) {
    const int32_t number = Head.nextFolderNumber;
    neInitNewFolder(folder, std::to_string(neUserIndexById(lookupHooks().userId())));
    Head.nextFolderNumber = number;
    folder.id = id;
    folder.hidden = 2;
}

// Streams count int32 ids between ids[0..] and the element. A writer whose
// array is short writes zeros for the missing entries.
void streamIds(std::vector<int32_t>& ids, int32_t count) {
    if (count <= 0) return;
    if (StreamDirection == kStreamRead || ids.size() >= static_cast<size_t>(count)) {
        f2DoArr(ids.data(), count * 4);
        return;
    }
    std::vector<int32_t> padded(static_cast<size_t>(count), 0);
    std::copy(ids.begin(), ids.end(), padded.begin());
    f2DoArr(padded.data(), count * 4);
}

// Writes folder as the element id (type word, then its fields).
void writeFolderElement(int32_t id, FolderRec& folder) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    a->ffUpdateElBegin();
    f2SetDirection(kStreamWrite);
    int32_t type = kTypeFolder;
    f2Do4(type);
    neSerializeFolder(kStreamWrite, folder, false);
    int32_t target = id;
    a->ffUpdateElEnd(&target);
    boxGateShowHeld();
}

}  // namespace

FolderHooks& folderHooks() { return folderHooksStore(); }
void folderHooksReset() { folderHooksStore() = defaultFolderHooks(); }

void neClearFolderCache() {
    FolderCache = FolderCacheTable{};
    RootNow = FolderRec{};
    LastRecordByFolder.clear();
    FolderFilterTable = {};
    RecordHistory = RecordHistoryRec{};
    txtIdMapClear(CacheSlotMap);
}

void neSerializeFolder(int16_t direction, FolderRec& folder, bool headerOnly) {
    f2SetDirection(direction);
    const bool reading = direction == kStreamRead;
    if (reading && ReadTypeWord < kTypeFolder)
        folder.props.clear();
    else
        f2DoStr(folder.props);
    f2Do4(folder.backColour);
    f2DoStr(folder.icon);
    f2Do4(folder.id);
    f2DoStr(folder.name);
    f2Do4(folder.sequence);
    f2Do4(folder.recordCount);
    f2Do4(folder.subfolderCount);
    f2Do4(folder.parentId);
    f2Do4(folder.tableSheetId);

    if (!subfolderCountOk(folder.subfolderCount)) {
        reportSubfolderCount(folder);
        folder.subfolderCount = 0;
    }
    if (!recordCountOk(folder.recordCount)) {
        folder.recordCount = 0;
        reportRecordCount(folder);
    }
    if (headerOnly) return;

    // A count whose ids the element cannot hold is damage (the reader marks
    // the element damaged and keeps no ids).
    if (reading) f2CheckCount(folder.subfolderCount, kMaxSubfolders, 4);
    if (folder.subfolderIds.size() < static_cast<size_t>(kSubfolderSlots))
        folder.subfolderIds.resize(kSubfolderSlots);
    streamIds(folder.subfolderIds, folder.subfolderCount);

    // Cut the list at the first id that cannot be a subfolder; the valid ids
    // before it stay.
    for (int32_t p = 0; p < folder.subfolderCount; ++p) {
        const int32_t sub = folder.subfolderIds[static_cast<size_t>(p)];
        if (sub > kMainFolderId) continue;
        suMsgBox(txtGet(535) + "SubRoot has incorret ID: " + std::to_string(sub));
        folder.subfolderCount = p;
        break;
    }

    if (reading) {
        f2CheckCount(folder.recordCount, kMaxFolderRecords, 4);
        folder.recordIds.resize(static_cast<size_t>(folder.recordCount) + 6);
    }
    streamIds(folder.recordIds, folder.recordCount);
}

namespace {

// Puts folder, read or saved, in the place of the open folder RootNow. The
// view the open folder shows (its run-time viewFlag: the content panel or
// the record list, chosen when it opened) stays while the folder stays
// empty or stays filled: a re-read, as the optimisation's purge does, or a
// save of the open folder must not swap the empty folder's panel for an
// empty list. A folder that got its first records or lost its last ones
// shows its list, as it did before.
void replaceRootNow(const FolderRec& folder) {
    const int16_t shown = RootNow.viewFlag;
    const bool sameFilling = (RootNow.recordCount == 0) == (folder.recordCount == 0);
    RootNow = folder;
    if (sameFilling) RootNow.viewFlag = shown;
}

// Copies every field of from but the record list (left empty): the head of
// a folder of 100,000 records without its 400 KB list.
void copyFolderHead(const FolderRec& from, FolderRec& to) {
    to.id = from.id;
    to.sequence = from.sequence;
    to.backColour = from.backColour;
    to.parentId = from.parentId;
    to.subfolderCount = from.subfolderCount;
    to.recordCount = from.recordCount;
    to.tableSheetId = from.tableSheetId;
    to.name = from.name;
    to.icon = from.icon;
    to.subfolderIds = from.subfolderIds;
    to.recordIds.clear();
    to.hidden = from.hidden;
    to.props = from.props;
    to.viewFlag = from.viewFlag;
}

// Copies a folder whole, its record list with room to grow by an eighth:
// appending to a list whose capacity is exactly its length copies the whole
// list to new memory (4 MB at a million records, every page of it faulted
// in), which the first add after the folder was read would pay. The list is
// copied once either way.
void copyFolderWithRoom(const FolderRec& from, FolderRec& to) {
    if (&from == &to) return;
    copyFolderHead(from, to);
    const size_t n = from.recordIds.size();
    to.recordIds.reserve(n + n / 8 + 64);
    to.recordIds.assign(from.recordIds.begin(), from.recordIds.end());
}

// The length of folder's record list as a change takes it: its count, cut
// to the ids it holds.
int32_t heldCount(const FolderRec& folder) {
    return std::clamp<int32_t>(folder.recordCount, 0, static_cast<int32_t>(folder.recordIds.size()));
}

// The first position of id in list[0, n), n when absent. Blocks of 16 ids
// are compared without a branch per id (the compiler's vector compares), so
// a list of 100,000 ids is searched in a few microseconds.
size_t findId(const int32_t* list, size_t n, int32_t id) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        int hit = 0;
        for (size_t k = 0; k < 16; ++k) hit |= static_cast<int>(list[i + k] == id);
        if (hit != 0) break;
    }
    for (; i < n; ++i)
        if (list[i] == id) return i;
    return n;
}

// Takes the ascending positions out of the first count ids of list and cuts
// it to the rest, their order kept: only the ids after the first position
// move, and the list keeps its memory.
void removePositions(std::vector<int32_t>& list, int32_t count, const std::vector<int32_t>& positions) {
    list.resize(static_cast<size_t>(count));
    auto out = list.begin() + positions.front();
    for (size_t k = 0; k < positions.size(); ++k) {
        const auto from = list.begin() + positions[k] + 1;
        const auto to = k + 1 < positions.size() ? list.begin() + positions[k + 1] : list.end();
        out = std::copy(from, to, out);
    }
    list.erase(out, list.end());
}

// The bytes a folder's element starts with: its type and its head, as a
// whole write of the folder puts them (the subfolder ids and the list follow).
std::string folderHeadBytes(FolderRec& folder) {
    F2Capture capture;
    int32_t type = kTypeFolder;
    f2Do4(type);
    neSerializeFolder(kStreamWrite, folder, true);
    return std::move(capture.bytes());
}

// Writes what appending ids to a folder's list changed: the record count
// and the new ids behind the old end, as one change of the store. The
// store refuses (false) unless the element holds exactly the old list's
// bytes; the file afterwards is what a whole rewrite leaves.
bool patchFolderAppend(int32_t id, FolderRec& folder, int32_t oldCount) {
    const StrovaneApi* a = strovaneApi();
    if (!a || oldCount < 0 || oldCount >= folder.recordCount ||
        folder.recordIds.size() < static_cast<size_t>(folder.recordCount) ||
        folder.subfolderCount < 0)
        return false;
    const std::string head = folderHeadBytes(folder);
    // The head ends with the record count, the subfolder count, the parent
    // and the table sheet; the subfolder ids and then the list follow.
    const int64_t countAt = static_cast<int64_t>(head.size()) - 16;
    const int64_t oldSize = static_cast<int64_t>(head.size()) + 4 * (int64_t(folder.subfolderCount) + oldCount);
    const int64_t added = folder.recordCount - oldCount;
    if (countAt < 0 || oldSize + 4 * added > std::numeric_limits<int32_t>::max()) return false;
    std::string bytes = head.substr(static_cast<size_t>(countAt), 4);
    bytes.append(reinterpret_cast<const char*>(folder.recordIds.data() + oldCount), static_cast<size_t>(4 * added));
    int32_t target = id, size = static_cast<int32_t>(oldSize), count = 2, ok = 0;
    const int32_t offsets[2] = {static_cast<int32_t>(countAt), static_cast<int32_t>(oldSize)};
    const int32_t lengths[2] = {4, static_cast<int32_t>(4 * added)};
    a->ffPatchEl(&target, &size, &count, offsets, lengths, bytes.data(), &ok);
    return ok != 0;
}

// Writes the part of a folder's list from position lo to hi (inclusive),
// the rest of the element unchanged, as one change of the store; false
// (nothing written) when the store refuses the patch.
bool patchFolderRange(int32_t id, FolderRec& folder, int32_t lo, int32_t hi) {
    const StrovaneApi* a = strovaneApi();
    if (!a || lo < 0 || hi < lo || hi >= folder.recordCount ||
        folder.recordIds.size() < static_cast<size_t>(folder.recordCount) || folder.subfolderCount < 0)
        return false;
    const std::string head = folderHeadBytes(folder);
    // The subfolder ids and then the list follow the head.
    const int64_t listAt = static_cast<int64_t>(head.size()) + 4 * int64_t(folder.subfolderCount);
    const int64_t size = listAt + 4 * int64_t(folder.recordCount);
    if (size > std::numeric_limits<int32_t>::max()) return false;
    int32_t target = id, oldSize = static_cast<int32_t>(size), count = 1, ok = 0;
    const int32_t offsets[1] = {static_cast<int32_t>(listAt + 4 * int64_t(lo))};
    const int32_t lengths[1] = {4 * (hi - lo + 1)};
    a->ffPatchEl(&target, &oldSize, &count, offsets, lengths, folder.recordIds.data() + lo, &ok);
    return ok != 0;
}

// Writes the folder held in memory (already changed and cached) and
// announces it, as neSaveFolder does after its cache put. appendedFrom is
// the record count before ids were appended (the only change), -1 for any
// other change.
void writeHeldFolder(int32_t id, FolderRec& folder, bool root, bool noRelay, int32_t appendedFrom = -1) {
    const std::string notice = neFolderNotice(folder);
    NetHooks& net = netHooks();
    if (net.netMode() == kNetClient) {
        net.netSendChange(notice, false);
    } else if (strovaneApi()) {
        if (appendedFrom < 0 || !patchFolderAppend(id, folder, appendedFrom)) writeFolderElement(id, folder);
        if (!noRelay) net.netToOther(0, "DBCH", notice);
    }
    if (root) folderHooks().updateFolderMenu();
}

// withRecords false: a folder taken from RootNow or the cache comes without
// its record list (recordCount still tells its length).
void loadFolder(int32_t id, FolderRec& folder, bool headerOnly, bool reload, bool applyAccess,
                bool withRecords = true) {
    if (id <= 0) {
        defaultFolder(id, folder);
        return;
    }
    if (!reload && !ImportSourceOpen && id == RootNow.id) {
        if (withRecords)
            copyFolderWithRoom(RootNow, folder);
        else
            copyFolderHead(RootNow, folder);
        return;
    }
    const int32_t slot = (!reload && !ImportSourceOpen) ? folderSlot(id) : -1;
    if (slot >= 0) {
        if (withRecords)
            copyFolderWithRoom(FolderCache.entries[static_cast<size_t>(slot)], folder);
        else
            copyFolderHead(FolderCache.entries[static_cast<size_t>(slot)], folder);
    } else {
        const int32_t ok = f2ReadElBegin(id);
        bool good = ok != 0;
        if (good) {
            f2SetDirection(kStreamRead);
            f2Do4(ReadTypeWord);
            // Only a folder element is read as a folder: any other element
            // would fill the folder (and the cache) with foreign bytes.
            good = ReadTypeWord == kTypeFolder || ReadTypeWord == kTypeFolderOld;
            if (good) {
                neSerializeFolder(kStreamRead, folder, headerOnly);
                good = !f2ReadDamaged();
            }
        }
        f2ReadElEnd();
        if (!good) {
            defaultFolder(id, folder);
            neDamagedPartMessage("folder " + std::to_string(id),
                                 "folder element " + std::to_string(id) + " is not a readable folder");
            return;
        }
        if (!headerOnly && !ImportSourceOpen) neFolderCachePut(folder, false);
    }

    folder.hidden = 0;
    if (applyAccess && lookupHooks().folderAccess(id) < kAccessRead) {
        folder.recordCount = 0;
        folder.subfolderCount = 0;
        folder.hidden = 1;
    }
    if (id == kMainFolderId) folder.parentId = -1;
    if (reload && !ImportSourceOpen && id == RootNow.id) replaceRootNow(folder);
}

}  // namespace

void neLoadFolder(int32_t id, FolderRec& folder, bool headerOnly, bool reload) {
    loadFolder(id, folder, headerOnly, reload, true);
}

void neLoadFolderRaw(int32_t id, FolderRec& folder) {
    loadFolder(id, folder, false, false, false);
}

void neLoadFolderHeadRaw(int32_t id, FolderRec& folder) {
    loadFolder(id, folder, false, false, false, false);
}

const FolderRec* neFolderHeld(int32_t id) {
    if (id <= 0 || ImportSourceOpen) return nullptr;
    if (id == RootNow.id) return &RootNow;
    const int32_t slot = folderSlot(id);
    return slot >= 0 ? &FolderCache.entries[static_cast<size_t>(slot)] : nullptr;
}

std::string neFolderNotice(const FolderRec& folder) {
    const char sep = '\x08';
    return "root_changed" + std::string(1, sep) + std::to_string(folder.id) + sep + folder.name + sep +
           std::to_string(folder.backColour) + sep + folder.icon + sep + txtEncode(folder.props);
}

void neSaveFolder(int32_t id, const FolderRec& folder, bool noRelay) {
    if (id <= 0 || folder.hidden != 0) return;
    // Counts beyond capacity (or beyond the id lists held) are damage: such
    // a folder is neither cached nor written.
    if (!subfolderCountOk(folder.subfolderCount) ||
        folder.subfolderIds.size() < static_cast<size_t>(folder.subfolderCount)) {
        reportSubfolderCount(folder);
        return;
    }
    if (!recordCountOk(folder.recordCount) ||
        folder.recordIds.size() < static_cast<size_t>(folder.recordCount)) {
        reportRecordCount(folder);
        return;
    }
    if (!ImportSourceOpen && !neFolderCachePut(folder, true)) return;

    const std::string notice = neFolderNotice(folder);
    NetHooks& net = netHooks();
    if (net.netMode() == kNetClient) {
        // A user's change of a folder (a scope that watches for refusals)
        // waits for the server to say it stored it; one it did not store
        // is noted for the scope, which tells it and reads the folder back
        // as the server holds it. Other notices go without waiting.
        if (neStoreMessagesHeld()) {
            const StoreWriteWatch watch;
            if (!net.requestDbAction(notice)) {
                if (!watch.failed()) neNoteServerRefusal(0, {});
                return;
            }
        } else {
            net.netSendChange(notice, false);
        }
    } else if (strovaneApi()) {
        // The cached copy now equals folder: it is streamed as it is (a
        // folder the cache could not take is streamed from a copy).
        const int32_t slot = ImportSourceOpen ? -1 : folderSlot(id);
        if (slot >= 0) {
            writeFolderElement(id, FolderCache.entries[static_cast<size_t>(slot)]);
        } else {
            FolderRec out = folder;
            writeFolderElement(id, out);
        }
        if (!noRelay) net.netToOther(0, "DBCH", notice);
    }
    if (!ImportSourceOpen && id == RootNow.id) {
        replaceRootNow(folder);
        folderHooks().updateFolderMenu();
    }
}

const FolderRec* neAppendFolderRecords(int32_t id, const std::vector<int32_t>& ids, bool noRelay) {
    if (id <= 0) return nullptr;
    // Without the caches (an import source open) the plain save does it.
    if (ImportSourceOpen) {
        FolderRec folder;
        neLoadFolderRaw(id, folder);
        if (folder.hidden != 0) return nullptr;
        const auto n = static_cast<size_t>(std::max(folder.recordCount, 0));
        folder.recordIds.resize(n);
        folder.recordIds.insert(folder.recordIds.end(), ids.begin(), ids.end());
        folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
        neSaveFolder(id, folder, noRelay);
        return nullptr;
    }
    // The folder as a load gives it: RootNow, else the cache (a read from
    // the store puts it there).
    if (id != RootNow.id && folderSlot(id) < 0) {
        FolderRec read;
        neLoadFolderRaw(id, read);
        if (read.hidden != 0) return nullptr;
        if (folderSlot(id) < 0) {
            // The cache is full: the plain save writes it.
            const auto n = static_cast<size_t>(std::max(read.recordCount, 0));
            read.recordIds.resize(n);
            read.recordIds.insert(read.recordIds.end(), ids.begin(), ids.end());
            read.recordCount = static_cast<int32_t>(read.recordIds.size());
            neSaveFolder(id, read, noRelay);
            return nullptr;
        }
    }
    const bool root = id == RootNow.id;
    FolderRec& folder = root ? RootNow : FolderCache.entries[static_cast<size_t>(folderSlot(id))];
    if (folder.hidden != 0) return nullptr;
    const int32_t count = std::max(folder.recordCount, 0);
    if (ids.empty()) return &folder;
    if (!recordCountOk(folder.recordCount + static_cast<int32_t>(ids.size())) ||
        folder.recordIds.size() < static_cast<size_t>(count)) {
        FolderRec report;
        copyFolderHead(folder, report);
        report.recordCount += static_cast<int32_t>(ids.size());
        reportRecordCount(report);
        return nullptr;
    }
    // RootNow's cached copy grows with it when the two hold the same list;
    // otherwise the cache takes RootNow's folder whole, as a save would.
    int32_t slot = root ? folderSlot(id) : -1;
    const bool cacheAlike = slot >= 0 && neFoldersEqual(FolderCache.entries[static_cast<size_t>(slot)], folder);

    // Grown in place: capacity doubles, so an add copies no list.
    folder.recordIds.resize(static_cast<size_t>(count));
    folder.recordIds.insert(folder.recordIds.end(), ids.begin(), ids.end());
    folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
    if (root) {
        if (cacheAlike) {
            FolderRec& cached = FolderCache.entries[static_cast<size_t>(slot)];
            cached.recordIds.resize(static_cast<size_t>(count));
            cached.recordIds.insert(cached.recordIds.end(), ids.begin(), ids.end());
            cached.recordCount = folder.recordCount;
        } else {
            neFolderCachePut(folder, false);
        }
    }

    writeHeldFolder(id, folder, root, noRelay, count);
    return &folder;
}

std::vector<int32_t> neFolderRecordPositions(const FolderRec& folder, const std::vector<int32_t>& ids) {
    std::vector<int32_t> at;
    if (ids.empty()) return at;
    const int32_t count = heldCount(folder);
    const int32_t* list = folder.recordIds.data();
    if (ids.size() == 1) {
        const size_t p = findId(list, static_cast<size_t>(count), ids.front());
        if (p < static_cast<size_t>(count)) at.push_back(static_cast<int32_t>(p));
        return at;
    }
    const std::unordered_set<int32_t> wanted(ids.begin(), ids.end());
    for (int32_t i = 0; i < count && at.size() < ids.size(); ++i)
        if (wanted.count(list[i]) != 0) at.push_back(i);
    return at;
}

const FolderRec* neRemoveFolderRecords(int32_t id, const std::vector<int32_t>& ids, bool noRelay) {
    if (id <= 0 || ids.empty()) return nullptr;
    // A folder no cache holds (an import source open, the cache full) is
    // shortened as a copy and saved plainly.
    const auto plainSave = [&](FolderRec& folder) {
        if (folder.hidden != 0) return;
        const std::vector<int32_t> at = neFolderRecordPositions(folder, ids);
        if (at.size() != ids.size()) return;
        removePositions(folder.recordIds, heldCount(folder), at);
        folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
        neSaveFolder(id, folder, noRelay);
    };
    if (ImportSourceOpen) {
        FolderRec folder;
        neLoadFolderRaw(id, folder);
        plainSave(folder);
        return nullptr;
    }
    // The folder as a load gives it: RootNow, else the cache (a read from
    // the store puts it there).
    if (id != RootNow.id && folderSlot(id) < 0) {
        FolderRec read;
        neLoadFolderRaw(id, read);
        if (read.hidden != 0) return nullptr;
        if (folderSlot(id) < 0) {
            plainSave(read);
            return nullptr;
        }
    }
    const bool root = id == RootNow.id;
    FolderRec& folder = root ? RootNow : FolderCache.entries[static_cast<size_t>(folderSlot(id))];
    if (folder.hidden != 0) return nullptr;
    const std::vector<int32_t> at = neFolderRecordPositions(folder, ids);
    if (at.size() != ids.size()) return nullptr;
    // RootNow's cached copy shrinks with it when the two hold the same list;
    // otherwise the cache takes RootNow's folder whole, as a save would.
    const int32_t slot = root ? folderSlot(id) : -1;
    const bool cacheAlike = slot >= 0 && neFoldersEqual(FolderCache.entries[static_cast<size_t>(slot)], folder);

    removePositions(folder.recordIds, heldCount(folder), at);
    folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
    if (root) {
        if (cacheAlike) {
            FolderRec& cached = FolderCache.entries[static_cast<size_t>(slot)];
            removePositions(cached.recordIds, heldCount(cached), at);
            cached.recordCount = folder.recordCount;
        } else {
            neFolderCachePut(folder, false);
        }
    }
    writeHeldFolder(id, folder, root, noRelay);
    return &folder;
}

bool neMoveFolderRecords(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& moves, bool noRelay) {
    if (id <= 0 || moves.empty()) return false;
    const auto movedIn = [&moves](FolderRec& folder) {
        const int32_t n = heldCount(folder);
        for (const auto& [from, to] : moves)
            if (from < 0 || to < 0 || from >= n || to >= n) return false;
        const auto first = folder.recordIds.begin();
        for (const auto& [from, to] : moves) {
            if (from < to)
                std::rotate(first + from, first + from + 1, first + to + 1);
            else if (to < from)
                std::rotate(first + to, first + from, first + from + 1);
        }
        return true;
    };
    // A folder no cache holds (an import source open, the cache full), or
    // a client's (the server stores it), is reordered as a copy and saved
    // plainly.
    const auto plainSave = [&](FolderRec folder) {
        if (folder.hidden != 0 || !movedIn(folder)) return false;
        neSaveFolder(id, folder, noRelay);
        return true;
    };
    if (ImportSourceOpen || netHooks().netMode() == kNetClient) {
        FolderRec folder;
        neLoadFolderRaw(id, folder);
        return plainSave(std::move(folder));
    }
    if (id != RootNow.id && folderSlot(id) < 0) {
        FolderRec read;
        neLoadFolderRaw(id, read);
        if (read.hidden != 0) return false;
        if (folderSlot(id) < 0) return plainSave(std::move(read));
    }
    const bool root = id == RootNow.id;
    FolderRec& folder = root ? RootNow : FolderCache.entries[static_cast<size_t>(folderSlot(id))];
    if (folder.hidden != 0) return false;
    // RootNow's cached copy moves with it when the two hold the same list;
    // otherwise the cache takes RootNow's folder whole, as a save would.
    const int32_t slot = root ? folderSlot(id) : -1;
    const bool cacheAlike = slot >= 0 && neFoldersEqual(FolderCache.entries[static_cast<size_t>(slot)], folder);
    if (!movedIn(folder)) return false;
    if (root) {
        if (cacheAlike)
            movedIn(FolderCache.entries[static_cast<size_t>(slot)]);
        else
            neFolderCachePut(folder, false);
    }
    int32_t lo = std::numeric_limits<int32_t>::max(), hi = -1;
    for (const auto& [from, to] : moves) {
        lo = std::min({lo, from, to});
        hi = std::max({hi, from, to});
    }
    const std::string notice = neFolderNotice(folder);
    if (strovaneApi()) {
        if (!patchFolderRange(id, folder, lo, hi)) writeFolderElement(id, folder);
        if (!noRelay) netHooks().netToOther(0, "DBCH", notice);
    }
    if (root) folderHooks().updateFolderMenu();
    return true;
}

bool neFolderCachePut(const FolderRec& folder, bool compare) {
    const int32_t slot = folderSlot(folder.id);
    if (slot < 0) {
        if (FolderCache.count >= kFolderCacheMax) return true;
        const int32_t n = FolderCache.count;
        if (FolderCache.entries.size() <= static_cast<size_t>(n)) FolderCache.entries.resize(static_cast<size_t>(n) + 1);
        copyFolderWithRoom(folder, FolderCache.entries[static_cast<size_t>(n)]);
        txtIdMapSet(CacheSlotMap, folder.id, n + kFolderSlotTag);
        FolderCache.count = static_cast<int16_t>(n + 1);
        return true;
    }
    FolderRec& cached = FolderCache.entries[static_cast<size_t>(slot)];
    if (compare && neFoldersEqual(cached, folder)) return false;
    copyFolderWithRoom(folder, cached);
    return true;
}

bool neFoldersEqual(const FolderRec& cached, const FolderRec& folder) {
    if (cached.icon != folder.icon || cached.backColour != folder.backColour || cached.id != folder.id ||
        cached.name != folder.name || cached.props != folder.props || cached.sequence != folder.sequence ||
        cached.recordCount != folder.recordCount || cached.subfolderCount != folder.subfolderCount ||
        cached.parentId != folder.parentId || cached.tableSheetId != folder.tableSheetId)
        return false;
    auto sameIds = [](const std::vector<int32_t>& a, const std::vector<int32_t>& b, int32_t n) {
        if (n <= 0) return true;
        const auto un = static_cast<size_t>(n);
        if (a.size() < un || b.size() < un) return false;
        return std::equal(a.begin(), a.begin() + n, b.begin());
    };
    return sameIds(cached.recordIds, folder.recordIds, folder.recordCount) &&
           sameIds(cached.subfolderIds, folder.subfolderIds, folder.subfolderCount);
}

void neCreateEmptyEl(int32_t& newId, int32_t typeWord) {
    newId = 0;
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    a->ffCreateElBegin();
    f2SetDirection(kStreamWrite);
    int32_t type = typeWord;
    f2Do4(type);
    std::string blanks(32, ' ');
    f2DoStr(blanks);
    f2CreateElEnd(newId);
}

const RuleSet* neFolderFilter(int32_t folderId) {
    if (folderId <= 0) return nullptr;
    const int32_t i = txtIdMapGet(FolderFilterTable.index, folderId);
    if (i < 0 || static_cast<size_t>(i) >= FolderFilterTable.sets.size()) return nullptr;
    return &FolderFilterTable.sets[static_cast<size_t>(i)];
}
