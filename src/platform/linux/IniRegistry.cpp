#include "platform/linux/IniRegistry.h"

#include "platform/IniFile.h"
#include "platform/linux/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvellan {

namespace {

// Readers need no lock: QSaveFile replaces the file by a rename, so a reader sees the old or the new
// file whole. Writers do, or two processes changing different values would lose one of the changes.
constexpr int writeLockTimeoutMs = 10000;

/// The group of the people who manage backups; the service and the desktop program share files through it.
constexpr const char* SharedGroup = "corvellan";

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

IniRegistry::IniRegistry(QString path, bool ownerOnly) : m_path(std::move(path)), m_ownerOnly(ownerOnly) {}

int IniRegistry::tightenAccess()
{
    struct stat file
    {
    };
    const QByteArray name = QFile::encodeName(m_path);
    if (!m_ownerOnly || ::lstat(name.constData(), &file) != 0 || !S_ISREG(file.st_mode) ||
        (file.st_mode & 077) == 0)
        return 0;
    return ::chmod(name.constData(), file.st_mode & 0700) == 0 ? 1 : 0;
}

std::optional<QString> IniRegistry::readValue(const QString& keyPath, const QString& name) const
{
    IniFile ini;
    if (!ini.load(m_path))
        return std::nullopt;
    return ini.value(sectionOf(keyPath), name);
}

bool IniRegistry::writeValue(const QString& keyPath, const QString& name, const QString& value)
{
    return writeValues(keyPath, {{name, value}});
}

bool IniRegistry::writeValues(const QString& keyPath, const QList<QPair<QString, QString>>& values,
                              QString* error)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(error, QStringLiteral("Cannot make the folder of %1").arg(m_path));
    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(writeLockTimeoutMs))
        return fail(error, QStringLiteral("Cannot lock %1").arg(m_path));
    IniFile ini;
    // An unreadable file must not be replaced by one holding only these values.
    if (!ini.load(m_path, error))
        return false;
    for (const auto& [name, value] : values)
        ini.setValue(sectionOf(keyPath), name, value);
    return ini.save(m_path, error, m_ownerOnly);
}

bool IniRegistry::restrictToGroup(QString* error)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(error, QStringLiteral("Cannot make the folder of %1").arg(m_path));
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    struct stat file = {};
    if (::stat(path.constData(), &file) != 0)
        return fail(
            error,
            QStringLiteral("Cannot read %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    mode_t mode = 0600;
    if (const struct group* shared = ::getgrnam(SharedGroup)) {
        if (file.st_gid == shared->gr_gid || ::chown(path.constData(), uid_t(-1), shared->gr_gid) == 0)
            mode = 0640;
    }
    if ((file.st_mode & 07777) != mode && ::chmod(path.constData(), mode) != 0)
        return fail(error, QStringLiteral("Cannot restrict %1: %2")
                               .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

bool IniRegistry::deleteValue(const QString& keyPath, const QString& name)
{
    if (!QFile::exists(m_path))
        return true;
    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(writeLockTimeoutMs))
        return false;
    IniFile ini;
    if (!ini.load(m_path))
        return false;
    if (!ini.removeValue(sectionOf(keyPath), name))
        return true;
    return ini.save(m_path, nullptr, m_ownerOnly);
}

bool IniRegistry::canRead(QString* error) const
{
    IniFile ini;
    return ini.load(m_path, error);
}

QString IniRegistry::defaultHklmPath()
{
    const QString configured = qEnvironmentVariable("CORVELLAN_HKLM");
    return configured.isEmpty() ? QStringLiteral("/etc/corvellan/hklm.ini") : configured;
}

QString IniRegistry::defaultHkcuPath()
{
    const QString configured = qEnvironmentVariable("CORVELLAN_HKCU");
    return configured.isEmpty() ? xdgConfigHome() + QLatin1String("/corvellan/hkcu.ini") : configured;
}

} // namespace corvellan
