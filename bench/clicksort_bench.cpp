// Benchmark of a click on a column heading of the main window's record list,
// on the path the click takes: a copy of the demo database gets a folder of
// 1,000,000 clients (name, contact person, e-mail, country, a client number
// and 200-character notes; made in set-up and not timed), shown in the main
// window. Timed: the heading click's handler (mwMainGridHeaderClick) on the
// Name column and on the Client number column, until the folder's new order
// is saved, listed and the grid painted. Then the query "Country equal to
// Austria" sorted by Name, run as the Reports menu runs it, until its result
// list is painted; then a click on the Contact person heading of that
// result list, with the resident memory before and after.
// The baseline, in the same run, is SQLite over the same rows (one table
// with the same columns, made in set-up): SELECT id ... ORDER BY the column,
// every row stepped; and SELECT id ... WHERE country = 'Austria' ORDER BY
// name. Goals: a heading click at most 1.5 times SQLite's sort and under
// 2 s on a quiet machine, the query at most 2 times SQLite's; memory after
// sorting the query results at most 1.5 times before plus 100 MB.
// Each time is the least of the rounds; one thread.
//
//   --small   the test suite's run: 2,000 records; checks that the clicks
//             sort the list and mark the column and that the query lists
//             the clients of Austria; times nothing.
//   --n=N     another record count.
//   --make=PATH   only makes the database (with N records) and copies it to
//             PATH, for trying the program on it.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "benchapp.h"
#include "benchdb.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/gridevents.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/defaults.h"
#include "persist/head.h"
#include "persist/newobjects.h"
#include "records/rulesets.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "startup/install.h"
#include "views/queryview.h"
#include "views/rootopen.h"

