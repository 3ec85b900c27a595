#include "engine/IncrementalState.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/Identifiers.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/FileInfo.h"

#include <QByteArray>

#include <sqlite3.h>

namespace corvellan {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return sqlite3_bind_text64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

} // namespace

/// A statement prepared once and run many times; SqliteQuery cannot be bound again, and preparing a
/// statement per file would cost more than the rest of the listing.
struct IncrementalState::Statement
{
    ~Statement() { sqlite3_finalize(handle); }

    bool prepare(sqlite3* db, const char* sql, QString* error)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) == SQLITE_OK)
            return true;
        setError(error, lastError(db));
        return false;
    }

    /// Runs the statement once with the values bound so far (unless binding them failed) and makes it
    /// ready for the next values.
    bool run(sqlite3* db, bool bound, QString* error)
    {
        const int rc = bound ? sqlite3_step(handle) : SQLITE_ERROR;
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
        if (rc == SQLITE_DONE)
            return true;
        setError(error, lastError(db));
        return false;
    }

    sqlite3_stmt* handle = nullptr;
};

IncrementalState::IncrementalState(SqliteDatabase& catalogue) : m_catalogue(catalogue) {}

IncrementalState::~IncrementalState()
{
    release();
}

void IncrementalState::release()
{
    m_insert.reset();
    m_update.reset();
    // Still active here means cerrar() was not reached or failed: the transaction rolls back.
    m_transaction.reset();
    if (m_restoreCacheSpill) {
        // Only a tuning of this connection: failing to restore it loses no data.
        static_cast<void>(m_catalogue.exec(QStringLiteral("PRAGMA cache_spill = 1")));
        m_restoreCacheSpill = false;
    }
    m_rows.clear();
}

bool IncrementalState::abrir(const QString& idBackup, QString* error)
{
    release();
    m_idBackup = idBackup;
    m_fechaCeroMsecs = fechaCero().toMSecsSinceEpoch();
    if (!begin(error)) {
        release();
        return false;
    }
    return true;
}

bool IncrementalState::begin(QString* error)
{
    // A long listing would otherwise spill its pages to the file halfway and take the exclusive lock
    // from then to the commit, shutting the other program out of even reading the catalogue; kept in
    // memory, the pages cost some megabytes per hundred thousand files. SQLite only heeds the setting
    // for transactions begun after it.
    const std::optional<QVariant> spill = m_catalogue.scalar(QStringLiteral("PRAGMA cache_spill"));
    if (spill && spill->toLongLong() != 0 && m_catalogue.exec(QStringLiteral("PRAGMA cache_spill = 0")))
        m_restoreCacheSpill = true;

    m_transaction = std::make_unique<WriteTransaction>(m_catalogue);
    if (!m_transaction->isActive()) {
        setError(error, m_transaction->error());
        return false;
    }
    // The identifiers are counted up from here: the transaction holds the write lock, so no other
    // process can take the same numbers before the commit.
    const std::optional<int> nextId = Identifiers::ProximoId(m_catalogue, QStringLiteral("incrementales"),
                                                             QStringLiteral("Id_incremental"), error);
    if (!nextId)
        return false;
    m_nextId = *nextId;

    sqlite3* db = m_catalogue.handle();
    m_insert = std::make_unique<Statement>();
    m_update = std::make_unique<Statement>();
    return m_insert->prepare(
               db,
               "INSERT INTO incrementales (Id_incremental, Id_backup, Archivo, Fecha, Actualizar_fecha, "
               "Tamano_listado) VALUES (?, ?, ?, 0, 1, ?)",
               error) &&
           m_update->prepare(
               db, "UPDATE incrementales SET Actualizar_fecha = 1, Tamano_listado = ? WHERE rowid = ?",
               error) &&
           loadRows(error);
}

