#include "monitor/MariaDbConnection.h"

#include <QDateTime>

#include <mysql.h>

#include <cstring>
#include <vector>

namespace corvellan {

struct MariaDbConnection::Statement
{
    ~Statement()
    {
        if (handle)
            mysql_stmt_close(handle);
    }
    QString lastError() const { return QString::fromUtf8(mysql_stmt_error(handle)); }

    MYSQL_STMT* handle = nullptr;
    std::vector<QByteArray> values;
    std::vector<unsigned long> lengths;
    std::vector<MYSQL_BIND> binds;
};

namespace {

QByteArray parameterText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    return value.toString().toUtf8();
}

bool isNull(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return !value.toDateTime().isValid();
    return value.isNull();
}

} // namespace

MariaDbConnection::MariaDbConnection() : m_connection(mysql_init(nullptr)) {}

MariaDbConnection::~MariaDbConnection()
{
    if (m_connection)
        mysql_close(m_connection);
}

bool MariaDbConnection::connect(const QString& host, int port, const QString& user, const QString& password,
                                const QString& database, QString* error)
{
    if (!m_connection) {
        if (error)
            *error = QStringLiteral("out of memory");
        return false;
    }
    const unsigned int timeoutSeconds = 15;
    const unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(m_connection, MYSQL_OPT_CONNECT_TIMEOUT, &timeoutSeconds);
    mysql_optionsv(m_connection, MYSQL_OPT_PROTOCOL, &tcp);
    mysql_optionsv(m_connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray hostText = host.toUtf8();
    const QByteArray userText = user.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    const QByteArray databaseText = database.toUtf8();
    if (!mysql_real_connect(m_connection, hostText.constData(), userText.constData(),
                            passwordText.constData(), databaseText.constData(),
                            static_cast<unsigned int>(port), nullptr, 0)) {
        if (error)
            *error = QString::fromUtf8(mysql_error(m_connection));
        return false;
    }
    return true;
}

std::unique_ptr<MariaDbConnection::Statement>
MariaDbConnection::prepare(const QString& sql, const QVariantList& params, QString* error)
{
    auto statement = std::make_unique<Statement>();
    statement->handle = mysql_stmt_init(m_connection);
    if (!statement->handle) {
        if (error)
            *error = QString::fromUtf8(mysql_error(m_connection));
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(statement->handle, text.constData(), text.size()) != 0) {
        if (error)
            *error = statement->lastError();
        return nullptr;
    }
    const qsizetype count = params.size();
    statement->values.resize(count);
    statement->lengths.resize(count);
    statement->binds.assign(count, MYSQL_BIND{});
    for (qsizetype i = 0; i < count; ++i) {
        MYSQL_BIND& bind = statement->binds[i];
        if (isNull(params[i])) {
            bind.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        statement->values[i] = parameterText(params[i]);
        statement->lengths[i] = static_cast<unsigned long>(statement->values[i].size());
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = statement->values[i].data();
        bind.buffer_length = statement->lengths[i];
        bind.length = &statement->lengths[i];
    }
    if (count > 0 && mysql_stmt_bind_param(statement->handle, statement->binds.data())) {
        if (error)
            *error = statement->lastError();
        return nullptr;
    }
    if (mysql_stmt_execute(statement->handle) != 0) {
        if (error)
            *error = statement->lastError();
        return nullptr;
    }
    return statement;
}

bool MariaDbConnection::execute(const QString& sql, const QVariantList& params, QString* error)
{
    return prepare(sql, params, error) != nullptr;
}

std::optional<qint64> MariaDbConnection::firstInteger(const QString& sql, const QVariantList& params,
                                                      QString* error)
{
    std::unique_ptr<Statement> statement = prepare(sql, params, error);
    if (!statement)
        return std::nullopt;
    long long value = 0;
    my_bool valueIsNull = 0;
    MYSQL_BIND result{};
    result.buffer_type = MYSQL_TYPE_LONGLONG;
    result.buffer = &value;
    result.is_null = &valueIsNull;
    if (mysql_stmt_bind_result(statement->handle, &result) != 0) {
        if (error)
            *error = statement->lastError();
        return std::nullopt;
    }
    const int fetched = mysql_stmt_fetch(statement->handle);
    if (fetched == MYSQL_NO_DATA || (fetched == 0 && valueIsNull)) {
        if (error)
            *error = QStringLiteral("no row");
        return std::nullopt;
    }
    if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) {
        if (error)
            *error = statement->lastError();
        return std::nullopt;
    }
    return value;
}

} // namespace corvellan
