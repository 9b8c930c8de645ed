// The outside-database actions on SQLite files in a temporary folder:
// connecting and choosing a table, SQL text and its separators, the cursor's
// moves, reads and writes with their pending row, the errors and their log
// lines, and the "for_sql" source.
//
// Most tests use one file with two tables:
//   customers (id integer primary key, name text, note text):
//       (1, Ann, Null), (2, Bob, "b")
//   ORDERS_2010 (id integer primary key, item text): (1, pen)
// and an audit table that triggers fill on every insert and update of
// customers, so a test sees how often a row was written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "actions/cursoractions.h"
#include "actions/extdb.h"
#include "actions/scriptrun.h"
#include "actions_fixture.h"
#include "core/codec.h"
#include "core/textable.h"
#include "persist/textstore.h"

namespace kzmtest {
namespace {

const char* const kCustomers[] = {
    "create table customers (id integer primary key, name text, note text)",
    "create table ORDERS_2010 (id integer primary key, item text)",
    "create table audit (what text, id integer)",
    "create trigger ins after insert on customers begin insert into audit values ('ins', new.id); end",
    "create trigger upd after update on customers begin insert into audit values ('upd', new.id); end",
    "insert into customers values (1, 'Ann', null), (2, 'Bob', 'b')",
    "insert into ORDERS_2010 values (1, 'pen')",
    "delete from audit",
};

class ExtDbTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) GTEST_SKIP() << "no Qt SQLite driver";
        bbInstallCursorActions();
        ActionCatalog = {testAction("export_start", 0, 2), testAction("export_sql", 0, 3),
                         testAction("export_end"), testAction("export_op", 0, 4)};
    }
    void TearDown() override {
        ieExtClose();
        scriptHooksReset();
        ActionsTest::TearDown();
    }

    // A new SQLite file made by statements; its path.
    std::string makeDb(const std::string& name, const std::vector<const char*>& statements) {
        const QString path = dir.filePath(QString::fromStdString(name));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("extdb_maker"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const char* s : statements) EXPECT_TRUE(q.exec(QString::fromUtf8(s))) << s << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("extdb_maker"));
        return path.toStdString();
    }
    std::string customersDb() {
        const QString path = dir.filePath(QStringLiteral("shop.db"));
        if (QFile::exists(path)) return path.toStdString();
        return makeDb("shop.db", std::vector<const char*>(std::begin(kCustomers), std::end(kCustomers)));
    }

    // The rows of sql on the file, read through a connection of the test:
    // values joined by "," (Null as "~"), rows by "|".
    std::string read(const std::string& path, const char* sql) {
        std::string out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("extdb_reader"));
            db.setDatabaseName(QString::fromStdString(path));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
            while (q.next()) {
                if (!out.empty()) out += "|";
                for (int i = 0; i < q.record().count(); ++i) {
                    if (i > 0) out += ",";
                    out += q.value(i).isNull() ? std::string("~") : q.value(i).toString().toStdString();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("extdb_reader"));
        return out;
    }

    std::string run(const std::string& key, const std::string& p0 = {}, const std::string& p1 = {},
                    const std::string& p2 = {}, const std::string& p3 = {}) {
        ActionParams p{p0, p1, p2, p3};
        RecordRec record;
        record.id = -1;
        VarFrame vars;
        return bbExecAction(key, p, record, nullptr, vars, 0, 0);
    }
    std::string op(const std::string& code, const std::string& p1 = {}, const std::string& p3 = {}) {
        return run("export_op", code, p1, "", p3);
    }
    // The error lines logged since the last call, without the "Script error
    // on line n: " prefix and the "Action: ..." line.
    std::vector<std::string> takeErrors() {
        std::vector<std::string> out;
        const auto& lines = log.lines();
        for (; seen < lines.size(); ++seen) {
            // "Script error on line n: " + text + CR LF + "Action: " + ...
            const std::string& whole = lines[seen].text;
            const std::string line = whole.substr(0, whole.find("\r\nAction: "));
            if (lines[seen].category != "error") continue;
            const size_t colon = line.find(": ");
            out.push_back(line.rfind("Script error on line ", 0) == 0 ? line.substr(colon + 2) : line);
        }
        return out;
    }
    size_t seen = 0;  // log lines takeErrors has looked at

    QTemporaryDir dir;
};

// ---- connecting ----------------------------------------------------------------

