// Folder elements and the folder cache: the two-way serializer of a folder
// element, loading folders through FolderCache (with the current user's
// access applied), saving changed folders with their "root_changed" notice,
// reserving ids of new elements, and RootNow, the folder shown in the main
// window.
//
// FolderCache and RecordCache (records.h) share CacheSlotMap (f2dll.h). A
// folder's entry there is tagged (kFolderSlotTag is added to its slot), so
// that neither cache can take the other's entry for its own: a record id
// never yields a folder's bytes and a folder id never a record's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/idmap.h"
#include "model.h"

// The folder counts a folder element may hold.
inline constexpr int32_t kMaxSubfolders = 512;
inline constexpr int32_t kMaxFolderRecords = 2000000;

// Fixed folder ids: the main folder, the second top-level folder, the
// Recycle Bin. Ids of 3 or less are never subfolders.
inline constexpr int32_t kMainFolderId = 3;

// Added to a FolderCache slot in CacheSlotMap (record slots stay below it).
inline constexpr int32_t kFolderSlotTag = 0x40000000;
// FolderCache holds at most this many folders (a 16-bit slot count).
inline constexpr int32_t kFolderCacheMax = 32767;

struct FolderCacheTable {
    std::vector<FolderRec> entries = std::vector<FolderRec>(1);  // one empty slot at open
    int16_t count = 0;
};

// The folder shown in the main window (set by the folder view).
extern FolderRec RootNow;
// The record last shown from each folder: a parameter string, name the
// folder id and value the record id, both decimal. Emptied when the
// database closes.
extern std::string LastRecordByFolder;
// The folder filters of the open database: index maps a folder id to the
// position of its rule set in sets (rules at positions 1 to count - 1).
// Filled by the element menu's filter entries, read when a folder opens or
// is sorted, emptied when the database closes.
struct FolderFilterTableRec {
    IdMap index;
    std::vector<RuleSet> sets;
};
extern FolderFilterTableRec FolderFilterTable;
// The filter rule set of a folder, nullptr when it has none.
const RuleSet* neFolderFilter(int32_t folderId);
// A network client's own view choices while connected: a parameter string
// ("root_vs" and a folder id: the table sheet this client chose for that
// folder). Emptied on connecting.
extern std::string ClientViewSettings;
// The main window's browse history: 64 record ids (0 unused) and the
// current position. Emptied when the database closes.
inline constexpr int16_t kRecordHistorySize = 64;
struct RecordHistoryRec {
    std::array<int32_t, kRecordHistorySize> ids{};
    int16_t position = 0;
};
extern RecordHistoryRec RecordHistory;
// True while another database file is open in place of the current one as
// an import source: FolderCache, RecordCache and RootNow are then neither
// read nor written.
extern bool ImportSourceOpen;
// Full copies (before access filtering) of every folder read or saved.
extern FolderCacheTable FolderCache;

// What folder saving needs of the folder views. The default does nothing.
struct FolderHooks {
    // Refreshes the Folder menu for RootNow.
    std::function<void()> updateFolderMenu;
};
FolderHooks& folderHooks();
void folderHooksReset();

// Empties FolderCache (one empty slot, count 0), RootNow,
// LastRecordByFolder, FolderFilterTable and RecordHistory. The record
// cache and CacheSlotMap are emptied by neClearRecordCache (records.h).
void neClearFolderCache();

// Streams fields 2 to 13 of a folder element through the current element
// (the caller opened it and streamed the type word; ReadTypeWord tells a
// reader the element's type). Reading an element of type 0x40000001 leaves
// the property string empty. Counts out of range are reported and become 0;
// the subfolder list is cut at the first id of 3 or less (reported). With
// headerOnly the id lists are neither read nor written.
void neSerializeFolder(int16_t direction, FolderRec& folder, bool headerOnly);

