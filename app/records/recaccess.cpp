// Access levels of folders and records, and the access cache.
#include "records/recaccess.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_set>
#include <utility>

#include "core/dblog.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/dbsession.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "persist/walks.h"
#include "records/services.h"

namespace {

// (folder id, user index) -> level. Ordered by folder so that every user's
// entry of one folder is one range.
std::map<std::pair<int32_t, int32_t>, int16_t> gAccessCache;

// The user's group: its id and level (level 0 when the group is unknown).
struct UserGroup {
    int32_t userId = 0;
    int32_t groupId = 0;
    int16_t level = 0;
};

// index is used unchecked, so callers test it with adUserExists first.
UserGroup userGroup(int32_t index) {
    UserGroup g;
    const UserRec& u = UserList.items[static_cast<size_t>(index)];
    g.userId = u.id;
    g.groupId = u.groupId;
    const int32_t gi = u.groupIndex;
    // With a valid group index the id comes from the group list. Otherwise the id stored with the
    // user stays, and the level stays 0.
    if (gi >= 0 && gi < GroupList.count && static_cast<size_t>(gi) < GroupList.items.size()) {
        g.groupId = GroupList.items[static_cast<size_t>(gi)].id;
        g.level = GroupList.items[static_cast<size_t>(gi)].access;
    }
    return g;
}

// Rounds first and then limits to 0..3, so -1 gives 0 and 7 gives 3.
int16_t clampLevel(double v) {
    return static_cast<int16_t>(std::clamp(vbRound(v), 0.0, 3.0));
}

// A field value read as a whole number (no number reads as 0).
double wholeNumber(const std::string& text) {
    const double v = ccVal(text);
    return std::isfinite(v) ? vbRound(v) : 0.0;
}

void eraseFolder(int32_t folderId) {
    // INT32_MIN sorts before every user index, so the search lands on the folder's first entry
    // whichever users are cached.
    auto it = gAccessCache.lower_bound({folderId, INT32_MIN});
    while (it != gAccessCache.end() && it->first.first == folderId) it = gAccessCache.erase(it);
}

// True when a level is cached for at least one user, not necessarily the current one.
bool folderCached(int32_t folderId) {
    auto it = gAccessCache.lower_bound({folderId, INT32_MIN});
    return it != gAccessCache.end() && it->first.first == folderId;
}

void tellFolderRefused(const FolderRec& folder, int32_t userIndex, int16_t level, int32_t asked) {
    if (asked < 1 || asked > 3 || level >= asked || userIndex != CurrentUserIndex) return;
    suMsgBox(glMsgArg(txtGet(2530, static_cast<int16_t>(asked - 1)), folder.name), vbInformation);
}

// Whether the user may read the record: the store's record filter for the
// user's group and id, then the user's level on the record's folder.
bool readableFor(int32_t recordId, int32_t userIndex) {
    if (userIndex == CurrentUserIndex) return neIsRecordReadable(recordId);
    if (recordId < 1 || !lookupHooks().databaseReady()) return false;
    const StrovaneApi* api = strovaneApi();
    if (!api) return false;
    const UserGroup g = userGroup(userIndex);
    int32_t group = 0, user = 0;
    // A group with full level is asked for with group 0 and user 0 instead of its own ids.
    if (g.level < kAccessFull) {
        group = g.groupId;
        user = g.userId;
    }
    // folder starts at 0 and is filled by the call; if it is not above 0 afterwards, the record
    // counts as not readable.
    int32_t q = recordId, folder = 0;
    api->ffProGetRecInfo(&q, &group, &user, &folder);
    return folder > 0 && adFolderAccessCached(folder, userIndex, 0) >= kAccessRead;
}

void refreshFolder(int32_t folderId, std::unordered_set<int32_t>& seen) {
    // seen stops loops and repeats in the folder tree. Stopping at an uncached folder loses
    // nothing: adFolderAccessLevel caches the whole chain it climbs, so a level inherited through
    // this folder would have left an entry here.
    if (!seen.insert(folderId).second || !folderCached(folderId)) return;
    const auto own = gAccessCache.find({folderId, CurrentUserIndex});
    // -1 stands for "not cached" and differs from every real level, so the comparison at the end
    // then counts as a change.
    const int16_t old = own == gAccessCache.end() ? int16_t{-1} : own->second;
    eraseFolder(folderId);
    // Only the current user's level is worked out again at once; the other users' entries are gone
    // and come back when next asked for.
    const int16_t now = adFolderAccessCached(folderId, -1, 0);
    // Subfolders that inherit were computed for other users too: each cached
    // one is refreshed whether or not the current user's level changed.
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    const int32_t n = std::min<int32_t>(folder.subfolderCount, static_cast<int32_t>(folder.subfolderIds.size()));
    for (int32_t i = 0; i < n; ++i) refreshFolder(folder.subfolderIds[static_cast<size_t>(i)], seen);
    // The view's root is set anew only if the folder shown is this one and the current user has
    // just lost all access to it.
    if (old != now && now == kAccessNone && RootNow.id == folderId) viewsSetRoot(folderId);
}

// Unlike refreshFolder this goes on below uncached folders and computes nothing: levels are worked
// out again on the next request.
void dropFolder(int32_t folderId, std::unordered_set<int32_t>& seen) {
    if (!seen.insert(folderId).second) return;
    // Erased before the id test, so the entries of a folder that no longer exists go too, although
    // its subfolders can no longer be listed.
    eraseFolder(folderId);
    if (!neIsFolderId(folderId)) return;
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    const int32_t n = std::min<int32_t>(folder.subfolderCount, static_cast<int32_t>(folder.subfolderIds.size()));
    for (int32_t i = 0; i < n; ++i) dropFolder(folder.subfolderIds[static_cast<size_t>(i)], seen);
}

}  // namespace

