#include "platform/linux/ServiceInstaller.h"

#include "platform/ServiceControl.h"
#include "platform/linux/SystemctlServiceControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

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

/// Why root must not trust `path` (canonical, without links): empty when only root can change it. The
/// walk goes from the program upwards, so what lies below a folder is already known to be root's: in a
/// sticky folder such as /tmp nobody else may rename or remove it, whoever may write there.
QString untrustedByRoot(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return path + QStringLiteral(" cannot be examined");
    if (status.st_uid != 0)
        return path + QStringLiteral(" is not owned by root");
    const bool stickyFolder = S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !stickyFolder)
        return path + QStringLiteral(" is writable by group or others");
    return {};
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
                          "ExecReload=/bin/kill -HUP $MAINPID\n"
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

QString ServiceInstaller::unsafeProgramReason(const QString& programPath)
{
    const QString canonical = QFileInfo(programPath).canonicalFilePath();
    if (canonical.isEmpty())
        return programPath + QStringLiteral(" does not exist");
    for (QString path = canonical;; path = QFileInfo(path).path()) {
        const QString reason = untrustedByRoot(path);
        if (!reason.isEmpty() || path == QLatin1String("/"))
            return reason;
    }
}

bool ServiceInstaller::install(const QString& programPath, QString* error)
{
    const QString unsafe = unsafeProgramReason(programPath);
    if (!unsafe.isEmpty()) {
        *error = QStringLiteral("refusing to install the service: ") + unsafe +
                 QStringLiteral(", so another user could replace the program that systemd runs as root. "
                                "Install the Debian package, whose unit FServicioBKP.service needs no "
                                "/install, or put the program in a folder only root can change.");
        return false;
    }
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
