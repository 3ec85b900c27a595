#pragma once

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/linux/EmptyAtomTable.h"
#include "platform/linux/IniRegistry.h"
#include "platform/linux/LinuxHostInfo.h"
#include "platform/linux/ProcProcessList.h"
#include "platform/linux/ProcProcessProbe.h"
#include "platform/linux/SyslogEventLog.h"
#include "platform/linux/SystemctlPowerControl.h"
#include "platform/linux/SystemctlServiceControl.h"
#include "platform/linux/XdgAutostart.h"

namespace corvellan {

/// The real platform layers of one process, at their default places.
class LinuxPlatform
{
public:
    /// The ident names this process in syslog.
    explicit LinuxPlatform(const QString& syslogIdent);
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    Platform& platform() { return m_platform; }

private:
    IniRegistry m_hklm;
    IniRegistry m_hkcu;
    XdgAutostart m_autostart;
    ProcProcessList m_processes;
    LinuxHostInfo m_host;
    SystemctlServiceControl m_services;
    SyslogEventLog m_eventLog;
    SystemClock m_clock;
    SystemctlPowerControl m_power;
    EmptyAtomTable m_atoms;
    ProcProcessProbe m_processProbe;
    // Last: it refers to every member above.
    Platform m_platform;
};

} // namespace corvellan
