#pragma once

#include "catalogue/Task.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace corvellan {

class SqliteDatabase;

/// Where a Task meets the catalogue: the only code that knows how its flags ("1"/"0"), destinations,
/// kinds and numbers are stored in `backups` (and the destination in `historial`, which uses the same
/// values). Values always travel as bound parameters.
namespace TaskStore {

/// The task's row; nothing when there is none or it cannot be read (then `error` says why).
std::optional<Task> read(SqliteDatabase& db, const QString& idBackup, QString* error = nullptr);

/// A task from its row, column name → stored value; missing columns give the defaults of Task.
Task fromRow(const QVariantMap& row);
/// The stored values of the named columns of `task`, column name → value. A name that is no column of
/// `backups` is left out.
QVariantMap toRow(const Task& task, const QStringList& columns);

/// Inserts `task` as a new row holding only the named columns; the others stay NULL.
bool insert(SqliteDatabase& db, const Task& task, const QStringList& columns, QString* error = nullptr);
/// Writes the named columns of `task` over its row; the others keep what they hold.
bool update(SqliteDatabase& db, const Task& task, const QStringList& columns, QString* error = nullptr);

/// A flag column's value; only the stored "1" (or 1) is on.
bool isOn(const QVariant& stored);
QString storedFlag(bool on);
/// A `Destino` value of `backups` or `historial`.
Task::Destination destinationOf(const QVariant& stored);
QString storedDestination(Task::Destination destination);
/// A `ProtocoloFtp` value: "FTP con TLS" is TLS, anything else (an old row's NULL too) plain FTP.
bool isTlsProtocol(const QVariant& stored);
QString storedFtpProtocol(bool tls);

} // namespace TaskStore
} // namespace corvellan
