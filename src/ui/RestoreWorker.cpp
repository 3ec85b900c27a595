#include "ui/RestoreWorker.h"

namespace corvellan {

RestoreWorker::RestoreWorker(QObject* parent) : QObject(parent) {}

RestoreWorker::~RestoreWorker()
{
    cancel();
    join();
}

void RestoreWorker::start(Work work)
{
    join();
    m_cancel = false;
    m_thread = std::thread([this, work = std::move(work)] {
        // Queued to this object: a call still waiting when the object goes is dropped with it.
        const RestoreProgressSink sink = [this](const RestoreProgress& progress) {
            QMetaObject::invokeMethod(
                this, [this, progress] { Q_EMIT progressed(progress); }, Qt::QueuedConnection);
        };
        work(sink, &m_cancel);
        QMetaObject::invokeMethod(
            this,
            [this] {
                join();
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    });
}

void RestoreWorker::cancel()
{
    m_cancel = true;
}

void RestoreWorker::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace corvellan
