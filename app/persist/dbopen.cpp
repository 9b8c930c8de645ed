// Opening a database file and loading it into the model.
// folders.h and records.h come before any Qt header (their member "slots"
// is a Qt keyword).
#include "folders.h"
#include "records.h"

#include "dbopen.h"

#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "access.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbclose.h"
#include "dbdamage.h"
#include "dbpassword.h"
#include "dbsession.h"
#include "dbupgrade.h"
#include "editlocks.h"
#include "f2dll.h"
#include "filecheck.h"
#include "forms.h"
#include "head.h"
#include "lookups.h"
#include "picimport.h"
#include "storedfiles.h"
#include "storelib.h"

QString DbPath;
bool ScriptsOff = false;
bool ConvertToV6Pending = false;
bool VersionDiffers = false;

namespace {

QString localPath(QString p) {
    p.replace('\\', '/');
    return p;
}

// A path in a message: the letters the code page lacks kept (glPathText).
std::string bytesOf(const QString& path) { return glPathText(path); }

// "The database [*] is open for reading only: [*]. ...", the reasons of
// neReadOnlyReason (lines 1 to 3, and 6 for the folder), and line 5: an
// upgrade it would need.
constexpr int32_t kReadOnlyTexts = 7764;

std::string fileNameOf(const QString& path) { return bytesOf(QFileInfo(localPath(path)).fileName()); }

// False, after saying so, when the database opened for reading only: an
// upgrade or conversion writes the file, so it does not open.
bool upgradeWritable(const QString& path) {
    if (!DbFile.readOnly) return true;
    suMsgBox(glMsgArg(txtGet(kReadOnlyTexts, 5), fileNameOf(path)), vbOKOnly | vbExclamation);
    return false;
}

std::string defaultCommandLine() {
    std::string out;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) out += args[i].toStdString() + " ";
    return out;
}

bool defaultBackupAction(const QString& target) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return false;
    if (QFileInfo::exists(localPath(target)) &&
        suMsgBox(glMsgArg(txtGet(502, 0), bytesOf(target)), vbYesNo | vbQuestion) != vbYes)
        return false;
    std::string failure;
    if (!neCopyDatabaseTo(localPath(target), false, &failure)) {
        suMsgBox(failure, vbExclamation);
        return false;
    }
    suMsgBox(glMsgArg(txtGet(511, 0), bytesOf(target)), vbOKOnly | vbInformation);
    return true;
}

OpenHooks defaultOpenHooks() {
    OpenHooks h;
    h.commandLine = defaultCommandLine;
    h.backupAction = defaultBackupAction;
    h.checkNetworkLinkFile = [](const QString&, const OpenedDatabase&) {};
    h.resetCurrentRecord = [] {};
    h.convertTo6 = [] {};
    h.upgradeRecordAccess = [] {};
    h.hasMenuImage = [](const std::string&) { return false; };
    h.addMenuImage = [](const std::string&, const QImage&) {};
    h.ensureMenuIcon = [](const std::string&) {};
    h.hideWelcome = [] {};
    h.clearGlobalVars = [] {};
    h.setGlobalVar = [](const std::string&, const std::string&) {};
    h.clearStaticVars = [] {};
    h.setStaticVar = [](const std::string&, const std::string&) {};
    h.showTreeHtml = [](const std::string&) {};
    h.damagedDatabase = [](const QString& path) {
        suMsgBox(glMsgArg(txtGet(7570, 0), bytesOf(path)) + "\r\n\r\n" + txtGet(7570, 1),
                 vbOKOnly | vbExclamation);
        return QString();
    };
    h.openedDamage = [] { return std::string(); };
    return h;
}

// True when the files at a and b hold the same bytes.
bool sameBytes(const QString& a, const QString& b) {
    QFile fa(localPath(a)), fb(localPath(b));
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk), y = fb.read(kChunk);
        if (x.isEmpty() || x != y) return false;
    }
    return true;
}

// Whether the current load has already agreed to upgrade the file: the
// question was answered and the "-prev_ver" copy made (or neither was due).
bool UpgradeAgreed = false;