TEST_F(ExtDbTest, FragmentChoosesTheTableByLowerCasedSubstring) {
    const std::string path = customersDb();
    struct Case {
        const char* name;
        std::string fragment;
        std::string table;
        bool message;  // text 3600/0 naming the fragment
    };
    const Case cases[] = {
        {"no fragment: the first table", "", "customers", false},
        {"Orders finds ORDERS_2010", "Orders", "ORDERS_2010", false},
        {"trimmed first", "  ORDERS_2 ", "ORDERS_2010", false},
        {"inner part", "tome", "customers", false},
        {"no match: message, first table", "invoices", "customers", true},
    };
    for (const Case& c : cases) {
        FakeMessageBox box;
        if (c.message) box.expect("No table name contains \"invoices\"", vbOK);
        EXPECT_EQ(run("export_start", path, c.fragment), "1") << c.name;
        EXPECT_EQ(ExtDb.scriptTable, c.table) << c.name;
        EXPECT_TRUE(ExtDb.connected) << c.name;
        box.verifyAllConsumed();
        EXPECT_TRUE(takeErrors().empty()) << c.name;
    }
    EXPECT_EQ(run("export_end"), "0");
}

TEST_F(ExtDbTest, ConnectFailuresLogAndLeaveNothingOpen) {
    const std::string emptyTable = makeDb("empty.db", {"create table t (a text)"});
    const QString book = dir.filePath(QStringLiteral("Book.XLS"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    for (const QString& f : {book, text}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no database, it only has to be long enough to hold a header of a hundred bytes......");
    }
    struct Case {
        const char* name;
        std::string target;
        std::string error;  // start of the logged line
    };
    const Case cases[] = {
        {"workbook, upper-case XLS", book.toStdString(), "Connect to External db Error 2 Workbooks"},
        {"a file that is no database", text.toStdString(), "Connect to External db Error "},
        {"a table without rows", emptyTable, "Connect to External db Error 1 No current row."},
        {"no file, a connect string", "DSN=nowhere;UID=u;PWD=secret", "Connect to External db Error "},
        // A connect string may not have the driver manager load a library
        // by its path, nor read or write a DSN file.
        {"a driver library by path", "Driver=/tmp/evil.so;Database=x", "Connect to External db Error 9 "},
        {"a driver path in braces", "DSN=a; DRIVER = {..\\lib\\x.so}", "Connect to External db Error 9 "},
        {"a DSN file", "FILEDSN=/tmp/x.dsn", "Connect to External db Error 9 "},
        {"a DSN file written", "DSN=a;SAVEFILE=/tmp/y.dsn", "Connect to External db Error 9 "},
    };
    const QStringList before = QSqlDatabase::connectionNames();
    for (const Case& c : cases) {
        EXPECT_EQ(run("export_start", c.target, ""), "") << c.name;
        EXPECT_FALSE(ExtDb.connected) << c.name;
        const std::vector<std::string> errors = takeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.name << ": " << errors[0];
        EXPECT_EQ(errors[0].find("secret"), std::string::npos) << c.name;
        EXPECT_EQ(QSqlDatabase::connectionNames(), before) << c.name;
        // The cursor keys act as unconnected.
        EXPECT_EQ(op("get", "0"), "") << c.name;
        EXPECT_EQ(takeErrors(), std::vector<std::string>{txtGet(3600, 2)}) << c.name;
    }
}

// A file whose name holds letters the code page lacks ("Ł", "ź" in code
// page 1252) opens by its name as a file, and through a format's ODBC
// connect string, which is the system's text: the name is never the
// database's bytes.
TEST_F(ExtDbTest, AFileNamedWithLettersTheCodePageLacksOpens) {
    const std::string file = makeDb("\xC5\x81\xC3\xB3""d\xC5\xBA-biuro.db", {"create table klienci (a text)", "insert into klienci values ('x')"});
    ASSERT_FALSE(codecUnfit(QString::fromStdString(file)).isEmpty()) << "the test runs in a code-page database";
    const std::string stored = nePathToStored(QString::fromStdString(file));
    struct Case {
        const char* what;
        std::string connect;
    };
    std::vector<Case> cases = {{"a file", ""}};
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) cases.push_back({"an ODBC connect string", "DRIVER=SQLite3"});
    for (const Case& c : cases) {
        const QString name = ieExtNewConnectionName();
        QStringList tables;
        ExtDbError error;
        EXPECT_TRUE(ieExtOpenFile(name, stored, c.connect, tables, error)) << c.what << ": " << error.description;
        EXPECT_TRUE(tables.contains(QStringLiteral("klienci"))) << c.what << ": " << tables.join(',').toStdString();
        ieExtCloseConnection(name);
    }
    // A script's connect string naming it, in a database of Unicode text
    // (whose scripts hold any letters).
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        codecSetUnicode(true);
        run("export_start", "DRIVER=SQLite3;Database=" + file, "");
        codecSetUnicode(false);
        EXPECT_TRUE(ExtDb.connected) << "a script's connect string";
        EXPECT_EQ(takeErrors(), std::vector<std::string>{});
        ieExtClose();
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 1) << "no other file was made: " << left.join(',').toStdString();
}

