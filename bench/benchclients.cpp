// The generated clients of the benchmarks of the user's wait (see
// benchclients.h).
#include "benchclients.h"

#include <sqlite3.h>

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/partext.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/defaults.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "views/rootopen.h"

namespace benchclients {

namespace {

// The sub-kind ("ttype") of a text field holding a number.
constexpr int16_t kNumberText = 5;
constexpr const char* kCountries[] = {"Germany", "France",  "Spain",  "Italy",   "United Kingdom",
                                      "Austria", "Belgium", "Sweden", "Norway",  "Poland",
                                      "Denmark", "Finland", "Greece", "Ireland", "Portugal"};
// Clients take their countries in turn, so Austria (index 5) falls to clients 5, 20, 35 and so on,
// one in fifteen. Adding or moving an entry changes what the Austria query finds.
constexpr int kCountryCount = sizeof(kCountries) / sizeof(kCountries[0]);
// Both name lists must keep 16 entries, as clientAt picks from them with four bits of the hash.
constexpr const char* kFirst[] = {"Anna", "Ben", "Clara", "David", "Eva", "Felix", "Greta", "Hugo", "Ida", "Jonas",
                                  "Karla", "Leon", "Mia", "Noah", "Olga", "Paul"};
constexpr const char* kLast[] = {"Adler", "Berger", "Conrad", "Dorn", "Engel", "Fuchs", "Graf", "Hahn",
                                 "Jung", "Kraus", "Lang", "Maier", "Neumann", "Otto", "Peters", "Roth"};

// A client's values, the same for the store and for SQLite.
struct Client {
    std::string name, contact, mail, country, number, notes;
};

// Scatters the bits of x without losing any: the shifts with xor and the odd factors can all be
// undone, so different inputs give different results. Overflow wraps, as unsigned arithmetic does.
// Zero maps to zero, which is why clientAt adds 1 to the index.
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Depends on nothing but i, so the store and the SQLite table get identical clients, run after
// run. Separate groups of four hash bits choose the names, which keeps the contact independent of
// the client's own name.
Client clientAt(int32_t i) {
    const uint32_t h = mix(static_cast<uint32_t>(i) + 1);
    Client c;
    c.name = std::string(kLast[h % 16]) + " " + kLast[(h >> 4) % 16] + " " + std::to_string(mix(h) % 1000000) + " Ltd";
    c.contact = std::string(kFirst[(h >> 8) % 16]) + " " + kLast[(h >> 12) % 16];
    c.mail = "client" + std::to_string(i) + "@example.com";
    c.country = kCountries[static_cast<size_t>(i) % kCountryCount];
    c.number = std::to_string(mix(h ^ 0x9e3779b9U) % 10000000);
    c.notes.reserve(200);
    // The rare word comes first, so cutting the notes to 200 bytes below takes filler away from
    // the end. Filler is repeated until the length is reached, giving notes of equal size.
    if (i % kRareEvery == kRareAt) c.notes = std::string("A ") + kRareWord + " tank in the lobby. ";
    while (c.notes.size() < 200) c.notes += "Note " + std::to_string(h % 97) + " on the client's orders and terms. ";
    c.notes.resize(200);
    return c;
}

}  // namespace

// Adds the number field to the form and to its table sheets, then saves the forms. It appends
// without looking for an existing field, so it belongs to a fresh database; one already made is
// read with madeFields.
Fields clientFields() {
    Fields f = madeFields();
    FormRec& form = FormsTable[1];
    // The new element goes at the old count. It is initialised before the count is raised, and the
    // reference to it is taken only afterwards, when its slot exists.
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
        // Sheet columns count from 0, so the old count is the new column's index: a sheet of 6
        // columns gets ts_col_id6 and then a ts_col_n of 7.
        const int32_t n = ParGetNum(sheet, "ts_col_n");
        ParSet(sheet, "ts_col_id" + std::to_string(n), std::to_string(el.id));
        ParSet(sheet, "ts_col_n", std::to_string(n + 1));
    }
    neSaveForms();
    f.number = el.id;
    return f;
}

// Looks the fields up by their names in form 1, so those names must match the database; "Client
// number" is the one clientFields adds.
Fields madeFields() {
    Fields f;
    f.name = suFieldIdByName(1, "Name");
    f.contact = suFieldIdByName(1, "Contact person");
    f.mail = suFieldIdByName(1, "E-mail");
    f.country = suFieldIdByName(1, "Country");
    f.notes = suFieldIdByName(1, "Notes");
    f.number = suFieldIdByName(1, "Client number");
    return f;
}

// Finds the clients' folder again in a database made earlier: addAustriaQuery noted its id in the
// query's properties. Gives 0 when there is no query of that name.
int32_t madeFolder() {
    for (int16_t q = 0; q < Head.queryCount && static_cast<size_t>(q) < Head.queries.size(); ++q)
        if (Head.queries[static_cast<size_t>(q)].name == kQueryName)
            return ParGetNum(Head.queries[static_cast<size_t>(q)].props, "folder");
    return 0;
}

