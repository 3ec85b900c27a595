#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

typedef struct st_mysql MYSQL;

namespace corvellan {

/// A connection to a MariaDB or MySQL server over TCP, in UTF-8, whose statements take their values as
/// bound parameters only.
class MariaDbConnection
{
public:
    MariaDbConnection();
    ~MariaDbConnection();
    MariaDbConnection(const MariaDbConnection&) = delete;
    MariaDbConnection& operator=(const MariaDbConnection&) = delete;

    bool connect(const QString& host, int port, const QString& user, const QString& password,
                 const QString& database, QString* error);
    /// Runs a statement that returns no rows. Null values are sent as NULL, date-times as
    /// "yyyy-MM-dd hh:mm:ss", everything else as text the server converts to the column's type.
    bool execute(const QString& sql, const QVariantList& params, QString* error);
    /// The first column of the first row as an integer; nothing for no row or a failure (error then set).
    std::optional<qint64> firstInteger(const QString& sql, const QVariantList& params, QString* error);

private:
    struct Statement;
    std::unique_ptr<Statement> prepare(const QString& sql, const QVariantList& params, QString* error);

    MYSQL* m_connection = nullptr;
};

} // namespace corvellan