// Fills folder with folder id: from RootNow (no reload), FolderCache (no
// reload) or the store, then applies the current user's access: below read
// access both counts become 0 and the hidden flag 1. An id of 0 or less, or
// a missing element, gives the new-folder defaults with hidden flag 2 (a
// missing element is reported). Folder 3 always has parent id -1. A reload
// of RootNow's folder replaces RootNow (its run-time viewFlag kept while the
// folder stays empty or stays filled). Nothing here uses the caches or
// RootNow while ImportSourceOpen is true.
void neLoadFolder(int32_t id, FolderRec& folder, bool headerOnly, bool reload);
// neLoadFolder without the access check (ids lists kept, hidden flag 0 for
// a folder read): for the access rules themselves, which neLoadFolder asks.
void neLoadFolderRaw(int32_t id, FolderRec& folder);
// neLoadFolderRaw without the record list: recordIds stays empty while
// recordCount tells the list's length. For a caller that only reads the
// folder's head (its access, limits, sheet) before appending records.
void neLoadFolderHeadRaw(int32_t id, FolderRec& folder);
// The folder id as held in memory (RootNow or its FolderCache entry), or
// nullptr when neither holds it. Valid until the cache or RootNow changes.
const FolderRec* neFolderHeld(int32_t id);

// Stores folder under id when it differs from its cached copy and announces
// it ("root_changed"): as a network client the notice goes to the server and
// nothing is written (inside a user's change that watches for refusals,
// records/onechange.h, the client waits for the server to store it, and
// one it did not store is noted for that change: neNoteServerRefusal);
// otherwise the element is written and, unless noRelay,
// the notice goes to every client. Nothing happens for an id of 0 or less,
// a hidden folder (flag not 0) or an unchanged folder. A folder whose counts
// are beyond capacity is damaged: it is reported and neither cached nor
// written. Saving RootNow's folder replaces RootNow (viewFlag kept as a
// reload keeps it) and refreshes the menu.
void neSaveFolder(int32_t id, const FolderRec& folder, bool noRelay);

// Puts folder into FolderCache (a new slot for an id not cached yet). With
// compare, answers false and changes nothing when the cached copy is equal;
// otherwise answers true. A new folder beyond kFolderCacheMax is not cached
// (answer true: the caller still writes it).
bool neFolderCachePut(const FolderRec& folder, bool compare);

// Appends ids to the record list of folder id and saves it, as neSaveFolder
// would save the longer folder: the copy held in memory grows in place
// (RootNow and its cached copy both, without copying the list), the element
// is written and the change announced. Answers the folder held in memory
// after the change (valid until the cache or RootNow changes), nullptr when
// it is not held or nothing was saved (a hidden folder, a list beyond
// capacity: reported).
const FolderRec* neAppendFolderRecords(int32_t id, const std::vector<int32_t>& ids, bool noRelay);

// The positions in folder's record list of ids, ascending, as a move takes
// them out: scanning from the front, every position whose id is one of ids,
// until ids.size() positions are found. Fewer positions than ids when some
// id is not listed.
std::vector<int32_t> neFolderRecordPositions(const FolderRec& folder, const std::vector<int32_t>& ids);

// Takes ids out of the record list of folder id (the positions
// neFolderRecordPositions gives, the order of the others kept) and saves
// it, as neSaveFolder would save the shorter folder: the copy held in
// memory shrinks in place (RootNow and its cached copy both, without
// copying the list), the element is written and the change announced.
// Nothing changes when some id is not listed. Answers the folder held in
// memory after the change (valid until the cache or RootNow changes),
// nullptr when it is not held (the plain save wrote it) or nothing was
// saved (a hidden folder, an id not listed, an empty ids).
const FolderRec* neRemoveFolderRecords(int32_t id, const std::vector<int32_t>& ids, bool noRelay);

// Moves listed records of folder id, each move (from, to) in turn taking
// the record at position from to position to (the records between shift by
// one), and saves it as neSaveFolder would save the reordered folder: the
// copies held in memory change in place (RootNow and its cached copy both),
// only the part of the element's list the moves changed is written, and the
// change is announced. A folder not held, or one whose element cannot be
// patched so, is saved whole. False when nothing was saved (a hidden folder,
// a position outside the list).
bool neMoveFolderRecords(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& moves, bool noRelay);

// Equality of every stored field of the two folders (texts byte by byte),
// the used subfolder and record ids included; the hidden flag is ignored.
bool neFoldersEqual(const FolderRec& cached, const FolderRec& folder);

// Reserves the id of a new element: creates an element holding the type
// word and a string of 32 blanks. newId is 0 when nothing was stored.
void neCreateEmptyEl(int32_t& newId, int32_t typeWord);

// The "root_changed" notice of a folder (fields separated by Chr(8), the
// property string through txtEncode).
std::string neFolderNotice(const FolderRec& folder);