// Agrees to an upgrade of the file at path before its first write: asks
// question 501 and makes the "-prev_ver" copy of the file as it is, checked
// against the file (neither with the switch "-convert " or right after an
// old-layout conversion, whose original is kept). false, with nothing
// written, when the file opened for reading only (said so), the user
// declines or no sound copy can be made.
bool agreeToUpgrade(const QString& path, bool converted) {
    if (!upgradeWritable(path)) return false;
    if (UpgradeAgreed) return true;
    const bool convertSwitch = neHasSwitch("-convert ");
    if (!convertSwitch && !converted &&
        suMsgBox(txtGet(501, 0), vbYesNo | vbQuestion) != vbYes)
        return false;
    if (!convertSwitch && !converted) {
        const QString copy = glInsertBeforeExt(path, QStringLiteral("-prev_ver"));
        if (!openHooks().backupAction(copy) || !sameBytes(copy, path)) {
            suMsgBox("No copy of the database could be made as " + bytesOf(copy) +
                         "; it was not upgraded.",
                     vbOKOnly | vbExclamation);
            return false;
        }
    }
    UpgradeAgreed = true;
    return true;
}

// A file of another edition is neither converted, upgraded nor read: false
// after a message naming the file and its edition code.
bool knownEdition(const QString& path, int32_t code) {
    if (edIsKnownDbEdition(code)) return true;
    suMsgBox("The database " + bytesOf(path) + " was made by another edition of the program (edition " +
                 std::to_string(code) + ") and cannot be opened.",
             vbOKOnly | vbExclamation);
    return false;
}

// Head words through the library.
void readHeadWords(int32_t w[4]) {
    w[0] = w[1] = w[2] = w[3] = 0;
    if (const StrovaneApi* a = strovaneApi()) a->ffReadHeadBytes(&w[0], &w[1], &w[2], &w[3]);
}

// Converts the old-layout file open at path into the current layout. The
// conversion writes a new file beside it; only when that file opens as a
// current database and its head and forms load without damage does the
// original move to path + "-old" and the new file take its place. Anything
// that fails leaves the original where it was.
bool convertOldLayout(const QString& path) {
    const StrovaneApi* a = strovaneApi();
    if (!a) return false;
    const QString file = localPath(path);
    const QString oldName = file + "-old";
    const QString work = file + "-converting";
    if (QFileInfo::exists(oldName)) {
        a->ffClose();
        suMsgBox("The file " + bytesOf(oldName) +
                     " already exists. Move it away and open the database again; nothing was "
                     "converted.",
                 vbOKOnly | vbExclamation);
        return false;
    }
    QFile::remove(work);
    QFile::remove(work + "-journal");
    const QByteArray w = work.toUtf8();
    a->ffConvertToV9(w.constData());  // closes the database
    a->ffClose();
    bool ok = false;
    if (QFileInfo::exists(work)) {
        int32_t w2 = 0, w3 = 0, mode = 0;
        a->ffOpen(w.constData(), &w2, &w3, &mode);
        int32_t h[4];
        readHeadWords(h);
        ok = mode == 1 && h[0] == 200 && h[1] == 101;
        // The store's open is not enough: a file that only looked like an
        // old-layout one converts to blocks without head or forms. The
        // converted file must load as the program loads it (neLoadDB reads
        // it again once it has replaced the original).
        if (ok) {
            int16_t quiet = 1, keepDependencies = -1;
            ok = neLoadHead(Head) != 0 && neLoadAllFR(quiet, keepDependencies) != 0;
        }
        a->ffClose();
    }
    if (ok) ok = QFile::rename(file, oldName);
    if (ok && !QFile::rename(work, file)) {
        QFile::rename(oldName, file);
        ok = false;
    }
    if (!ok) {
        QFile::remove(work);
        QFile::remove(work + "-journal");
        suMsgBox("The database could not be converted; the file was not changed.",
                 vbOKOnly | vbExclamation);
        return false;
    }
    f2Open(path);
    suMsgBox(txtGet(6050, 0) + bytesOf(path + "-old"), vbOKOnly);
    return true;
}

// Leaves the no-database state after a load that could not finish.
void loadFailed();

// The head or the forms could not be read because the file is damaged: the
// file is closed as it is, the held-back messages go to the debug log, and
// the user chooses what to open instead. When that opens nothing (the
// window cancelled, the chosen copy not opened either), the database open
// before (before) comes back.
void damagedLoad(const QString& path, int16_t option, const std::string& login,
                 const std::string& password, const OpenedDatabase& before) {
    loadFailed();
    for (const std::string& note : neDamageNotes()) txtDebugLog("Damaged database: " + note);
    const QString other = openHooks().damagedDatabase(path);
    if (!other.isEmpty()) neLoadDB(other, option, login, password);
    if (NoDatabaseOpen && before.path != path) frontHooks().reopenDatabase(before);
}

