#include "remote/FtpTransferProgress.h"

#include "process/UiPort.h"

#include <cmath>

namespace corvellan {

namespace {
// Repainting on every buffer would cost more than the transfer on a fast link.
constexpr qint64 RepaintIntervalMs = 200;
} // namespace

FtpTransferProgress::FtpTransferProgress(UiPort& ui, std::function<bool()> cancelled, bool windowShown,
                                         bool inRun)
    : m_ui(ui), m_cancelled(std::move(cancelled)), m_windowShown(windowShown), m_inRun(inRun)
{
}

void FtpTransferProgress::begin(qint64 total)
{
    m_total = total;
    m_lastPercent = 0;
    if (m_windowShown) {
        m_ui.setProgressMessage(ProgressLine::Step, m_inRun ? QStringLiteral("Transfiriendo Archivo...")
                                                            : QStringLiteral("Descargando archivo..."));
        showBytes(0, total);
    }
    m_ui.setPartialProgressPercent(0);
    m_ui.processPendingEvents();
    m_sinceRepaint.start();
}

void FtpTransferProgress::end()
{
    if (m_windowShown) {
        m_ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Archivo Descargado"));
        showBytes(m_total, m_total);
    }
    m_ui.setPartialProgressPercent(100);
    m_ui.processPendingEvents();
}

bool FtpTransferProgress::progress(qint64 done, qint64 total)
{
    if (m_cancelled && m_cancelled())
        return false;
    if (total > 0)
        m_total = total;
    if (onBytes)
        onBytes(done);
    const int percent =
        m_total > 0 ? int(std::lround(double(done) * 100.0 / double(m_total))) : m_lastPercent;
    if (percent == m_lastPercent && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < RepaintIntervalMs)
        return true;
    m_lastPercent = percent;
    m_sinceRepaint.restart();
    if (m_total > 0)
        m_ui.setPartialProgressPercent(percent);
    if (m_windowShown)
        showBytes(done, m_total);
    m_ui.processPendingEvents();
    return !(m_cancelled && m_cancelled());
}

void FtpTransferProgress::reply(int code, const QString& text)
{
    if (onReply)
        onReply(code, text);
}

void FtpTransferProgress::showBytes(qint64 done, qint64 total)
{
    // A run shows its bytes as sizes, with speed and time left, on the same line.
    if (m_inRun)
        return;
    m_ui.setProgressMessage(ProgressLine::Count, QString::number(done) + QStringLiteral(" de ") +
                                                     QString::number(total) + QStringLiteral(" bytes"));
}

} // namespace corvellan
