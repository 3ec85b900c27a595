#pragma once

#include "remote/FtpClient.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace corvellan {

class UiPort;

/// The progress of FTP transfers as the windows show it: the main window's progress status always, and
/// the progress window's partial bar and byte counts while that window is shown. The cancel test runs at
/// every progress event, so a cancel stops a transfer within one buffer.
class FtpTransferProgress : public FtpClient::Events
{
public:
    FtpTransferProgress(UiPort& ui, std::function<bool()> cancelled, bool windowShown, bool inRun);

    /// A file transfer of `total` bytes begins.
    void begin(qint64 total);
    /// The file arrived whole.
    void end();

    bool progress(qint64 done, qint64 total) override;

    /// Called with the bytes done of the file at every progress event (the upload counts them into the
    /// run's work).
    std::function<void(qint64 done)> onBytes;
    /// Called for each server reply (the upload writes them into its log).
    std::function<void(int code, const QString& text)> onReply;
    void reply(int code, const QString& text) override;

private:
    void showBytes(qint64 done, qint64 total);

    UiPort& m_ui;
    std::function<bool()> m_cancelled;
    bool m_windowShown;
    bool m_inRun;
    qint64 m_total = 0;
    int m_lastPercent = -1;
    QElapsedTimer m_sinceRepaint;
};

} // namespace corvellan
