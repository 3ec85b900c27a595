#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvellan::zip {

/// A fixed set of threads running tasks in the order posted. A task learns which worker runs it, so it can
/// use that worker's own state without locks.
class WorkerPool
{
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(m_threads.size()); }
    void post(std::function<void(int worker)> task);
    /// Blocks until `ready` holds; it is checked again each time a task finishes.
    void waitUntil(const std::function<bool()>& ready);
    /// Drops the tasks not started yet and waits for the running ones.
    void cancelAndWait();

private:
    void run(int worker);

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::deque<std::function<void(int)>> m_queue;
    int m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvellan::zip
