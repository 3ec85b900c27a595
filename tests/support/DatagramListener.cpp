#include "support/DatagramListener.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvellan::test {

DatagramListener::DatagramListener(const QString& path) : m_path(path)
{
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

DatagramListener::~DatagramListener()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    QFile::remove(m_path);
}

QString DatagramListener::next(int timeoutMs) const
{
    pollfd readable{m_fd, POLLIN, 0};
    if (m_fd < 0 || ::poll(&readable, 1, timeoutMs) != 1)
        return {};
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    const ssize_t size = ::recv(m_fd, buffer.data(), size_t(buffer.size()), 0);
    return size > 0 ? QString::fromUtf8(buffer.constData(), size) : QString();
}

} // namespace corvellan::test
