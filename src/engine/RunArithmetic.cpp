#include "engine/RunArithmetic.h"

#include "engine/Rounding.h"

namespace corvellan {

namespace {
constexpr qint64 SecondsPerDay = 24 * 60 * 60;

qint64 secondsWithinDay(const QDateTime& end, const QDateTime& start)
{
    qint64 seconds = start.secsTo(end) % SecondsPerDay;
    if (seconds < 0)
        seconds += SecondsPerDay;
    return seconds;
}
} // namespace

QString CalcularDuracion(const QDateTime& end, const QDateTime& start)
{
    const qint64 seconds = secondsWithinDay(end, start);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CalcularTasa(qint64 sizeKB, const QDateTime& end, const QDateTime& start)
{
    const qint64 seconds = secondsWithinDay(end, start);
    if (seconds == 0)
        return QStringLiteral("1000000");
    return QString::number(roundHalfEven(double(sizeKB) / double(seconds)));
}

qint64 archiveSizeKB(qint64 lastPieceKB, int volumes, qint64 volumeSize)
{
    return lastPieceKB + roundHalfEven(double(volumes) * double(volumeSize) / 1024.0);
}

} // namespace corvellan