void loadFailed() {
    f2CloseDB();
    neCloseDB();
    DbPath.clear();
    Head.enteredPassword.clear();
    dbSessionHooks().setNoDatabaseState();
}

// The icon images of the icon list in the main window's image list.
void loadIconImages() {
    const QString recordBmp = suProgramFolder() + "icons/default/record.bmp";
    for (int32_t i = 0; i < Head.iconCount && i < kIconSlots; ++i) {
        const std::string& code = Head.iconCodes[static_cast<size_t>(i)];
        int32_t id = Head.iconIds[static_cast<size_t>(i)];
        const bool found = openHooks().hasMenuImage(code);
        if (code == "<ico>record" && HeadVersion < 0x10000009 && neIsFileElement(id) &&
            QFileInfo::exists(recordBmp))
            neStoreFile(2, recordBmp, id, false);
        if (!found && neIsFileElement(id)) openHooks().addMenuImage(code, nePaintElement(id));
    }
}

void setStoreCodePage() {
    if (const StrovaneApi* a = strovaneApi()) {
        int32_t cp = codecCodePage();
        a->ffSetCodePage(&cp);
    }
}

}  // namespace

QImage nePaintElement(int32_t id) {
    const StrovaneApi* a = strovaneApi();
    int32_t w = 0, h = 0, rid = id;
    if (a) a->ffGetBMPSize(&rid, &w, &h);
    if (w <= 0 || h <= 0 || w > 256 || h > 256) w = h = 16;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    if (!a) return image;
    StrovanePixels px{image.width(), image.height(), static_cast<int32_t>(image.bytesPerLine()),
                      image.bits()};
    rid = id;
    a->ffLoadEltoHDC(&rid, &px);
    return image;
}

OpenHooks& openHooks() {
    static OpenHooks hooks = defaultOpenHooks();
    return hooks;
}

void openHooksReset() { openHooks() = defaultOpenHooks(); }

bool edIsKnownDbEdition(int32_t code) { return code == 50 || code == 100 || code == 300; }

bool neHasSwitch(const std::string& switchText) {
    return openHooks().commandLine().find(switchText) != std::string::npos;
}

bool neFileInUse(const QString& path) {
    const QByteArray p = localPath(path).toUtf8();
    int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool inUse = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return inUse;
}

void neUpgradeHeadBytes() {
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    int32_t w[4];
    readHeadWords(w);
    int32_t w0 = 200, w1 = 101, w2 = w[2] == 100 ? 300 : w[2], w3 = kEngineVersion;
    a->ffWriteHeadBytes(&w0, &w1, &w2, &w3);
}

int16_t neOpenDBFile(bool importSource, QString& path) {
    ConvertToV6Pending = false;
    VersionDiffers = false;
    UpgradeAgreed = false;
    int16_t result = -1;
    bool converted = false;
    switch (DbFile.mode) {
    case 2:
        if (neFileInUse(path))
            suMsgBox("The database " + bytesOf(path) +
                         " is open in another program. Close it there and try again.",
                     vbOKOnly | vbExclamation);
        else
            suMsgBox("Cant open the file", vbOKOnly);
        return result;
    case 3:
        suMsgBox("File has unknown format", vbOKOnly);
        if (const StrovaneApi* a = strovaneApi()) a->ffClose();
        return result;
    case 4:
        if (!knownEdition(path, DbFile.headWord2) || !upgradeWritable(path)) return result;
        if (suMsgBox(txtGet(501, 0), vbYesNo | vbQuestion) != vbYes) return result;
        if (!convertOldLayout(path)) return result;
        converted = true;
        UpgradeAgreed = true;  // the original is kept as "-old"
        result = 1;
        break;
    case 5:
        suMsgBox("Warning! File was not closed sucess.", vbOKOnly);
        break;
    default:
        break;
    }
    int32_t w[4];
    readHeadWords(w);
    // A file not closed properly is of the current format with its flag set:
    // after the warning it opens like any other.
    const bool flagged = DbFile.mode == 5 && w[1] == 110;
    if (w[0] != 200 || (w[1] != 101 && !flagged)) return result;
    if (!knownEdition(path, w[2])) return -1;
    if (importSource) {
        VersionDiffers = w[3] != kEngineVersion;
        return VersionDiffers ? 0 : 1;
    }
    if (w[3] == kEngineVersion) return 1;
    if (w[3] < 101 || w[3] > 122) {
        suMsgBox(txtGet(1068, 2), vbOKOnly | vbExclamation);
        return result;
    }
    // The copy of the file as it is comes before any write to it.
    if (!agreeToUpgrade(path, converted)) {
        f2CloseDB();
        return -1;
    }
    if (w[3] >= 117)
        neUpgradeHeadBytes();
    else
        ConvertToV6Pending = true;
    return 1;
}

