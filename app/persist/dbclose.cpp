// Saving, closing and the backup copy of the open database.
#include "dbclose.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/memtrim.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/safewrite.h"
#include "core/sysnames.h"
#include "core/textroutines.h"
#include "core/textable.h"
#include "access.h"
#include "dbopen.h"
#include "dbsession.h"
#include "editedrecs.h"
#include "editlocks.h"
#include "f2dll.h"
#include "folders.h"
#include "forms.h"
#include "head.h"
#include "headhooks.h"
#include "model.h"
#include "nethooks.h"
#include "records.h"
#include "storelib.h"
#include "storewatch.h"
#include "textstore.h"

bool NoDatabaseOpen = true;
int32_t ClosingDepth = 0;
QString BackupCopyName;
bool SoundAliasOpen = false;
bool StaticVarsLoaded = false;

namespace {

// Option "per" of a timer that runs when the database closes.
constexpr int32_t kTimerOnClosing = 4;

// Runs the closing timers in table order; false when one of them set the
// variable cancel to "1" (the rest are not run).
bool runClosingTimers() {
    for (int32_t i = 0; i < TimerList.count && i < static_cast<int32_t>(TimerList.items.size()); ++i) {
        TimerDef& timer = TimerList.items[static_cast<size_t>(i)];
        if (ParGetNum(timer.options, "per") != kTimerOnClosing || timer.enabled == 0) continue;
        if (!neIsForCurrentGroup(timer.options, true)) continue;
        timer.schedule.clear();
        DbVarFrame vars;
        vars["cancel"] = "0";
        dbSessionHooks().runActionLineWithVars(timer.action, vars);
        const auto it = vars.find("cancel");
        if (it != vars.end() && it->second == "1") return false;
    }
    return true;
}

// "Close the database without them? ..." after the sentence that the
// forms were not saved.
constexpr int32_t kCloseWithoutFormsText = 7756;

// Stores the shown folder, the head and the forms. The disk refusing one of
// them is logged, not shown as the store's box; when it refused forms the
// designer changed, the user is told in one plain sentence and the changes
// stay in memory. Then false, unless closing and the user chose to close
// without them (they count as stored from then on).
bool saveFolderHeadForms(bool closing) {
    const bool formsChanged = neFormsChanged();
    // A database open for reading only is never written: nothing to try
    // unless the user changed its forms (then told that nothing was saved).
    if (DbFile.readOnly && DbFile.open != 0 && !formsChanged) return true;
    const StoreWriteWatch watch;
    neSaveFolder(RootNow.id, RootNow, false);
    neSaveHead(Head);
    const int32_t failuresBefore = neStoreFailureCount();
    neSaveForms();
    const bool formsRefused = neStoreFailureCount() != failuresBefore;
    if (watch.failed())
        txtDbLog("Saving the database did not reach the disk: writing " + Head.dbPath + " failed (" +
                     std::strerror(watch.error()) + ")",
                 "error");
    if (!formsRefused || !formsChanged) {
        if (!formsRefused) neFormsStored();
        return true;
    }
    const std::string told = neChangeFailureText(StoreChangeKind::SaveForms, watch.error(), Head.dbPath);
    if (!closing) {
        suMsgBox(told, vbExclamation);
        return false;
    }
    if (suMsgBox(told + "\n\n" + txtGet(kCloseWithoutFormsText, 0), vbYesNo | vbExclamation | vbDefaultButton2) !=
        vbYes)
        return false;
    neFormsStored();
    return true;
}

}  // namespace

bool neSaveAll(bool keepRecord) {
    if (NoDatabaseOpen || neNetMode() == kNetClient || headHooks().isNetworkClient()) return true;
    if (!saveFolderHeadForms(!keepRecord)) return false;
    if (keepRecord) return dbSessionHooks().saveRecord();
    if (dbSessionHooks().leaveRecord(true)) return true;
    // A database open for reading only never takes the change (the user was
    // told that nothing was saved): closing it, or opening another, goes on
    // without it instead of keeping the user in it.
    return DbFile.readOnly && DbFile.open != 0 && dbSessionHooks().leaveRecord(false);
}

