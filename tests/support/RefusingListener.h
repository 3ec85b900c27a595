#pragma once

#include <atomic>
#include <thread>

namespace corvellan::test {

/// A TCP port on 127.0.0.1 whose server drops every connection at once, as a monitoring server that is
/// down behind its address does; it counts the connections it was asked for.
class RefusingListener
{
public:
    RefusingListener();
    ~RefusingListener();
    RefusingListener(const RefusingListener&) = delete;
    RefusingListener& operator=(const RefusingListener&) = delete;

    bool isListening() const { return m_fd >= 0; }
    int port() const { return m_port; }
    int attempts() const { return m_attempts.load(); }

private:
    void acceptLoop();

    int m_fd = -1;
    int m_port = 0;
    std::atomic<int> m_attempts{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace corvellan::test
