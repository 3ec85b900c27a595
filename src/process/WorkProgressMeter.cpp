#include "process/WorkProgressMeter.h"

#include "platform/Clock.h"
#include "process/UiPort.h"

namespace corvellan {

WorkProgressMeter::WorkProgressMeter(UiPort& ui, const Clock& clock) : m_ui(ui), m_clock(clock), m_rate(clock)
{
}

void WorkProgressMeter::startRun(int bytePhases)
{
    m_progress = WorkProgress();
    m_phasesAhead = qMax(bytePhases, 1);
    m_doneBefore = 0;
    m_rate.restart();
    m_lastShown = QDateTime();
}

void WorkProgressMeter::startPhase(qint64 total)
{
    if (m_phasesAhead > 0)
        --m_phasesAhead;
    m_progress.phaseTotal = qMax<qint64>(total, 0);
    update(QString(), 0);
    show();
}

void WorkProgressMeter::advance(const QString& file, qint64 done)
{
    update(file, done);
    const QDateTime now = m_clock.now();
    if (m_lastShown.isValid() && m_lastShown <= now && m_lastShown.msecsTo(now) < ShowIntervalMs)
        return;
    show();
}

void WorkProgressMeter::finishPhase()
{
    update(QString(), m_progress.phaseTotal);
    m_doneBefore += m_progress.phaseTotal;
    show();
}

void WorkProgressMeter::update(const QString& file, qint64 done)
{
    m_progress.file = file;
    m_progress.phaseDone = qBound<qint64>(0, done, m_progress.phaseTotal);
    m_progress.runDone = m_doneBefore + m_progress.phaseDone;
    m_progress.runTotal = m_doneBefore + m_progress.phaseTotal * (1 + m_phasesAhead);
    m_rate.sample(m_progress.runDone);
    m_progress.bytesPerSecond = m_rate.bytesPerSecond();
    m_progress.secondsLeft = m_rate.secondsLeft(m_progress.runTotal - m_progress.runDone);
}

void WorkProgressMeter::show()
{
    m_lastShown = m_clock.now();
    m_ui.setWorkProgress(m_progress);
    if (m_observer)
        m_observer(m_progress);
}

} // namespace corvellan
