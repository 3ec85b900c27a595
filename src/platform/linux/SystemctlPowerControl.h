#pragma once

#include "platform/PowerControl.h"

namespace corvellan {

/// Power-off through logind with "systemctl poweroff", which also asks polkit whether this user may.
class SystemctlPowerControl : public PowerControl
{
public:
    /// `program` defaults to the systemctl the service control uses ($CORVELLAN_SYSTEMCTL or the PATH's).
    explicit SystemctlPowerControl(QString program = {});

    bool powerOff(QString* error = nullptr) override;

private:
    QString m_program;
};

} // namespace corvellan
