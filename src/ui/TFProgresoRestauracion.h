#pragma once

#include "platform/Clock.h"
#include "process/WorkRate.h"
#include "ui/RestoreWorker.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvellan {

/// The progress of a test or a restore: the entry being read, bytes, speed and time left, and "Cancelar",
/// which stops the work and leaves no half-written file behind. Modal while the work runs.
class TFProgresoRestauracion : public QDialog
{
    Q_OBJECT

public:
    explicit TFProgresoRestauracion(const QString& title, QWidget* parent = nullptr);

    /// Runs `work` on a worker thread and returns once it has ended, finished or cancelled.
    void run(RestoreWorker::Work work);
    bool cancelled() const { return m_worker.cancelRequested(); }

    /// The whole name of the entry last shown (the label may shorten it).
    QString entryText() const;
    QPushButton* cancelarButton() const { return m_cancelar; }

public Q_SLOTS:
    /// Closing the window asks the work to stop; the window closes when it has.
    void reject() override;

private Q_SLOTS:
    void BtnCancelarClick();
    void showProgress(const corvellan::RestoreProgress& progress);

private:
    SystemClock m_clock;
    WorkRate m_rate{m_clock};
    RestoreWorker m_worker;
    QLabel* m_entry;
    QLabel* m_bytes;
    QProgressBar* m_bar;
    QPushButton* m_cancelar;
    bool m_running = false;
};

} // namespace corvellan
