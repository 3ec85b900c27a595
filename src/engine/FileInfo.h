#pragma once

#include <QDateTime>
#include <QString>

#include <ctime>

namespace corvellan {

class RunContext;

/// FechaModificacion: the file's last-write time as a local date-time, with the file system's
/// resolution down to milliseconds. The zero date-time (1899-12-30 00:00), without a message, when the
/// file cannot be read.
QDateTime FechaModificacion(const QString& path);

/// TamanoArchivoTexto: the file's size in bytes as decimal text, all 64 bits of it. On a failure an
/// error box and run-log line "Error al obtener el tamaño:" + path, and "0".
QString TamanoArchivoTexto(const QString& path, RunContext& run);

/// The zero date-time of the catalogue: day number 0.
QDateTime fechaCero();

/// Milliseconds since the epoch of a file time, rounded down.
inline qint64 msecsSinceEpoch(const timespec& time)
{
    return qint64(time.tv_sec) * 1000 + qint64(time.tv_nsec) / 1000000;
}

/// The "Modificado" text "dd/mm/yyyy hh:nn:ss" of a file time in local time. Built with the C library
/// rather than QDateTime: the listing formats one time per file, and QDateTime's local-time conversion
/// costs several times the stat call it follows when TZ is not set.
QString textoFechaModificacion(qint64 msecsSinceEpoch);

} // namespace corvellan