TEST_F(ExtDbTest, DatabaseWithoutTablesTakesStatementsButNoCursorKeys) {
    const std::string path = makeDb("bare.db", {"create table gone (a)", "drop table gone"});
    FakeMessageBox box;
    box.expect("holds no tables", vbOK);
    EXPECT_EQ(run("export_start", path, "x"), "1");
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find(path), std::string::npos);
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    EXPECT_EQ(ExtDb.cursor, nullptr);
    for (const char* code : {"fst", "nxt", "add", "set", "get"}) {
        EXPECT_EQ(op(code, "0", "v"), "") << code;
        EXPECT_EQ(takeErrors(), std::vector<std::string>{txtGet(3600, 2)}) << code;
    }
    // Statements still run on the database.
    EXPECT_EQ(run("export_sql", "create table made (a text)"), "");
    EXPECT_EQ(run("export_sql", "insert into made values ('x')"), "");
    EXPECT_EQ(run("export_sql", "select a from made"), "a\r\nx");
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_EQ(read(path, "select a from made"), "x");
}

TEST_F(ExtDbTest, WithoutConnectionEachKeySaysSo) {
    EXPECT_EQ(run("export_end"), "0");  // nothing to close: no log line
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_EQ(run("export_sql", "select 1"), "");
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Cannot execute SQL query: no connection to external db."});
    EXPECT_EQ(op("fst"), "");
    EXPECT_EQ(takeErrors(), std::vector<std::string>{txtGet(3600, 2)});
    EXPECT_EQ(txtGet(3600, 2), "No outside database is connected.");
}

// ---- SQL -----------------------------------------------------------------------------

TEST_F(ExtDbTest, SqlTextSeparatorsNullsAndErrors) {
    const std::string path = makeDb("t.db", {"create table t (id integer, name text, age real)",
                                              "insert into t values (1, 'Ann', null), (2, null, 7.5)"});
    ASSERT_EQ(run("export_start", path, ""), "1");
    struct Case {
        const char* name;
        std::string sql, rowSep, fieldSep;
        std::string result;
        std::string error;  // start of the one error line, "" none
    };
    const Case cases[] = {
        {"defaults: CR LF and comma blank; Null adds nothing", "select * from t", "", "",
         "id, name, age\r\n1, Ann, \r\n2, , 7.5", ""},
        {"own separators", "SELECT id, name FROM t", "|", ";", "id;name|1;Ann|2;", ""},
        {"any letter case", "Select name From t where id = 1", "", "", "name\r\nAnn", ""},
        {"a leading blank runs it as a statement", " select * from t", "", "", "", "SQL Error 5: "},
        {"a query without rows", "select * from t where id > 5", "", "", "", "SQL Error 1: No current row."},
        {"unknown table", "select * from nowhere", "", "", "", "SQL Error "},
        {"bad statement", "update nowhere set a = 1", "", "", "", "SQL Error "},
        {"update", "update t set name = 'Bo' where id = 2", "", "", "", ""},
        {"delete", "delete from t where id = 1", "", "", "", ""},
        {"what is left", "select name from t", "", "", "name\r\nBo", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("export_sql", c.sql, c.rowSep, c.fieldSep), c.result) << c.name;
        const std::vector<std::string> errors = takeErrors();
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << (errors.empty() ? "" : errors[0]);
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.name << ": " << errors[0];
        }
    }
}

// ---- the cursor ---------------------------------------------------------------------

