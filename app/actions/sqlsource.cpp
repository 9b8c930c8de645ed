// Rows of a Qt SQL query for the "for_sql" loop.
#include "sqlsource.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <utility>

#include "core/codec.h"

namespace {

// Runs a script's SQL on a named Qt connection and hands out the result row by row, as field names
// and values in the database's code page. The open call checks the connection, executes the query
// and moves it into the row reader, which owns it from then on and advances it one record per next
// call.
class QueryRows final : public ScriptSqlConnection::Rows {
public:
    explicit QueryRows(QSqlQuery query) : query_(std::move(query)) {}
    bool next(ScriptSqlConnection::Row& row) override {
        row.clear();
        if (!query_.next()) return false;
        const QSqlRecord rec = query_.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = query_.value(i);
            // Null becomes nullopt, so a script can tell it from an empty text.
            row.emplace_back(codecFromQString(rec.fieldName(i)),
                             v.isNull() ? std::nullopt : std::optional<std::string>(codecFromQString(v.toString())));
        }
        return true;
    }

private:
    QSqlQuery query_;
};

}  // namespace

QtSqlScriptConnection::QtSqlScriptConnection(QString connectionName) : name_(std::move(connectionName)) {}

bool QtSqlScriptConnection::connected() const {
    // Passing false keeps this check from opening a closed connection itself.
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

std::unique_ptr<ScriptSqlConnection::Rows> QtSqlScriptConnection::open(const std::string& sql, std::string& error) {
    if (!connected()) {
        error = "No connection to the external database";
        return nullptr;
    }
    QSqlQuery query(QSqlDatabase::database(name_, false));
    // Must come before exec to take effect.
    query.setForwardOnly(true);
    if (!query.exec(codecToQString(sql))) {
        error = codecFromQString(query.lastError().text());
        return nullptr;
    }
    return std::make_unique<QueryRows>(std::move(query));
}
