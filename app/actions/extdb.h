// The outside database that scripts read and write: one connection for the
// whole program, made over Qt SQL. A file opens as an SQLite database; a
// text that names no file is taken as an ODBC connect string (when the ODBC
// driver is installed). Workbooks ("...xls") cannot be opened here.
//
// The connection keeps the script's database, the table it chose and one
// cursor slot with its connected flag and pending-edit state. The cursor slot
// and the flag are shared with the import/export window, which puts the
// cursor of the table it opens into the same slot.
//
// Every routine runs on the user-interface thread.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlsource.h"

// An error of the outside database: its number (the driver's own code, or
// one of the kExtErr codes below for the errors this module raises) and its
// description (bytes in the database's code page).
struct ExtDbError {
    std::string number;
    std::string description;
};

// Numbers of the errors this module raises itself.
inline constexpr int kExtErrNoCurrentRow = 1;      // the cursor stands before the first or past the last row
inline constexpr int kExtErrWorkbook = 2;          // a workbook (name ending in "xls") was named
inline constexpr int kExtErrNoOdbc = 3;            // a connect string, but no ODBC driver is installed
inline constexpr int kExtErrRowGone = 4;           // the row being written is no longer in the table
inline constexpr int kExtErrNotAQuery = 5;         // a statement run without rows returned rows
inline constexpr int kExtErrNoEdit = 6;            // a row is written that was never added or edited
inline constexpr int kExtErrNoTable = 7;           // the table has no columns or cannot be read
inline constexpr int kExtErrNoField = 8;           // a field index outside the row
inline constexpr int kExtErrDriverFile = 9;        // a connect string names a driver library or DSN file

// A cursor over all rows of one table. The rows are read when it opens; the
// cursor stands on one of them, before the first ("bof") or past the last
// ("eof"). A row is changed in a buffer after addNew or edit and written by
// update, one INSERT or UPDATE with bound values; table and column names are
// quoted by the driver. A row is found again by its primary key, by SQLite's
// rowid when the table has no key, else by all its old values.
class ExtCursor {
public:
    // Opens the cursor on table of the Qt connection connectionName and moves
    // to the first row (eof when the table is empty). Null with error set when
    // the table cannot be read.
    static std::unique_ptr<ExtCursor> open(const QString& connectionName, const QString& table, ExtDbError& error);
    // Opens a forward-only cursor: rows are fetched as the cursor moves on
    // and none is kept behind it, so a table of any size reads in constant
    // memory. recordCount() is the table's count(*) when it opened. It moves
    // with moveFirst (which reads the table again from its start) and
    // moveNext only; addNew and update append rows; edit and the other moves
    // fail with kExtErrNoCurrentRow.
    static std::unique_ptr<ExtCursor> openForward(const QString& connectionName, const QString& table,
                                                  ExtDbError& error);
    ~ExtCursor();
    ExtCursor(const ExtCursor&) = delete;
    ExtCursor& operator=(const ExtCursor&) = delete;

    int32_t fieldCount() const;
    // The name of field i (0 <= i < fieldCount()).
    std::string fieldName(int32_t i) const;
    // True when field i takes numbers (whole or floating), false for text,
    // dates, blobs and every other kind.
    bool fieldIsNumeric(int32_t i) const;
    // True when field i is declared a yes/no column (BOOLEAN, BOOL).
    bool fieldIsBoolean(int32_t i) const;
    int32_t recordCount() const;
    // Past the last row / before the first row (both on an empty table).
    bool eof() const;
    bool bof() const;
    // Index of the current row (-1 before the first, recordCount() past the last).
    int32_t position() const;

    // Moves; a move on an empty table fails with kExtErrNoCurrentRow.
    bool moveFirst(ExtDbError& error);
    bool moveLast(ExtDbError& error);
    // Fails past the last row.
    bool moveNext(ExtDbError& error);
    // Moves by n rows (negative: backwards); a move beyond either end stops
    // before the first or past the last row. Fails when the cursor stands on
    // no row and n is not 0.
    bool move(int32_t n, ExtDbError& error);

    // Starts a new row (every column Null) / editing the current row (fails
    // on no current row). Any edit in progress is dropped.
    bool addNew(ExtDbError& error);
    bool edit(ExtDbError& error);
    bool editing() const;
    // Writes the row being added or edited; the edit ends whether it worked
    // or not (a row that cannot be written is dropped). A new row joins the
    // end of the cursor's rows; the cursor stays where it was.
    bool update(ExtDbError& error);

