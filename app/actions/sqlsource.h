// The rows of a query on a Qt SQL connection, as the "for_sql" loop of
// scripts reads them (ScriptSqlConnection). The outside-database actions
// keep the connection; this adapter only reads from it.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "scriptrun.h"

class QtSqlScriptConnection final : public ScriptSqlConnection {
public:
    // The Qt SQL connection of that name (QSqlDatabase::database).
    explicit QtSqlScriptConnection(QString connectionName);
    // True when the connection exists and is open.
    bool connected() const override;
    // Runs sql forward-only; null with the driver's error text when it fails.
    // Values cross in the database's code page; Null stays Null.
    std::unique_ptr<Rows> open(const std::string& sql, std::string& error) override;

private:
    QString name_;
};
