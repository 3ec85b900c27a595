#include "copies/RetentionTask.h"

#include "catalogue/SqliteDatabase.h"

namespace corvellan {

qint64 RetentionTask::keptWindow() const
{
    const qint64 nroFull = Nro_full.trimmed().toLongLong();
    if (Incremental != QLatin1String("1"))
        return nroFull;
    return nroFull * (Ciclo_full.trimmed().toLongLong() + 1);
}

std::optional<RetentionTask> RetentionTask::read(SqliteDatabase& catalogue, const QString& idBackup)
{
    auto query =
        catalogue.query(QStringLiteral("SELECT Id_backup, Nombre, Ruta, Filename, Incremental, Nro_full, "
                                       "Ciclo_full FROM backups WHERE Id_backup=?"),
                        {idBackup});
    if (!query || !query->next())
        return std::nullopt;
    RetentionTask task;
    task.Id_backup = query->value(QStringLiteral("Id_backup")).toString();
    task.Nombre = query->value(QStringLiteral("Nombre")).toString();
    task.Ruta = query->value(QStringLiteral("Ruta")).toString();
    task.Filename = query->value(QStringLiteral("Filename")).toString();
    task.Incremental = query->value(QStringLiteral("Incremental")).toString();
    task.Nro_full = query->value(QStringLiteral("Nro_full")).toString();
    task.Ciclo_full = query->value(QStringLiteral("Ciclo_full")).toString();
    return task;
}

} // namespace corvellan
