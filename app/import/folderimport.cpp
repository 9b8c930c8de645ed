// Importing folders from a source database (see folderimport.h).
#include "import/folderimport.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "dialogs/choosers.h"
#include "import/carried.h"
#include "import/source.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "views/foldercmds.h"
#include "core/storedtext.h"
#include "import/storemove.h"
#include "persist/textstore.h"

namespace {

// Copies either a whole folder tree or just one folder's look from a source database. Both roads
// keep the same order: open the source, read the folder and carry its icons, note the text page,
// close the source, convert the record with ieIntoThisStore and only then write to the working
// database. The tree road repeats this for each folder by recursion, recording old and new ids in
// the import's folder map.
constexpr int16_t kFolderTreeCaption = 2876;
constexpr int16_t kFolderLookCaption = 2877;

// A folder picked in the chooser; -1 when the pick was cancelled or gave
// none.
int32_t pickFolder(int32_t current, int16_t text, int16_t line) {
    const int32_t id = suSelectFolder(current, txtGet(text, line), true, false, {});
    // The cancel is read from the chooser's global tag after the call, so the returned id alone
    // does not show that the user backed out.
    return SelectRootCancelTag == "1" ? -1 : id;
}

void importTree(const std::string& sourcePath, int32_t sourceFolderId, int32_t targetParentId,
                std::set<int32_t>& visited) {
    // 1-3: the source folder, read with the current user's access.
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return;
    if (sourceFolderId == -1) sourceFolderId = pickFolder(-1, kFolderTreeCaption, 0);
    // The -1 test comes first so that -1 never enters the set; the insert both checks and records
    // the folder. The source is still open here and must be closed before leaving.
    if (sourceFolderId == -1 || !visited.insert(sourceFolderId).second) {
        ieCloseSource();
        return;
    }
    FolderRec folder;
    neLoadFolder(sourceFolderId, folder, false, true);
    // The stored count is held to the ids really present: a count of 5 with 3 ids gives 3, a
    // negative count gives 0.
    const auto subCount = std::min(static_cast<size_t>(std::max(folder.subfolderCount, 0)), folder.subfolderIds.size());
    const std::vector<int32_t> subfolders(folder.subfolderIds.begin(),
                                          folder.subfolderIds.begin() + static_cast<std::ptrdiff_t>(subCount));
    ieCarryFolderIcons(folder);
    // Must be read before the close, because afterwards the same call answers for the working
    // database.
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // Its name and settings in this database's letters, or refused.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), folder)) return;

    // 4-7: the new folder, with the source's record.
    if (targetParentId == -1) targetParentId = pickFolder(-1, kFolderTreeCaption, 1);
    if (targetParentId == -1) return;
    std::string name = folder.name;
    const int32_t made = adNewFolder(targetParentId, CurrentUserIndex, 0, name, -1, folder.icon);
    txtIdMapSet(ImportIdMaps.FolderIdMap, sourceFolderId, made);
    // The source's record replaces the new folder's, so ids that only mean something in the source
    // are reset before the save.
    folder.id = made;
    folder.parentId = targetParentId;
    folder.subfolderCount = 0;
    std::fill(folder.subfolderIds.begin(), folder.subfolderIds.end(), 0);
    folder.recordCount = 0;
    folder.recordIds.clear();
    neSaveFolder(made, folder, false);

    // 8: the subfolders, each under the folder just made.
    for (const int32_t sub : subfolders) importTree(sourcePath, sub, made, visited);
}

}  // namespace

void ieCarryFolderIcons(const FolderRec& folder) {
    ieCarryIcon(folder.icon);
    const std::string bar = ParGet(folder.props, "root_toolbar");
    if (bar.empty()) return;
    const ToolbarRec toolbar = glTextToToolbar(bar);
    const auto count = std::min(static_cast<size_t>(std::max<int16_t>(toolbar.count, 0)), toolbar.buttons.size());
    for (size_t i = 0; i < count; ++i) ieCarryIcon(toolbar.buttons[i].icon);
}

void ieImportFolders(const std::string& sourcePath, int32_t sourceFolderId, int32_t targetParentId) {
    std::set<int32_t> visited;
    importTree(sourcePath, sourceFolderId, targetParentId, visited);
}

void ieImportFolderIcons(const std::string& sourcePath) {
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return;
    const int32_t sourceId = pickFolder(-1, kFolderLookCaption, 0);
    if (sourceId == -1) {
        ieCloseSource();
        return;
    }
    FolderRec source;
    neLoadFolder(sourceId, source, false, true);
    ieCarryFolderIcons(source);
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), source)) return;

    // Asked after the close, so the chooser works on the open database; the source's id is passed
    // as the current folder.
    const int32_t targetId = pickFolder(sourceId, kFolderLookCaption, 1);
    if (targetId == -1) return;
    FolderRec target;
    // The target is loaded whole and only the five look fields change, so its id, parent,
    // subfolders and records go back as they were.
    neLoadFolder(targetId, target, false, true);
    target.backColour = source.backColour;
    target.icon = source.icon;
    target.name = source.name;
    target.viewFlag = source.viewFlag;
    target.props = source.props;
    neSaveFolder(targetId, target, false);
    cmdUpdateFolderNode(target);
}