TEST_F(ExtDbTest, MovesAndReads) {
    ASSERT_EQ(run("export_start", customersDb(), "cust"), "1");
    struct Step {
        const char* code;
        std::string p1;
        std::string result;
        std::string error;  // the one error line, "" none
    };
    const std::string past = "Can not read cell 0 value from an external db";
    const Step steps[] = {
        {"get", "1", "Ann", ""},
        {"get", "2", "", ""},  // Null
        {"get", "0", "1", ""},
        {"nxt", "", "0", ""},
        {"get", "1", "Bob", ""},
        {"nxt", "", "0", ""},  // past the last row
        {"get", "0", "", past},
        {"nxt", "", "0", ""},  // stays past the last row, no error
        {"get", "0", "", past},
        {"fst", "", "0", ""},
        {"get", "1", "Ann", ""},
        {"get", "3", "", "Can not read cell 3 value from an external db"},
        {"lst", "", "0", ""},
        {"get", "2", "b", ""},
        {"mov", "-1", "0", ""},
        {"get", "1", "Ann", ""},
        {"mov", "1", "0", ""},
        {"get", "1", "Bob", ""},
        {"mov", "0", "0", ""},  // no move
        {"get", "1", "Bob", ""},
        {"mov", "-9", "0", ""},  // before the first row: reads fail quietly
        {"get", "1", "", ""},
        {"fst", "", "0", ""},
        {"mov", "5", "0", ""},
        {"get", "0", "", past},
        {"edt", "", "0", ""},
        {"upd", "", "0", ""},
        {"what", "", "0", ""},
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        EXPECT_EQ(op(s.code, s.p1), s.result) << "step " << n << " " << s.code << " " << s.p1;
        const std::vector<std::string> errors = takeErrors();
        if (s.error.empty())
            EXPECT_TRUE(errors.empty()) << "step " << n << ": " << (errors.empty() ? "" : errors[0]);
        else
            EXPECT_EQ(errors, std::vector<std::string>{s.error}) << "step " << n;
    }
}

