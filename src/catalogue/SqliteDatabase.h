#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace corvellan {

class SqliteQuery;

/// One SQLite file: statements, queries whose fields are read by name, transactions. Values always travel
/// as bound parameters, never spliced into the statement text.
///
/// The thread that opens the file uses the connection it opened; any other thread that uses the same
/// object gets a connection of its own to the same file, made on its first statement. A backup run works
/// on a thread of its own while the windows read the catalogue: with one shared connection a window's
/// statement would land inside the run's open transaction and be rolled back with it.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// Opens an existing catalogue for reading and writing. Fails when the file is missing, is not an
    /// SQLite database, or can only be opened read-only: the program cannot work on such a file.
    bool open(const QString& path, QString* error = nullptr);
    /// Creates a new, empty database file (it must not exist yet).
    bool create(const QString& path, QString* error = nullptr);
    /// Closes every connection, the other threads' too: no thread may be using the object then.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    /// Closes the calling thread's own connection (not the opening thread's); a thread calls it before
    /// it ends, or its connection stays open until close().
    void closeThreadConnection();
    QString path() const { return m_path; }

    /// Runs a statement (or several separated by ";") without parameters and without result rows.
    [[nodiscard]] bool exec(const QString& sql, QString* error = nullptr);
    /// Runs one statement with bound parameters ("?" placeholders, in order).
    [[nodiscard]] bool exec(const QString& sql, const QVariantList& params, QString* error = nullptr);
    /// Prepares a query; nothing when the statement cannot be prepared.
    std::unique_ptr<SqliteQuery> query(const QString& sql, const QVariantList& params = {},
                                       QString* error = nullptr);
    /// Every row of a query, column name → value. The rows are read whole before this returns, so the
    /// caller may write to the same tables while it walks them. On an error after some rows, those rows
    /// and the error.
    QList<QVariantMap> rows(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);
    /// The first field of the first row; an empty QVariant for no row or NULL; nothing on error.
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& params = {},
                                   QString* error = nullptr);

    /// Whether the calling thread's connection is inside a transaction.
    bool inTransaction() const;
    /// The calling thread's connection; null while the file is not open.
    sqlite3* handle() const;

    /// How long a statement waits for another process's lock before it fails; applies from the next open.
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    static constexpr int DefaultBusyTimeoutMs = 10000;

private:
    bool openWithFlags(const QString& path, int flags, QString* error);
    sqlite3* openConnection(const QString& path, int flags, QString* error) const;

    sqlite3* m_db = nullptr;
    std::thread::id m_owner;
    QString m_path;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    mutable std::mutex m_threadsMutex;
    mutable std::map<std::thread::id, sqlite3*> m_threadConnections;
};

/// The rows of one prepared query. Fields are read by column name; text comes back whole.
class SqliteQuery
{
public:
    SqliteQuery(sqlite3* db, sqlite3_stmt* statement);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    /// Moves to the next row; false at the end or on error (then hasError() is true).
    bool next();
    bool hasError() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const;
    QVariant value(int index) const;
    /// The field of this name (exact case first, then without case); invalid when there is none.
    QVariant value(const QString& name) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    QString m_error;
};

/// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless committed. IMMEDIATE takes the
/// write lock at once, so a read-then-write (such as the next identifier and its insert) is not
/// interleaved with another process's writes. Inside an open transaction it nests as a savepoint, so an
/// operation that guards itself can also run as one part of a larger step.
class WriteTransaction
{
public:
    explicit WriteTransaction(SqliteDatabase& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool isActive() const { return m_active; }
    QString error() const { return m_error; }
    [[nodiscard]] bool commit(QString* error = nullptr);

private:
    SqliteDatabase& m_db;
    bool m_nested = false;
    bool m_active = false;
    QString m_error;
};

} // namespace corvellan
