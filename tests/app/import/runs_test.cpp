// The import and export runs of the window on the demo database: rows into
// new records (progress, Null, cut values, dates, subfolders, clearing) and
// records into new rows (record types, empty values, clearing, the script
// option, refused rows).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/dispatcher.h"
#include "actions/extdb.h"
#include "core/joboutcome.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "fake_services.h"
#include "import/formats.h"
#include "import/imform.h"
#include "import_fixture.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "core/progress.h"
#include "core/stoprun.h"
#include "views/cmdhooks.h"

namespace {

using kzmtest::ImportTest;

class ImportRunTest : public ImportTest {
protected:
    void TearDown() override {
        ImportRowsPerFolder = kMaxFolderRecords;
        ImportTest::TearDown();
    }
    // Prepares an import of table into folder with record type form; map
    // pairs (field position, element name).
    ImForm& importInto(const QString& db, const std::string& table, const std::string& form, int32_t folder,
                       const std::vector<std::pair<int, std::string>>& map, bool isImport = true) {
        ImForm& w = openWindow(isImport, db, table);
        chooseForm(w, form);
        for (const auto& [k, element] : map) w.Map[static_cast<size_t>(k)] = elementId(form, element);
        w.UpdateMapList();
        w.WhereButt.Tag = std::to_string(folder);
        w.NoMsgCheck.SetValue(1);
        return w;
    }
    static std::vector<std::string> manyRows(int n) {
        std::vector<std::string> out{"CREATE TABLE t (name TEXT, notes TEXT, land TEXT, mail TEXT)"};
        for (int i = 0; i < n; ++i)
            out.push_back("INSERT INTO t VALUES ('Row " + std::to_string(i) + "', " +
                          (i == 0 ? "'" + std::string(40000, 'x') + "'" : "'n" + std::to_string(i) + "'") +
                          ", 'L', " + (i % 2 == 0 ? std::string("NULL") : "'m" + std::to_string(i) + "'") + ")");
        return out;
    }
    int32_t countText(const kzmtest::FakeProgress& p, const std::string& text) {
        int32_t n = 0;
        for (const auto& c : p.calls()) n += c.text == text ? 1 : 0;
        return n;
    }
};

TEST_F(ImportRunTest, RowsBecomeRecordsOfTheMappedElements) {
    const QString db = makeDb("clients.db", manyRows(120));
    const int32_t clients = folderId("Clients");
    ASSERT_GT(clients, 0);
    const std::vector<int32_t> before = recordIds(clients);
    ImForm& w = importInto(db, "t", "Clients", clients, {{0, "Name"}, {1, "Notes"}, {3, "E-mail"}});
    EXPECT_NE(w.InfoLab.Caption().find("120"), std::string::npos);
    kzmtest::FakeProgress progress;
    w.ImEx();
    EXPECT_EQ(w.ImportedN, 120);
    // Progress shown at once at the start (then a few times a second),
    // and the panel closes.
    ASSERT_FALSE(progress.calls().empty());
    EXPECT_GE(countText(progress, txtGet(830, 0)), 1);
    EXPECT_EQ(progress.calls().front().text, txtGet(830, 0));
    EXPECT_EQ(progress.calls().front().percent, 0);
    EXPECT_TRUE(progress.calls().front().showNow);
    EXPECT_GE(progress.calls().back().percent, 100);
    const std::vector<int32_t> after = recordIds(clients);
    ASSERT_EQ(after.size(), before.size() + 120);
    const int32_t first = after[before.size()];
    const int32_t second = after[before.size() + 1];
    EXPECT_EQ(stored(first, elementId("Clients", "Name")), "Row 0");
    // 40,000 characters are cut to 32000.
    EXPECT_EQ(stored(first, elementId("Clients", "Notes")), std::string(32000, 'x'));
    // A Null column stores nothing; a value does.
    EXPECT_EQ(stored(first, elementId("Clients", "E-mail")), "");
    EXPECT_EQ(stored(second, elementId("Clients", "E-mail")), "m1");
    // The unmapped column leaves no trace.
    for (int32_t id : {first, second}) EXPECT_NE(stored(id, elementId("Clients", "Country")), "L");
    EXPECT_EQ(stored(after.back(), elementId("Clients", "Name")), "Row 119");
    // The run closes nothing: the window's cursor stays until it closes.
    EXPECT_TRUE(ExtDb.connected);
    // A second run counts on over one opening.
    w.ImEx();
    EXPECT_EQ(w.ImportedN, 240);
    // No error was reported.
    for (const auto& m : box().messages()) EXPECT_EQ(m.text.find(txtGet(351, 1)), std::string::npos) << m.text;
}

TEST_F(ImportRunTest, DateColumnsAreStoredAsDates) {
    const int32_t orders = formIndex("Orders");
    const int32_t deadline = elementId("Orders", "Deadline");
    for (ElementRec& el : FormsTable[static_cast<size_t>(orders)].elements)
        if (el.id == deadline) ParSet(el.props, "ttype", "3");
    const QString db = makeDb("dates.db", {"CREATE TABLE d (ord TEXT, due)", "INSERT INTO d VALUES ('A', 45356)",
                                           "INSERT INTO d VALUES ('B', '2024-11-30')"});
    const int32_t open = folderId("Open");
    const size_t had = recordIds(open).size();
    ImForm& w = importInto(db, "d", "Orders", open, {{0, "Order"}, {1, "Deadline"}});
    w.ImEx();
    const std::vector<int32_t> ids = recordIds(open);
    ASSERT_EQ(ids.size(), had + 2);
    EXPECT_EQ(stored(ids[had], deadline), "2024-03-05");
    EXPECT_EQ(stored(ids[had + 1], deadline), "2024-11-30");
}

TEST_F(ImportRunTest, FullFoldersSendTheRowsToSubfolders) {
    // The folder's own limit: every row goes to "t-1".
    const QString db = makeDb("five.db", manyRows(5));
    const int32_t clients = folderId("Clients");
    {
        FolderRec f;
        neLoadFolder(clients, f, false, true);
        ParSet(f.props, "max_rec_limit", "1");
        ParSet(f.props, "max_rec_limit_n", "4");
        neSaveFolder(clients, f, false);
    }
    ImForm& w = importInto(db, "t", "Clients", clients, {{0, "Name"}});
    w.ImEx();
    EXPECT_EQ(recordIds(clients).size(), 3u);
    const int32_t sub = folderId("t-1");
    ASSERT_GT(sub, 0);
    EXPECT_EQ(recordIds(sub).size(), 5u);
    FolderRec f;
    neLoadFolder(sub, f, false, true);
    EXPECT_EQ(f.parentId, clients);

    // The rows per folder, lowered: 2 into the target, then 2 and 1 into
    // the next subfolders.
    ImportRowsPerFolder = 2;
    const int32_t translators = folderId("Translators");
    ImForm& w2 = importInto(db, "t", "Translators", translators, {{0, "Name"}});
    w2.ImEx();
    EXPECT_EQ(recordIds(translators).size(), 3u + 2u);
    std::vector<size_t> counts;
    FolderRec t;
    neLoadFolder(translators, t, false, true);
    for (int32_t i = 0; i < t.subfolderCount; ++i) {
        FolderRec s;
        neLoadFolder(t.subfolderIds[static_cast<size_t>(i)], s, false, true);
        if (s.name.rfind("t-", 0) == 0) counts.push_back(static_cast<size_t>(s.recordCount));
    }
    EXPECT_EQ(counts, (std::vector<size_t>{2, 1}));
    EXPECT_EQ(w2.ImportedN, 5);
}

TEST_F(ImportRunTest, ClearingDeletesTheFolderRecordsFirst) {
    const QString db = makeDb("two.db", manyRows(2));
    const int32_t clients = folderId("Clients");
    const std::vector<int32_t> old = recordIds(clients);
    ASSERT_EQ(old.size(), 3u);
    ImForm& w = importInto(db, "t", "Clients", clients, {{0, "Name"}});
    w.ClearCheck.SetValue(1);
    w.ImEx();
    const std::vector<int32_t> now = recordIds(clients);
    ASSERT_EQ(now.size(), 2u);
    for (int32_t id : old) EXPECT_EQ(std::count(now.begin(), now.end(), id), 0);
    EXPECT_EQ(stored(now[0], elementId("Clients", "Name")), "Row 0");
}

// A row whose every mapped value is empty (Null, "" or blanks) makes no
// record; the end counts it. A row with one value is imported.
TEST_F(ImportRunTest, EmptyRowsAreSkippedAndCounted) {
    const QString db = makeDb("empty.db", {"CREATE TABLE t (name TEXT, notes TEXT, extra TEXT)",
                                           "INSERT INTO t VALUES ('Ann', 'a', 'x')",
                                           "INSERT INTO t VALUES (NULL, NULL, 'only an unmapped column')",
                                           "INSERT INTO t VALUES ('', '  ', NULL)",
                                           "INSERT INTO t VALUES (NULL, 'b', NULL)"});
    const int32_t clients = folderId("Clients");
    const size_t before = recordIds(clients).size();
    ImForm& w = importInto(db, "t", "Clients", clients, {{0, "Name"}, {1, "Notes"}});
    w.ImEx();
    EXPECT_EQ(w.RunRead, 4);
    EXPECT_EQ(w.RunRows, 2);
    EXPECT_EQ(w.RunSkipped, 2);
    EXPECT_EQ(recordIds(clients).size(), before + 2);
    const std::string told = jobOutcomeMessage(w.RunOutcome()).text;
    EXPECT_NE(told.find(glMsgArg(txtGet(8110, 2), 2)), std::string::npos) << told;
    EXPECT_NE(told.find(glMsgArg(txtGet(7630, 0), 2)), std::string::npos) << told;
}

TEST_F(ImportRunTest, AFolderThatIsGoneTakesNoRecords) {
    const QString db = makeDb("gone.db", manyRows(2));
    ImForm& w = importInto(db, "t", "Clients", 999999, {{0, "Name"}});
    w.ImEx();
    EXPECT_EQ(w.ImportedN, 0);
    // The run stopped, says so in one message and does not say it is done.
    ASSERT_FALSE(box().messages().empty());
    EXPECT_EQ(box().messages().back().text.rfind("The import stopped: the target folder 999999 cannot be opened.", 0),
              0u)
        << box().messages().back().text;
    EXPECT_EQ(box().messages().back().buttons, vbOKOnly + vbCritical);
}

class ExportRunTest : public ImportRunTest {
protected:
    // The Open orders folder with a client record filed there too.
    int32_t mixedFolder() {
        const int32_t open = folderId("Open");
        FolderRec f;
        neLoadFolder(open, f, false, true);
        const std::vector<int32_t> clients = recordIds(folderId("Clients"));
        // Between the two orders.
        f.recordIds.resize(static_cast<size_t>(f.recordCount) + 8);
        f.recordIds.insert(f.recordIds.begin() + 1, clients[0]);
        ++f.recordCount;
        neSaveFolder(open, f, false);
        return open;
    }
};

TEST_F(ExportRunTest, RecordsOfTheRecordTypeBecomeRows) {
    const int32_t open = mixedFolder();
    const QString db = makeDb("out.db", {"CREATE TABLE o (ord TEXT, pages TEXT, comm TEXT, extra TEXT DEFAULT 'd')"});
    ImForm& w = importInto(db, "o", "Orders", open, {{0, "Order"}, {1, "Pages"}, {2, "Comments"}}, false);
    w.ClearCheck.SetValue(1);  // on an empty table
    w.ImEx();
    EXPECT_EQ(w.ExportedN, 2);
    EXPECT_EQ(rows(db, "SELECT ord, pages, comm, extra FROM o ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"2026-041", "35", "Operating manual, chapters 1 to 4.", "d"},
                                                     {"2026-042", "12", "<null>", "d"}}));
    EXPECT_FALSE(ExtDb.connected);
    EXPECT_EQ(ExtDb.cursor, nullptr);