TEST_F(ExtDbTest, TwoSetsThenNextWriteTheRowOnce) {
    const std::string path = customersDb();
    ASSERT_EQ(run("export_start", path, ""), "1");
    EXPECT_EQ(op("set", "1", "Anna"), "0");
    EXPECT_EQ(op("set", "2", "vip"), "0");
    EXPECT_EQ(ExtDb.pendingEdit, "in_edit");
    EXPECT_EQ(op("get", "1"), "Anna");  // the row being edited
    // "upd" and "edt" write nothing.
    EXPECT_EQ(op("upd"), "0");
    EXPECT_EQ(op("edt"), "0");
    EXPECT_EQ(read(path, "select count(*) from audit"), "0");
    EXPECT_EQ(read(path, "select name from customers where id = 1"), "Ann");
    EXPECT_EQ(op("nxt"), "0");
    EXPECT_EQ(ExtDb.pendingEdit, "");
    EXPECT_EQ(read(path, "select what, id from audit"), "upd,1");
    EXPECT_EQ(read(path, "select * from customers order by id"), "1,Anna,vip|2,Bob,b");
    EXPECT_EQ(op("get", "1"), "Bob");
    // The cursor shows the written row.
    EXPECT_EQ(op("fst"), "0");
    EXPECT_EQ(op("get", "2"), "vip");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ExtDbTest, AddSetSetEndAppendsOneRow) {
    const std::string path = customersDb();
    ASSERT_EQ(run("export_start", path, ""), "1");
    EXPECT_EQ(op("add"), "0");
    EXPECT_EQ(op("set", "0", "7"), "0");
    EXPECT_EQ(op("set", "1", "Cy"), "0");
    EXPECT_EQ(read(path, "select count(*) from customers"), "2");
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_EQ(read(path, "select what, id from audit"), "ins,7");
    EXPECT_EQ(read(path, "select * from customers where id = 7"), "7,Cy,~");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ExtDbTest, EveryWriteBeforeAMoveAndBeforeAdd) {
    const std::string path = customersDb();
    ASSERT_EQ(run("export_start", path, ""), "1");
    struct Step {
        const char* code;
        std::string p1, p3;
        std::string audit;  // the audit table after the step
    };
    const Step steps[] = {
        {"set", "1", "A1", ""},  {"fst", "", "", "upd,1"},           {"set", "1", "A2", "upd,1"},
        {"lst", "", "", "upd,1|upd,1"}, {"set", "1", "B1", "upd,1|upd,1"}, {"mov", "-1", "", "upd,1|upd,1|upd,2"},
        {"add", "", "", "upd,1|upd,1|upd,2"}, {"set", "0", "9", "upd,1|upd,1|upd,2"},
        {"add", "", "", "upd,1|upd,1|upd,2|ins,9"}, {"set", "0", "10", "upd,1|upd,1|upd,2|ins,9"},
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        EXPECT_EQ(op(s.code, s.p1, s.p3), "0") << "step " << n;
        EXPECT_EQ(read(path, "select what, id from audit order by rowid"), s.audit) << "step " << n;
    }
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_EQ(read(path, "select id, name from customers order by id"), "1,A2|2,B1|9,~|10,~");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ExtDbTest, NumbersToNumericColumnsTextToOthers) {
    const std::string path = makeDb("n.db", {"create table n (i integer, r real, t text, d date)",
                                              "insert into n values (0, 0, '', '')"});
    ASSERT_EQ(run("export_start", path, ""), "1");
    op("set", "0", "12.5");
    op("set", "1", "abc");
    op("set", "2", "007");
    op("set", "3", "2024-01-02");
    EXPECT_EQ(op("nxt"), "0");
    EXPECT_EQ(read(path, "select i, typeof(i), r, typeof(r), t, typeof(t), d from n"),
              "12,integer,0,real,007,text,2024-01-02");
    EXPECT_EQ(op("fst"), "0");
    EXPECT_EQ(op("get", "1"), "0");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ExtDbTest, TableWithoutKeyChangesOnlyTheRowOfTheCursor) {
    const std::string path = makeDb("k.db", {"create table k (a text, b text)",
                                              "insert into k values ('x', null), ('x', null)"});
    ASSERT_EQ(run("export_start", path, ""), "1");
    op("nxt");
    op("set", "1", "second");
    op("fst");
    op("set", "0", "first");
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_EQ(read(path, "select a, b from k order by rowid"), "first,~|x,second");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ExtDbTest, WriteErrorsAreLoggedAndTheScriptGoesOn) {
    const std::string path = makeDb("c.db", {"create table c (id integer primary key, name text not null)",
                                              "insert into c values (1, 'a')"});
    ASSERT_EQ(run("export_start", path, ""), "1");
    struct Step {
        const char* code;
        std::string p1, p3;
        std::string result;
        bool sqlError;
    };
    const Step steps[] = {
        {"add", "", "", "0", false},
        {"set", "0", "5", "0", false},
        {"nxt", "", "", "0", true},   // name may not be Null: the row is dropped
        {"get", "1", "", "a", false},  // the cursor did not move
        {"nxt", "", "", "0", false},  // nothing pending any more
        {"set", "1", "z", "0", true},  // past the last row: no current row
        {"fst", "", "", "0", false},
        {"set", "1", "b", "0", false},
        {"add", "", "", "0", false},  // writes the row
        {"set", "9", "b", "0", false},  // beyond the fields: nothing
        {"set", "-1", "b", "0", true},
        {"lst", "", "", "0", true},   // the new row has no name
    };
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        EXPECT_EQ(op(s.code, s.p1, s.p3), s.result) << "step " << n;
        const std::vector<std::string> errors = takeErrors();
        if (s.sqlError) {
            ASSERT_EQ(errors.size(), 1u) << "step " << n;
            EXPECT_EQ(errors[0].rfind("SQL Error ", 0), 0u) << "step " << n << ": " << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << "step " << n << ": " << (errors.empty() ? "" : errors[0]);
        }
    }
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_EQ(read(path, "select * from c"), "1,b");
}

TEST_F(ExtDbTest, SecondStartWritesThePendingRowAndClosesTheFirst) {
    const std::string first = customersDb();
    const std::string second = makeDb("second.db", {"create table s (a text)", "insert into s values ('s')"});
    ASSERT_EQ(run("export_start", first, ""), "1");
    const QString firstConnection = ExtDb.scriptConnection;
    op("set", "1", "written");
    ASSERT_EQ(run("export_start", second, ""), "1");
    EXPECT_EQ(read(first, "select name from customers where id = 1"), "written");
    EXPECT_FALSE(QSqlDatabase::contains(firstConnection));
    EXPECT_NE(ExtDb.scriptConnection, firstConnection);
    EXPECT_EQ(op("get", "0"), "s");
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_FALSE(ExtDb.connected);
    EXPECT_TRUE(ExtDb.scriptConnection.isEmpty());
    EXPECT_EQ(op("get", "0"), "");
    EXPECT_EQ(takeErrors(), std::vector<std::string>{txtGet(3600, 2)});
}

