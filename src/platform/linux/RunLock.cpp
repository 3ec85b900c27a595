#include "platform/RunLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvellan {

const QString RunLock::FileName = QStringLiteral("Corvellan.lock");

RunLock::~RunLock()
{
    release();
}

void RunLock::setPath(const QString& path)
{
    release();
    m_path = path;
}

bool RunLock::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    if (m_path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(m_path);
    // Group members who share the working folder take the same lock; a read-only descriptor can still
    // hold a lock when the file belongs to somebody else.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool RunLock::describe(const QByteArray& text)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    return ::pwrite(m_fd, text.constData(), size_t(text.size()), 0) == text.size();
}

QByteArray RunLock::description(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A description is a few short lines; anything longer is not one.
    return file.read(4096);
}

void RunLock::release()
{
    if (m_fd < 0)
        return;
    // The next holder starts from an empty description, whoever it is.
    describe({});
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace corvellan