bool IncrementalState::loadRows(QString* error)
{
    sqlite3* db = m_catalogue.handle();
    Statement rows;
    if (!rows.prepare(db, "SELECT rowid, Archivo, Fecha, Tamano FROM incrementales WHERE Id_backup = ?",
                      error))
        return false;
    if (!bindText(rows.handle, 1, m_idBackup)) {
        setError(error, lastError(db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows.handle)) == SQLITE_ROW) {
        Row& row = m_rows[columnText(rows.handle, 1)];
        // A path recorded twice keeps its first row, the one a lookup by path has always found.
        if (row.loaded)
            continue;
        row.loaded = true;
        row.rowId = sqlite3_column_int64(rows.handle, 0);
        row.fechaMsecs = storedToMsecs(rows.handle, 2);
        if (sqlite3_column_type(rows.handle, 3) != SQLITE_NULL)
            row.size = sqlite3_column_int64(rows.handle, 3);
    }
    if (rc != SQLITE_DONE) {
        setError(error, lastError(db));
        return false;
    }
    return true;
}

qint64 IncrementalState::storedToMsecs(sqlite3_stmt* rows, int column)
{
    // An empty or unreadable time counts as the zero date-time, as it did when the field was read as a
    // date: the file is then taken rather than skipped.
    switch (sqlite3_column_type(rows, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double days = sqlite3_column_double(rows, column);
        auto cached = m_dayNumberTimes.constFind(days);
        if (cached != m_dayNumberTimes.constEnd())
            return *cached;
        const qint64 msecs = CatalogueDateTime::fromDayNumber(days).toMSecsSinceEpoch();
        m_dayNumberTimes.insert(days, msecs);
        return msecs;
    }
    case SQLITE_TEXT: {
        const QString text = columnText(rows, column);
        auto cached = m_textTimes.constFind(text);
        if (cached != m_textTimes.constEnd())
            return *cached;
        const QDateTime stored = CatalogueDateTime::fromStoredUtc(QVariant(text));
        const qint64 msecs = stored.isValid() ? stored.toMSecsSinceEpoch() : m_fechaCeroMsecs;
        m_textTimes.insert(text, msecs);
        return msecs;
    }
    default:
        return m_fechaCeroMsecs;
    }
}

std::optional<bool> IncrementalState::tomarArchivo(const QString& path, qint64 modifiedMsecs, qint64 size,
                                                   QString* error)
{
    if (!isOpen()) {
        setError(error, QStringLiteral("incremental state not open"));
        return std::nullopt;
    }
    sqlite3* db = m_catalogue.handle();
    auto found = m_rows.find(path);
    if (found != m_rows.end()) {
        // A copy made with `cp -p`, `rsync -t` or from an archive keeps an old time; its size still tells.
        const bool sizeChanged = found->size && *found->size != size;
        if (modifiedMsecs <= found->fechaMsecs && !sizeChanged)
            return false;
        const bool bound = sqlite3_bind_int64(m_update->handle, 1, size) == SQLITE_OK &&
                           sqlite3_bind_int64(m_update->handle, 2, found->rowId) == SQLITE_OK;
        if (!m_update->run(db, bound, error))
            return std::nullopt;
        return true;
    }
    const bool bound = sqlite3_bind_int64(m_insert->handle, 1, m_nextId) == SQLITE_OK &&
                       bindText(m_insert->handle, 2, m_idBackup) && bindText(m_insert->handle, 3, path) &&
                       sqlite3_bind_int64(m_insert->handle, 4, size) == SQLITE_OK;
    if (!m_insert->run(db, bound, error))
        return std::nullopt;
    ++m_nextId;
    // A file listed again in the same run (two masks, two rows) finds its new row and is not added twice.
    m_rows.insert(path, Row{true, sqlite3_last_insert_rowid(db), m_fechaCeroMsecs, std::nullopt});
    return true;
}

QString IncrementalState::storedTime(const QDateTime& runStart)
{
    return CatalogueDateTime::toStoredUtc(runStart);
}

bool IncrementalState::cerrar(QString* error)
{
    if (!isOpen()) {
        setError(error, QStringLiteral("incremental state not open"));
        return false;
    }
    m_insert.reset();
    m_update.reset();
    const bool committed = m_transaction->commit(error);
    release();
    return committed;
}

} // namespace corvellan
