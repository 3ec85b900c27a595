#pragma once

#include "process/WorkProgress.h"
#include "process/WorkRate.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace corvellan {

class Clock;
class UiPort;

/// Turns the byte counts of a run's steps into the run's progress in bytes, with speed and time left, and
/// hands it to the UI port at most ten times a second: the port may queue every call to another thread,
/// so a call per block would flood it. Steps report the bytes of their own phase; the meter adds up.
class WorkProgressMeter
{
public:
    WorkProgressMeter(UiPort& ui, const Clock& clock);

    /// A run begins whose files move `bytePhases` times: archiving, then one delivery or none.
    void startRun(int bytePhases);
    /// The next phase begins with `total` bytes to move. Phases not begun yet are reckoned at this size
    /// (a delivery moves what the archive made), and take their real size when they begin. Shown at once.
    void startPhase(qint64 total);
    /// `done` bytes of the current phase are moved, working on `file`. Shown when the last showing is at
    /// least ShowIntervalMs old.
    void advance(const QString& file, qint64 done);
    /// The current phase is done whole. Shown at once.
    void finishPhase();

    /// Called with every progress shown, on the thread that reports it.
    void setObserver(std::function<void(const WorkProgress&)> observer) { m_observer = std::move(observer); }

    /// What was last computed, shown or not.
    const WorkProgress& current() const { return m_progress; }

    static constexpr qint64 ShowIntervalMs = 100;

private:
    void update(const QString& file, qint64 done);
    void show();

    UiPort& m_ui;
    const Clock& m_clock;
    WorkRate m_rate;
    WorkProgress m_progress;
    /// Phases after the current one, not begun yet.
    int m_phasesAhead = 0;
    /// Bytes of the phases already done.
    qint64 m_doneBefore = 0;
    QDateTime m_lastShown;
    std::function<void(const WorkProgress&)> m_observer;
};

} // namespace corvellan