namespace {

// The sub-kind ("ttype") of a text field holding a number.
constexpr int16_t kNumberText = 5;
constexpr const char* kCountries[] = {"Germany", "France",  "Spain",  "Italy",   "United Kingdom",
                                      "Austria", "Belgium", "Sweden", "Norway",  "Poland",
                                      "Denmark", "Finland", "Greece", "Ireland", "Portugal"};
constexpr int kCountryCount = sizeof(kCountries) / sizeof(kCountries[0]);
constexpr const char* kFirst[] = {"Anna", "Ben", "Clara", "David", "Eva", "Felix", "Greta", "Hugo", "Ida", "Jonas",
                                  "Karla", "Leon", "Mia", "Noah", "Olga", "Paul"};
constexpr const char* kLast[] = {"Adler", "Berger", "Conrad", "Dorn", "Engel", "Fuchs", "Graf", "Hahn",
                                 "Jung", "Kraus", "Lang", "Maier", "Neumann", "Otto", "Peters", "Roth"};

// A client's values, the same for the store and for SQLite.
struct Client {
    std::string name, contact, mail, country, number, notes;
};

uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

Client clientAt(int32_t i) {
    const uint32_t h = mix(static_cast<uint32_t>(i) + 1);
    Client c;
    c.name = std::string(kLast[h % 16]) + " " + kLast[(h >> 4) % 16] + " " + std::to_string(mix(h) % 1000000) + " Ltd";
    c.contact = std::string(kFirst[(h >> 8) % 16]) + " " + kLast[(h >> 12) % 16];
    c.mail = "client" + std::to_string(i) + "@example.com";
    c.country = kCountries[static_cast<size_t>(i) % kCountryCount];
    c.number = std::to_string(mix(h ^ 0x9e3779b9U) % 10000000);
    c.notes.reserve(200);
    while (c.notes.size() < 200) c.notes += "Note " + std::to_string(h % 97) + " on the client's orders and terms. ";
    c.notes.resize(200);
    return c;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

struct Fields {
    int32_t name = 0, contact = 0, mail = 0, country = 0, number = 0, notes = 0;
};

// The Client number field: a number text of the Clients form, a column of
// each of the form's sheets.
int32_t addNumberField() {
    FormRec& form = FormsTable[1];
    const int16_t p = form.elementCount;
    neInitNewElement(0, p, 2);
    form.elementCount = static_cast<int16_t>(p + 1);
    ElementRec& el = form.elements[static_cast<size_t>(p)];
    el.name = "Client number";
    ParSet(el.props, "ttype", std::to_string(kNumberText));
    el.alignment = 1;
    for (int32_t s = 0; s < TableSheetList.count; ++s) {
        std::string& sheet = TableSheetList.texts[static_cast<size_t>(s)];
        if (ParGetNum(sheet, "ts_form_id") != form.id) continue;
        const int32_t n = ParGetNum(sheet, "ts_col_n");
        ParSet(sheet, "ts_col_id" + std::to_string(n), std::to_string(el.id));
        ParSet(sheet, "ts_col_n", std::to_string(n + 1));
    }
    neSaveForms();
    return el.id;
}

// The folder "Many clients" of n clients; its id.
int32_t makeClients(int32_t n, const Fields& f) {
    const int32_t form = FormsTable[1].id;
    std::string folderName = "Many clients";
    const int32_t folder = adNewFolder(kMainFolderId, CurrentUserIndex, 0, folderName, -1, "<ico>root");
    BulkWrite bulk;
    for (int32_t i = 0; i < n; ++i) {
        const Client c = clientAt(i);
        RecordRec r = adCreateRecordElement(form);
        adSetRecordFolderId(r, folder);
        adInitNewRecord(r, form, "", CurrentUserIndex);
        adStoreData(r, f.name, c.name, -2);
        adStoreData(r, f.contact, c.contact, -2);
        adStoreData(r, f.mail, c.mail, -2);
        adStoreData(r, f.country, c.country, -2);
        adStoreData(r, f.number, c.number, -2);
        adStoreData(r, f.notes, c.notes, -2);
        BulkWrite::writeRecord(r);
        bulk.addToFolder(folder, r.id, form);
        bulk.recordWritten();
    }
    return folder;
}

// The same rows in an SQLite file (read from the page cache when timed, as
// the store's file is).
sqlite3* makeSqlite(const QString& path, int32_t n) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT, contact TEXT, mail TEXT, country TEXT, "
                 "number REAL, notes TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO clients VALUES(?,?,?,?,?,?,?)", -1, &ins, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        const Client c = clientAt(i);
        sqlite3_bind_int(ins, 1, i + 1);
        sqlite3_bind_text(ins, 2, c.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, c.contact.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, c.mail.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, c.country.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 6, std::atof(c.number.c_str()));
        sqlite3_bind_text(ins, 7, c.notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// Steps every row of sql; the number of rows.
int64_t sqliteRows(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        (void)sqlite3_column_int(st, 0);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

int columnOf(const Grid& grid, int32_t fieldId) {
    const GridStore& m = grid.Model();
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (m.Column(col).key == std::to_string(fieldId)) return col;
    return 0;
}

// The records the grid lists, in its order, are in order by the field's
// stored texts (ascending, case folded; numbers as numbers).
bool listedInOrder(const Grid& grid, int32_t fieldId, bool numbers) {
    std::string last;
    bool first = true;
    for (int32_t id : grListedRecordIds(grid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        std::string v = adGetData(r, fieldId);
        if (!first) {
            if (numbers ? std::atof(v.c_str()) < std::atof(last.c_str())
                        : QString::fromStdString(v).compare(QString::fromStdString(last), Qt::CaseInsensitive) < 0)
                return false;
        }
        first = false;
        last = std::move(v);
    }
    return !first;
}

int32_t countArgument(int argc, char** argv, int32_t fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--n=", 4) == 0) return std::max(10, std::atoi(argv[i] + 4));
    return fallback;
}

std::string makeArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--make=", 7) == 0) return argv[i] + 7;
    return {};
}

double megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The stored query "Clients in Austria": Country equal to Austria, sorted by
// Name; its id.
int32_t addAustriaQuery(const Fields& f, int32_t folder);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const benchapp::MainWindowGone windowGone;
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 2000 : countArgument(argc, argv, 1000000);
    const std::string makeOnly = makeArgument(argc, argv);
    const int rounds = small ? 1 : 3;

    kzmtest::TempHome home;
    const QString path = home.copyDemo("clients.zqd");
    if (path.isEmpty()) {
        std::fprintf(stderr, "no demo database\n");
        return 1;
    }
    benchapp::QuietBoxes boxes("CLICKSORT_BENCH_SAY");
    benchapp::startProgram();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the demo does not open\n");
        return 1;
    }
    Fields f;
    f.name = suFieldIdByName(1, "Name");
    f.contact = suFieldIdByName(1, "Contact person");
    f.mail = suFieldIdByName(1, "E-mail");
    f.country = suFieldIdByName(1, "Country");
    f.notes = suFieldIdByName(1, "Notes");
    f.number = addNumberField();
    const auto made0 = std::chrono::steady_clock::now();
    const int32_t folder = makeClients(n, f);
    const int32_t query = addAustriaQuery(f, folder);
    std::fprintf(stderr, "%d clients made in %.1f s\n", n, secondsSince(made0));
    neCloseDB();
    if (!makeOnly.empty()) {
        QFile::remove(QString::fromStdString(makeOnly));
        if (!QFile::copy(path, QString::fromStdString(makeOnly))) {
            std::fprintf(stderr, "cannot write %s\n", makeOnly.c_str());
            return 1;
        }
        std::printf("%s: the demo with the folder \"Many clients\" of %d clients\n", makeOnly.c_str(), n);
        return 0;
    }
    QTemporaryDir liteDir;
    sqlite3* lite = makeSqlite(liteDir.filePath("clients.sqlite"), n);

    // The program as a user has it: the main window on the database, the
    // folder shown.
    MainForm& m = mwMainForm();
    m.resize(1400, 900);
    m.show();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the database does not open\n");
        return 1;
    }
    QApplication::processEvents();
    frSetRoot(folder, 0, 0);
    QApplication::processEvents();
    Grid& grid = m.MainGrid;
    const int nameCol = columnOf(grid, f.name), numberCol = columnOf(grid, f.number);
    if (RootNow.id != folder || grid.Model().DataRows() != n || nameCol == 0 || numberCol == 0) {
        std::fprintf(stderr, "folder %d shown, %d rows, Name column %d, Client number column %d\n", RootNow.id,
                     grid.Model().DataRows(), nameCol, numberCol);
        return 1;
    }

    // The clicks, ascending; SQLite's ORDER BY of the same column.
    benchdb::Times byName, byNumber;
    double liteName = 1e300, liteNumber = 1e300;
    const auto click = [&](int col) {
        mwMainGridHeaderClick(m, col, 1);
        grid.viewport()->repaint();
    };
    for (int round = 0; round < rounds; ++round) {
        // The other column first, so that each timed click sorts anew.
        click(numberCol);
        benchdb::timeBest(byName, [&] { click(nameCol); });
        if (small && (!listedInOrder(grid, f.name, false) || grid.SortMarkKey() != std::to_string(f.name))) {
            std::fprintf(stderr, "the click on Name did not sort the list (mark \"%s\", panel %d, first rows %s, %s, %s)\n",
                         grid.SortMarkKey().c_str(), PleaseWaitActive ? 1 : 0, grid.Model().CellText(1, nameCol).c_str(),
                         grid.Model().CellText(2, nameCol).c_str(), grid.Model().CellText(3, nameCol).c_str());
            return 1;
        }
        click(nameCol);  // descending
        benchdb::timeBest(byNumber, [&] { click(numberCol); });
        if (small && (!listedInOrder(grid, f.number, true) || grid.SortMarkKey() != std::to_string(f.number))) {
            std::fprintf(stderr, "the click on Client number did not sort the list\n");
            return 1;
        }
        auto t0 = std::chrono::steady_clock::now();
        sqliteRows(lite, "SELECT id FROM clients ORDER BY name COLLATE NOCASE");
        liteName = std::min(liteName, secondsSince(t0));
        t0 = std::chrono::steady_clock::now();
        sqliteRows(lite, "SELECT id FROM clients ORDER BY number");
        liteNumber = std::min(liteNumber, secondsSince(t0));
    }

    // The query as the Reports menu runs it, to its painted result list;
    // SQLite's WHERE ... ORDER BY.
    double queried = 1e300, liteQuery = 1e300;
    int64_t liteHits = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        VarFrame vars;
        adRunQueryEx(query, RecordRec{}, vars, false);
        if (Grid* list = CurrentResultPane == 0 ? &m.ReportList : &m.MReportList) list->viewport()->repaint();
        queried = std::min(queried, secondsSince(t0));
        const auto t1 = std::chrono::steady_clock::now();
        liteHits = sqliteRows(lite, "SELECT id FROM clients WHERE country = 'Austria' ORDER BY name COLLATE NOCASE");
        liteQuery = std::min(liteQuery, secondsSince(t1));
    }
    Grid& results = CurrentResultPane == 0 ? m.ReportList : m.MReportList;
    if (results.Model().DataRows() != liteHits) {
        std::fprintf(stderr, "the query listed %d clients, SQLite %lld\n", results.Model().DataRows(),
                     static_cast<long long>(liteHits));
        return 1;
    }
    // A click on the Contact person heading of the result list.
    coReleaseJobMemory();
    const long long beforeResultSort = coResidentBytes();
    const int contactCol = columnOf(results, f.contact);
    if (contactCol == 0) {
        std::string keys;
        for (int col = 1; col <= results.Model().Cols(); ++col) keys += results.Model().Column(col).key + " ";
        std::fprintf(stderr, "the result list has no Contact person column (%d): %s\n", f.contact, keys.c_str());
        return 1;
    }
    double resultSort = 0;
    if (contactCol > 0) {
        const auto t0 = std::chrono::steady_clock::now();
        mwResultListHeaderClick(results, CurrentResultPane, contactCol, 1);
        results.viewport()->repaint();
        resultSort = secondsSince(t0);
        if (small && !listedInOrder(results, f.contact, false)) {
            std::fprintf(stderr, "the click on Contact person did not sort the results\n");
            return 1;
        }
    }
    const long long afterResultSort = coResidentBytes();
    sqlite3_close(lite);
    if (small) {
        std::printf("%d clients: the heading clicks sort the list by Name and by Client number; the query lists the "
                    "%lld clients of Austria%s\n",
                    n, static_cast<long long>(liteHits), contactCol > 0 ? " and a heading click sorts them" : "");
        return 0;
    }
    std::printf("%d clients, least of %d rounds, load %.1f          wall / thread processor time\n", n, rounds,
                loadAverage());
    std::printf("heading click, Name, sorted on screen:   %.3f s / %.3f s\n", byName.wall, byName.thread);
    std::printf("SQLite ORDER BY name:                    %.3f s\n", liteName);
    std::printf("ratio (goal: at most 1.5, under 2 s):    %.2f\n", byName.wall / liteName);
    std::printf("heading click, Client number:            %.3f s / %.3f s\n", byNumber.wall, byNumber.thread);
    std::printf("SQLite ORDER BY number:                  %.3f s\n", liteNumber);
    std::printf("ratio (goal: at most 1.5, under 2 s):    %.2f\n", byNumber.wall / liteNumber);
    std::printf("query Country = Austria by Name (%lld):  %.3f s\n", static_cast<long long>(liteHits), queried);
    std::printf("SQLite WHERE ... ORDER BY name:          %.3f s\n", liteQuery);
    std::printf("ratio (goal: at most 2):                 %.2f\n", queried / liteQuery);
    std::printf("results sorted by Contact person:        %.3f s\n", resultSort);
    std::printf("resident memory before %.0f MB, after %.0f MB (goal: at most 1.5 x before + 100 MB = %.0f MB)\n",
                megabytes(beforeResultSort), megabytes(afterResultSort), megabytes(beforeResultSort) * 1.5 + 100);
    return 0;
}

