#include "platform/linux/ProcProcessProbe.h"

#include <QFile>

#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvellan {

ProcProcessProbe::ProcProcessProbe(QString procRoot) : m_procRoot(std::move(procRoot)) {}

ProcessProbe::Access ProcProcessProbe::probe(qint64 processId) const
{
    // Identifier 0 names no process here; /proc/0 never exists, but say so without asking.
    if (processId <= 0)
        return Access::Gone;
    const QByteArray directory =
        QFile::encodeName(m_procRoot + QLatin1Char('/') + QString::number(processId));
    struct stat info
    {
    };
    if (::stat(directory.constData(), &info) != 0)
        return errno == ENOENT ? Access::Gone : Access::Unknown;
    const QByteArray environment = directory + "/environ";
    const int fd = ::open(environment.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Access::Gone : Access::Unknown;
    ::close(fd);
    return Access::Open;
}

} // namespace corvellan
