#pragma once

namespace corvellan {

class AutostartEntry;
class Clock;
class EventLog;
class HostInfo;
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
};

} // namespace corvellan