    // The value of field i of the current row as text (the edit buffer while
    // a row is added or edited); nullopt for Null. Fails outside the fields
    // or on no current row.
    bool value(int32_t i, std::optional<std::string>& out, ExtDbError& error) const;
    // The same without a copy: text points at the value (nullptr for Null)
    // and stays valid until the cursor moves, changes its row or is asked
    // for field i again. For a bulk read of many rows.
    bool valueRef(int32_t i, const std::string*& text, ExtDbError& error) const;
    // Field i's text on the current row (or in the edit buffer) as the
    // table holds it, when the open database's code page lacks one of its
    // letters (value() then gives "?" in their place); "" when every letter
    // fits, for a value that is no text, for Null, outside the fields and on
    // no row.
    QString unfitText(int32_t i) const;
    // Sets field i of the row being added or edited: a numeric field takes
    // ccVal of text (whole-number fields rounded half to even), any other the
    // text. Fails outside the fields or when no row is added or edited.
    // The text is read during the call only.
    bool setValue(int32_t i, std::string_view text, ExtDbError& error);

private:
    struct Impl;
    explicit ExtCursor(std::unique_ptr<Impl> impl);
    // A cursor's state with the table's fields read on an open connection;
    // nullptr with the error when the database is not open or the table
    // cannot be read.
    static std::unique_ptr<Impl> start(const QString& connectionName, const QString& table, bool forward,
                                       ExtDbError& error);
    std::unique_ptr<Impl> d_;
};

// The program's one outside-database connection.
struct ExtDbConnection {
    QString scriptConnection;        // Qt connection name of the script's database; "" when none is open
    std::string scriptTable;         // the table the script opened ("" none)
    std::unique_ptr<ExtCursor> cursor;  // the shared cursor slot
    bool connected = false;          // the cursor keys may run (shared with the import/export window)
    std::string pendingEdit;         // "in_edit" while a row was added or edited and not written yet
    // The "for_sql" loop's reader over the script's database.
    std::unique_ptr<QtSqlScriptConnection> rows;
};
extern ExtDbConnection ExtDb;

// Opens target for the script (after the script close of any connection
// that is open): a file of that name as an SQLite database, otherwise target
// as an ODBC connect string, which may name installed drivers and sources
// only (no driver library by its path, no DSN file). Takes the first table, or the first whose lower-
// cased name contains fragment (fragment is given lower-cased and trimmed;
// text 3600/0 when none does), opens the shared cursor on it, moves to its
// first row and sets the connected flag. A database without tables shows
// text 3600/1 and stays open for statements, with no cursor. Any failure
// logs "Connect to External db Error " + number + " " + description
// (bbLogScriptError), closes what was opened and gives false.
bool ieExtConnect(const std::string& target, const std::string& fragment);

// Runs statement on the script's database. One whose first six characters
// upper-cased are "SELECT" gives the field names joined by fieldSeparator,
// then per row rowSeparator and the row's values (Null adds nothing) joined
// by fieldSeparator; any other statement is executed and gives "".
// Separators default to CR LF and ", ". Without a connection it logs
// "Cannot execute SQL query: no connection to external db."; a failure
// (also a query without rows) logs "SQL Error " + number + ": " +
// description; both give "".
std::string ieExtRunSql(const std::string& statement, std::string rowSeparator, std::string fieldSeparator);

// The script close: writes a pending row, clears the connected flag and
// closes the cursor and the script's database. Every error is ignored;
// nothing open is harmless.
void ieExtClose();

// Writes the pending row of the shared cursor when the pending-edit state is
// "in_edit" and empties the state (also when the write fails). True when
// nothing was pending or the row was written; false with error set.
bool bbExtCommitEdit(ExtDbError& error);

// True when e says the disk has no room: SQLite's "database or disk is
// full" (its result code 13, or the words where a driver gives its own
// number).
bool ieExtDiskFull(const ExtDbError& e);

// Logs e as "SQL Error " + number + ": " + description (bbLogScriptError).
void ieExtLogSqlError(const ExtDbError& e);

// ---- The import/export window's own connection.

// A fresh Qt connection name for an outside database.
QString ieExtNewConnectionName();
// Opens the file path under the Qt connection name and lists its tables:
// with an empty connectString an SQLite file; otherwise connectString is an
// ODBC connect string to which the file is added as the driver's database
// ("...;Database=" + path), under the same checks as the script's open
// (installed drivers only, no workbooks). False with error set; the
// connection is then closed again.
bool ieExtOpenFile(const QString& name, const std::string& path, const std::string& connectString,
                   QStringList& tables, ExtDbError& error);
// Closes and forgets the Qt connection name ("" or unknown: nothing).
void ieExtCloseConnection(const QString& name);
// Runs a statement without rows on the connection; false with error set.
bool ieExtExec(const QString& name, const QString& sql, ExtDbError& error);
// A transaction on the connection: the rows written between ieExtBegin and
// ieExtCommit reach the file together, with one sync at the commit. A
// failed commit drops what the transaction wrote. False with error set.
bool ieExtBegin(const QString& name, ExtDbError& error);
bool ieExtCommit(const QString& name, ExtDbError& error);
// Drops the open transaction and what it wrote (none open: nothing).
void ieExtRollback(const QString& name);
// True while a transaction is open on the connection. SQLite rolls a whole
// transaction back by itself on some errors (a full disk, an I/O error),
// after which the rows written before the error are gone.
bool ieExtInTransaction(const QString& name);
// table quoted as the connection's driver quotes table names.
QString ieExtQuotedTable(const QString& name, const QString& table);

// The reader the "for_sql" loop uses: the script's database while the
// connected flag is set, else null.
ScriptSqlConnection* ieExtScriptSql();

// target as it may be shown: the values of "PWD=" and "PASSWORD=" in a
// connect string replaced by "***" (no letter case).
std::string ieExtShownTarget(const std::string& target);
