#include "platform/linux/IniRegistry.h"

#include "platform/IniFile.h"
#include "platform/linux/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <utility>

#include <sys/stat.h>

namespace corvellan {

namespace {

// Readers need no lock: QSaveFile replaces the file by a rename, so a reader sees the old or the new
// file whole. Writers do, or two processes changing different values would lose one of the changes.
constexpr int writeLockTimeoutMs = 10000;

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
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QLockFile lock(m_path + QLatin1String(".lock"));
    if (!lock.tryLock(writeLockTimeoutMs))
        return false;
    IniFile ini;
    // An unreadable file must not be replaced by one holding only this value.
    if (!ini.load(m_path))
        return false;
    ini.setValue(sectionOf(keyPath), name, value);
    return ini.save(m_path, nullptr, m_ownerOnly);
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
