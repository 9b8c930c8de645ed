// The outside-database connection over Qt SQL: the cursor over one table,
// the script's open, statement and close.
#include "extdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/dynlib.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/filecheck.h"
#include "persist/textstore.h"
#include "records/fieldvalues.h"
#include "variables.h"

ExtDbConnection ExtDb;

namespace {

// SQLite's C API, opened at the first SQLite connection that streams or
// writes through it instead of linked into the program (a start does not
// load it; Qt's SQLite driver loads the same library when it connects). The
// routines are named as SQLite names them without the "sqlite3_" prefix.
#define XDB_SQLITE_ROUTINES(X) \
    X(bind_double) \
    X(bind_int64) \
    X(bind_null) \
    X(bind_text) \
    X(bind_text16) \
    X(column_blob) \
    X(column_bytes) \
    X(column_bytes16) \
    X(column_count) \
    X(column_double) \
    X(column_int64) \
    X(column_text) \
    X(column_text16) \
    X(column_type) \
    X(db_handle) \
    X(errmsg) \
    X(finalize) \
    X(get_autocommit) \
    X(prepare_v2) \
    X(reset) \
    X(step)
#define XDB_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name = nullptr;
struct SqliteApi {
    XDB_SQLITE_ROUTINES(XDB_SQLITE_MEMBER)
};
#undef XDB_SQLITE_MEMBER

// The routines bound at the first call; nullptr, then and on every later
// call, when the library or one of its routines is missing (the first such
// call logs why).
const SqliteApi* sqliteApi() {
    static const SqliteApi* const api = [] {
#define XDB_SQLITE_BIND(name) lib.bind(api.name, "sqlite3_" #name);
        static const DynApi<SqliteApi> library(
            {"libsqlite3.so.0"}, [](DynLib& lib, SqliteApi& api) { XDB_SQLITE_ROUTINES(XDB_SQLITE_BIND) });
#undef XDB_SQLITE_BIND
        if (!library.routines())
            txtDbLog("The SQLite library libsqlite3 could not be loaded (SQLite tables are read and written "
                     "through the Qt driver alone): " +
                         library.error(),
                     "error");
        return library.routines();
    }();
    return api;
}
#undef XDB_SQLITE_ROUTINES

// The loaded routines: only called on a handle xdbSqliteHandle gave, which
// it gives only when they loaded.
const SqliteApi& sqlite() { return *sqliteApi(); }

ExtDbError xdbOwnError(int number, std::string description) {
    return ExtDbError{std::to_string(number), std::move(description)};
}

ExtDbError xdbSqlError(const QSqlError& e) {
    ExtDbError out;
    out.number = e.nativeErrorCode().isEmpty() ? std::to_string(static_cast<int>(e.type()))
                                               : codecFromQString(e.nativeErrorCode());
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    out.description = text.isEmpty() ? std::string("Unknown error") : codecFromQString(text);
    return out;
}

// Prepares sql on q, binds the values in order and runs it; false with the
// driver's error when either step fails.
bool xdbRunBound(QSqlQuery& q, const QString& sql, const QVariantList& binds, ExtDbError& error) {
    if (!q.prepare(sql)) {
        error = xdbSqlError(q.lastError());
        return false;
    }
    for (const QVariant& v : binds) q.addBindValue(v);
    if (q.exec()) return true;
    error = xdbSqlError(q.lastError());
    return false;
}

// A value as the cursor and the query text show it.
std::string xdbText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
        return vbCStr(v.toDouble());
    case QMetaType::Float:
        return vbCStrSingle(v.toFloat());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    default:
        return codecFromQString(v.toString());
    }
}

