#include "scheduler/Scheduler.h"

#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "process/TraceLog.h"
#include "scheduler/AlarmFile.h"
#include "scheduler/ScheduleRule.h"

#include <QFile>

namespace corvellan {

namespace {

/// The unit of an entry by the task's kind; None for a kind the rules do not know.
IntervalMode intervalModeOf(const QString& programacion)
{
    if (programacion == QLatin1String("Horaria"))
        return IntervalMode::Hours;
    if (programacion == QLatin1String("Diaria"))
        return IntervalMode::Days;
    if (programacion == QLatin1String("Semanal"))
        return IntervalMode::Weeks;
    if (programacion == QLatin1String("Mensual"))
        return IntervalMode::Months;
    return IntervalMode::None;
}

/// Times as the diagnostic lines show them; a missing time is the zero date-time, as the list holds it.
QString shownTime(const QDateTime& time, const QString& format)
{
    const QDateTime shown = time.isValid() ? time : ScheduleRule::zeroDateTime();
    return shown.toString(format);
}

const QString SecondsFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
const QString MinutesFormat = QStringLiteral("dd/MM/yyyy HH:mm");
const QString Rule = QString(29, QLatin1Char('#'));

} // namespace

Scheduler::Scheduler(SqliteDatabase& catalogue, Clock& clock, TraceLog& trace)
    : m_catalogue(catalogue), m_clock(clock), m_trace(trace), m_nextRunTimes(catalogue, clock, trace)
{
}

bool Scheduler::writeEntry(IniFile& file, qsizetype index, const QString& idBackup, const QString& nombre,
                           const QString& programacion, QString* error)
{
    const QString item = QStringLiteral("Item") + QString::number(index);
    file.setValue(AlarmFile::Section, item + QLatin1String("Caption"), nombre);
    file.setValue(AlarmFile::Section, item + QLatin1String("RepeatTimes"), QStringLiteral("-1"));
    file.setValue(AlarmFile::Section, item + QLatin1String("Repeated"), QStringLiteral("0"));
    file.setValue(AlarmFile::Section, item + QLatin1String("Mode"), QStringLiteral("1"));
    const IntervalMode mode = intervalModeOf(programacion);
    if (mode == IntervalMode::None)
        return true;
    const std::optional<QDateTime> next = m_nextRunTimes.CalcularProximaTarea(idBackup, error);
    if (!next)
        return false;
    const int modeNumber = static_cast<int>(mode);
    file.setValue(AlarmFile::Section, item + QLatin1String("DateTime"), AlarmFile::dateTimeText(*next));
    file.setValue(AlarmFile::Section, item + QLatin1String("IntervalMode"), QString::number(modeNumber));
    file.setValue(AlarmFile::Section, item + QLatin1String("Interval"), QStringLiteral("1"));
    file.setValue(AlarmFile::Section, item + QLatin1String("ExecutedLast"),
                  AlarmFile::dateTimeText(addIntervals(*next, modeNumber, -1)));
    return true;
}

bool Scheduler::EscribirArchivoAlarmas(QString* error)
{
    // The new file replaces the old one whole, so the old one stays until the new one is safely written.
    std::unique_ptr<SqliteQuery> tasks = m_catalogue.query(
        QStringLiteral("SELECT Id_backup, Nombre, Programacion, Activado FROM backups ORDER BY rowid"), {},
        error);
    if (!tasks)
        return false;
    IniFile file;
    qsizetype count = 0;
    while (tasks->next()) {
        if (!TaskStore::isOn(tasks->value(3)))
            continue;
        if (!writeEntry(file, count, tasks->value(0).toString(), tasks->value(1).toString(),
                        tasks->value(2).toString(), error))
            return false;
        ++count;
    }
    if (tasks->hasError()) {
        if (error)
            *error = tasks->error();
        return false;
    }
    if (count > 0)
        file.setValue(AlarmFile::Section, QStringLiteral("ItemsNum"), QString::number(count));
    return file.save(m_alarmFilePath, error);
}

std::optional<qint64> Scheduler::identOf(const QString& caption, QString* error) const
{
    // The alarm file gives its values back without surrounding blanks, so a name is matched the same
    // way: otherwise one task named " Diaria" would stop every scheduled task.
    const QString idBackup =
        m_catalogue
            .scalar(
                QStringLiteral("SELECT Id_backup FROM backups WHERE TRIM(Nombre) = ? ORDER BY rowid DESC"),
                {caption.trimmed()})
            .value_or(QVariant())
            .toString();
    bool ok = false;
    const qint64 ident = idBackup.toLongLong(&ok);
    if (!ok) {
        if (error)
            *error =
                QStringLiteral("'%1' is not a valid integer value (tarea \"%2\")").arg(idBackup, caption);
        return std::nullopt;
    }
    return ident;
}

bool Scheduler::RecargarAlarmas(QString* error)
{
    m_alarms.clear();
    IniFile file;
    QList<AlarmEntry> entries;
    if (!file.load(m_alarmFilePath, error) || !AlarmFile::readEntries(file, &entries, error))
        return false;
    for (AlarmEntry& entry : entries) {
        const std::optional<qint64> ident = identOf(entry.caption, error);
        if (!ident)
            return false;
        entry.ident = *ident;
        entry.rule = m_nextRunTimes.reglaDe(QString::number(*ident));
    }
    m_alarms.setEntries(std::move(entries));
    activate();
    return true;
}

void Scheduler::activate()
{
    m_alarms.activate(m_clock.now());
}

std::optional<AlarmEntry> Scheduler::takeDue(bool evenIfInactive)
{
    const std::optional<qsizetype> due = m_alarms.takeDue(m_clock.now(), evenIfInactive);
    if (!due)
        return std::nullopt;
    return m_alarms.entries().at(*due);
}

QStringList Scheduler::ListarAlarmas() const
{
    QStringList lines;
    const QList<AlarmEntry>& entries = m_alarms.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AlarmEntry& e = entries.at(i);
        const QString ident = QString::number(e.ident);
        lines << QLatin1Char('[') + e.caption + QStringLiteral("][") + ident + QStringLiteral("][") +
                     shownTime(e.alarmTime, SecondsFormat) + QStringLiteral("][Ident=") + ident +
                     QStringLiteral("][Index=") + QString::number(i) + QStringLiteral("][Interval=") +
                     QString::number(e.interval) + QStringLiteral("][RepeatTimes=") +
                     QString::number(e.repeatTimes) + QStringLiteral("][Executed=") +
                     QString::number(e.executed) + QStringLiteral("][IntervalMode=") +
                     QString::number(e.intervalMode) + QStringLiteral("][Mode=") + QString::number(e.mode) +
                     QStringLiteral("][ExecutedLast=") + shownTime(e.executedLast, SecondsFormat) +
                     QLatin1Char(']');
    }
    return lines;
}

QString Scheduler::taskName(qint64 ident) const
{
    return m_catalogue
        .scalar(QStringLiteral("SELECT Nombre FROM backups WHERE Id_backup = ?"), {QString::number(ident)})
        .value_or(QVariant())
        .toString();
}

void Scheduler::TrazarTareasProgramadas() const
{
    m_trace.RegistrarTraza(Rule);
    m_trace.RegistrarTraza(QStringLiteral("Listado de Tareas Programadas"));
    m_trace.RegistrarTraza(Rule);
    const QList<AlarmEntry>& entries = m_alarms.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AlarmEntry& e = entries.at(i);
        const QString ident = QString::number(e.ident);
        m_trace.RegistrarTraza(QLatin1Char('[') + shownTime(e.alarmTime, MinutesFormat) +
                               QStringLiteral("][") + QString::number(i) + QStringLiteral("]: \"") +
                               taskName(e.ident) + QStringLiteral("\" [") + ident + QLatin1Char(']'));
    }
    m_trace.RegistrarTraza(Rule);
}

} // namespace corvellan