// ---- the "for_sql" source ----------------------------------------------------------

TEST_F(ExtDbTest, ForSqlReadsTheConnectedDatabase) {
    EXPECT_EQ(scriptHooks().sqlConnection(), nullptr);
    ASSERT_EQ(run("export_start", customersDb(), ""), "1");
    ScriptSqlConnection* sql = scriptHooks().sqlConnection();
    ASSERT_NE(sql, nullptr);
    std::string error;
    {
        auto rows = sql->open("select name, note from customers order by id", error);
        ASSERT_NE(rows, nullptr) << error;
        ScriptSqlConnection::Row row;
        ASSERT_TRUE(rows->next(row));
        EXPECT_EQ(row[0].second, std::optional<std::string>("Ann"));
        EXPECT_EQ(row[1].second, std::nullopt);
    }
    EXPECT_EQ(run("export_end"), "0");
    EXPECT_EQ(scriptHooks().sqlConnection(), nullptr);
}

// ---- what a message may show ------------------------------------------------------

// The forward-only cursor of the import/export window: the count from the
// table, rows fetched as it moves, moveFirst reading again from the start,
// no way back, and rows appended without being kept.
TEST_F(ExtDbTest, ForwardCursorReadsOnceAndAppends) {
    const std::string path = customersDb();
    const QString name = ieExtNewConnectionName();
    QStringList tables;
    ExtDbError error;
    ASSERT_TRUE(ieExtOpenFile(name, path, "", tables, error)) << error.description;
    EXPECT_TRUE(tables.contains(QStringLiteral("customers")));
    {
        std::unique_ptr<ExtCursor> c = ExtCursor::openForward(name, QStringLiteral("customers"), error);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->recordCount(), 2);
        std::vector<std::string> names;
        while (!c->eof()) {
            std::optional<std::string> v;
            ASSERT_TRUE(c->value(1, v, error));
            names.push_back(v.value_or("<null>"));
            std::optional<std::string> note;
            ASSERT_TRUE(c->value(2, note, error));
            if (names.size() == 1) EXPECT_FALSE(note.has_value());
            c->moveNext(error);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_FALSE(c->moveNext(error));
        std::optional<std::string> v;
        EXPECT_FALSE(c->value(1, v, error));
        // Back to the start reads the table again; no other way back.
        ASSERT_TRUE(c->moveFirst(error));
        ASSERT_TRUE(c->value(1, v, error));
        EXPECT_EQ(v, "Ann");
        EXPECT_FALSE(c->move(-1, error));
        EXPECT_FALSE(c->moveLast(error));
        EXPECT_FALSE(c->edit(error));
        // A new row is written, not kept behind the cursor.
        ASSERT_TRUE(c->addNew(error));
        ASSERT_TRUE(c->setValue(1, "Cid", error));
        ASSERT_TRUE(c->update(error)) << error.description;
        ASSERT_TRUE(c->value(1, v, error));
        EXPECT_EQ(v, "Ann");
    }
    EXPECT_TRUE(ieExtExec(name, QStringLiteral("UPDATE customers SET note = 'x' WHERE name = 'Cid'"), error));
    EXPECT_EQ(ieExtQuotedTable(name, QStringLiteral("a b")), QStringLiteral("\"a b\""));
    ieExtCloseConnection(name);
    EXPECT_FALSE(QSqlDatabase::contains(name));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("extdb_check"));
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM customers WHERE name = 'Cid' AND note = 'x'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("extdb_check"));
}