// Writes n clients into a new folder and returns the folder's id, which addAustriaQuery and
// showClients need. The fields in f must already exist, the number field included.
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
        // Each record is written first, then listed in the folder, and only then reported as done
        // to the bulk write.
        BulkWrite::writeRecord(r);
        bulk.addToFolder(folder, r.id, form);
        bulk.recordWritten();
    }
    return folder;
}

// Adds a query for the clients of one country, limited to the given folder, and returns its id.
// When its rule set is not found it returns 0 before the head is saved.
int32_t addAustriaQuery(const Fields& f, int32_t folder) {
    constexpr int16_t kOpEqual = 3;
    constexpr char kModeLiteral = '1';
    int16_t at = Head.queryCount;
    neInitNewQuery(Head, at, FormsTable[1].id);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = kQueryName;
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
    // Slot 0 is kept in front of the rules and counts in ruleCount. An empty set is resized to 1,
    // the new rule lands at index 1, and the count becomes 2.
    rules.rules.resize(static_cast<size_t>(std::max<int16_t>(rules.ruleCount, 1)));
    Rule rule;
    rule.op = kOpEqual;
    rule.leftId = f.country;
    // Gives "1Austria": the mode character stands directly before the text to compare.
    rule.value = kModeLiteral + std::string("Austria");
    rules.rules.push_back(rule);
    rules.ruleCount = static_cast<int16_t>(rules.rules.size());
    neSaveHead(Head);
    return query.id;
}

// Fills a table with the same clients, with ids from 1 to n. The caller owns the connection and
// has to close it.
sqlite3* makeSqlite(const QString& path, int32_t n) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE clients(id INTEGER PRIMARY KEY, name TEXT, contact TEXT, mail TEXT, country TEXT, "
                 "number REAL, notes TEXT)",
                 nullptr, nullptr, nullptr);
    // One transaction around the inserts; otherwise SQLite would commit, and write to disk, once
    // per row.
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
        // Stored as a number, so that SQLite sorts by value and not by digits.
        sqlite3_bind_double(ins, 6, std::atof(c.number.c_str()));
        sqlite3_bind_text(ins, 7, c.notes.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        // A stepped statement must be reset before it takes new values and runs again.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// Steps through the whole result and counts it, so the time includes fetching the rows. A text,
// when given, is bound to the first placeholder; the caller passes null for a query without one.
int64_t sqliteRows(sqlite3* db, const char* sql, const char* text) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (text != nullptr) sqlite3_bind_text(st, 1, text, -1, SQLITE_TRANSIENT);
    int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        (void)sqlite3_column_int(st, 0);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// Sheet columns carry their field's id as a decimal key. The last column is Cols() itself, hence
// the <=. 0 means not shown, which showClients treats as a failure.
int columnOf(const Grid& grid, int32_t fieldId) {
    const GridStore& m = grid.Model();
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (m.Column(col).key == std::to_string(fieldId)) return col;
    return 0;
}

// Checks the stored values of the listed records, not the cells' text, for ascending order; equal
// neighbours pass. The kind matters: 9 before 10 is in order as numbers but not as text. An empty
// list gives false, so a grid that shows nothing cannot pass as sorted.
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

// The first number in the file is the average over one minute. Where the file cannot be read the
// result is 0.
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The steady clock does not jump when the system time is set.
double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The first --n= wins. Values below 10 become 10, and so does text without a number, which atoi
// reads as 0.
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

int keepMadeDatabase(const QString& path, const std::string& makeOnly, int32_t n) {
    // QFile::copy does not overwrite, so an older file has to go first.
    QFile::remove(QString::fromStdString(makeOnly));
    if (!QFile::copy(path, QString::fromStdString(makeOnly))) {
        std::fprintf(stderr, "cannot write %s\n", makeOnly.c_str());
        return 1;
    }
    std::printf("%s: the demo with the folder \"Many clients\" of %d clients\n", makeOnly.c_str(), n);
    return 0;
}

// Opens the database in the main window, shows the folder, and reports the two columns the
// benchmarks sort by. The window is shown before the database is opened, so the work includes a
// visible grid.
bool showClients(const QString& path, int32_t folder, const Fields& f, int32_t n, int& nameCol, int& numberCol) {
    MainForm& m = mwMainForm();
    m.resize(1400, 900);
    m.show();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the database does not open\n");
        return false;
    }
    // Lets the events of the opening run before the root changes, so that they do not mix with
    // those of the folder.
    QApplication::processEvents();
    frSetRoot(folder, 0, 0);
    QApplication::processEvents();
    const Grid& grid = m.MainGrid;
    nameCol = columnOf(grid, f.name);
    numberCol = columnOf(grid, f.number);
    // A wrong folder, a short list or a missing column would make the timings meaningless, so it
    // stops here and says what was found.
    if (RootNow.id != folder || grid.Model().DataRows() != n || nameCol == 0 || numberCol == 0) {
        std::fprintf(stderr, "folder %d shown, %d rows, Name column %d, Client number column %d\n", RootNow.id,
                     grid.Model().DataRows(), nameCol, numberCol);
        return false;
    }
    return true;
}

}  // namespace benchclients
