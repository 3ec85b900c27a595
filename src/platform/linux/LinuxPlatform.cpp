#include "platform/linux/LinuxPlatform.h"

namespace corvellan {

LinuxPlatform::LinuxPlatform(const QString& syslogIdent)
    : m_hklm(IniRegistry::defaultHklmPath()), m_hkcu(IniRegistry::defaultHkcuPath(), true),
      m_autostart(XdgAutostart::defaultPath()),
      m_eventLog(syslogIdent), m_platform{m_hklm,  m_hkcu,     m_autostart,   m_processes,
                                          m_host,  m_services, m_eventLog,    m_clock,
                                          m_power, m_atoms,    m_processProbe}
{
}

} // namespace corvellan
