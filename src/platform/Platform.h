#pragma once

namespace corvellan {

class AtomTable;
class AutostartEntry;
class Clock;
class EventLog;
class HostInfo;
class PowerControl;
class ProcessProbe;
class ProcessList;
class Registry;
class ServiceControl;

/// The platform layers one process works with; tests hand in doubles.
struct Platform
{
    Registry& hklm;
    Registry& hkcu;
    AutostartEntry& autostart;
    ProcessList& processes;
    HostInfo& host;
    ServiceControl& services;
    EventLog& eventLog;
    Clock& clock;
    PowerControl& power;
    AtomTable& atoms;
    ProcessProbe& processProbe;
};

} // namespace corvellan
