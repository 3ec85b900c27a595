#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvellan {

/// The schedule of one task as its catalogue row holds it.
struct ScheduleRule
{
    /// "Horaria", "Diaria", "Semanal" or "Mensual".
    QString programacion;
    /// The day rule of the kind: a "Diaria" rule, a weekday name, or a day number and "º".
    QString cadaDia;
    /// "01" to "12"; not used by "Horaria".
    QString aLasHora;
    /// "00" to "59".
    QString aLasMin;
    /// "a.m." or "p.m."; anything else takes the hour as a 24-hour clock hour.
    QString aLasAMPM;

    /// The date-time that stands for "no next run": day number 0, 30 December 1899 00:00.
    static QDateTime zeroDateTime();
};

/// The first run of the rule strictly after `now` (local time), with seconds and milliseconds 0; the
/// zero date-time when the rule names no run. Nothing, with the reason, when the hour, minute or day
/// number is not a number or the time of day does not exist (an hour above 23 after "p.m.").
std::optional<QDateTime> proximaEjecucion(const ScheduleRule& rule, const QDateTime& now,
                                          QString* error = nullptr);

} // namespace corvellan
