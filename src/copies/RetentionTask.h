#pragma once

#include <QString>

#include <optional>

namespace corvellan {

class SqliteDatabase;

/// The fields of a task row (table backups) that decide which of its copies are kept, as stored.
struct RetentionTask
{
    QString Id_backup;
    QString Nombre;
    QString Ruta;
    QString Filename;
    QString Incremental;
    QString Nro_full;
    QString Ciclo_full;

    /// W, the kept window in copy numbers: Nro_full, or Nro_full × (Ciclo_full + 1) for an incremental
    /// task. Texts that are no number count as 0.
    qint64 keptWindow() const;

    /// The task's row; nothing when there is none or the catalogue cannot be read.
    static std::optional<RetentionTask> read(SqliteDatabase& catalogue, const QString& idBackup);
};

} // namespace corvellan
