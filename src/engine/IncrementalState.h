#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3_stmt;

namespace corvellan {

class SqliteDatabase;
class WriteTransaction;

/// The incremental state of one task (table incrementales) while a listing runs. The task's rows are
/// read once into memory and every change goes through prepared statements inside one write
/// transaction, so a listing of many files costs neither a query per file nor a commit per row.
class IncrementalState
{
public:
    explicit IncrementalState(SqliteDatabase& catalogue);
    ~IncrementalState();
    IncrementalState(const IncrementalState&) = delete;
    IncrementalState& operator=(const IncrementalState&) = delete;

    /// Opens the write transaction and reads the task's rows. False with the reason when either fails;
    /// the state then stays closed.
    bool abrir(const QString& idBackup, QString* error = nullptr);
    bool isOpen() const { return m_transaction != nullptr; }

    /// Whether this copy takes the file, given its modification time and size: a new path gets a row
    /// with the zero date-time, a path whose recorded time is older or whose recorded size differs gets
    /// Actualizar_fecha 1; both are taken, and the size listed waits in Tamano_listado until the copy is
    /// delivered. Nothing, with the reason, when the row cannot be written.
    std::optional<bool> tomarArchivo(const QString& path, qint64 modifiedMsecs, qint64 size,
                                     QString* error = nullptr);

    /// The stored form of the time a delivered copy records in Fecha: UTC, so that neither the hour the
    /// clocks go back nor a move to another time zone makes a changed file look old.
    static QString storedTime(const QDateTime& runStart);

    /// Commits what was recorded and closes the state.
    bool cerrar(QString* error = nullptr);

private:
    struct Row
    {
        bool loaded = false;
        qint64 rowId = 0;
        qint64 fechaMsecs = 0;
        /// Tamano: the size the last delivered copy took; none for rows from before sizes were kept.
        std::optional<qint64> size;
    };
    struct Statement;

    bool begin(QString* error);
    bool loadRows(QString* error);
    qint64 storedToMsecs(sqlite3_stmt* rows, int column);
    void release();

    SqliteDatabase& m_catalogue;
    std::unique_ptr<WriteTransaction> m_transaction;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_update;
    QString m_idBackup;
    qint64 m_nextId = 0;
    qint64 m_fechaCeroMsecs = 0;
    bool m_restoreCacheSpill = false;
    QHash<QString, Row> m_rows;
    // Most rows share a handful of stored times (the start times of the runs that took them), so each
    // distinct stored value is converted once.
    QHash<QString, qint64> m_textTimes;
    QHash<double, qint64> m_dayNumberTimes;
};

} // namespace corvellan
