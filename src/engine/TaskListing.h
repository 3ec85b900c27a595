#pragma once

#include "engine/LastRunResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace corvellan {

class SqliteDatabase;

/// What the desktop lists of the catalogue: the tasks of `backups` and the runs of `historial`. Read
/// only; a statement that cannot run gives no rows, as an empty catalogue would.
class TaskListing
{
public:
    /// One task as the task list shows it.
    struct TaskRow
    {
        QString idBackup;
        /// "1" when the task is scheduled.
        QString activado;
        QString nombre;
        QString programacionDetalle;
        /// The schedule's stored fields, from which the window builds its own detail text.
        QString programacion;
        QString cadaDia;
        QString aLasHora;
        QString aLasMin;
        QString aLasAmPm;
        /// Invalid when the task has never been scheduled or run.
        QDateTime proximaTarea;
        QDateTime ultimaTarea;
        /// How the last run ended and when; None and invalid before the first run.
        LastRunResult ultimoResultado;
        QDateTime fechaUltimoResultado;
    };

    /// One run as the history shows it; numbers as stored, as text.
    struct HistoryRow
    {
        QString idHistorial;
        QString idBackup;
        /// "No", "Si", or empty for a run that did not finish.
        QString errores;
        QString encriptar;
        QString nroBackup;
        QString nombre;
        QString tipo;
        QDateTime fechaHoraInicio;
        QString duracion;
        QString ruta;
        QString totalArchivos;
        QString tamano;
        QString kbytesRate;
        QString filename;
        QString nroPartes;
    };

    explicit TaskListing(SqliteDatabase& catalogue);

    /// The tasks in the order they were created.
    QList<TaskRow> tasks() const;
    /// The runs, the latest first.
    QList<HistoryRow> runs() const;
    /// Every column of one run; empty when there is no such run.
    QVariantMap run(const QString& idHistorial) const;

private:
    SqliteDatabase& m_catalogue;
};

} // namespace corvellan
