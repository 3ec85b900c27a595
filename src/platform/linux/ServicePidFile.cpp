#include "platform/linux/ServicePidFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace corvellan::ServicePidFile {

namespace {

QString filePath(const QString& workingDirectory)
{
    return QDir(workingDirectory).filePath(FileName);
}

/// The process id the file names, or 0.
pid_t recordedPid(const QString& workingDirectory)
{
    QFile file(filePath(workingDirectory));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const long pid = file.read(32).trimmed().toLong(&ok);
    return ok && pid > 0 ? pid_t(pid) : 0;
}

/// A file left by a service that died names a process id that may be anybody's by now.
bool isService(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "CorvellanSvc";
}

} // namespace

bool write(const QString& workingDirectory)
{
    QSaveFile file(filePath(workingDirectory));
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(qint64(::getpid())) + '\n') > 0 &&
           file.commit();
}

void remove(const QString& workingDirectory)
{
    if (recordedPid(workingDirectory) == ::getpid())
        QFile::remove(filePath(workingDirectory));
}

Reload reloadService(const QString& workingDirectory)
{
    const pid_t pid = recordedPid(workingDirectory);
    if (pid == 0 || !isService(pid))
        return Reload::NoService;
    if (::kill(pid, SIGHUP) == 0)
        return Reload::Sent;
    return errno == EPERM ? Reload::NotAllowed : Reload::NoService;
}

} // namespace corvellan::ServicePidFile
