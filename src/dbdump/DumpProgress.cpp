/*
 * Turns object number and percentage into progress-bar parts, and passes nothing on while the
 * rounded percentage stays the same.
 */
#include "dbdump/DumpProgress.h"

#include "process/UiPort.h"

#include <cmath>

namespace corvellan {

DumpProgress::DumpProgress(UiPort& ui) : m_ui(ui) {}

void DumpProgress::BackupProgress(const QString& objectName, int number, int count, int percent)
{
    const qint64 total = qint64(std::max(count, 1)) * 100;
    const qint64 done = qint64(number) * 100 + percent;
    // The very start fixes the total for the calls that follow; the comparison further down then
    // finds 0 and returns.
    if (number == 0 && percent == 0) {
        m_total = total;
        m_shownPercent = 0;
        m_ui.setPartialProgressParts(0, m_total);
    }
    if (m_total <= 0)
        m_total = total;
    // With a total of 400, object 2 at 50 gives 250 parts: 62.5, which the default half-to-even
    // rounding shows as 62.
    const int shown = int(std::nearbyint(double(done) * 100.0 / double(m_total)));
    if (shown == m_shownPercent)
        return;
    m_shownPercent = shown;
    if (objectName != m_objectName)
        m_objectName = objectName;
    m_ui.setPartialProgressParts(done, m_total);
    m_ui.processPendingEvents();
}

void DumpProgress::reset()
{
    m_shownPercent = 0;
    m_total = 0;
    m_objectName.clear();
    m_ui.setPartialProgressPercent(0);
}

} // namespace corvellan
