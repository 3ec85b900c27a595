#pragma once

#include "platform/ServiceControl.h"

#include <QStringList>

namespace corvellan {

/// The service as a systemd unit "<name>.service", controlled through the systemctl program.
class SystemctlServiceControl : public ServiceControl
{
public:
    explicit SystemctlServiceControl(QString program = defaultProgram());

    bool isInstalled(const QString& service) const override;
    State state(const QString& service) const override;
    bool stop(const QString& service) override;
    bool start(const QString& service) override;
    std::optional<int> startType(const QString& service) const override;
    bool setStartType(const QString& service, int startType) override;

    /// Has systemd read the unit files again, after one was written or removed.
    bool reloadUnits();

    /// $CORVELLAN_SYSTEMCTL, else "systemctl" from the PATH.
    static QString defaultProgram();

private:
    struct Result
    {
        bool finished = false;
        int exitCode = -1;
        QString output;
    };
    Result run(const QStringList& arguments) const;
    /// The first line systemctl printed, or empty when it could not be run.
    QString answer(const QStringList& arguments) const;
    bool succeeds(const QStringList& arguments) const;

    QString m_program;
};

} // namespace corvellan