bool xdbIsWhole(int id) {
    switch (id) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool xdbIsFloat(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

QString xdbQuoted(const QSqlDatabase& db, const QString& name, QSqlDriver::IdentifierType type) {
    return db.driver()->escapeIdentifier(name, type);
}

// Closes and forgets the Qt connection name ("" nothing).
void xdbCloseConnection(const QString& name) {
    if (name.isEmpty() || !QSqlDatabase::contains(name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The connection's SQLite handle (nullptr for another driver, or when
// SQLite's own routines cannot be loaded: the driver then serves alone).
sqlite3* xdbSqliteHandle(const QSqlDatabase& d) {
    if (d.driverName() != QStringLiteral("QSQLITE") || !d.driver()) return nullptr;
    const QVariant h = d.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 || !sqliteApi()) return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

QString xdbNewName() {
    static int counter = 0;
    return QStringLiteral("kzm_extdb_%1").arg(++counter);
}

}  // namespace

// ---- the cursor ---------------------------------------------------------------

struct ExtCursor::Impl {
    enum class Key { Primary, RowId, AllValues };
    enum class Mode { None, Edit, Add };
    struct Row {
        std::vector<QVariant> values;
        QVariant rowId;
    };

    QString connection;
    QString table;
    QSqlRecord fields;
    Key key = Key::AllValues;
    std::vector<int> keyColumns;  // the primary key's columns, by field index
    std::vector<Row> rows;
    int32_t pos = -1;
    Mode mode = Mode::None;
    // One column of the row being added or edited. A value set by setValue
    // is kept typed: a number as itself, a text as its UTF-8 bytes (the form
    // SQLite stores, converted once from the code page), each slot's text
    // buffer reused from row to row, so that a run appending many rows
    // makes no Qt variant, no UTF-16 copy and, once the buffers have grown,
    // no allocation per value. A row being edited holds the table's values
    // as the driver gave them.
    struct Slot {
        enum class Kind : uint8_t { Null, Whole, Real, Text, Variant };
        Kind kind = Kind::Null;
        long long whole = 0;
        double real = 0;
        std::string text;   // Kind::Text: UTF-8
        QVariant variant;   // Kind::Variant
    };
    std::vector<Slot> buffer;
    std::vector<bool> changed;
    // Forward-only reading: the open query, the row it stands on and the
    // table's row count taken when the cursor opened.
    bool forward = false;
    std::unique_ptr<QSqlQuery> stream;
    Row current;
    bool hasCurrent = false;
    int32_t forwardCount = 0;

    // Set when the stream ended on an error (a damaged file) rather than
    // after its last row.
    std::optional<QSqlError> streamError;

    // An SQLite source streams through its own statement on the driver's
    // connection (the same SELECT): each value goes straight to the text
    // value() gives, without a QVariant and a QString per value on the way.
    // The texts are those the driver's values give (xdbText). A column's
    // text is made when it is first asked for on the row (columns nobody
    // reads cost nothing), and each column keeps its text buffer from row
    // to row, so a row of short values allocates nothing.
    sqlite3_stmt* native = nullptr;
    std::vector<std::string> nativeTexts;
    std::vector<char> nativeNull;  // per column: the row's value is Null
    std::vector<char> nativeRead;  // per column: its text of the row is made
    // Whether the code page keeps characters 0..127 as they are: an ASCII
    // text then needs no conversion.
    bool asciiPlain = false;
    // The texts valueRef gives for a row that is not read natively, one per
    // column, made on demand.
    std::vector<std::string> refTexts;
    // Each field's value type, read once (the record's field() makes a copy
    // of the field on every call).
    std::vector<QMetaType> types;
    // The INSERT of each set of written columns, prepared once: a run that
    // appends many rows (an export) does not build and prepare its
    // statement again for every row. On an SQLite connection it is the
    // library's own statement on the driver's handle, its values bound
    // straight from the row buffer as the driver binds them (whole numbers,
    // floating numbers, texts as UTF-16), without the driver's placeholder
    // names and copies per value. A few sets at most are kept.
    struct StatementEnd {
        void operator()(sqlite3_stmt* st) const { sqlite().finalize(st); }
    };
    struct KeptInsert {
        std::vector<bool> columns;
        std::unique_ptr<sqlite3_stmt, StatementEnd> native;
        std::unique_ptr<QSqlQuery> query;
    };
    static constexpr size_t kKeptInserts = 16;
    std::vector<KeptInsert> inserts;

    // Column i of the row buffer as the variant the driver takes (a value
    // not set: a Null of the column's type).
    QVariant variantAt(size_t i) const {
        const Slot& s = buffer[i];
        switch (s.kind) {
        case Slot::Kind::Null: return QVariant(types[i]);
        case Slot::Kind::Whole: return QVariant(static_cast<qlonglong>(s.whole));
        case Slot::Kind::Real: return QVariant(s.real);
        case Slot::Kind::Text: return QVariant(QString::fromUtf8(s.text.data(), static_cast<qsizetype>(s.text.size())));
        case Slot::Kind::Variant: break;
        }
        return s.variant;
    }
    // The row buffer's columns as variants.
    std::vector<QVariant> bufferValues() const {
        std::vector<QVariant> out;
        out.reserve(buffer.size());
        for (size_t i = 0; i < buffer.size(); ++i) out.push_back(variantAt(i));
        return out;
    }

    // Binds slot s of the row buffer to parameter n (from 1) of st. A text
    // is bound in place: the slot keeps it until the statement has run, and
    // every parameter is bound again before the statement runs again.
    static int bindNative(sqlite3_stmt* st, int n, const Slot& s) {
        switch (s.kind) {
        case Slot::Kind::Null: return sqlite().bind_null(st, n);
        case Slot::Kind::Whole: return sqlite().bind_int64(st, n, s.whole);
        case Slot::Kind::Real: return sqlite().bind_double(st, n, s.real);
        case Slot::Kind::Text:
            return sqlite().bind_text(st, n, s.text.data(), static_cast<int>(s.text.size()), SQLITE_STATIC);
        case Slot::Kind::Variant: break;
        }
        return bindNative(st, n, s.variant);
    }
    // Binds value v to parameter n (from 1) of st.
    static int bindNative(sqlite3_stmt* st, int n, const QVariant& v) {
        if (v.isNull()) return sqlite().bind_null(st, n);
        const int id = v.typeId();
        if (xdbIsWhole(id)) return sqlite().bind_int64(st, n, v.toLongLong());
        if (xdbIsFloat(id)) return sqlite().bind_double(st, n, v.toDouble());
        if (id == QMetaType::QString) {
            // The buffer keeps the text until the statement has run.
            const auto* text = static_cast<const QString*>(v.constData());
            return sqlite().bind_text16(st, n, text->utf16(), static_cast<int>(text->size() * sizeof(QChar)),
                                       SQLITE_STATIC);
        }
        const QString text = v.toString();
        return sqlite().bind_text16(st, n, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }

    // Runs the kept native INSERT with the changed columns of the buffer.
    bool runNative(sqlite3_stmt* st, ExtDbError& error) const {
        int n = 0;
        int rc = SQLITE_OK;
        for (size_t i = 0; i < changed.size() && rc == SQLITE_OK; ++i)
            if (changed[i]) rc = bindNative(st, ++n, buffer[i]);
        if (rc == SQLITE_OK) rc = sqlite().step(st);
        const bool done = rc == SQLITE_DONE;
        if (!done) error = ExtDbError{std::to_string(rc), sqlite().errmsg(sqlite().db_handle(st))};
        // The bindings stay: the statement runs only after all its
        // parameters were bound again, and it is finalized before the row
        // buffer goes.
        sqlite().reset(st);
        return done;
    }

    ~Impl() { dropNative(); }
    void dropNative() {
        if (native) sqlite().finalize(native);
        native = nullptr;
    }

    static sqlite3* sqliteHandle(const QSqlDatabase& d) { return xdbSqliteHandle(d); }

    // The text of column i of the native statement's row into out, as
    // xdbText gives the driver's value of it; false (out empty) for Null.
    bool nativeText(int i, std::string& out) const {
        switch (sqlite().column_type(native, i)) {
        case SQLITE_NULL:
            out.clear();
            return false;
        case SQLITE_INTEGER: {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, sqlite().column_int64(native, i)).ptr;
            out.assign(digits, end);
            return true;
        }
        case SQLITE_FLOAT:
            out = vbCStr(sqlite().column_double(native, i));
            return true;
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite().column_blob(native, i));
            const int n = sqlite().column_bytes(native, i);
            if (bytes && n > 0) out.assign(bytes, static_cast<size_t>(n));
            else out.clear();
            return true;
        }
        default: {
            if (asciiPlain) {
                const auto* text = reinterpret_cast<const char*>(sqlite().column_text(native, i));
                const int n = sqlite().column_bytes(native, i);
                const std::string_view bytes = text ? std::string_view(text, static_cast<size_t>(n)) : std::string_view();
                // The bytes' high bits together (a loop without an early
                // exit, which the compiler runs many bytes at a time).
                unsigned char high = 0;
                for (const char c : bytes) high |= static_cast<unsigned char>(c);
                if (high < 0x80) {
                    out.assign(bytes);
                    return true;
                }
            }
            // Any other text goes the driver's way: UTF-16, then the code page.
            const auto* wide = static_cast<const QChar*>(sqlite().column_text16(native, i));
            const int n = sqlite().column_bytes16(native, i);
            out = codecFromQString(wide ? QString(wide, n / static_cast<int>(sizeof(QChar))) : QString());
            return true;
        }
        }
    }

    // The text of column i of the native statement's row (nullptr for
    // Null), made on the first call for the row.
    const std::string* nativeAt(size_t i) {
        if (!nativeRead[i]) {
            nativeNull[i] = !nativeText(static_cast<int>(i), nativeTexts[i]);
            nativeRead[i] = 1;
        }
        return nativeNull[i] ? nullptr : &nativeTexts[i];
    }

    // Opens the native statement of sql; false (nothing open) when the
    // connection is not SQLite or the statement cannot be prepared there.
    bool openNative(const QSqlDatabase& d, const QString& sql) {
        dropNative();
        sqlite3* handle = sqliteHandle(d);
        if (!handle) return false;
        const QByteArray text = sql.toUtf8();
        if (sqlite().prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &native, nullptr) != SQLITE_OK ||
            sqlite().column_count(native) != fields.count()) {
            dropNative();
            return false;
        }
        QString low;
        for (char16_t c = 0; c < 0x80; ++c) low.append(QChar(c));
        const std::string mapped = codecFromQString(low);
        asciiPlain = mapped.size() == 0x80;
        for (size_t c = 0; asciiPlain && c < mapped.size(); ++c) asciiPlain = static_cast<unsigned char>(mapped[c]) == c;
        return true;
    }

    // Reads the next row of the stream into current.
    void fetch() {
        if (native) {
            const int rc = sqlite().step(native);
            hasCurrent = rc == SQLITE_ROW;
            if (!hasCurrent) {
                if (rc != SQLITE_DONE) {
                    sqlite3* handle = sqlite().db_handle(native);
                    streamError = QSqlError(QStringLiteral("Unable to fetch row"),
                                            QString::fromUtf8(sqlite().errmsg(handle)), QSqlError::ConnectionError,
                                            QString::number(rc));
                }
                dropNative();
                return;
            }
            const auto n = static_cast<size_t>(fields.count());
            nativeTexts.resize(n);
            nativeNull.resize(n);
            nativeRead.assign(n, 0);
            ++pos;
            return;
        }
        hasCurrent = stream && stream->next();
        if (!hasCurrent) {
            if (stream && stream->lastError().isValid()) streamError = stream->lastError();
            return;
        }
        current.values.clear();
        for (int i = 0; i < fields.count(); ++i) current.values.push_back(stream->value(i));
        ++pos;
    }
    bool restart(ExtDbError& error) {
        QSqlDatabase d = db();
        pos = -1;
        hasCurrent = false;
        streamError.reset();
        stream.reset();
        const QString sql = QStringLiteral("SELECT ") + columnList(d) + QStringLiteral(" FROM ") +
                            xdbQuoted(d, table, QSqlDriver::TableName);
        if (!openNative(d, sql)) {
            stream = std::make_unique<QSqlQuery>(d);
            stream->setForwardOnly(true);
            if (!xdbRunBound(*stream, sql, {}, error)) {
                stream.reset();
                return false;
            }
        }
        fetch();
        if (!hasCurrent) pos = 0;
        if (streamError) {
            error = xdbSqlError(*streamError);
            return false;
        }
        return true;
    }

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
    int32_t size() const { return static_cast<int32_t>(rows.size()); }
    bool onRow() const { return pos >= 0 && pos < size(); }

    QString columnList(const QSqlDatabase& d) const {
        QStringList names;
        for (int i = 0; i < fields.count(); ++i) names << xdbQuoted(d, fields.fieldName(i), QSqlDriver::FieldName);
        return names.join(QStringLiteral(", "));
    }

    // The WHERE clause that finds row again, with its values to bind.
    QString whereOf(const QSqlDatabase& d, const Row& row, QVariantList& binds) const {
        QStringList parts;
        if (key == Key::RowId) {
            parts << QStringLiteral("rowid = ?");
            binds << row.rowId;
        } else {
            std::vector<int> columns = keyColumns;
            if (key == Key::AllValues)
                for (int i = 0; i < fields.count(); ++i) columns.push_back(i);
            for (int i : columns) {
                const QString name = xdbQuoted(d, fields.fieldName(i), QSqlDriver::FieldName);
                const QVariant& v = row.values[static_cast<size_t>(i)];
                if (v.isNull()) {
                    parts << name + QStringLiteral(" IS NULL");
                } else {
                    parts << name + QStringLiteral(" = ?");
                    binds << v;
                }
            }
        }
        return parts.join(QStringLiteral(" AND "));
    }

    // Reads the rows that where selects (all rows when where is empty).
    bool select(const QString& where, const QVariantList& binds, std::vector<Row>& out, ExtDbError& error) const {
        QSqlDatabase d = db();
        QString sql = QStringLiteral("SELECT ");
        if (key == Key::RowId) sql += QStringLiteral("rowid, ");
        sql += columnList(d) + QStringLiteral(" FROM ") + xdbQuoted(d, table, QSqlDriver::TableName);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        QSqlQuery q(d);
        q.setForwardOnly(true);
        if (!xdbRunBound(q, sql, binds, error)) return false;
        const int first = key == Key::RowId ? 1 : 0;
        while (q.next()) {
            Row row;
            if (key == Key::RowId) row.rowId = q.value(0);
            for (int i = 0; i < fields.count(); ++i) row.values.push_back(q.value(first + i));
            out.push_back(std::move(row));
        }
        return true;
    }

    bool exec(const QString& sql, const QVariantList& binds, ExtDbError& error, QVariant* insertedId = nullptr,
              int* affected = nullptr) const {
        QSqlQuery q(db());
        if (!xdbRunBound(q, sql, binds, error)) return false;
        if (insertedId) *insertedId = q.lastInsertId();
        if (affected) *affected = q.numRowsAffected();
        return true;
    }

    bool insertRow(ExtDbError& error) {
        KeptInsert* kept = nullptr;
        for (KeptInsert& k : inserts)
            if (k.columns == changed) kept = &k;
        if (kept && kept->native) return runNative(kept->native.get(), error);
        QSqlDatabase d = db();
        if (!kept) {
            const QString target = xdbQuoted(d, table, QSqlDriver::TableName);
            QStringList names, marks;
            for (int i = 0; i < fields.count(); ++i) {
                if (!changed[static_cast<size_t>(i)]) continue;
                names << xdbQuoted(d, fields.fieldName(i), QSqlDriver::FieldName);
                marks << QStringLiteral("?");
            }
            const QString sql = names.isEmpty()
                                    ? QStringLiteral("INSERT INTO ") + target + QStringLiteral(" DEFAULT VALUES")
                                    : QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") +
                                          names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                          marks.join(QStringLiteral(", ")) + QStringLiteral(")");
            KeptInsert fresh;
            fresh.columns = changed;
            // A forward cursor reads nothing back, so the library's own
            // statement serves; the script's cursor needs the driver's last
            // inserted id.
            if (sqlite3* handle = forward ? sqliteHandle(d) : nullptr) {
                const QByteArray text = sql.toUtf8();
                sqlite3_stmt* st = nullptr;
                if (sqlite().prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &st, nullptr) ==
                    SQLITE_OK)
                    fresh.native.reset(st);
                else
                    sqlite().finalize(st);
            }
            if (!fresh.native) {
                fresh.query = std::make_unique<QSqlQuery>(d);
                if (!fresh.query->prepare(sql)) {
                    error = xdbSqlError(fresh.query->lastError());
                    return false;
                }
            }
            if (inserts.size() >= kKeptInserts) inserts.erase(inserts.begin());
            inserts.push_back(std::move(fresh));
            kept = &inserts.back();
        }
        if (kept->native) return runNative(kept->native.get(), error);
        QSqlQuery& q = *kept->query;
        int bound = 0;
        for (int i = 0; i < fields.count(); ++i)
            if (changed[static_cast<size_t>(i)]) q.bindValue(bound++, variantAt(static_cast<size_t>(i)));
        if (!q.exec()) {
            error = xdbSqlError(q.lastError());
            return false;
        }
        // A forward cursor keeps no rows: nothing to read back.
        if (forward) return true;
        const QVariant id = q.lastInsertId();
        Row row{bufferValues(), QVariant()};
        // Read the row back so that the table's defaults show; what was
        // written stands when it cannot be found.
        std::vector<Row> found;
        ExtDbError ignored;
        if (key == Key::RowId && id.isValid()) {
            row.rowId = id;
            if (select(QStringLiteral("rowid = ?"), QVariantList{id}, found, ignored) && found.size() == 1)
                row = std::move(found.front());
        } else if (key == Key::Primary) {
            QVariantList binds2;
            const QString where = whereOf(d, row, binds2);
            if (select(where, binds2, found, ignored) && found.size() == 1) row = std::move(found.front());
        }
        const bool wasPastEnd = pos >= size();
        rows.push_back(std::move(row));
        if (wasPastEnd) pos = size();
        return true;
    }

    bool updateRow(ExtDbError& error) {
        if (!onRow()) {
            error = xdbOwnError(kExtErrNoCurrentRow, "No current row.");
            return false;
        }
        Row& row = rows[static_cast<size_t>(pos)];
        QSqlDatabase d = db();
        QStringList sets;
        QVariantList binds;
        for (int i = 0; i < fields.count(); ++i) {
            if (!changed[static_cast<size_t>(i)]) continue;
            sets << xdbQuoted(d, fields.fieldName(i), QSqlDriver::FieldName) + QStringLiteral(" = ?");
            binds << variantAt(static_cast<size_t>(i));
        }
        if (sets.isEmpty()) return true;
        const QString where = whereOf(d, row, binds);
        int affected = -1;
        if (!exec(QStringLiteral("UPDATE ") + xdbQuoted(d, table, QSqlDriver::TableName) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where,
                  binds, error, nullptr, &affected))
            return false;
        if (affected == 0) {
            error = xdbOwnError(kExtErrRowGone, "The row is no longer in the table.");
            return false;
        }
        for (int i = 0; i < fields.count(); ++i)
            if (changed[static_cast<size_t>(i)]) row.values[static_cast<size_t>(i)] = variantAt(static_cast<size_t>(i));
        return true;
    }
};