namespace {

int32_t addAustriaQuery(const Fields& f, int32_t folder) {
    constexpr int16_t kOpEqual = 3;
    constexpr char kModeLiteral = '1';
    int16_t at = Head.queryCount;
    neInitNewQuery(Head, at, FormsTable[1].id);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = "Clients in Austria";
    query.includeSubfolders = 0;
    ParSet(query.props, "folder", std::to_string(folder));
    ParSet(query.props, "sort", std::to_string(FormsTable[1].id) + ";" + std::to_string(f.name));
    // Its results listed with the columns of the clients' sheet.
    for (int32_t s = 0; s < TableSheetList.count; ++s) {
        const std::string& sheet = TableSheetList.texts[static_cast<size_t>(s)];
        if (ParGetNum(sheet, "ts_form_id") != FormsTable[1].id) continue;
        grCopySheet(query.props, sheet, true);
        break;
    }
    ++Head.queryCount;
    const int16_t set = frRuleSetIndex(query.ruleSetId);
    if (set < 0) return 0;
    RuleSet& rules = RuleSetList.items[static_cast<size_t>(set)];
    rules.rules.resize(static_cast<size_t>(std::max<int16_t>(rules.ruleCount, 1)));
    Rule rule;
    rule.op = kOpEqual;
    rule.leftId = f.country;
    rule.value = kModeLiteral + std::string("Austria");
    rules.rules.push_back(rule);
    rules.ruleCount = static_cast<int16_t>(rules.rules.size());
    neSaveHead(Head);
    return query.id;
}

}  // namespace
