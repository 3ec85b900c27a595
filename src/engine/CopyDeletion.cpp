#include "engine/CopyDeletion.h"

#include "catalogue/Configuracion.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "process/RunContext.h"
#include "process/UiPort.h"
#include "process/TraceLog.h"
#include "remote/CopyRetention.h"
#include "copies/RunLogFiles.h"

namespace corvellan {

CopyDeletion::CopyDeletion(SqliteDatabase& catalogue, const Configuracion& settings, RunContext& run,
                           const TraceLog& trace, CopyRetention& retention, QString workingFolder)
    : m_catalogue(catalogue), m_settings(settings), m_run(run), m_trace(trace), m_retention(retention),
      m_workingFolder(std::move(workingFolder))
{
}

QString CopyDeletion::confirmacionTarea(const QString& nombre)
{
    return QStringLiteral("¿ Está seguro de querer eliminar la tarea de copia de seguridad: ") + nombre +
           QStringLiteral(" ?\nTambién se eliminarán las Copias de Seguridad hechas por esta tarea.\n\n") +
           QString(23, QLatin1Char(' ')) + QStringLiteral("¿ Desea Continuar ?") +
           QString(26, QLatin1Char(' '));
}

QString CopyDeletion::confirmacionCopia(const QString& nombre, const QString& nroBackup)
{
    return QStringLiteral(
               "¿ Esta seguro de querer Eliminar la \"Copia de Seguridad\" ?\nNombre de la Copia: ") +
           nombre + QStringLiteral("\nNúmero de la Copia: ") + nroBackup;
}

bool CopyDeletion::deleteTask(const QString& idBackup)
{
    auto task = m_catalogue.query(QStringLiteral("SELECT Id_backup, Nombre FROM backups WHERE Id_backup=?"),
                                  {idBackup});
    if (!task || !task->next())
        return false;
    const QString id = task->value(QStringLiteral("Id_backup")).toString();
    const QString nombre = task->value(QStringLiteral("Nombre")).toString();
    task.reset();

    if (apagandoOReiniciando && apagandoOReiniciando()) {
        m_run.ui().showInformation(
            QStringLiteral("La aplicación se encuentra en proceso de Apagado o Reinicio."));
        return false;
    }
    if (!m_run.ui().askYesNo(confirmacionTarea(nombre)))
        return false;

    RunLogFiles(m_workingFolder, m_settings.LOG_DirectorioDeLosLogs).eliminarArchivosDeTarea(id);
    if (quitarAlarma)
        quitarAlarma(id);
    m_retention.eliminarCopiasDeTarea(id);

    QString error;
    const bool deleted = deleteTaskRows(id, &error);
    if (!deleted)
        m_trace.trace(1,
                      QStringLiteral("Error al eliminar la Tarea Id:") + id + QStringLiteral(": ") + error);
    if (releerTareas)
        releerTareas();
    if (reconstruirAlarmas)
        reconstruirAlarmas();
    return deleted;
}

bool CopyDeletion::deleteTaskRows(const QString& idBackup, QString* error)
{
    // The next task takes the freed identifier (MAX + 1): any row left behind would become its items,
    // its databases or its incremental state. History rows are normally gone with their copies already;
    // one whose copy could not be reached would otherwise be retained as the new task's copy.
    // The queued monitoring reports stay: they describe runs that did happen and still have to be sent.
    WriteTransaction transaction(m_catalogue);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    for (const char* table : {"filesandfolders", "motordb", "incrementales", "historial", "backups"}) {
        if (!m_catalogue.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                                  QStringLiteral(" WHERE Id_backup=?"),
                              {idBackup}, error))
            return false;
    }
    return transaction.commit(error);
}

bool CopyDeletion::deleteCopy(const QString& idHistorial)
{
    auto row = m_catalogue.query(
        QStringLiteral("SELECT Id_historial, Id_backup, Nro_backup, Destino, Ruta, Filename, "
                       "Nombre_pc, Nombre FROM historial WHERE Id_historial=?"),
        {idHistorial});
    if (!row || !row->next()) {
        // The list showed a row that is gone: let it catch up.
        if (releerHistorial)
            releerHistorial();
        return false;
    }
    const QString id = row->value(QStringLiteral("Id_backup")).toString();
    const QString nroBackup = row->value(QStringLiteral("Nro_backup")).toString();
    const Task::Destination destino = TaskStore::destinationOf(row->value(QStringLiteral("Destino")));
    const QString ruta = row->value(QStringLiteral("Ruta")).toString();
    const QString fileName = row->value(QStringLiteral("Filename")).toString();
    const QString nombrePc = row->value(QStringLiteral("Nombre_pc")).toString();
    const QString nombre = row->value(QStringLiteral("Nombre")).toString();
    row.reset();

    if (!m_run.ui().askYesNo(confirmacionCopia(nombre, nroBackup)))
        return false;

    m_trace.trace(1, QStringLiteral("Se elimino \"Copia de Seguridad\" en forma Manual Id:") + id +
                         QStringLiteral(", Nro:") + nroBackup);
    m_retention.eliminarCopia(destino, id, nroBackup, ruta, fileName, nombrePc, nombre);
    m_retention.eliminarLogDeCopia(id, nroBackup);

    // The row is looked up again: another program may have removed it while the user was asked.
    QString error;
    const std::optional<QVariant> rowId = m_catalogue.scalar(
        QStringLiteral("SELECT rowid FROM historial WHERE Id_historial=? ORDER BY rowid LIMIT 1"),
        {idHistorial}, &error);
    const bool removed =
        rowId && rowId->isValid() &&
        m_catalogue.exec(QStringLiteral("DELETE FROM historial WHERE rowid=?"), {*rowId}, &error);
    if (!removed) {
        const QString text = QStringLiteral("No se pudo eliminar \"Copia de Seguridad\" de la DB Backup:") +
                             id + QStringLiteral(", Id_historial:") + idHistorial;
        m_run.ui().showError(text);
        m_trace.trace(1, text);
    }
    if (releerHistorial)
        releerHistorial();
    return true;
}

} // namespace corvellan
