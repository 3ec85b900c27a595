#include "support/FakePlatform.h"

namespace corvellan::test {

FakePlatform::FakePlatform()
    : m_platform{hklm,     hkcu,  autostart, processes, host,        services,
                 eventLog, clock, power,     atoms,     processProbe}
{
}

} // namespace corvellan::test