ExtCursor::ExtCursor(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
ExtCursor::~ExtCursor() = default;

std::unique_ptr<ExtCursor::Impl> ExtCursor::start(const QString& connectionName, const QString& table, bool forward,
                                                  ExtDbError& error) {
    auto impl = std::make_unique<Impl>();
    impl->connection = connectionName;
    impl->table = table;
    impl->forward = forward;
    QSqlDatabase d = impl->db();
    if (!d.isOpen()) {
        error = xdbOwnError(kExtErrNoTable, "The database is not open.");
        return nullptr;
    }
    impl->fields = d.record(table);
    if (impl->fields.isEmpty()) {
        error = xdbOwnError(kExtErrNoTable, "The table " + codecFromQString(table) + " cannot be read.");
        return nullptr;
    }
    for (int i = 0; i < impl->fields.count(); ++i) impl->types.push_back(impl->fields.field(i).metaType());
    return impl;
}

std::unique_ptr<ExtCursor> ExtCursor::open(const QString& connectionName, const QString& table, ExtDbError& error) {
    std::unique_ptr<Impl> impl = start(connectionName, table, false, error);
    if (!impl) return nullptr;
    {
        QSqlDatabase d = impl->db();
        const QSqlIndex primary = d.primaryIndex(table);
        for (int k = 0; k < primary.count(); ++k) {
            const int i = impl->fields.indexOf(primary.fieldName(k));
            if (i >= 0) impl->keyColumns.push_back(i);
        }
        if (!impl->keyColumns.empty() && impl->keyColumns.size() == static_cast<size_t>(primary.count()))
            impl->key = Impl::Key::Primary;
        else {
            impl->keyColumns.clear();
            impl->key = d.driverName() == QStringLiteral("QSQLITE") ? Impl::Key::RowId : Impl::Key::AllValues;
        }
    }
    if (!impl->select(QString(), {}, impl->rows, error)) {
        // A table without a rowid is found again by its values.
        if (impl->key != Impl::Key::RowId) return nullptr;
        impl->key = Impl::Key::AllValues;
        impl->rows.clear();
        if (!impl->select(QString(), {}, impl->rows, error)) return nullptr;
    }
    impl->pos = 0;
    return std::unique_ptr<ExtCursor>(new ExtCursor(std::move(impl)));
}

std::unique_ptr<ExtCursor> ExtCursor::openForward(const QString& connectionName, const QString& table,
                                                  ExtDbError& error) {
    std::unique_ptr<Impl> impl = start(connectionName, table, true, error);
    if (!impl) return nullptr;
    {
        QSqlDatabase d = impl->db();
        QSqlQuery count(d);
        if (!count.exec(QStringLiteral("SELECT count(*) FROM ") + xdbQuoted(d, table, QSqlDriver::TableName)) ||
            !count.next()) {
            error = xdbSqlError(count.lastError());
            return nullptr;
        }
        impl->forwardCount = static_cast<int32_t>(std::min<qlonglong>(count.value(0).toLongLong(), INT32_MAX));
    }
    if (!impl->restart(error)) return nullptr;
    return std::unique_ptr<ExtCursor>(new ExtCursor(std::move(impl)));
}

int32_t ExtCursor::fieldCount() const { return d_->fields.count(); }

std::string ExtCursor::fieldName(int32_t i) const { return codecFromQString(d_->fields.fieldName(i)); }

bool ExtCursor::fieldIsNumeric(int32_t i) const {
    if (i < 0 || i >= fieldCount()) return false;
    const int id = d_->fields.field(i).metaType().id();
    return xdbIsWhole(id) || xdbIsFloat(id);
}

bool ExtCursor::fieldIsBoolean(int32_t i) const {
    if (i < 0 || i >= fieldCount()) return false;
    return d_->fields.field(i).metaType().id() == QMetaType::Bool;
}

int32_t ExtCursor::recordCount() const { return d_->forward ? d_->forwardCount : d_->size(); }
bool ExtCursor::eof() const { return d_->forward ? !d_->hasCurrent : d_->pos >= d_->size(); }
bool ExtCursor::bof() const { return d_->forward ? !d_->hasCurrent && d_->pos <= 0 : d_->pos < 0 || d_->rows.empty(); }
int32_t ExtCursor::position() const { return d_->pos; }

namespace {
ExtDbError xdbNoRow() { return xdbOwnError(kExtErrNoCurrentRow, "No current row."); }
}  // namespace

bool ExtCursor::moveFirst(ExtDbError& error) {
    d_->mode = Impl::Mode::None;
    if (d_->forward) {
        if (!d_->restart(error)) return false;
        if (d_->hasCurrent) return true;
        error = xdbNoRow();
        return false;
    }
    if (d_->rows.empty()) {
        error = xdbNoRow();
        return false;
    }
    d_->pos = 0;
    return true;
}

bool ExtCursor::moveLast(ExtDbError& error) {
    d_->mode = Impl::Mode::None;
    if (d_->forward) {
        error = xdbNoRow();
        return false;
    }
    if (d_->rows.empty()) {
        error = xdbNoRow();
        return false;
    }
    d_->pos = d_->size() - 1;
    return true;
}

bool ExtCursor::moveNext(ExtDbError& error) {
    d_->mode = Impl::Mode::None;
    if (eof()) {
        error = xdbNoRow();
        return false;
    }
    if (d_->forward) {
        d_->fetch();
        if (!d_->hasCurrent) ++d_->pos;
        // A stream that broke off is not a table's end.
        if (d_->streamError) {
            error = xdbSqlError(*d_->streamError);
            return false;
        }
        return true;
    }
    ++d_->pos;
    return true;
}

bool ExtCursor::move(int32_t n, ExtDbError& error) {
    if (n == 0) return true;
    d_->mode = Impl::Mode::None;
    if (!d_->onRow() || d_->forward) {
        error = xdbNoRow();
        return false;
    }
    const int64_t to = static_cast<int64_t>(d_->pos) + n;
    d_->pos = to < 0 ? -1 : to > d_->size() ? d_->size() : static_cast<int32_t>(to);
    return true;
}

bool ExtCursor::addNew(ExtDbError&) {
    d_->mode = Impl::Mode::Add;
    // The slots keep their text buffers for the next row's values.
    d_->buffer.resize(d_->types.size());
    for (Impl::Slot& slot : d_->buffer) {
        if (slot.kind == Impl::Slot::Kind::Variant) slot.variant.clear();
        slot.kind = Impl::Slot::Kind::Null;
    }
    d_->changed.assign(static_cast<size_t>(fieldCount()), false);
    return true;
}

bool ExtCursor::edit(ExtDbError& error) {
    d_->mode = Impl::Mode::None;
    if (!d_->onRow() || d_->forward) {
        error = xdbNoRow();
        return false;
    }
    d_->mode = Impl::Mode::Edit;
    const std::vector<QVariant>& values = d_->rows[static_cast<size_t>(d_->pos)].values;
    d_->buffer.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        d_->buffer[i].kind = Impl::Slot::Kind::Variant;
        d_->buffer[i].variant = values[i];
    }
    d_->changed.assign(static_cast<size_t>(fieldCount()), false);
    return true;
}

