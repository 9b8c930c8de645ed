// The switch between the working database and an import source (see
// source.h).
#include "import/source.h"

#include <QFileInfo>

#include "core/codec.h"
#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/launchers.h"
#include "forms/formglobals.h"
#include "import/carried.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/filecheck.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/walks.h"
#include "records/folderops.h"
#include "records/modeltables.h"
#include "records/onechange.h"
#include "persist/records.h"
#include "views/rootopen.h"

SavedDatabaseRec SavedDatabase;

namespace {

constexpr int16_t kSourceOpenText = 1068;
constexpr int16_t kReopenFailedText = 6850;
// "The update package [*] is damaged or is not a package; ..." and "The
// file [*] is damaged or is not a database of this program; ..."
constexpr int16_t kPackageUnreadableText = 8174;
constexpr int16_t kSourceUnreadableText = 8175;

// The one message for a source that opened but cannot be read.
void sourceUnreadable(const QString& path) {
    const std::string name = glPathText(QFileInfo(path).fileName());
    suMsgBox(glMsgArg(txtGet(UpdateRecorder.openingPackage ? kPackageUnreadableText : kSourceUnreadableText, 0), name),
             vbExclamation);
}
// Files of this size or less are never databases (as the loader says).
constexpr qint64 kSmallestDatabase = 299;

// Reads head and forms of the file the store holds; false when either fails.
bool loadHeadAndForms() {
    if (neLoadHead(Head) == 0) return false;
    int16_t quiet = -1, keepDependencies = 0;
    return neLoadAllFR(quiet, keepDependencies) != 0;
}

// Every visible folder below the source's main folder: id -> path.
void listSourceFolders() {
    FolderWalker walker;
    glNextFolderWalk(walker, kMainFolderId);
    for (;;) {
        glNextFolderWalk(walker, 0);
        if (walker.folder.id == -1) break;
        ParSet(ImportIdMaps.SourceFolderPaths, std::to_string(walker.folder.id),
               adFolderPath(walker.folder.id, 0));
    }
}

// The working database could not be read again: no database from here on.
void reopenFailed(const SavedDatabaseRec& saved) {
    f2CloseDB();
    NoDatabaseOpen = true;
    neClearModel();
    DbPath.clear();
    Head.enteredPassword.clear();
    CurrentUserIndex = -1;
    CurrentGroupIndex = -1;
    dbSessionHooks().setNoDatabaseState();
    suMsgBox(glMsgArg(txtGet(kReopenFailedText, 0), glPathText(saved.path)), vbExclamation);
}

// The current user and group of the working database, as before the
// switch (the source's login changed them).
void restoreUser(const SavedDatabaseRec& saved) {
    CurrentUserIndex = saved.userIndex;
    CurrentGroupIndex = saved.groupIndex;
    if (saved.userIndex >= 0 && saved.userIndex < UserList.count &&
        static_cast<size_t>(saved.userIndex) < UserList.items.size())
        UserList.items[static_cast<size_t>(saved.userIndex)].loggedIn = -1;
    neLoadGroupAbilities();
    loginHooks().applyMenuRights();
}

}  // namespace

bool ieOpenSource(const QString& path) {
    // 1-3: the guards, before anything is switched.
    if (!netLocalOnly()) return false;
    if (!NoDatabaseOpen && !frCheckDiskSpace(0)) return false;
    {
        // The folder, head and forms saved as one durable change.
        OneStoreChange save;
        if (!neSaveAll()) return false;
    }

    // 4: what the switch back needs.
    SavedDatabase.recordId = RecordNow.id > 0 ? RecordNow.id : SavedDatabase.recordId;
    RecordNow.id = -1;
    SavedDatabase.wasOpen = !NoDatabaseOpen;
    SavedDatabase.path = DbPath;
    SavedDatabase.password = Head.enteredPassword;
    SavedDatabase.connection = NetConnectionParSS;
    SavedDatabase.userIndex = CurrentUserIndex;
    SavedDatabase.groupIndex = CurrentGroupIndex;
    ieClearCarried();

    // 5-6: the source, strictly: another engine version is not converted.
    // A missing or tiny file is no database: the store is not asked to
    // open (and so make) it.
    if (QFileInfo(QString(path).replace('\\', '/')).size() <= kSmallestDatabase) {
        suMsgBox(txtGet(kSourceOpenText, 0), vbExclamation);
        return false;
    }
    f2CloseDB();
    // A source that may not be written (no write permission for its owner,
    // a read-only file system) is read without being written, also by a
    // program run as root.
    f2OpenDB(path, neReadOnlyReason(path) != 0);
    QString opened = path;
    VersionDiffers = false;
    if (neOpenDBFile(true, opened) != 1) {
        // A file the store could not open at all (in use, no access) was
        // named by the store's open; one it opened is no readable source.
        if (VersionDiffers || DbFile.mode == 2)
            suMsgBox(txtGet(kSourceOpenText, VersionDiffers ? 1 : 0), vbExclamation);
        else
            sourceUnreadable(path);
        ieCloseSource();
        return false;
    }

    // 7: its head, forms and login. A damaged source is named in one
    // message: the store's and the loaders' own words would read as if the
    // working database were damaged.
    ImportSourceOpen = true;
    Head.enteredPassword.clear();
    bool loaded = false;
    {
        DamageQuiet quiet;
        loaded = loadHeadAndForms();
    }
    if (!loaded) {
        sourceUnreadable(path);
        ieCloseSource();
        return false;
    }
    DbPath = path;
    Head.dbPath = glPathText(path);
    if (!neLogin(Head.dbPath, "", "")) {
        ieCloseSource();
        return false;
    }

    // 8: the source's folder paths, once per import.
    if (ImportIdMaps.SourceFolderPaths.empty()) listSourceFolders();
    return true;
}

PackageSource::PackageSource() : was_(UpdateRecorder.openingPackage) { UpdateRecorder.openingPackage = true; }
PackageSource::~PackageSource() { UpdateRecorder.openingPackage = was_; }

void ieCloseSource() {
    ImportSourceOpen = false;
    f2CloseDB();
    const SavedDatabaseRec saved = SavedDatabase;
    if (!saved.wasOpen) {
        DbPath.clear();
        return;
    }
    f2OpenDB(saved.path);
    Head.enteredPassword = saved.password;
    if (!DbFile.open || !loadHeadAndForms()) {
        reopenFailed(saved);
        return;
    }
    Head.enteredPassword = saved.password;
    DbPath = saved.path;
    Head.dbPath = glPathText(saved.path);
    restoreUser(saved);
    ieAddCarriedIcons();
    NetConnectionParSS = saved.connection;
}

void ieRefreshFromStore() {
    if (NoDatabaseOpen || ImportSourceOpen) return;
    const int32_t record = RecordNow.id > 0 ? RecordNow.id : SavedDatabase.recordId;
    SavedDatabase.recordId = -1;
    const int32_t folder = RootNow.id;
    // The caches go (the folder cache's entries live in the record cache's
    // map, so both); what the user set up for the session stays: the
    // record history, the folders' filters and their last records.
    const RecordHistoryRec history = RecordHistory;
    const FolderFilterTableRec filters = FolderFilterTable;
    const std::string lastRecords = LastRecordByFolder;
    neClearRecordCache();
    neClearFolderCache();
    RecordHistory = history;
    FolderFilterTable = filters;
    LastRecordByFolder = lastRecords;
    // The main folder shows no records (and opening it says so).
    if (folder <= kMainFolderId) return;
    frSetRoot(folder, record > 0 ? record : 0, 0);
}