void neInitGlobalVars() {
    OpenHooks& h = openHooks();
    h.clearGlobalVars();
    const std::string& text = Head.vars;
    if (text.empty()) return;  // no lines, no variables
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        h.setGlobalVar(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                       "");
        if (end == std::string::npos) break;
        start = end + 2;
    }
}

void neLoadStaticVars() {
    if (StaticVarsLoaded) return;
    OpenHooks& h = openHooks();
    h.clearStaticVars();
    const std::string& text = Head.staticVars;
    StaticVarsLoaded = true;
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        const std::string name =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        h.setStaticVar(name, ParGet(Head.props, "svar_" + name));
        if (end == std::string::npos) break;
        start = end + 2;
    }
}

void neRunStartupTimers() {
    if (ScriptsOff) return;
    for (int32_t i = 0; i < TimerList.count && static_cast<size_t>(i) < TimerList.items.size(); ++i) {
        TimerDef& t = TimerList.items[static_cast<size_t>(i)];
        // A timer without "per" is a start-up timer.
        if (ParGetNum(t.options, "per") != 0 || t.enabled == 0 || !neIsForCurrentGroup(t.options, true))
            continue;
        t.schedule.clear();
        DbVarFrame vars;
        const std::string action = t.action;
        dbSessionHooks().runActionLineWithVars(action, vars);
    }
}

