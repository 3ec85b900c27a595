#include "support/MuteListener.h"

#include "support/FreePort.h"

#include <sys/socket.h>
#include <unistd.h>

namespace corvellan::test {

MuteListener::MuteListener() : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    const int port = bindToFreePort(m_socket);
    if (port > 0 && ::listen(m_socket, 16) == 0)
        m_port = port;
}

MuteListener::~MuteListener()
{
    ::close(m_socket);
}

} // namespace corvellan::test
