#include "catalogue/SqliteDatabase.h"

#include <QByteArray>

#include <sqlite3.h>

namespace corvellan {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString lastErrorOf(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("database not open");
}

bool bindAll(sqlite3_stmt* statement, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text64(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path, QString* error)
{
    if (!openWithFlags(path, SQLITE_OPEN_READWRITE, error))
        return false;
    // Opening is lazy: a file that is not a database, or that we may only read, shows only now.
    QString probeError;
    if (!scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &probeError)) {
        setError(error, probeError);
        close();
        return false;
    }
    if (sqlite3_db_readonly(m_db, "main") != 0) {
        setError(error, QStringLiteral("the database file is read-only"));
        close();
        return false;
    }
    return true;
}

bool SqliteDatabase::create(const QString& path, QString* error)
{
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, error);
}

sqlite3* SqliteDatabase::openConnection(const QString& path, int flags, QString* error) const
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, db ? lastErrorOf(db) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, m_busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

bool SqliteDatabase::openWithFlags(const QString& path, int flags, QString* error)
{
    close();
    sqlite3* db = openConnection(path, flags, error);
    if (!db)
        return false;
    m_db = db;
    m_owner = std::this_thread::get_id();
    m_path = path;
    return true;
}

void SqliteDatabase::close()
{
    {
        const std::lock_guard<std::mutex> lock(m_threadsMutex);
        for (auto& [thread, db] : m_threadConnections)
            sqlite3_close_v2(db);
        m_threadConnections.clear();
    }
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDatabase::closeThreadConnection()
{
    const std::lock_guard<std::mutex> lock(m_threadsMutex);
    const auto found = m_threadConnections.find(std::this_thread::get_id());
    if (found == m_threadConnections.end())
        return;
    sqlite3_close_v2(found->second);
    m_threadConnections.erase(found);
}

sqlite3* SqliteDatabase::handle() const
{
    if (!m_db || std::this_thread::get_id() == m_owner)
        return m_db;
    const std::lock_guard<std::mutex> lock(m_threadsMutex);
    sqlite3*& db = m_threadConnections[std::this_thread::get_id()];
    // The file was opened for writing once already, so the thread's connection never creates it.
    if (!db)
        db = openConnection(m_path, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

bool SqliteDatabase::exec(const QString& sql, QString* error)
{
    sqlite3* db = handle();
    if (!db) {
        setError(error, lastErrorOf(nullptr));
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(error, message ? QString::fromUtf8(message) : lastErrorOf(db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteDatabase::exec(const QString& sql, const QVariantList& params, QString* error)
{
    std::unique_ptr<SqliteQuery> statement = query(sql, params, error);
    if (!statement)
        return false;
    while (statement->next()) {
    }
    if (statement->hasError()) {
        setError(error, statement->error());
        return false;
    }
    return true;
}

std::unique_ptr<SqliteQuery> SqliteDatabase::query(const QString& sql, const QVariantList& params,
                                                   QString* error)
{
    sqlite3* db = handle();
    if (!db) {
        setError(error, lastErrorOf(nullptr));
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        setError(error, lastErrorOf(db));
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (sqlite3_bind_parameter_count(statement) != params.size() || !bindAll(statement, params)) {
        setError(error, QStringLiteral("wrong parameters for: %1").arg(sql));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_unique<SqliteQuery>(db, statement);
}

QList<QVariantMap> SqliteDatabase::rows(const QString& sql, const QVariantList& params, QString* error)
{
    QList<QVariantMap> result;
    std::unique_ptr<SqliteQuery> statement = query(sql, params, error);
    if (!statement)
        return result;
    while (statement->next()) {
        QVariantMap row;
        for (int i = 0; i < statement->columnCount(); ++i)
            row.insert(statement->columnName(i), statement->value(i));
        result << row;
    }
    if (statement->hasError())
        setError(error, statement->error());
    return result;
}

std::optional<QVariant> SqliteDatabase::scalar(const QString& sql, const QVariantList& params, QString* error)
{
    std::unique_ptr<SqliteQuery> rows = query(sql, params, error);
    if (!rows)
        return std::nullopt;
    if (rows->next())
        return rows->value(0);
    if (rows->hasError()) {
        setError(error, rows->error());
        return std::nullopt;
    }
    return QVariant();
}

bool SqliteDatabase::inTransaction() const
{
    sqlite3* db = handle();
    return db && sqlite3_get_autocommit(db) == 0;
}

SqliteQuery::SqliteQuery(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}

SqliteQuery::~SqliteQuery()
{
    sqlite3_finalize(m_statement);
}

bool SqliteQuery::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_error = lastErrorOf(m_db);
    return false;
}

int SqliteQuery::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteQuery::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, index));
}

int SqliteQuery::columnIndex(const QString& name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (columnName(i) == name)
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant SqliteQuery::value(int index) const
{
    if (index < 0 || index >= columnCount())
        return {};
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, index)));
    }
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

QVariant SqliteQuery::value(const QString& name) const
{
    return value(columnIndex(name));
}

namespace {
const QString SavepointName = QStringLiteral("corvellan_nested");
}

WriteTransaction::WriteTransaction(SqliteDatabase& db) : m_db(db), m_nested(db.inTransaction())
{
    m_active =
        m_db.exec(m_nested ? QStringLiteral("SAVEPOINT ") + SavepointName : QStringLiteral("BEGIN IMMEDIATE"),
                  &m_error);
}

WriteTransaction::~WriteTransaction()
{
    if (!m_active)
        return;
    // A rollback that fails leaves SQLite to roll the transaction back when the connection closes;
    // there is nobody left to tell here.
    if (m_nested) {
        static_cast<void>(m_db.exec(QStringLiteral("ROLLBACK TO ") + SavepointName));
        static_cast<void>(m_db.exec(QStringLiteral("RELEASE ") + SavepointName));
    } else {
        static_cast<void>(m_db.exec(QStringLiteral("ROLLBACK")));
    }
}

bool WriteTransaction::commit(QString* error)
{
    if (!m_active) {
        setError(error, m_error.isEmpty() ? QStringLiteral("no transaction") : m_error);
        return false;
    }
    if (!m_db.exec(m_nested ? QStringLiteral("RELEASE ") + SavepointName : QStringLiteral("COMMIT"), error))
        return false;
    m_active = false;
    return true;
}

} // namespace corvellan