bool ExtCursor::editing() const { return d_->mode != Impl::Mode::None; }

bool ExtCursor::update(ExtDbError& error) {
    const Impl::Mode mode = d_->mode;
    d_->mode = Impl::Mode::None;
    if (mode == Impl::Mode::None) {
        error = xdbOwnError(kExtErrNoEdit, "No row is being added or edited.");
        return false;
    }
    return mode == Impl::Mode::Add ? d_->insertRow(error) : d_->updateRow(error);
}

bool ExtCursor::value(int32_t i, std::optional<std::string>& out, ExtDbError& error) const {
    out.reset();
    if (i < 0 || i >= fieldCount()) {
        error = xdbOwnError(kExtErrNoField, "There is no field " + std::to_string(i) + ".");
        return false;
    }
    const QVariant* v = nullptr;
    QVariant held;
    if (d_->mode != Impl::Mode::None) {
        held = d_->variantAt(static_cast<size_t>(i));
        v = &held;
    } else if (d_->forward) {
        if (!d_->hasCurrent) {
            error = xdbNoRow();
            return false;
        }
        if (d_->native) {
            if (const std::string* text = d_->nativeAt(static_cast<size_t>(i))) out = *text;
            return true;
        }
        v = &d_->current.values[static_cast<size_t>(i)];
    } else {
        if (!d_->onRow()) {
            error = xdbNoRow();
            return false;
        }
        v = &d_->rows[static_cast<size_t>(d_->pos)].values[static_cast<size_t>(i)];
    }
    if (!v->isNull()) out = xdbText(*v);
    return true;
}