// -1 stands for the current user. The result can still be -1, when CurrentUserIndex itself is.
int32_t adResolvedUser(int32_t userIndex) { return userIndex == -1 ? CurrentUserIndex : userIndex; }

bool adUserExists(int32_t index) {
    return index >= 0 && index < UserList.count && static_cast<size_t>(index) < UserList.items.size();
}

// Climbs from the folder towards the main folder until one folder decides, then gives that level
// to every folder passed. Example: 40 lies in 30, 30 in the main folder, neither has "!c" or the
// user in "!o", and the group's level is 2: all three are cached with 2.
int16_t adFolderAccessLevel(const FolderRec& folder, int32_t userIndex, int32_t askedLevel) {
    const int32_t user = adResolvedUser(userIndex);
    if (user == -1) return kAccessFull;
    if (!adUserExists(user)) return kAccessNone;
    const UserGroup g = userGroup(user);

    // Ids are collected because the folder records do not last: parent is overwritten at each step
    // up.
    std::vector<int32_t> met;
    std::unordered_set<int32_t> seen;
    FolderRec parent;
    const FolderRec* f = &folder;
    int16_t level = kAccessNone;
    for (;;) {
        met.push_back(f->id);
        seen.insert(f->id);
        // Tested on each folder met, so a user in the "!o" list of a parent also has full access
        // to a subfolder that inherits. This comes before "!c", so the group's own entry cannot
        // lower it.
        if (bbIdListHas(ParGet(f->props, "!o"), g.userId) || g.level >= kAccessFull) {
            level = kAccessFull;
            break;
        }
        if (f->id == kMainFolderId) {
            level = std::clamp<int16_t>(g.level, kAccessNone, kAccessFull);
            break;
        }
        // A folder with "!c" set ends the climb: its entry for the group ("!g7" for group 7)
        // counts, and the folders above are not looked at.
        if (ParGetNum(f->props, "!c") != 0) {
            level = clampLevel(ParGetNum(f->props, "!g" + std::to_string(g.groupId)));
            break;
        }
        // Copied out first, because f may point to parent, which the load below overwrites.
        const int32_t up = f->parentId;
        // A parent met before (a loop), an id below the main folder or an id that is no folder
        // ends the climb with no access. Without the seen test a loop of folders would never end.
        if (seen.count(up) != 0 || up < kMainFolderId || !neIsFolderId(up)) {
            txtDbLog("The folder " + std::to_string(f->id) + " has no valid parent folder (" +
                         std::to_string(up) + "); its access level is none.",
                     "warning");
            level = kAccessNone;
            break;
        }
        neLoadFolderRaw(up, parent);
        f = &parent;
    }
    // The folders passed inherit from the deciding one, so one level holds for them all. The level
    // none of a broken chain is cached as well, until the entries are refreshed, dropped or
    // cleared.
    for (int32_t id : met) gAccessCache[{id, user}] = level;
    // Names the folder that was asked about, not the one that decided.
    tellFolderRefused(folder, user, level, askedLevel);
    return level;
}