void neLoadDB(const QString& pathIn, int16_t option, const std::string& login,
              const std::string& password) {
    // 1-2: the current database closes first; a refused close stops here.
    // What it was is kept for a network-link file that does not connect.
    const OpenedDatabase before = neDatabaseToReopen();
    if (!neCloseDB()) return;
    Head.enteredPassword.clear();
    ScriptsOff = false;
    openHooks().resetCurrentRecord();
    RootNow.id = -1;

    // 3: one double quote at each end is dropped.
    QString path = pathIn;
    if (path.startsWith('"')) path.remove(0, 1);
    if (path.endsWith('"')) path.chop(1);
    // A relative path names the file from the current folder of now: the
    // closing sequence changes that folder before it closes the database,
    // and the recent files list names the file from anywhere.
    if (!path.isEmpty() && QDir::isRelativePath(localPath(path)))
        path = QDir::cleanPath(QDir::current().absoluteFilePath(localPath(path)));
    txtDebugLog("neLoadDB");

    // 5-6: the file must be readable and large enough; one that may not be
    // written (no write permission for its owner, a read-only file system)
    // opens for reading only and says so, and is never written.
    const int readOnlyReason = neReadOnlyReason(path);
    if (!neCheckFile(path, false, true, readOnlyReason == 0)) {
        neCloseDB();
        dbSessionHooks().setNoDatabaseState();
        return;
    }
    if (QFileInfo(localPath(path)).size() <= 299) {
        openHooks().checkNetworkLinkFile(path, before);
        return;
    }

    // 7: open modes, conversion and version upgrade.
    txtDebugLog("ffOpen RealName");
    f2OpenDB(path, readOnlyReason != 0);
    // A file of the current layout whose blocks or chains fail the store's
    // structural check is damaged, and so is one whose head was overwritten
    // over a sound layout table (which the store cannot tell from another
    // kind of file): the user hears so before any question, conversion or
    // read, and the file is never written.
    const bool localFile = DbFile.mode == 1 || DbFile.mode == 3 || DbFile.mode == 5;
    if (localFile) {
        const std::string damage = neOpenFileDamage();
        if (!damage.empty()) {
            txtDebugLog("Damaged database: " + damage);
            return damagedLoad(path, option, login, password, before);
        }
    }
    if (neOpenDBFile(false, path) != 1) {
        f2CloseDB();
        neCloseDB();
        dbSessionHooks().setNoDatabaseState();
        return;
    }
    setStoreCodePage();

    // 8-11: head, then forms. Their damage messages are held back: a
    // damaged file gets one plain window (damagedLoad).
    std::optional<DamageQuiet> quiet;
    quiet.emplace();
    txtDebugLog("Opening DB " + bytesOf(path) + " Head...");
    if (neLoadHead(Head) == 0) {
        if (neDamageSeen()) {
            quiet.reset();
            return damagedLoad(path, option, login, password, before);
        }
        return loadFailed();
    }
    // An older head (or forms) layout is converted and stored during the
    // load: like an engine upgrade, only once the user agreed and the copy
    // of the file as it is was made. A type word damaged to an older
    // version is thus never written over without that copy.
    if (HeadVersion < kHeadVersionCurrent && !ImportSourceOpen && !agreeToUpgrade(path, false))
        return loadFailed();
    DbPath = path;
    Head.dbPath = bytesOf(path);
    if (ParGet(Head.props, "update_is") == "1" && !ImportSourceOpen) {
        suMsgBox(txtGet(2857, 0), vbOKOnly | vbInformation);
        return loadFailed();
    }
    txtDebugLog("Opening Forms...");
    int16_t quietForms = 0, keepDependencies = -1;
    if (neLoadAllFR(quietForms, keepDependencies) == 0) {
        if (neDamageSeen()) {
            quiet.reset();
            return damagedLoad(path, option, login, password, before);
        }
        return loadFailed();
    }
    quiet.reset();
    dbSessionHooks().ipcHookOn();

    // 13-14: login; the timers stay off for a full-rights user who asked.
    if (!neLogin(Head.dbPath, login, password)) return loadFailed();
    NoDatabaseOpen = false;
    const GroupRec* group = neCurrentGroup();
    ScriptsOff = neHasSwitch("-noscripts ") && group && group->access == kAccessFull;

    // 15-21: dependency lists and the upgrades older databases need.
    neRebuildDependencies();
    if (ConvertToV6Pending) {
        ConvertToV6Pending = false;
        openHooks().convertTo6();
        neUpgradeHeadBytes();
    }
    if (HeadVersion < kHeadVersionCurrent) openHooks().upgradeRecordAccess();
    txtDebugLog("Converting Pictures...");
    if (Head.pictureCount == 0) glAddPictureEl(suProgramFolder() + "Data/simple.jpg");
    txtDebugLog("Updating icons...");
    if (HeadVersion == kHeadVersionFirst) neUpgradeIcons();
    if (HeadVersion < 0x10000004) neUpgradeFormLists();
    neUpgradeReportAreas();
    loadIconImages();
    if (HeadVersion <= 0x10000012) neUpgradeSortAndSheetKeys();

    // 22-24: menu icons, recent files, the upgraded model stored at once.
    txtDebugLog("Checking icons...");
    for (const char* code : {"<ico>root", "<ico>record", "<ico>recycle", "<ico>noico"})
        openHooks().ensureMenuIcon(code);
    for (int32_t i = 1; i <= Head.formCount && i < kFormSlots; ++i)
        openHooks().ensureMenuIcon(FormsTable[static_cast<size_t>(i)].icon);
    dbSessionHooks().addRecentFile(path);
    if (HeadVersion < kHeadVersionCurrent) {
        neSaveHead(Head);
        neSaveForms();
    }

    // A local database that opened although its structure holds damage (a
    // folder element that cannot be read) says so at once, in one message,
    // before the folder tree shows; what can be read stays open and Check,
    // Rescue and Restore stay within reach.
    if (!ImportSourceOpen) neForgetOpenedDamage();
    if (localFile && !ImportSourceOpen && openHooks().openedDamage)
        if (const std::string damage = openHooks().openedDamage(); !damage.empty())
            neOpenedDamageMessage(damage);

    // 25-29: work mode, backup copy, start-up timers, activity log.
    txtDebugLog("Preparing work mode...");
    openHooks().hideWelcome();
    neInitGlobalVars();
    neLoadStaticVars();
    dbSessionHooks().prepareWorkMode(false);
    if (readOnlyReason != 0)
        suMsgBox(glMsgArgs(txtGet(kReadOnlyTexts, 0),
                           {fileNameOf(path), txtGet(kReadOnlyTexts, readOnlyReason == 4 ? 6 : readOnlyReason)}),
                 vbOKOnly | vbInformation);
    txtDebugLog("Backing up...");
    if (Head.backupOnOpen != 0) neBackupCopy();
    neRunStartupTimers();
    if (ParGet(Head.props, "treeview_wb") == "1")
        openHooks().showTreeHtml(ParGet(Head.props, "treeview_html"));
    neLogActivity(CurrentUserIndex, txtGet(6220, 0));

}