bool ExtCursor::valueRef(int32_t i, const std::string*& text, ExtDbError& error) const {
    text = nullptr;
    // A row read natively holds a text buffer per column.
    if (d_->native && d_->hasCurrent && d_->mode == Impl::Mode::None && i >= 0 &&
        static_cast<size_t>(i) < d_->nativeRead.size()) {
        text = d_->nativeAt(static_cast<size_t>(i));
        return true;
    }
    std::optional<std::string> value;
    if (!this->value(i, value, error)) return false;
    if (!value) return true;
    d_->refTexts.resize(static_cast<size_t>(fieldCount()));
    std::string& kept = d_->refTexts[static_cast<size_t>(i)];
    kept = std::move(*value);
    text = &kept;
    return true;
}

QString ExtCursor::unfitText(int32_t i) const {
    if (i < 0 || i >= fieldCount()) return {};
    const QVariant* v = nullptr;
    QVariant held;
    if (d_->mode != Impl::Mode::None) {
        held = d_->variantAt(static_cast<size_t>(i));
        v = &held;
    } else if (d_->forward) {
        if (!d_->hasCurrent) return {};
        if (d_->native) {
            if (sqlite().column_type(d_->native, i) != SQLITE_TEXT) return {};
            const auto* wide = static_cast<const QChar*>(sqlite().column_text16(d_->native, i));
            const int n = sqlite().column_bytes16(d_->native, i);
            const QString text = wide ? QString(wide, n / static_cast<int>(sizeof(QChar))) : QString();
            return codecUnfit(text).isEmpty() ? QString() : text;
        }
        v = &d_->current.values[static_cast<size_t>(i)];
    } else {
        if (!d_->onRow()) return {};
        v = &d_->rows[static_cast<size_t>(d_->pos)].values[static_cast<size_t>(i)];
    }
    // Only a text goes through the code page (xdbText).
    const int type = v->typeId();
    if (v->isNull() || type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::QByteArray)
        return {};
    const QString text = v->toString();
    return codecUnfit(text).isEmpty() ? QString() : text;
}