int16_t adFolderAccessCached(int32_t folderId, int32_t userIndex, int32_t askedLevel) {
    const int32_t user = adResolvedUser(userIndex);
    if (user == -1) return kAccessFull;
    const auto it = gAccessCache.find({folderId, user});
    // A folder is made only when it is read: an empty one allocates its
    // subfolder slots, and a cache hit (every record read) needs none.
    if (it != gAccessCache.end()) {
        // The level is known here; the folder is loaded just for the name in the message.
        if (askedLevel >= 1 && it->second < askedLevel && user == CurrentUserIndex) {
            FolderRec folder;
            neLoadFolderRaw(folderId, folder);
            tellFolderRefused(folder, user, it->second, askedLevel);
        }
        return it->second;
    }
    // An id that is no folder gives none without a cache entry, so a folder created later under
    // that id is worked out normally.
    if (!neIsFolderId(folderId)) return kAccessNone;
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    return adFolderAccessLevel(folder, user, askedLevel);
}

void adRefreshFolderAccess(int32_t folderId) {
    std::unordered_set<int32_t> seen;
    refreshFolder(folderId, seen);
}

void adDropFolderAccess(int32_t folderId) {
    std::unordered_set<int32_t> seen;
    dropFolder(folderId, seen);
}

void adClearAccessCache() { gAccessCache.clear(); }

namespace {

// adRecordAccessLevel; readKnown: the record was just read for the current
// user, which tested that the user may read it.
int16_t recordLevel(const RecordRec& record, int16_t showMessage, int32_t userIndex, int16_t folderLevel,
                    bool readKnown) {
    const int32_t user = adResolvedUser(userIndex);
    // Unlike the folder functions, which answer full for a user index of -1, this refuses it with
    // a message.
    if (!adUserExists(user)) {
        suMsgBox(txtGet(611, 1), vbExclamation);
        return kAccessNone;
    }
    const UserGroup g = userGroup(user);
    int16_t level = kAccessNone;
    RecordRec loaded;
    const RecordRec* r = &record;
    // This id skips the read test, the folder and, further down, the edit lock.
    if (record.id == -88) {
        level = kAccessChange;
    } else if (record.id <= 1 || (!readKnown && !readableFor(record.id, user))) {
        level = kAccessNone;
    } else if (g.level >= kAccessFull) {
        level = kAccessFull;
    } else {
        // A negative formId marks a record of which only the id is filled in, as
        // adRecordAccessById passes it. The fields tested below need the stored record.
        if (record.formId < 0) {
            neLoadAdRec(record.id, loaded, false, false);
            r = &loaded;
        }
        // A user whose id is in field -200 gets full access, whatever the folder or the group
        // entries say.
        if (wholeNumber(adGetData(*r, -200)) == g.userId) {
            level = kAccessFull;
        } else if (adGetData(*r, -201) != "1") {
            // Unless field -201 is "1" the folder decides. A folderLevel other than -1 is taken as
            // already known and saves the lookup.
            level = folderLevel != -1 ? folderLevel
                                      : adFolderAccessCached(adRecordFolderId(*r), user, 0);
        } else {
            // Each group has a field of its own: group 7 is read from field -100007. The value is
            // rounded and held within 0..3.
            level = clampLevel(wholeNumber(adGetData(*r, -(100000 + g.groupId))));
        }
    }
    // A lock held by someone else lowers even full access to reading. The holder is a user id,
    // hence the comparison with g.userId and not with the list index; -1 means no lock.
    if (level > kAccessRead && record.id != -88) {
        const int32_t holder = neRecordLockUser(record.id);
        if (holder != -1 && holder != g.userId) level = kAccessRead;
    }
    if (showMessage != 0 && level < kAccessChange) {
        // The title needs the record's fields, which are still missing if the level was settled
        // before the load above.
        RecordRec titled = *r;
        if (titled.formId < 0) neLoadAdRec(record.id, titled, false, false);
        suMsgBox(glMsgArg(txtGet(2535, 2), viewsRecordTitle(titled)), vbExclamation);
    }
    return level;
}

}  // namespace

