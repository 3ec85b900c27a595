#pragma once

#include <QString>

namespace corvellan {

class SystemctlServiceControl;

/// Registers the service program with systemd: the unit file "<service>.service" in the unit folder,
/// enabled so that it starts with the system, and removes it again.
class ServiceInstaller
{
public:
    ServiceInstaller(SystemctlServiceControl& systemctl, QString service,
                     QString unitFolder = defaultUnitFolder());

    /// Writes the unit for `programPath`, has systemd read it and enables it. Refuses a program that
    /// someone other than root could replace (see unsafeProgramReason).
    bool install(const QString& programPath, QString* error);
    /// Disables the unit and removes its file; a service that is not installed is no error.
    bool uninstall(QString* error);

    QString unitPath() const;
    /// The unit: description "Corvellan", the program run as root from its own folder, restarted when
    /// it fails, ready once it says so, and a stop that waits for a backup in progress.
    static QString unitText(const QString& programPath);
    /// Why systemd, running the unit as root, must not run `programPath`: the file, or a folder above
    /// it, is not owned by root or is writable by group or others, so another user could put code of
    /// their own in its place. Empty when only root can change the file and every folder above it.
    static QString unsafeProgramReason(const QString& programPath);
    /// $CORVELLAN_SYSTEMD_DIR, else /etc/systemd/system.
    static QString defaultUnitFolder();

private:
    SystemctlServiceControl& m_systemctl;
    QString m_service;
    QString m_unitFolder;
};

} // namespace corvellan