bool ExtCursor::setValue(int32_t i, std::string_view text, ExtDbError& error) {
    if (i < 0 || i >= fieldCount()) {
        error = xdbOwnError(kExtErrNoField, "There is no field " + std::to_string(i) + ".");
        return false;
    }
    if (d_->mode == Impl::Mode::None) {
        error = xdbOwnError(kExtErrNoEdit, "No row is being added or edited.");
        return false;
    }
    const int type = d_->types[static_cast<size_t>(i)].id();
    Impl::Slot& slot = d_->buffer[static_cast<size_t>(i)];
    if (slot.kind == Impl::Slot::Kind::Variant) slot.variant.clear();
    if (xdbIsWhole(type) && adIsPlainWholeNumber(text)) {
        // Up to 15 plain digits: the number itself, as the reading below
        // gives it, without going through a double.
        long long x = 0;
        std::from_chars(text.data(), text.data() + text.size(), x);
        slot.kind = Impl::Slot::Kind::Whole;
        slot.whole = x;
    } else if (xdbIsWhole(type)) {
        const double x = vbRound(ccVal(text));
        // Beyond the 64-bit range the number goes as it is.
        if (std::fabs(x) < 9.2e18) {
            slot.kind = Impl::Slot::Kind::Whole;
            slot.whole = static_cast<long long>(x);
        } else {
            slot.kind = Impl::Slot::Kind::Real;
            slot.real = x;
        }
    } else if (xdbIsFloat(type)) {
        slot.kind = Impl::Slot::Kind::Real;
        slot.real = ccVal(text);
    } else {
        slot.kind = Impl::Slot::Kind::Text;
        codecToUtf8(text, codecCodePage(), slot.text);
    }
    d_->changed[static_cast<size_t>(i)] = true;
    return true;
}

// ---- the script's connection ---------------------------------------------------

