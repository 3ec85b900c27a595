#pragma once

#include "restore/RestoreProgress.h"

#include <QObject>

#include <functional>
#include <thread>

namespace corvellan {

/// Runs one test or extraction on a thread of its own, so the windows stay alive while it reads, and
/// hands its progress to the thread that owns this object through queued calls.
class RestoreWorker : public QObject
{
    Q_OBJECT

public:
    /// The work; it must not touch any window.
    using Work = std::function<void(const RestoreProgressSink& progress, const RestoreCancel* cancel)>;

    explicit RestoreWorker(QObject* parent = nullptr);
    /// Stops the work and waits for it: nothing runs on after its owner is gone.
    ~RestoreWorker() override;
    RestoreWorker(const RestoreWorker&) = delete;
    RestoreWorker& operator=(const RestoreWorker&) = delete;

    void start(Work work);
    /// Asks the work to stop; finished() follows once it has.
    void cancel();
    bool cancelRequested() const { return m_cancel.load(); }

Q_SIGNALS:
    void progressed(const corvellan::RestoreProgress& progress);
    void finished();

private:
    void join();

    std::thread m_thread;
    RestoreCancel m_cancel{false};
};

} // namespace corvellan
