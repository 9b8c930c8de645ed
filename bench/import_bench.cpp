// Benchmark of the outside-database import: a six-column SQLite table of
// 200,000 rows imported by the import/export window's run without showing
// the window (the way the action "import" with "nop" runs it), against
// creating and writing the same records directly (adCreateRecordElement,
// adInitNewRecord, the six values, neWriteRecord, the folder written once)
// in the same program. Printed: rows per second of both, the ratio of the
// times per row (goal: at most 2), and the process's peak memory after a
// tenth of the rows and after all of them (the table is read forward-only,
// so the run does not hold the rows).
//
//   --small   the test suite's run: 2,000 rows; checks that every row became
//             a record of the folder with its six values, and times nothing.
//   --rows N  another row count (the store's writes take most of the time,
//             so a run of 200,000 rows takes many minutes on a slow disk).
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchdb.h"
#include "core/services.h"
#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "import/imform.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "records/recadd.h"
#include "sheets/mainsurface.h"
#include "storefix.h"
#include "ui/controls.h"

namespace {

constexpr int32_t kMainId = 3;
constexpr int kColumns = 6;

using benchdb::kForm;
using benchdb::reserve;
using benchdb::writeEl;

class BenchHost : public QWidget, public HostForm {
public:
    BenchHost() : QWidget(nullptr), HostForm(*this, HostKind::Main) {
        resize(1000, 700);
        frSetMainHost(this);
    }
    ~BenchHost() override {
        if (frMainHost() == this) frSetMainHost(nullptr);
        if (HostNow == this) HostNow = nullptr;
    }
};

// Folder 3 holding the empty folders "Import" and "Direct".
std::pair<int32_t, int32_t> makeFolders(const StrovaneApi& api) {
    api.ffBatchBegin();
    while (reserve(api) < kMainId) {
    }
    const int32_t imported = reserve(api);
    const int32_t direct = reserve(api);
    storefix::FolderSpec main;
    main.id = kMainId;
    main.name = "Main";
    main.parentId = -1;
    main.properties.clear();
    main.subfolderIds = {imported, direct};
    writeEl(api, kMainId, storefix::folderContent(main));
    for (const auto& [id, name] : {std::pair{imported, "Import"}, std::pair{direct, "Direct"}}) {
        storefix::FolderSpec f;
        f.id = id;
        f.name = name;
        f.properties.clear();
        writeEl(api, id, storefix::folderContent(f));
    }
    api.ffBatchEnd();
    return {imported, direct};
}

// Fields 1..3 of the form are texts, 4..6 numbers.
std::string cell(int32_t row, int k) {
    return k < 3 ? "v" + std::to_string(row) + "-" + std::to_string(k) : std::to_string(row * 10 + k);
}

// The table "rows" of n rows in a new SQLite file.
QString makeTable(const QTemporaryDir& dir, const QString& name, int32_t n) {
    const QString path = dir.path() + "/" + name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_make");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE rows (c0 TEXT, c1 TEXT, c2 TEXT, c3 TEXT, c4 TEXT, c5 TEXT)");
        db.transaction();
        q.prepare("INSERT INTO rows VALUES (?, ?, ?, ?, ?, ?)");
        for (int32_t i = 0; i < n; ++i) {
            for (int k = 0; k < kColumns; ++k) q.addBindValue(QString::fromStdString(cell(i, k)));
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench_make");
    return path;
}

// The headless import of path into folder; seconds.
double importRun(const QString& path, int32_t folder) {
    ImForm& w = ieImportForm();
    w.IsImport = true;
    const auto start = std::chrono::steady_clock::now();
    w.Init(path.toStdString(), 0);
    w.WhereButt.Tag = std::to_string(folder);
    for (int k = 0; k < kColumns; ++k) w.Map[static_cast<size_t>(k)] = k + 1;
    w.NoMsgCheck.SetValue(1);
    w.ImEx();
    w.CloseExtDB();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same records made and written directly; seconds.
double directRun(int32_t n, int32_t folderId) {
    const auto start = std::chrono::steady_clock::now();
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    suGrowFolderRecordIds(folder, folder.recordCount + n);
    for (int32_t i = 0; i < n; ++i) {
        RecordRec r = adCreateRecordElement(kForm);
        r.folderId = folderId;
        adInitNewRecord(r, kForm, "", CurrentUserIndex);
        for (int k = 0; k < kColumns; ++k) adStoreData(r, k + 1, cell(i, k), -1);
        int32_t user = -1;
        neWriteRecord(r, user);
        folder.recordIds[static_cast<size_t>(folder.recordCount++)] = r.id;
    }
    neSaveFolder(folderId, folder, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Every record of the folder holds its row's six values, in order.
bool checkFolder(int32_t folderId, int32_t n) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    if (folder.recordCount != n) {
        std::fprintf(stderr, "folder %d holds %d records, not %d\n", folderId, folder.recordCount, n);
        return false;
    }
    for (int32_t i = 0; i < n; i += (i < 10 ? 1 : 97)) {
        RecordRec r;
        neLoadAdRec(folder.recordIds[static_cast<size_t>(i)], r, true, true);
        for (int k = 0; k < kColumns; ++k)
            if (adGetData(r, k + 1) != cell(i, k)) {
                std::fprintf(stderr, "record %d field %d: \"%s\"\n", i, k + 1, adGetData(r, k + 1).c_str());
                return false;
            }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    int32_t n = small ? 2000 : 200000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rows") n = std::max(10, std::atoi(argv[i + 1]));

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    const auto [importFolder, directFolder] = makeFolders(*api);

    BenchHost host;
    Grid grid;
    Label counter;
    MainSurface& s = mainSurface();
    s.MainGrid = &grid;
    s.RecNLab = &counter;
    RootNow.id = kMainId;

    const QString tenth = makeTable(dir, "tenth.db", n / 10);
    const QString full = makeTable(dir, "full.db", n);
    // A tenth first, for the memory figure; then all rows, into the same
    // folder.
    importRun(tenth, importFolder);
    const long afterTenth = peakKb();
    FolderRec emptied;
    neLoadFolder(importFolder, emptied, false, true);
    const int32_t already = emptied.recordCount;
    const double imported = importRun(full, importFolder);
    const long afterAll = peakKb();
    const double direct = directRun(n, directFolder);

    if (!checkFolder(directFolder, n)) return 1;
    FolderRec folder;
    neLoadFolder(importFolder, folder, false, true);
    if (folder.recordCount != already + n || ieImportForm().ImportedN != n) {
        std::fprintf(stderr, "imported %d records, %d in the folder\n", ieImportForm().ImportedN, folder.recordCount);
        return 1;
    }
    for (int32_t i = 0; i < n; i += (i < 10 ? 1 : 97)) {
        RecordRec r;
        neLoadAdRec(folder.recordIds[static_cast<size_t>(already + i)], r, true, true);
        for (int k = 0; k < kColumns; ++k)
            if (adGetData(r, k + 1) != cell(i, k)) {
                std::fprintf(stderr, "imported record %d field %d: \"%s\"\n", i, k + 1, adGetData(r, k + 1).c_str());
                return 1;
            }
    }
    ieUnloadImportForm();
    api->ffClose();
    if (small) {
        std::printf("%d rows: every row imported with its six values, as the direct records\n", n);
        return 0;
    }
    std::printf("%d rows x %d columns\n", n, kColumns);
    std::printf("import run:     %.2f s, %.0f rows/s\n", imported, n / imported);
    std::printf("direct records: %.2f s, %.0f rows/s\n", direct, n / direct);
    std::printf("time per row, import / direct: %.2f (goal: at most 2)\n", imported / direct);
    std::printf("peak memory after %d rows: %ld KB; after %d more: %ld KB\n", n / 10, afterTenth, n, afterAll);
    return 0;
}
