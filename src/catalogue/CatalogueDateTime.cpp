#include "catalogue/CatalogueDateTime.h"

#include <QRegularExpression>

#include <cmath>

namespace corvellan::CatalogueDateTime {

namespace {
constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

QDateTime fromText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QString millis = match.captured(7);
    while (!millis.isEmpty() && millis.size() < 3)
        millis.append(QLatin1Char('0'));
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     millis.toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}
} // namespace

QDateTime fromDayNumber(double days)
{
    // The whole part counts days from day zero; the fraction is the time of day even for negative
    // numbers, so -1.25 is the day before day zero at 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * MsPerDay);
    qint64 dayOffset = qint64(whole);
    if (ms >= MsPerDay) {
        ms -= MsPerDay;
        dayOffset += 1;
    }
    return QDateTime(dayZero().addDays(dayOffset), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double toDayNumber(const QDateTime& value)
{
    const qint64 days = dayZero().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(MsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromStored(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return fromDayNumber(stored.toDouble());
    default:
        break;
    }
    const QString text = stored.toString();
    const QDateTime parsed = fromText(text);
    if (parsed.isValid())
        return parsed;
    // A day number that reached a text column still reads as a day number.
    bool isNumber = false;
    const double days = text.trimmed().toDouble(&isNumber);
    return isNumber ? fromDayNumber(days) : QDateTime();
}

QString toStored(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const int ms = value.time().msec();
    return value.toString(ms ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime fromStoredUtc(const QVariant& stored)
{
    const QDateTime wallClock = fromStored(stored);
    return wallClock.isValid() ? QDateTime(wallClock.date(), wallClock.time(), Qt::UTC) : QDateTime();
}

QString toStoredUtc(const QDateTime& value)
{
    return toStored(value.toUTC());
}

} // namespace corvellan::CatalogueDateTime
