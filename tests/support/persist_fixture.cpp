/*
 * Gives the tests a clean persistence model, a scratch database on disk and a private home folder.
 * The model lives in globals shared by the whole test program, so PersistDbTest resets them on
 * both sides of a test, while its element helpers call the store library and work on the database
 * made in SetUp. TempHome swaps environment variables for its lifetime. Tests that leave databases
 * behind can pass their folder to checkDatabasesIn, which gathers the damage found as text.
 */
#include "persist_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "core/idmap.h"
#include "persist/access.h"
#include "persist/dbfilecheck.h"
#include "persist/dbpassword.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/formsupgrade.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/linesecrets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "testpaths.h"
#include "persist/relations.h"
#include "persist/reltable.h"

namespace kzmtest {

// The indexes set here are positions in the lists and not ids: index 0 finds the group whose id is
// 7.
void logInLimitedUser() {
    GroupList.items = {GroupRec{7, "Staff", 2, "", ""}};
    GroupList.count = 1;
    UserRec u;
    u.id = 1;
    u.login = "clerk";
    u.groupIndex = 0;
    UserList.items = {u};
    UserList.count = 1;
    CurrentUserIndex = 0;
    CurrentGroupIndex = 0;
}

void logOutUsers() { CurrentUserIndex = CurrentGroupIndex = -1; }

void resetPersistModel() {
    Head = DbHead{};
    RuleSetList = {};
    TimerList = {};
    UserFunctionList = {};
    ReportAreaList = {};
    ReportTemplateList = {};
    AreaWidthList.clear();
    GroupList = {};
    UserList = {};
    neClearFormsModel();
    HeadVersion = kHeadVersionCurrent;
    ReadTypeWord = 0;
    HeadDamaged = false;
    setDbPasswordService(nullptr);
    tableSheetHooksReset();
    OpenedFilesList = {};
    headHooksReset();
    lineSecretHooksReset();
    CurrentUserIndex = -1;
    CurrentGroupIndex = -1;
    OperationRights.fill(0);
    ImportLoginSS.clear();
    loginHooksReset();
    EditLockTable = {};
    suClearEditedRecords();
    editedRecordsHooksReset();
    recValueHooksReset();
    relationHooksReset();
    relTableHooksReset();
    DependencyTrace = {};
    neClearFolderCache();
    neClearRecordCache();
    // The per-id caches describe the last test's database, not the next.
    txtIdMapClear(CacheSlotMap);
    txtIdMapClear(ElementTypeCache);
    txtIdMapClear(RecordReadableCache);
    ImportSourceOpen = false;
    lookupHooksReset();
    netHooksReset();
    folderHooksReset();
    recordHooksReset();
}

RecordRec makeRecord(int32_t id, int32_t folder, int32_t form,
                     std::vector<std::pair<int32_t, std::string>> fields) {
    RecordRec r;
    r.id = id;
    r.folderId = folder;
    r.formId = form;
    // fieldIds and texts run in parallel: texts[i] belongs to fieldIds[i]. An id given twice is
    // stored twice.
    for (const auto& [fid, text] : fields) {
        r.fieldIds.push_back(fid);
        r.texts.push_back(text);
    }
    r.fieldCount = static_cast<int16_t>(r.fieldIds.size());
    return r;
}

void PersistDbTest::SetUp() {
    resetPersistModel();
    api_ = strovaneApi();
    // A failed ASSERT leaves SetUp at once, yet googletest still calls TearDown, which is why that
    // one tests api_ before closing.
    ASSERT_NE(api_, nullptr);
    ASSERT_TRUE(dir_.isValid());
    path_ = (dir_.path() + "/test.db").toStdString();
    api_->ffCreate(path_.c_str());
    int32_t w0 = 200, w1 = 101, w2 = 7, w3 = 123;
    api_->ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    ASSERT_EQ(createEl(std::string(4, '\0')), 1);
}

void PersistDbTest::TearDown() {
    // Closed here because dir_ deletes the folder with the file later, when the fixture itself is
    // destroyed.
    if (api_) api_->ffClose();
    resetPersistModel();
}

void PersistDbTest::writeEl(int32_t id, const std::string& content) {
    api_->ffUpdateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    api_->ffOutArr(content.data(), &n);
    api_->ffUpdateElEnd(&id);
}

int32_t PersistDbTest::createEl(const std::string& content) {
    api_->ffCreateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    api_->ffOutArr(content.data(), &n);
    int32_t id = 0;
    api_->ffCreateElEnd(&id);
    return id;
}

std::string PersistDbTest::readEl(int32_t id) {
    const int64_t size = f2ElementSize(id);
    if (size < 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    int32_t ok = 0, rid = id;
    // Once a read has begun it is ended even when ok stays 0; the empty string returned then looks
    // the same as that of an element of size 0.
    api_->ffReadElBegin(&rid, &ok);
    int32_t n = static_cast<int32_t>(size);
    if (ok) api_->ffInArr(out.data(), &n);
    api_->ffReadElEnd();
    return ok ? out : std::string{};
}

TempHome::TempHome() {
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
        saved_.emplace_back(v, qgetenv(v));
        qputenv(v, dir_.filePath(v).toUtf8());
        QDir().mkpath(dir_.filePath(v));
    }
    // The runtime folder (where a run's instance lock lives) must be the
    // owner's alone, or Qt refuses it.
    QFile::setPermissions(dir_.filePath("XDG_RUNTIME_DIR"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TempHome::~TempHome() {
    // Runs before dir_ is destroyed, so the variables stop naming the temporary folders before
    // those are deleted.
    for (auto& [name, value] : saved_) qputenv(name, value);
}

QString TempHome::copyDemo(const QString& name) const {
    const QString path = dir_.filePath(name);
    // QFile::copy never overwrites, so a second copy under the same name fails and gives an empty
    // path. It also carries over the source's permissions, hence the next step: a read-only demo
    // would give a read-only copy.
    if (!QFile::copy(QString::fromStdString(programData() + "/KZM_VN/demo.zqd"), path)) return {};
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

namespace {

// Check's words on one database file, "" when it is sound.
std::string checkDatabase(const QString& path) {
    const DbCheckFindings findings = dpCheckFile(path, {});
    if (findings.readable && findings.damaged.empty()) return {};
    std::string found = "  " + path.toStdString() + ": " + dpCheckSummary(findings) + "\n";
    for (const DbDamage& d : findings.damaged) found += "    " + d.what + ": " + d.reason + "\n";
    return found;
}

// A link to a shared database, saved under the databases' name ending: a
// small file whose first line names the network (the program opens it so).
bool isNetworkLink(const QString& path) {
    QFile f(path);
    // The size is tested first, so a file of 4096 bytes or more is not opened here; in a smaller
    // one at most 300 bytes of the first line are searched.
    return f.size() < 4096 && f.open(QIODevice::ReadOnly) && f.readLine(300).contains("network");
}

}  // namespace

std::string checkDatabasesIn(const QString& folder) {
    // A single file is checked whatever its ending, without the test for a link.
    if (QFileInfo(folder).isFile()) return checkDatabase(folder);
    std::string found;
    // With no matching file, or no such folder, the loop does not run and the result is "" as
    // well.
    QDirIterator it(folder, {QStringLiteral("*.zqd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString path = it.next(); !isNetworkLink(path)) found += checkDatabase(path);
    return found;
}

}  // namespace kzmtest
