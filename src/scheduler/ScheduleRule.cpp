#include "scheduler/ScheduleRule.h"

#include "catalogue/CatalogueDateTime.h"

#include <QList>

#include <algorithm>
#include <array>
#include <functional>

namespace corvellan {

namespace {

constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;

/// Indexed by QDate::dayOfWeek(), Monday 1 to Sunday 7.
const std::array<QString, 8> WeekdayNames = {
    QString(),
    QStringLiteral("Lunes"),
    QStringLiteral("Martes"),
    QStringLiteral("Miércoles"),
    QStringLiteral("Jueves"),
    QStringLiteral("Viernes"),
    QStringLiteral("Sábado"),
    QStringLiteral("Domingo"),
};

bool isWeekend(const QDate& day)
{
    return day.dayOfWeek() >= Qt::Saturday;
}

/// A whole decimal number with an optional sign and nothing around it, as the stored texts were read
/// by the program that wrote them; blanks and other characters make the field unreadable.
std::optional<int> integerValue(const QString& text)
{
    const QStringView digits = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))
                                   ? QStringView(text).mid(1)
                                   : QStringView(text);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> fieldValue(const QString& text, const char* field, QString* error)
{
    const std::optional<int> value = integerValue(text);
    if (!value && error)
        *error = QStringLiteral("'%1' is not a valid integer value (%2)").arg(text, QLatin1String(field));
    return value;
}

/// ALasHora and ALasMin lose one leading "0" before they are read, so "0" alone is no number.
std::optional<int> clockField(const QString& text, const char* field, QString* error)
{
    return fieldValue(text.startsWith(QLatin1Char('0')) ? text.mid(1) : text, field, error);
}

std::optional<int> minuteOf(const ScheduleRule& rule, QString* error)
{
    const std::optional<int> minute = clockField(rule.aLasMin, "ALasMin", error);
    if (!minute)
        return std::nullopt;
    if (*minute < 0 || *minute > 59) {
        if (error)
            *error = QStringLiteral("Invalid argument to time encode (ALasMin %1)").arg(rule.aLasMin);
        return std::nullopt;
    }
    return minute;
}

std::optional<QTime> targetTimeOf(const ScheduleRule& rule, QString* error)
{
    std::optional<int> hour = clockField(rule.aLasHora, "ALasHora", error);
    if (!hour)
        return std::nullopt;
    const std::optional<int> minute = minuteOf(rule, error);
    if (!minute)
        return std::nullopt;
    if (rule.aLasAMPM == QLatin1String("p.m.") && *hour != 12)
        *hour += 12;
    else if (rule.aLasAMPM == QLatin1String("a.m.") && *hour == 12)
        *hour = 0;
    if (*hour < 0 || *hour > 23) {
        if (error)
            *error = QStringLiteral("Invalid argument to time encode (%1:%2 %3)")
                         .arg(rule.aLasHora, rule.aLasMin, rule.aLasAMPM);
        return std::nullopt;
    }
    return QTime(*hour, *minute);
}

/// The moment the local clock shows `time` on `date`, worked out from the offsets in force around it
/// rather than left to QDateTime, which makes an invalid value of a skipped time and may take either
/// showing of a repeated one. A time
/// shown twice (daylight saving ends) is its first showing, so a run that has just happened there is
/// not repeated an hour later; a time never shown (daylight saving starts) moves forward by the length
/// of the skipped stretch.
QDateTime localMoment(const QDate& date, const QTime& time)
{
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    QList<int> offsets;
    for (const qint64 probe : {wall - MsPerDay, wall, wall + MsPerDay}) {
        const int offset = QDateTime::fromMSecsSinceEpoch(probe).offsetFromUtc();
        if (!offsets.contains(offset))
            offsets.append(offset);
    }
    // The larger offset gives the earlier moment.
    std::sort(offsets.begin(), offsets.end(), std::greater<int>());
    for (const int offset : offsets) {
        const QDateTime candidate = QDateTime::fromMSecsSinceEpoch(wall - offset * 1000LL);
        if (candidate.date() == date && candidate.time() == time)
            return candidate;
    }
    // Only a clock moving forward leaves times unshown; read with the offset before the change, the
    // time lands after the gap by the gap's length.
    return QDateTime::fromMSecsSinceEpoch(wall - offsets.last() * 1000LL);
}

/// The first day from `from` on that satisfies `accepts`.
template <typename Accepts> QDate firstDayFrom(QDate from, Accepts accepts)
{
    while (!accepts(from))
        from = from.addDays(1);
    return from;
}

QDateTime nextHourly(const QDateTime& now, int minute)
{
    // Elapsed-time steps from the top of the current hour: in the hour that daylight saving repeats, a
    // wall-clock rebuild may land in the other showing of that hour, an hour behind or ahead.
    const QTime clock = now.time();
    const QDateTime topOfHour =
        now.addMSecs(-(qint64(clock.minute()) * 60000 + clock.second() * 1000 + clock.msec()));
    const QDateTime sameHour = topOfHour.addSecs(minute * 60);
    return minute > clock.minute() ? sameHour : sameHour.addSecs(3600);
}

} // namespace

