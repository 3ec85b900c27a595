#pragma once

#include "app/ctl/TerminalUi.h"
#include "platform/linux/LinuxPlatform.h"
#include "process/ProcessState.h"

#include <memory>

namespace corvellan {

class CorvellanCore;

/// What every command of corvellanctl works on: the platform, the core object and the catalogue,
/// found and started as the desktop program and the service find and start them.
class CtlSession
{
public:
    CtlSession();
    ~CtlSession();
    CtlSession(const CtlSession&) = delete;
    CtlSession& operator=(const CtlSession&) = delete;

    /// The start-up sequence; false when it ended with a fatal message (already printed).
    bool start();

    /// Tasks or settings changed: the service running on this catalogue, if any, reloads them (SIGHUP),
    /// since it reads them only at its start otherwise.
    void tellServiceOfChanges();

    CorvellanCore& core() { return *m_core; }
    Platform& platform() { return m_linux.platform(); }
    TerminalUi& ui() { return m_ui; }
    const ProcessState& state() const { return m_state; }

private:
    LinuxPlatform m_linux;
    ProcessState m_state;
    TerminalUi m_ui;
    std::unique_ptr<CorvellanCore> m_core;
};

} // namespace corvellan
