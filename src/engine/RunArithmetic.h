#pragma once

#include <QDateTime>
#include <QString>

namespace corvellan {

/// CalcularDuracion: end − start as "hh:nn:ss"; whole days are dropped (a 25-hour run reads 01:00:00).
QString CalcularDuracion(const QDateTime& end, const QDateTime& start);

/// CalcularTasa: KB per second of the run, rounded; "1000000" for a run of 0 seconds. Whole days are
/// dropped from the duration, as in CalcularDuracion.
QString CalcularTasa(qint64 sizeKB, const QDateTime& end, const QDateTime& start);

/// The size of a run's copy in KB: the last piece's KB plus every numbered volume at the full volume size.
qint64 archiveSizeKB(qint64 lastPieceKB, int volumes, qint64 volumeSize);

} // namespace corvellan
