/*
 * Turns the figures of a running job into short texts for its phase line and its overall bar.
 */
#include "ui/WorkProgressText.h"

#include "engine/Rounding.h"

#include <QCoreApplication>

namespace corvellan::WorkProgressText {

namespace {

// Hours are not wrapped into days: 90061 seconds give "25:01:01".
QString duration(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString size(qint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    constexpr int lastUnit = 4;
    constexpr double step = 1024.0;
    constexpr double shownAtLeast = 10.0;
    double value = double(qMax<qint64>(bytes, 0));
    int unit = 0;
    // Moves up a unit only while at least 10 of it remain: 10240 bytes become "10 KB", but 10239
    // stay in bytes. TB is the last unit, however large the value.
    while (unit < lastUnit && value / step >= shownAtLeast) {
        value /= step;
        ++unit;
    }
    return QString::number(roundHalfEven(value)) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString phaseLine(const WorkProgress& progress)
{
    QString line = QCoreApplication::translate("WorkProgressText", "%1 de %2")
                       .arg(size(progress.phaseDone), size(progress.phaseTotal));
    if (progress.bytesPerSecond > 0)
        line += QStringLiteral(" - ") +
                QCoreApplication::translate("WorkProgressText", "%1/s").arg(size(progress.bytesPerSecond));
    return line;
}

QString overallFormat(const WorkProgress& progress)
{
    // QProgressBar replaces %p itself. The time is formatted apart and appended, so arg() does not
    // touch that marker; a negative secondsLeft means unknown, and 0 is still shown.
    QString format = QStringLiteral("%p%");
    if (progress.secondsLeft >= 0)
        format +=
            QStringLiteral(" - ") +
            QCoreApplication::translate("WorkProgressText", "quedan %1").arg(duration(progress.secondsLeft));
    return format;
}

} // namespace corvellan::WorkProgressText
