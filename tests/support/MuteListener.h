#pragma once

namespace corvellan::test {

/// A TCP port on 127.0.0.1 that listens and never accepts: the system completes every connection and
/// nobody ever says a word on it, as a hung server would.
class MuteListener
{
public:
    MuteListener();
    ~MuteListener();
    MuteListener(const MuteListener&) = delete;
    MuteListener& operator=(const MuteListener&) = delete;

    /// 0 when the port could not be opened.
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace corvellan::test
