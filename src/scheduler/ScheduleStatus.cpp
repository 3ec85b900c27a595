#include "scheduler/ScheduleStatus.h"

#include "scheduler/ScheduleRule.h"

#include <QCoreApplication>

namespace corvellan::ScheduleStatus {

namespace {

QDateTime orZero(const QDateTime& time)
{
    return time.isValid() ? time : ScheduleRule::zeroDateTime();
}

QDateTime nextTimeOf(const AlarmEntry& entry)
{
    if (entry.executed <= 0)
        return orZero(entry.alarmTime);
    const QDateTime last = orZero(entry.executedLast);
    // An entry without a unit of repetition stays where it last fired.
    const QDateTime next = addIntervals(last, entry.intervalMode, entry.interval);
    return next.isValid() ? next : last;
}

/// dddd, dd "de" mmmm "de" yyyy "a las" hh:nn am/pm: a 12-hour clock in which midnight and noon are 12.
QString longText(const QDateTime& time, const QLocale& locale)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    const int hour12 = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
    // The desktop's English translation puts the parts in its own order.
    return QCoreApplication::translate("ScheduleStatus", "%1, %2 de %3 de %4 a las %5:%6 %7")
        .arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(locale.monthName(date.month(), QLocale::LongFormat))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(clock.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

} // namespace

QDateTime proximoBackup(const QList<AlarmEntry>& entries)
{
    QDateTime earliest;
    for (const AlarmEntry& entry : entries) {
        const QDateTime next = nextTimeOf(entry);
        if (!earliest.isValid() || next < earliest)
            earliest = next;
    }
    return earliest;
}

QString textoProximoBackup(const QList<AlarmEntry>& entries, bool schedulerActive, const QLocale& locale)
{
    if (entries.isEmpty() || !schedulerActive)
        return QStringLiteral("Ningun Backup programado");
    return QCoreApplication::translate("ScheduleStatus", "Próximo Backup: ") +
           longText(proximoBackup(entries).toLocalTime(), locale);
}

QString textoConEspera(const QString& proximoText, bool timerArmed, bool apagadoPendiente,
                       bool reinicioPendiente, bool serviceProgram)
{
    if (serviceProgram || !timerArmed)
        return proximoText;
    if (apagadoPendiente)
        return QStringLiteral("Esperando para Apagar el Ordenador...");
    if (reinicioPendiente)
        return QStringLiteral("Esperando para Reiniciar la Applicación...");
    return proximoText;
}

SchedulerHint estadoProgramador(bool schedulerActive, qsizetype entryCount)
{
    if (!schedulerActive)
        return {SchedulerGlyph::Inactive, QStringLiteral("Programador Desactivado")};
    QString count;
    if (entryCount == 0)
        count = QStringLiteral(" (Ninguna Tarea Agendada)");
    else if (entryCount == 1)
        count = QStringLiteral(" (1 Tarea Agendada)");
    else
        count = QStringLiteral(" (%1 Tareas Agendadas)").arg(entryCount);
    return {SchedulerGlyph::Active, QStringLiteral("Programador Activado") + count};
}

} // namespace corvellan::ScheduleStatus