// The forward cursor reads an SQLite table through the driver's handle; every
// value must come out as the kept cursor (the driver's own values) gives it:
// numbers whole and not, texts in and outside the code page and around
// ASCII, Null and empty, blobs with zero bytes, a text with a zero byte,
// a surrogate pair, digits stored as text, and a column of no declared type.
TEST_F(ExtDbTest, ForwardCursorGivesTheValuesTheDriverGives) {
    const std::string path = makeDb(
        "kinds.db",
        {"create table kinds (a integer, b real, c text, d blob, e)",
         "insert into kinds values (0, 1.5, 'plain', x'00ff10', null)",
         "insert into kinds values (-5, 0.1, '', x'', 42)",
         "insert into kinds values (9223372036854775807, 1e20, 'caf\xc3\xa9', null, 2.5)",
         "insert into kinds values (-9223372036854775808, -2.5e-7, '\xe6\x97\xa5\xe6\x9c\xac', x'41', 'x')",
         "insert into kinds values (null, 123456789012345.0, 'a' || char(0) || 'b', x'00', x'ff')",
         "insert into kinds values ('007', '3', '\xf0\x9f\x98\x80 end', 'text in a blob column', -0.0)",
         "insert into kinds values (1, null, 'mixed \xc3\xa9 and ascii', null, '')"});
    const QString name = ieExtNewConnectionName();
    QStringList tables;
    ExtDbError error;
    ASSERT_TRUE(ieExtOpenFile(name, path, "", tables, error)) << error.description;
    {
        std::unique_ptr<ExtCursor> kept = ExtCursor::open(name, QStringLiteral("kinds"), error);
        std::unique_ptr<ExtCursor> forward = ExtCursor::openForward(name, QStringLiteral("kinds"), error);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(forward, nullptr);
        ASSERT_EQ(forward->fieldCount(), kept->fieldCount());
        EXPECT_EQ(forward->recordCount(), 7);
        int rows = 0;
        for (; !kept->eof(); ++rows) {
            ASSERT_FALSE(forward->eof()) << "row " << rows;
            // Every column read without a copy first (from the last to the
            // first, as a map may ask), then again as a copy: each column's
            // text is made once a row and its buffer kept for the next row,
            // where a Null, a shorter or a longer text must come out whole.
            std::vector<std::optional<std::string>> byRef(static_cast<size_t>(kept->fieldCount()));
            for (int32_t i = kept->fieldCount() - 1; i >= 0; --i) {
                const std::string* text = nullptr;
                ASSERT_TRUE(forward->valueRef(i, text, error));
                if (text) byRef[static_cast<size_t>(i)] = *text;
            }
            for (int32_t i = 0; i < kept->fieldCount(); ++i) {
                std::optional<std::string> want, got;
                ASSERT_TRUE(kept->value(i, want, error));
                ASSERT_TRUE(forward->value(i, got, error));
                EXPECT_EQ(got, want) << "row " << rows << ", column " << i;
                EXPECT_EQ(byRef[static_cast<size_t>(i)], want) << "row " << rows << ", column " << i;
                // The kept cursor gives the same through its own copy.
                const std::string* text = nullptr;
                ASSERT_TRUE(kept->valueRef(i, text, error));
                EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, want);
            }
            kept->moveNext(error);
            forward->moveNext(error);
        }
        EXPECT_EQ(rows, 7);
        EXPECT_TRUE(forward->eof());
        // Past the last row there is no value, also without a copy; nor
        // outside the fields.
        const std::string* none = nullptr;
        EXPECT_FALSE(forward->valueRef(0, none, error));
        EXPECT_EQ(none, nullptr);
        // Read again from the start, the first row is there once more.
        ASSERT_TRUE(forward->moveFirst(error));
        std::optional<std::string> first;
        ASSERT_TRUE(forward->value(2, first, error));
        EXPECT_EQ(first, "plain");
        EXPECT_FALSE(forward->valueRef(forward->fieldCount(), none, error));
        EXPECT_FALSE(forward->valueRef(-1, none, error));
    }
    ieExtCloseConnection(name);
}

