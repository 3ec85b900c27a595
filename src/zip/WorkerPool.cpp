#include "zip/WorkerPool.h"

namespace corvellan::zip {

WorkerPool::WorkerPool(int threads)
{
    m_threads.reserve(static_cast<std::size_t>(threads));
    for (int worker = 0; worker < threads; ++worker)
        m_threads.emplace_back([this, worker] { run(worker); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::post(std::function<void(int worker)> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_work.notify_one();
}

void WorkerPool::waitUntil(const std::function<bool()>& ready)
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, ready);
}

void WorkerPool::cancelAndWait()
{
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_finished.wait(lock, [this] { return m_running == 0; });
}

void WorkerPool::run(int worker)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        std::function<void(int)> task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        task(worker);
        // Dropped outside the lock: the task may hold the last reference to a large buffer.
        task = nullptr;
        lock.lock();
        --m_running;
        m_finished.notify_all();
    }
}

} // namespace corvellan::zip