    // Clearing a full table before the next export.
    w.ImEx();
    EXPECT_EQ(rows(db, "SELECT count(*) FROM o"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_EQ(w.ExportedN, 4);
}

TEST_F(ExportRunTest, RefusedRowsAreReportedNotCounted) {
    const QString db = makeDb("uniq.db", {"CREATE TABLE o (ord TEXT UNIQUE)", "INSERT INTO o VALUES ('2026-041')"});
    ImForm& w = importInto(db, "o", "Orders", folderId("Open"), {{0, "Order"}}, false);
    box().expect("holds 1 row already", vbYes);
    w.ImEx();
    EXPECT_EQ(w.ExportedN, 1);
    EXPECT_EQ(rows(db, "SELECT ord FROM o ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"2026-041"}, {"2026-042"}}));
    ASSERT_EQ(box().messages().size(), 2u) << "one message tells the run and why the row was refused";
    EXPECT_NE(box().messages()[1].text.find("UNIQUE"), std::string::npos) << box().messages()[1].text;
}

// A second export into the same table without emptying it asks first: No
// writes nothing, Yes adds the records after the rows there; emptied first
// or into an empty table, nothing is asked.
TEST_F(ExportRunTest, AnExportOntoRowsAsksFirst) {
    const QString db = makeDb("twice.db", {"CREATE TABLE o (ord TEXT)"});
    ImForm& w = importInto(db, "o", "Orders", folderId("Open"), {{0, "Order"}}, false);
    w.ImEx();  // an empty table: not asked
    EXPECT_EQ(rows(db, "SELECT count(*) FROM o"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_TRUE(box().messages().empty());
    box().expect("The table \"o\" holds 2 rows already.", vbNo);
    w.ImEx();
    EXPECT_EQ(rows(db, "SELECT count(*) FROM o"), (std::vector<std::vector<std::string>>{{"2"}}));
    ASSERT_EQ(box().messages().size(), 1u) << "a refused export says nothing more";
    EXPECT_EQ(box().messages()[0].buttons, vbYesNo + vbQuestion + vbDefaultButton2);
    box().expect("holds 2 rows already", vbYes);
    w.ImEx();
    EXPECT_EQ(rows(db, "SELECT count(*) FROM o"), (std::vector<std::vector<std::string>>{{"4"}}));
    w.ClearCheck.SetValue(1);
    w.ImEx();
    EXPECT_EQ(rows(db, "SELECT count(*) FROM o"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_EQ(box().messages().size(), 2u);
}

// Every end an export can meet is told by one message whose first line says
// how it ended, with the icon to match; a stopped run never says it is done,
// counts no row it did not write, and names a full disk as such.
TEST_F(ExportRunTest, EachEndIsToldInOneMessage) {
    struct EndCase {
        const char* what;
        std::vector<std::string> table;  // the outside table o (and what it needs)
        bool cancel;                     // Cancel pressed after the first row
        bool fullDisk;                   // the file may not grow
        JobEnd end;
        int32_t rows;                    // rows the table holds of the run
        std::vector<std::string> words;  // each in the message
        int icon;
    };
    const EndCase cases[] = {
        {"done", {"CREATE TABLE o (ord TEXT)"}, false, false, JobEnd::Done, 2,
         {"The export is done.", "Rows exported: 2."}, vbInformation},
        {"cancel", {"CREATE TABLE o (ord TEXT)"}, true, false, JobEnd::Cancelled, 0,
         {"The export was cancelled.", "Nothing was written to ", "Rows exported: 0."}, vbInformation},
        // Every row makes the file grow by a page the disk has no room for.
        {"full disk",
         {"CREATE TABLE o (ord TEXT)", "CREATE TABLE pad (b BLOB)",
          "CREATE TRIGGER grow AFTER INSERT ON o BEGIN INSERT INTO pad VALUES (zeroblob(200000)); END"},
         false, true, JobEnd::DiskFull, 0,
         {"The export stopped because the disk holding ", "is full", "Nothing was written to ", "Rows exported: 0."},
         vbCritical},
        {"refused row", {"CREATE TABLE o (ord TEXT CHECK (ord <> '2026-042'))"}, false, false, JobEnd::Done, 1,
         {"The export is done.", "Rows exported: 1.", "Rows the table refused: 1.", "Why: ", "CHECK"},
         vbExclamation},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString db = makeDb(QString::fromLatin1(c.what).replace(' ', '_') + ".db", c.table);
        ImForm& w = importInto(db, "o", "Orders", folderId("Open"), {{0, "Order"}}, false);
        w.NoMsgCheck.SetValue(0);
        if (c.fullDisk) {
            ExtDbError e;
            ASSERT_TRUE(ieExtExec(w.Connection(), "PRAGMA max_page_count = 8", e)) << e.description;
        }
        struct CancelAt final : ProgressService {
            ImForm& form;
            bool armed;
            ProgressService* previous = progressService();
            int calls = 0;
            CancelAt(ImForm& f, bool a) : form(f), armed(a) { setProgressService(this); }
            ~CancelAt() override { setProgressService(previous); }
            // The run's own turns only: not the long-work runner's opening
            // of the panel nor its "..." pumps between them.
            void progressWithoutPercent(double, const std::string&, bool) override {}
            void progress(double percent, const std::string& text, bool) override {
                if (armed && percent < 100 && text != "..." && ++calls == 3) mwAskStop();
            }
        } cancel(w, c.cancel);
        const int32_t pace = RunPaceMs;
        RunPaceMs = 0;
        const size_t before = box().messages().size();
        box().expect(c.words.front(), vbOK);
        w.ImEx();
        RunPaceMs = pace;
        EXPECT_EQ(w.RunOutcome().end, c.end);
        EXPECT_EQ(w.RunRows, c.rows);
        EXPECT_EQ(rows(db, "SELECT count(*) FROM o"),
                  (std::vector<std::vector<std::string>>{{std::to_string(c.rows)}}));
        ASSERT_EQ(box().messages().size(), before + 1) << "one message, no second box for the error";
        const kzmtest::RecordedMessage& m = box().messages().back();
        for (const std::string& word : c.words) EXPECT_NE(m.text.find(word), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("done") != std::string::npos, c.end == JobEnd::Done) << m.text;
        EXPECT_EQ(m.buttons, vbOKOnly + c.icon) << m.text;
    }
}

// The rows go in one transaction with the emptying of the table: an error
// that ends the transaction part-way (as a full disk does; here a trigger
// rolls it back at the second order) leaves the table as it was, old rows
// included, and the run counts no row as exported.
TEST_F(ExportRunTest, ARunWhoseTransactionEndsKeepsTheTableAndCountsNothing) {
    const QString db = makeDb("rollback.db", {"CREATE TABLE o (ord TEXT)", "INSERT INTO o VALUES ('old')",
                                              "CREATE TRIGGER stop AFTER INSERT ON o WHEN NEW.ord = '2026-042' "
                                              "BEGIN SELECT RAISE(ROLLBACK, 'no room'); END"});
    ImForm& w = importInto(db, "o", "Orders", folderId("Open"), {{0, "Order"}}, false);
    w.ClearCheck.SetValue(1);
    w.ImEx();
    EXPECT_EQ(w.ExportedN, 0);
    EXPECT_EQ(w.RunRows, 0);
    EXPECT_EQ(rows(db, "SELECT ord FROM o"), (std::vector<std::vector<std::string>>{{"old"}}));
    bool reported = false;
    for (const auto& m : box().messages()) reported |= m.text.find("no room") != std::string::npos;
    EXPECT_TRUE(reported) << "the error that ended the run is shown";
    EXPECT_FALSE(ExtDb.connected);

    // Without the trigger the same run replaces the old row.
    ASSERT_TRUE(rows(db, "DROP TRIGGER stop").empty());
    w.ImEx();
    EXPECT_EQ(w.RunRows, 2);
    EXPECT_EQ(rows(db, "SELECT ord FROM o ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"2026-041"}, {"2026-042"}}));
}

// Cancel while the rows are written: the run stops at the next turn of its
// pace, takes its rows back (the table keeps what it held, the emptying
// included), counts none, and says so even with the end's message turned off.
// The outside database's file is byte for byte as it was, with no journal
// left beside it.
TEST_F(ExportRunTest, CancelTakesTheRunsRowsBack) {
    const QString db = makeDb("cancel.db", {"CREATE TABLE o (ord TEXT)", "INSERT INTO o VALUES ('old')"});
    ImForm& w = importInto(db, "o", "Orders", folderId("Open"), {{0, "Order"}}, false);
    w.ClearCheck.SetValue(1);
    const auto fileBytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes(db);
    const QStringList besideBefore = QDir(QFileInfo(db).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    // Cancel pressed at the third turn (after the first row): a turn every row.
    struct CancelAt final : ProgressService {
        ImForm& form;
        ProgressService* previous = progressService();
        int calls = 0;
        explicit CancelAt(ImForm& f) : form(f) { setProgressService(this); }
        ~CancelAt() override { setProgressService(previous); }
        // The run's own turns only: not the long-work runner's opening of
        // the panel nor its "..." pumps between them.
        void progressWithoutPercent(double, const std::string&, bool) override {}
        void progress(double percent, const std::string& text, bool) override {
            if (percent < 100 && text != "..." && ++calls == 3) mwAskStop();
        }
    } cancel(w);
    const int32_t pace = RunPaceMs;
    RunPaceMs = 0;
    JobOutcome cancelled;
    cancelled.end = JobEnd::Cancelled;
    cancelled.name = jobName(JobName::Export);
    box().expect(jobOutcomeMessage(cancelled).text, vbOK);
    w.ImEx();
    RunPaceMs = pace;
    EXPECT_TRUE(w.RunCancelled);
    EXPECT_EQ(w.RunRows, 0);
    EXPECT_EQ(w.ExportedN, 0);
    EXPECT_FALSE(ExtDb.connected);
    EXPECT_EQ(fileBytes(db), before) << "the cancelled export changed the file";
    EXPECT_EQ(QDir(QFileInfo(db).absolutePath()).entryList(QDir::Files | QDir::Hidden), besideBefore);
    EXPECT_EQ(rows(db, "SELECT ord FROM o"), (std::vector<std::vector<std::string>>{{"old"}}));
}

// The window starts on the database of its mode's last use: an export does
// not start on the file an import read.
TEST_F(ExportRunTest, EachModeStartsOnItsOwnDatabase) {
    const QString source = makeDb("source.db", {"CREATE TABLE t (name TEXT)"});
    const QString target = makeDb("target.db", {"CREATE TABLE o (ord TEXT)"});
    openWindow(true, source, "t");
    EXPECT_EQ(ieImportForm().DBText.Tag, source.toStdString());
    commandHooks().externalInit(false, "", 0);
    EXPECT_EQ(ieImportForm().DBText.Tag, "");
    openWindow(false, target, "o");
    commandHooks().externalInit(true, "", 0);
    EXPECT_EQ(ieImportForm().DBText.Tag, source.toStdString());
    commandHooks().externalInit(false, "", 0);
    EXPECT_EQ(ieImportForm().DBText.Tag, target.toStdString());
}

TEST_F(ExportRunTest, ScriptOptionExportsNothing) {
    const QString db = makeDb("script.db", {"CREATE TABLE o (ord TEXT)"});
    ImForm& w = importInto(db, "o", "Orders", folderId("Open"), {{0, "Order"}}, false);
    // The action line runs once, with the table's cursor open.
    static int calls = 0;
    static bool sawCursor = false;
    calls = 0;
    // The row action of the catalog stands in for a user's line.
    const ActionHandler* real = bbActionHandler("export_op");
    ASSERT_NE(real, nullptr);
    const ActionHandler kept = *real;
    bbRegisterAction("export_op", [](ActionCall&) {
        ++calls;
        sawCursor = ExtDb.connected && ExtDb.cursor != nullptr;
    });
    w.ScriptCheck.SetValue(1);
    w.ScriptButt.Tag = bbBuildActionLine("export_op", {"fst", "", "", ""});
    w.ImEx();
    bbRegisterAction("export_op", kept);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sawCursor);
    EXPECT_EQ(w.ExportedN, 0);
    EXPECT_TRUE(rows(db, "SELECT * FROM o").empty());
    EXPECT_FALSE(ExtDb.connected);
    EXPECT_EQ(ExtDb.cursor, nullptr);
}

}  // namespace

namespace {

// A format row with a connect string opens the file through the ODBC
// driver it names; a script reaches the same driver by its connect string.
TEST_F(ImportRunTest, OdbcFormatRowImportsThroughTheDriver) {
    if (!QSqlDatabase::isDriverAvailable("QODBC")) GTEST_SKIP() << "no ODBC driver for Qt";
    const QString db = makeDb("odbc.s3db", manyRows(3));
    const std::vector<ExtDbFormat> saved = ExtDbFormatTable;
    ExtDbFormatTable.push_back({"SQLite through ODBC", "DRIVER=SQLite3", "*.s3db"});
    const int32_t clients = folderId("Clients");
    ImForm& w = importInto(db, "t", "Clients", clients, {{0, "Name"}});
    EXPECT_TRUE(w.ImExButt.isEnabled()) << w.ErrLab.Caption();
    w.ImEx();
    EXPECT_EQ(w.ImportedN, 3);
    EXPECT_EQ(stored(recordIds(clients).back(), elementId("Clients", "Name")), "Row 2");
    w.CloseExtDB();
    // A path in the row's connect string is refused like a script's.
    ExtDbFormatTable.back().connectString = "DRIVER=/tmp/evil.so";
    ImForm& bad = openWindow(true, db, "t");
    EXPECT_FALSE(bad.ImExButt.isEnabled());
    ExtDbFormatTable = saved;

    EXPECT_TRUE(ieExtConnect("DRIVER=SQLite3;Database=" + db.toStdString(), "t"));
    EXPECT_TRUE(ExtDb.connected);
    ieExtClose();
}

}  // namespace