// The values a cursor writes: a text must reach the table exactly as the
// driver writes the text converted from the code page (QString), whatever
// its bytes (ASCII, letters of the single-byte page, UTF-8 in and out of
// the BMP, bytes that are no UTF-8, a leading byte-order mark, a zero
// byte), in a single-byte and in a Unicode database, through the forward
// cursor (SQLite's own statement) and the kept one (the driver's); a
// short text after a long one in the same column comes out whole; columns
// not set stay Null; numbers go to number columns as numbers.
TEST_F(ExtDbTest, WrittenValuesAreTheOnesTheDriverWrites) {
    const std::vector<std::string> texts = {
        "a long text first, so that the next shorter ones reuse its room in the row buffer",
        "plain",
        "",
        "tab\tand\r\nbreak",
        std::string("zero\0byte", 9),
        "caf\xE9 \x80 \x81 \xFF",                     // single-byte letters; not UTF-8
        "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80",  // UTF-8: two, three and four bytes
        "cut \xC3",                                   // a UTF-8 letter cut short
        "overlong \xC0\xAF",
        "surrogate \xED\xA0\x80",
        "\xEF\xBB\xBF" "mark first",
        "mark \xEF\xBB\xBF inside",
        "x",
    };
    // (number text, INTEGER column's value, REAL column's value) as quote()
    // and typeof() show them.
    struct NumberCase {
        const char* text;
        const char* whole;
        const char* real;
    };
    const NumberCase numbers[] = {
        {"12", "12 integer", "12.0 real"},
        {"-7", "-7 integer", "-7.0 real"},
        {"12.5", "12 integer", "12.5 real"},  // half to even
        {"13.5", "14 integer", "13.5 real"},
        {"abc", "0 integer", "0.0 real"},
        {"99999999999999999999", "1.0e+20 real", "1.0e+20 real"},
    };
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "Unicode database" : "single-byte database");
        codecSetUnicode(unicode);
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "forward cursor" : "kept cursor");
            const std::string path =
                makeDb(std::string(unicode ? "u" : "s") + (forward ? "f" : "k") + ".db",
                       {"create table w (t text, i integer, r real, u)", "create table ref (t text, u)"});
            const QString name = ieExtNewConnectionName();
            QStringList tables;
            ExtDbError error;
            ASSERT_TRUE(ieExtOpenFile(name, path, "", tables, error)) << error.description;
            {
                std::unique_ptr<ExtCursor> c = forward ? ExtCursor::openForward(name, QStringLiteral("w"), error)
                                                       : ExtCursor::open(name, QStringLiteral("w"), error);
                ASSERT_NE(c, nullptr);
                // The texts into t and u, their references by the driver.
                QSqlQuery ref(QSqlDatabase::database(name));
                ASSERT_TRUE(ref.prepare(QStringLiteral("insert into ref values (?, ?)")));
                for (const std::string& text : texts) {
                    ASSERT_TRUE(c->addNew(error));
                    ASSERT_TRUE(c->setValue(0, text, error));
                    ASSERT_TRUE(c->setValue(3, text, error));
                    // The row being added shows what it will write.
                    std::optional<std::string> shown, unset;
                    ASSERT_TRUE(c->value(0, shown, error));
                    EXPECT_EQ(shown, codecFromQString(codecToQString(text)));
                    ASSERT_TRUE(c->value(1, unset, error));
                    EXPECT_FALSE(unset.has_value());
                    ASSERT_TRUE(c->update(error)) << error.description;
                    const QVariant driver(codecToQString(text));
                    ref.addBindValue(driver);
                    ref.addBindValue(driver);
                    ASSERT_TRUE(ref.exec());
                }
                for (const NumberCase& n : numbers) {
                    ASSERT_TRUE(c->addNew(error));
                    ASSERT_TRUE(c->setValue(1, n.text, error));
                    ASSERT_TRUE(c->setValue(2, n.text, error));
                    ASSERT_TRUE(c->update(error)) << error.description;
                }
            }
            ieExtCloseConnection(name);
            const std::string got = read(path,
                                         "select hex(t) || ' ' || typeof(t) || ' ' || hex(u) || ' ' || typeof(u) "
                                         "from w where t is not null order by rowid");
            const std::string want =
                read(path, "select hex(t) || ' ' || typeof(t) || ' ' || hex(u) || ' ' || typeof(u) from ref "
                           "order by rowid");
            EXPECT_EQ(got, want);
            EXPECT_EQ(read(path, "select count(*) from w where t is not null and (i is not null or r is not null)"),
                      "0");
            std::string wantNumbers;
            for (const NumberCase& n : numbers)
                wantNumbers += (wantNumbers.empty() ? "" : "|") + std::string(n.whole) + "," + n.real + ",~,~";
            EXPECT_EQ(read(path, "select quote(i) || ' ' || typeof(i), quote(r) || ' ' || typeof(r), t, u from w "
                                 "where t is null order by rowid"),
                      wantNumbers);
        }
    }
    codecSetUnicode(false);
}

TEST(ExtDbShownTarget, PasswordsOfConnectStringsAreHidden) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/data/shop.db", "/home/u/data/shop.db"},
        {"DSN=shop;UID=ann;PWD=secret", "DSN=shop;UID=ann;PWD=***"},
        {"Driver={X};Password={a;b=c};Server=s", "Driver={X};Password=***;Server=s"},
        {"pwd = x; uid=y", "pwd =***; uid=y"},
        {"DSN=pwd;PWDX=1", "DSN=pwd;PWDX=1"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ieExtShownTarget(in), out) << in;
}

}  // namespace
}  // namespace kzmtest
