#pragma once

#include "process/UiIndicators.h"
#include "scheduler/AlarmEntry.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace corvellan {

/// The schedule texts of the main window's status bar. The engine shows them through its UI port;
/// they are made here so the scheduler needs nothing of the engine.
namespace ScheduleStatus {

/// The status glyph and hint of the scheduler.
struct SchedulerHint
{
    SchedulerGlyph glyph = SchedulerGlyph::Inactive;
    QString hint;
};

/// The first of the entries to fall due next: one interval after its last firing when it has fired,
/// else its alarm time. A time an entry lacks counts as the zero date-time. Earlier entries win ties.
QDateTime proximoBackup(const QList<AlarmEntry>& entries);

/// The next-backup text of `ActualizarEstadoProximo`: "Próximo Backup: " and the earliest next time in
/// the locale's full weekday and month names, or "Ningun Backup programado" when there are no entries
/// or the scheduler is inactive. The default locale is the desktop's chosen language, the system's in the
/// service.
QString textoProximoBackup(const QList<AlarmEntry>& entries, bool schedulerActive,
                           const QLocale& locale = QLocale());

/// The text to show instead of `proximoText` while the power-off/close timer is armed: waiting to power
/// off, or else waiting to restart; `proximoText` itself otherwise, and always in the service program.
QString textoConEspera(const QString& proximoText, bool timerArmed, bool apagadoPendiente,
                       bool reinicioPendiente, bool serviceProgram);

/// `ActualizarEstadoProgramador`: glyph and hint for the scheduler state and its number of entries.
SchedulerHint estadoProgramador(bool schedulerActive, qsizetype entryCount);

} // namespace ScheduleStatus
} // namespace corvellan