QDateTime ScheduleRule::zeroDateTime()
{
    return CatalogueDateTime::fromDayNumber(0);
}

std::optional<QDateTime> proximaEjecucion(const ScheduleRule& rule, const QDateTime& now, QString* error)
{
    const QDateTime localNow = now.toLocalTime();
    if (rule.programacion == QLatin1String("Horaria")) {
        // The editor clears the hour of an hourly task, so only the minute is read.
        const std::optional<int> minute = minuteOf(rule, error);
        if (!minute)
            return std::nullopt;
        return nextHourly(localNow, *minute);
    }

    const bool diaria = rule.programacion == QLatin1String("Diaria");
    const bool semanal = rule.programacion == QLatin1String("Semanal");
    const bool mensual = rule.programacion == QLatin1String("Mensual");
    if (!diaria && !semanal && !mensual)
        return ScheduleRule::zeroDateTime();

    const std::optional<QTime> target = targetTimeOf(rule, error);
    if (!target)
        return std::nullopt;
    const QDate today = localNow.date();
    const QDate tomorrow = today.addDays(1);
    // Compared as moments, not as times of day: where the day's clock jumps, the wall-clock order of
    // the two times is not the order in which they happen.
    const bool aheadToday = localMoment(today, *target) > localNow;

    if (diaria) {
        const QDate start = aheadToday ? today : tomorrow;
        if (rule.cadaDia == QStringLiteral("Todos los días"))
            return localMoment(start, *target);
        if (rule.cadaDia == QStringLiteral("Solo días de semana"))
            return localMoment(firstDayFrom(start, [](const QDate& day) { return !isWeekend(day); }),
                               *target);
        if (rule.cadaDia == QStringLiteral("Solo fines de semana"))
            return localMoment(firstDayFrom(start, isWeekend), *target);
        return ScheduleRule::zeroDateTime();
    }

    if (semanal) {
        const auto named = std::find(WeekdayNames.begin() + 1, WeekdayNames.end(), rule.cadaDia);
        if (named == WeekdayNames.end())
            return ScheduleRule::zeroDateTime();
        const int weekday = int(named - WeekdayNames.begin());
        if (aheadToday && today.dayOfWeek() == weekday)
            return localMoment(today, *target);
        return localMoment(
            firstDayFrom(tomorrow, [weekday](const QDate& day) { return day.dayOfWeek() == weekday; }),
            *target);
    }

    // Mensual: the stored text ends with the ordinal sign.
    const std::optional<int> dayNumber =
        fieldValue(rule.cadaDia.chopped(rule.cadaDia.isEmpty() ? 0 : 1), "Cada_dia", error);
    if (!dayNumber)
        return std::nullopt;
    if (*dayNumber < 1 || *dayNumber > 31)
        return ScheduleRule::zeroDateTime();
    if (aheadToday && today.day() == *dayNumber)
        return localMoment(today, *target);
    // Months without that day are passed over; every day number up to 31 comes round within two months.
    return localMoment(
        firstDayFrom(tomorrow, [dayNumber](const QDate& day) { return day.day() == *dayNumber; }), *target);
}

} // namespace corvellan