namespace {

void xdbLogConnectError(const ExtDbError& e) {
    bbLogScriptError("Connect to External db Error " + e.number + " " + e.description);
}


std::string xdbLastThree(const std::string& text) {
    return codecLower(text.size() > 3 ? text.substr(text.size() - 3) : text);
}

// One "key=value" pair of a connect string: the key lower-cased and trimmed,
// where its value starts and where the pair ends.
struct XdbPair {
    std::string key;
    size_t value = 0;
    size_t end = 0;
};

// The pairs of a connect string: separated by ";", a value in braces may
// hold ";". Parts without "=" are passed over.
std::vector<XdbPair> xdbConnectPairs(const std::string& text) {
    std::vector<XdbPair> pairs;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t eq = text.find('=', start);
        size_t end = text.find(';', start);
        if (eq != std::string::npos && (end == std::string::npos || eq < end)) {
            size_t value = eq + 1;
            while (value < text.size() && text[value] == ' ') ++value;
            if (value < text.size() && text[value] == '{') {
                const size_t close = text.find('}', value);
                end = close == std::string::npos ? std::string::npos : text.find(';', close);
            }
            pairs.push_back({codecLower(txtTrimBlanks(text.substr(start, eq - start))), eq + 1,
                             end == std::string::npos ? text.size() : end});
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pairs;
}

// True when a connect string would have the ODBC manager load a driver
// library by its path or read or write a DSN file: only drivers and sources
// installed on the computer may be named.
bool xdbNamesDriverFile(const std::string& text) {
    for (const XdbPair& pair : xdbConnectPairs(text)) {
        if (pair.key == "filedsn" || pair.key == "savefile") return true;
        if (pair.key == "driver" || pair.key == "setup") {
            const std::string value = text.substr(pair.value, pair.end - pair.value);
            if (value.find('/') != std::string::npos || value.find('\\') != std::string::npos) return true;
        }
    }
    return false;
}

// The name a connect string gives file. An ODBC driver may narrow each
// letter of the connect string to one byte (the SQLite one does), which
// would open or make another file: a name with letters beyond ASCII is
// given as an ASCII link to the file in the run's temporary folder.
QString xdbNameForDriver(const QString& file) {
    const auto ascii = [](const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    };
    if (ascii(file)) return file;
    static int links = 0;
    const QString suffix = QFileInfo(file).suffix();
    const QString link = QDir(suSessionTempFolder())
                             .filePath(QStringLiteral("outside-%1").arg(++links) +
                                       (ascii(suffix) && !suffix.isEmpty() ? "." + suffix : QString()));
    if (!ascii(link)) return file;
    QFile::remove(link);
    return QFile::link(QFileInfo(file).absoluteFilePath(), link) ? link : file;
}

// A connect string whose Database (or DBQ) names a file that exists: that
// file named as the driver can read it (xdbNameForDriver).
QString xdbFilesForDriver(const QString& connect) {
    std::string text = connect.toStdString();
    const std::vector<XdbPair> pairs = xdbConnectPairs(text);
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->key != "database" && it->key != "dbq") continue;
        const QString file = QString::fromStdString(txtTrimBlanks(text.substr(it->value, it->end - it->value)));
        if (file.isEmpty() || !neFileExists(file)) continue;
        text.replace(it->value, it->end - it->value, xdbNameForDriver(file).toStdString());
    }
    return QString::fromStdString(text);
}

// Opens target under the connection name name; the tables into tables.
// target is the system's text (a file's path, or a connect string that may
// name one): never the database's bytes, whose code page may lack the
// letters of a file's name. forceOdbc takes target as a connect string even
// when a file has its name.
bool xdbOpenDatabase(const QString& name, const QString& path, QStringList& tables, ExtDbError& error,
                     bool forceOdbc = false) {
    if (path.right(3).toLower() == QStringLiteral("xls")) {
        error = xdbOwnError(kExtErrWorkbook, "Workbooks cannot be opened; save the sheet as a database first.");
        return false;
    }
    const bool isFile = !forceOdbc && neFileExists(path);
    if (!isFile && xdbNamesDriverFile(path.toStdString())) {
        error = xdbOwnError(kExtErrDriverFile, "A connect string may name only installed drivers and data sources.");
        return false;
    }
    if (!isFile && !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        error = xdbOwnError(kExtErrNoOdbc, "No such file, and no ODBC driver is installed for a connect string.");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(isFile ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), name);
    db.setDatabaseName(isFile ? path : xdbFilesForDriver(path));
    if (!db.open()) {
        error = xdbSqlError(db.lastError());
        return false;
    }
    if (isFile) {
        // SQLite opens any file lazily; a file that is no database fails here.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            error = xdbSqlError(probe.lastError());
            return false;
        }
    }
    tables = db.tables(QSql::Tables);
    return true;
}

}  // namespace

QString ieExtNewConnectionName() { return xdbNewName(); }

bool ieExtOpenFile(const QString& name, const std::string& path, const std::string& connectString,
                   QStringList& tables, ExtDbError& error) {
    bool ok = false;
    if (connectString.empty()) {
        if (!neFileExists(nePathFromStored(path))) {
            error = xdbOwnError(kExtErrNoTable, "The file " + glPathText(nePathFromStored(path)) + " does not exist.");
        } else {
            ok = xdbOpenDatabase(name, nePathFromStored(path), tables, error);
        }
    } else {
        // The format's connect string with the file's name as the system
        // has it (path is kept as nePathToStored writes it).
        QString target = codecToQString(connectString);
        if (!target.isEmpty() && !target.endsWith(QLatin1Char(';'))) target += QLatin1Char(';');
        target += QStringLiteral("Database=") + nePathFromStored(path);
        // The file is never a driver library or a DSN file: a path in the
        // format's own connect string is refused as for scripts.
        if (xdbLastThree(path) == "xls") {
            error = xdbOwnError(kExtErrWorkbook, "Workbooks cannot be opened; save the sheet as a database first.");
        } else if (xdbNamesDriverFile(connectString)) {
            error = xdbOwnError(kExtErrDriverFile, "A connect string may name only installed drivers and data sources.");
        } else {
            ok = xdbOpenDatabase(name, target, tables, error, true);
        }
    }
    if (!ok) xdbCloseConnection(name);
    return ok;
}

void ieExtCloseConnection(const QString& name) { xdbCloseConnection(name); }

bool ieExtExec(const QString& name, const QString& sql, ExtDbError& error) {
    QSqlQuery q(QSqlDatabase::database(name, false));
    if (q.exec(sql)) return true;
    error = xdbSqlError(q.lastError());
    return false;
}

