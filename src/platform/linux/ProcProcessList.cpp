#include "platform/linux/ProcProcessList.h"

#include "platform/ExecutableNames.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>
#include <utility>

namespace corvellan {

namespace {

bool isProcessId(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

/// The executable's path, or empty when the link cannot be read (another user's process, a kernel
/// thread, a process that just ended).
QString executablePath(const QString& processDir)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(
        QFile::encodeName(processDir + QLatin1String("/exe")).toStdString(), error);
    if (error)
        return {};
    QString path = QFile::decodeName(QByteArray::fromStdString(target.native()));
    // The kernel marks an executable replaced or removed since it started; the process still runs it.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

/// argv[0], readable for every process of every user, though the process may have rewritten it.
QString firstArgument(const QString& processDir)
{
    QFile cmdline(processDir + QLatin1String("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = cmdline.readAll();
    const qsizetype end = bytes.indexOf('\0');
    return QFile::decodeName(end < 0 ? bytes : bytes.left(end));
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

ProcProcessList::ProcProcessList(QString procRoot) : m_procRoot(std::move(procRoot)) {}

bool ProcProcessList::ProcesoEnEjecucion(const QString& executableName) const
{
    if (executableName.isEmpty())
        return false;
    const QStringList entries = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!isProcessId(entry))
            continue;
        const QString processDir = m_procRoot + QLatin1Char('/') + entry;
        QString path = executablePath(processDir);
        if (path.isEmpty())
            path = firstArgument(processDir);
        if (path.isEmpty())
            continue;
        if (sameExecutableName(path, executableName) || sameExecutableName(fileNameOf(path), executableName))
            return true;
    }
    return false;
}

} // namespace corvellan