bool neCloseDB() {
    ++ClosingDepth;
    bool result = false;
    DbSessionHooks& hooks = dbSessionHooks();
    [&] {
        if (!NoDatabaseOpen) {
            if (!runClosingTimers()) return;
            // A refused leave of the current record keeps the database open
            // as it was: the closing line of the activity log is taken back.
            const std::string propsBefore = Head.props;
            neLogActivity(CurrentUserIndex, txtGet(6220, 1));
            if (!neSaveAll()) {
                Head.props = propsBefore;
                return;
            }
        }
        if (SoundAliasOpen) {
            hooks.closeSound();
            SoundAliasOpen = false;
        }
        hooks.releaseScanner();
        hooks.ipcHookOff();
        mwProgress(10, txtGet(2903, 1), neNetMode() > kNetLocal);
        if (!hooks.netStop()) return;
        OpenedFilesList = {};
        neClearModel();
        EditLockTable = {};
        hooks.resetWindows();
        hooks.leaveTopmost();
        if (DbFile.open != 0) f2CloseDB();
        NoDatabaseOpen = true;
        DbPath.clear();
        // Without a database texts are single bytes again, in the page of
        // the character-set option (a server's page named for a client's
        // database ends with it); the next one's head sets its own storage.
        codecSetUnicode(false);
        neUseServedTextStore(0);
        neDeleteBackupCopy();
        Head.enteredPassword.clear();
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        // What the database's caches and lists held goes back to the system.
        coReleaseJobMemory();
        result = true;
    }();
    mwProgress(200, std::string{}, false);
    --ClosingDepth;
    return result;
}

void neClearModel() {
    neClearFolderCache();
    neClearRecordCache();
    suClearEditedRecords();
    txtIdMapClear(CacheSlotMap);
    txtIdMapClear(ElementTypeCache);
    txtIdMapClear(RecordReadableCache);
    StaticVarsLoaded = false;
    dbSessionHooks().resetEngines();
}

QString neBackupCopyPath(const QString& dbPath) {
    const QFileInfo info(dbPath);
    const QDir folder = info.absoluteDir();
    const QString name = info.fileName();
    for (int n = 1;; ++n) {
        const QString candidate = folder.filePath(QString::number(n) + "~" + name);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

void neDeleteBackupCopy() {
    if (BackupCopyName.isEmpty()) return;
    QFile::remove(BackupCopyName);
    BackupCopyName.clear();
}

void neCopyProgress(void*, int32_t*, int32_t* percent) {
    mwProgress(percent ? *percent : 0, txtGet(815, 1), false);
}

bool neCopyDatabaseTo(const QString& target, bool progress, std::string* failureOut, int* errorOut) {
    const auto failed = [&](const std::string& sentence, int error) {
        if (failureOut) *failureOut = sentence;
        if (errorOut) *errorOut = error;
        return false;
    };
    const QFileInfo info(target);
    if (info.isDir() || (info.exists() && !DbFile.path.isEmpty() &&
                         info.canonicalFilePath() == QFileInfo(DbFile.path).canonicalFilePath()))
        return failed(glMsgArg(txtGet(511, 2), glPathText(target)), EEXIST);
    SafeFile out(target);
    if (!out.open()) return failed(out.failure(), out.systemError());
    int writerError = 0;
    {
        // The store's own boxes are held: the caller tells the failure once.
        StoreWriteWatch watch;
        int32_t result = 1;
        if (const StrovaneApi* api = strovaneApi()) {
            const QByteArray path = QFile::encodeName(out.tempPath());
            api->ffProMakeCopy(path.constData(), progress ? &neCopyProgress : nullptr, nullptr, &result);
        }
        if (watch.failed()) writerError = watch.error();
        if ((result != 0 || watch.failed()) && writerError == 0) writerError = EIO;
    }
    if (progress) mwProgress(200, std::string{}, false);
    if (!out.commitWrittenFile({}, writerError)) return failed(out.failure(), out.systemError());
    return true;
}

void neBackupCopy() {
    if (neNetMode() != kNetLocal) return;
    neDeleteBackupCopy();
    mwProgress(0, txtGet(815, 1), false);
    const QString target = neBackupCopyPath(DbFile.path);
    std::string failure;
    if (neCopyDatabaseTo(target, true, &failure)) BackupCopyName = target;
    else txtDbLog("The backup copy could not be made: " + failure, "warning");
    mwProgress(200, std::string{}, false);
}
