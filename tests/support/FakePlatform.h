#pragma once

#include "platform/Platform.h"
#include "support/FakeAtomTable.h"
#include "support/FakeAutostart.h"
#include "support/FakeClock.h"
#include "support/FakeHostInfo.h"
#include "support/FakePowerControl.h"
#include "support/FakeProcessProbe.h"
#include "support/FakeProcessList.h"
#include "support/FakeServiceControl.h"
#include "support/MemoryRegistry.h"
#include "support/RecordingEventLog.h"

namespace corvellan::test {

/// A double of every platform layer, open for tests to arrange and inspect.
struct FakePlatform
{
    FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    Platform& platform() { return m_platform; }

    MemoryRegistry hklm;
    MemoryRegistry hkcu;
    FakeAutostart autostart;
    FakeProcessList processes;
    FakeHostInfo host;
    FakeServiceControl services;
    RecordingEventLog eventLog;
    FakeClock clock;
    FakePowerControl power;
    FakeAtomTable atoms;
    FakeProcessProbe processProbe;

private:
    // Last: it refers to every member above.
    Platform m_platform;
};

} // namespace corvellan::test