int16_t adRecordAccessLevel(const RecordRec& record, int16_t showMessage, int32_t userIndex,
                            int16_t folderLevel) {
    return recordLevel(record, showMessage, userIndex, folderLevel, false);
}

int16_t adLoadedRecordAccess(const RecordRec& record) {
    // For a record in an edit slot the level comes from the stored record, loaded again by id, and
    // not from the values held in memory.
    if (record.editSlot != -1) return adRecordAccessById(record.id, 0, -1);
    if (record.unavailable != 0 || record.id <= 1) return kAccessNone;
    return recordLevel(record, 0, -1, -1, true);
}

int16_t adRecordAccessById(int32_t recordId, int16_t showMessage, int32_t userIndex) {
    RecordRec r;
    r.id = recordId;
    // Makes recordLevel load the record itself, and only if the level depends on its fields.
    r.formId = -1;
    return adRecordAccessLevel(r, showMessage, userIndex, -1);
}

bool adIsOwnNewRecord(int32_t recordId, int32_t userIndex) {
    const int32_t user = adResolvedUser(userIndex);
    if (recordId <= 1 || !adUserExists(user)) return false;
    RecordRec stored;
    neLoadAdRec(recordId, stored, true, false);
    // Field values count only if the load succeeded and really brought this record.
    if (RecordLoadFailed || stored.id != recordId) return false;
    const std::string maker = adGetData(stored, -251);
    // Fields -251 and -253 must both hold the user's id, and -250 and -252 the same text, which
    // must not be empty.
    return maker == std::to_string(UserList.items[static_cast<size_t>(user)].id) &&
           adGetData(stored, -253) == maker && !adGetData(stored, -250).empty() &&
           adGetData(stored, -252) == adGetData(stored, -250);
}

// Returns -1 for yes and 0 for no. The level is asked for without its own message, so at most the
// one text below appears.
int16_t adCanEditRecord(const RecordRec& record, int16_t silent) {
    const int16_t level = adRecordAccessLevel(record, 0, -1, -1);
    if (level >= kAccessChange) return -1;
    if (silent == 0) suMsgBox(txtGet(1851, 1), vbExclamation);
    return 0;
}

namespace {

// The session's engine reset with the access cache emptied first; knowing
// its own type lets a second installation leave it as it is.
struct ClearAccessThen {
    std::function<void()> before;
    void operator()() const {
        // Emptied before the earlier reset runs, so that a level asked for during it is not
        // answered from old entries.
        adClearAccessCache();
        if (before) before();
    }
};

}  // namespace

void adInstallAccessHooks() {
    // Both hooks ask for the current user (-1) and without a message (0).
    lookupHooks().folderAccess = [](int32_t folderId) { return adFolderAccessCached(folderId, -1, 0); };
    walkHooks().recordAccess = [](int32_t recordId) { return adRecordAccessById(recordId, 0, -1); };
    DbSessionHooks& h = dbSessionHooks();
    // Without this test a second call would wrap the hook around itself and add one more layer
    // each time.
    if (h.resetEngines.target<ClearAccessThen>() == nullptr)
        h.resetEngines = ClearAccessThen{h.resetEngines};
}
