#include "platform/linux/ServiceInstaller.h"

#include "platform/ServiceControl.h"
#include "platform/linux/SystemctlServiceControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace corvellan {

namespace {

/// A path where systemd reads a whole line as one path: only its specifier sign needs escaping.
QString unitPathValue(const QString& path)
{
    QString escaped = path;
    return escaped.replace(QLatin1Char('%'), QLatin1String("%%"));
}

/// A path as one word of a command line in a unit file: quoted, with what systemd would read otherwise
/// escaped.
QString unitWord(const QString& path)
{
    QString escaped = unitPathValue(path);
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

ServiceInstaller::ServiceInstaller(SystemctlServiceControl& systemctl, QString service, QString unitFolder)
    : m_systemctl(systemctl), m_service(std::move(service)), m_unitFolder(std::move(unitFolder))
{
}

QString ServiceInstaller::defaultUnitFolder()
{
    const QString configured = qEnvironmentVariable("CORVELLAN_SYSTEMD_DIR");
    return configured.isEmpty() ? QStringLiteral("/etc/systemd/system") : configured;
}

QString ServiceInstaller::unitPath() const
{
    return QDir(m_unitFolder).filePath(m_service + QStringLiteral(".service"));
}

QString ServiceInstaller::unitText(const QString& programPath)
{
    const QString folder = QFileInfo(programPath).absolutePath();
    // A stop waits for a run in progress to end, however long it takes: a copy cut short is worth less
    // than a late stop.
    return QStringLiteral("[Unit]\n"
                          "Description=Corvellan\n"
                          "\n"
                          "[Service]\n"
                          "Type=notify\n"
                          "NotifyAccess=main\n"
                          "ExecStart=") +
           unitWord(programPath) +
           QStringLiteral("\n"
                          "WorkingDirectory=") +
           unitPathValue(folder) +
           QStringLiteral("\n"
                          "User=root\n"
                          "Restart=on-failure\n"
                          "TimeoutStopSec=infinity\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n");
}

bool ServiceInstaller::install(const QString& programPath, QString* error)
{
    QDir().mkpath(m_unitFolder);
    QSaveFile unit(unitPath());
    if (!unit.open(QIODevice::WriteOnly) || unit.write(unitText(programPath).toUtf8()) < 0 ||
        !unit.commit()) {
        *error = unit.errorString() + QStringLiteral(": ") + unitPath();
        return false;
    }
    QFile::setPermissions(unitPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!m_systemctl.reloadUnits() || !m_systemctl.setStartType(m_service, ServiceControl::StartAutomatic)) {
        *error = QStringLiteral("systemctl could not enable ") + m_service + QStringLiteral(".service");
        return false;
    }
    return true;
}

bool ServiceInstaller::uninstall(QString* error)
{
    if (!QFile::exists(unitPath()))
        return true;
    m_systemctl.setStartType(m_service, ServiceControl::StartDisabled);
    if (!QFile::remove(unitPath())) {
        *error = QStringLiteral("cannot remove ") + unitPath();
        return false;
    }
    m_systemctl.reloadUnits();
    return true;
}

} // namespace corvellan