QString ieExtQuotedTable(const QString& name, const QString& table) {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    return d.isValid() && d.driver() ? xdbQuoted(d, table, QSqlDriver::TableName) : table;
}

bool ieExtConnect(const std::string& target, const std::string& fragment) {
    // A connection still open is closed first (its pending row written).
    if (ExtDb.connected || ExtDb.cursor || !ExtDb.scriptConnection.isEmpty()) ieExtClose();

    const QString name = xdbNewName();
    QStringList tables;
    ExtDbError error;
    // A script's target is the database's text; a file's path it names may
    // be kept as nePathToStored writes it.
    if (!xdbOpenDatabase(name, nePathFromStored(target), tables, error)) {
        xdbLogConnectError(error);
        xdbCloseConnection(name);
        ExtDb.connected = false;
        return false;
    }
    if (tables.isEmpty()) {
        suMsgBox(glMsgArg(txtGet(3600, 1), ieExtShownTarget(target)), vbExclamation);
        ExtDb.scriptConnection = name;
        ExtDb.rows = std::make_unique<QtSqlScriptConnection>(name);
        ExtDb.connected = true;
        return true;
    }
    QString table = tables.front();
    if (!fragment.empty()) {
        bool found = false;
        for (const QString& t : tables) {
            if (codecLower(codecFromQString(t)).find(fragment) != std::string::npos) {
                table = t;
                found = true;
                break;
            }
        }
        if (!found) suMsgBox(glMsgArg(txtGet(3600, 0), fragment), vbExclamation);
    }
    std::unique_ptr<ExtCursor> cursor = ExtCursor::open(name, table, error);
    if (!cursor || !cursor->moveFirst(error)) {
        cursor.reset();
        xdbLogConnectError(error);
        xdbCloseConnection(name);
        ExtDb.connected = false;
        return false;
    }
    ExtDb.scriptConnection = name;
    ExtDb.scriptTable = codecFromQString(table);
    ExtDb.cursor = std::move(cursor);
    ExtDb.rows = std::make_unique<QtSqlScriptConnection>(name);
    ExtDb.pendingEdit.clear();
    ExtDb.connected = true;
    return true;
}

std::string ieExtRunSql(const std::string& statement, std::string rowSeparator, std::string fieldSeparator) {
    if (!ExtDb.connected || ExtDb.scriptConnection.isEmpty()) {
        bbLogScriptError("Cannot execute SQL query: no connection to external db.");
        return {};
    }
    if (rowSeparator.empty()) rowSeparator = "\r\n";
    if (fieldSeparator.empty()) fieldSeparator = ", ";
    std::string head = statement.substr(0, 6);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    QSqlQuery q(QSqlDatabase::database(ExtDb.scriptConnection, false));
    q.setForwardOnly(true);
    if (!q.exec(codecToQString(statement))) {
        ieExtLogSqlError(xdbSqlError(q.lastError()));
        return {};
    }
    if (head != "SELECT") {
        // A statement run for its effect must not be a query.
        if (q.isSelect()) ieExtLogSqlError(xdbOwnError(kExtErrNotAQuery, "A query was run as a statement without rows."));
        return {};
    }
    if (!q.next()) {
        ieExtLogSqlError(q.lastError().isValid() ? xdbSqlError(q.lastError()) : xdbNoRow());
        return {};
    }
    const QSqlRecord rec = q.record();
    std::string text;
    for (int i = 0; i < rec.count(); ++i) {
        if (i > 0) text += fieldSeparator;
        text += codecFromQString(rec.fieldName(i));
    }
    do {
        text += rowSeparator;
        for (int i = 0; i < rec.count(); ++i) {
            if (i > 0) text += fieldSeparator;
            const QVariant v = q.value(i);
            if (!v.isNull()) text += xdbText(v);
        }
    } while (q.next());
    return text;
}

void ieExtClose() {
    ExtDbError ignored;
    bbExtCommitEdit(ignored);
    ExtDb.connected = false;
    ExtDb.cursor.reset();
    ExtDb.rows.reset();
    xdbCloseConnection(ExtDb.scriptConnection);
    ExtDb.scriptConnection.clear();
    ExtDb.scriptTable.clear();
}

bool bbExtCommitEdit(ExtDbError& error) {
    if (ExtDb.pendingEdit != "in_edit") return true;
    ExtDb.pendingEdit.clear();
    return !ExtDb.cursor || ExtDb.cursor->update(error);
}

void ieExtLogSqlError(const ExtDbError& e) { bbLogScriptError("SQL Error " + e.number + ": " + e.description); }

ScriptSqlConnection* ieExtScriptSql() { return ExtDb.connected && ExtDb.rows ? ExtDb.rows.get() : nullptr; }

std::string ieExtShownTarget(const std::string& target) {
    std::string out;
    size_t from = 0;
    for (const XdbPair& pair : xdbConnectPairs(target)) {
        if (pair.key != "pwd" && pair.key != "password") continue;
        out += target.substr(from, pair.value - from) + "***";
        from = pair.end;
    }
    return out + target.substr(from);
}

bool ieExtBegin(const QString& name, ExtDbError& error) {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    if (d.transaction()) return true;
    error = xdbSqlError(d.lastError());
    return false;
}

bool ieExtCommit(const QString& name, ExtDbError& error) {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    if (d.commit()) return true;
    error = xdbSqlError(d.lastError());
    d.rollback();
    return false;
}

void ieExtRollback(const QString& name) {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    if (d.isOpen()) d.rollback();
}

bool ieExtInTransaction(const QString& name) {
    const QSqlDatabase d = QSqlDatabase::database(name, false);
    if (sqlite3* handle = xdbSqliteHandle(d)) return sqlite().get_autocommit(handle) == 0;
    return d.isOpen();
}

bool ieExtDiskFull(const ExtDbError& e) {
    // SQLite's SQLITE_FULL; its text when a driver numbers errors its own way.
    constexpr const char* kSqliteFull = "13";
    return e.number == kSqliteFull || e.description.find("disk is full") != std::string::npos;
}
