#include "process/ServiceRestart.h"

#include "platform/Clock.h"
#include "platform/ExecutableNames.h"
#include "platform/Platform.h"
#include "platform/ProcessList.h"
#include "platform/ServiceControl.h"

namespace corvellan {

void ReiniciarServicio(Platform& platform)
{
    ServiceControl& services = platform.services;
    if (!services.isInstalled(ServiceName))
        return;
    if (services.state(ServiceName) != ServiceControl::State::Stopped && services.stop(ServiceName)) {
        const QString serviceProgram = nativeExecutableName(QStringLiteral("CorvellanSvc.exe"));
        constexpr int MaxPolls = 40;
        for (int poll = 0; poll < MaxPolls; ++poll) {
            const bool running = platform.processes.ProcesoEnEjecucion(serviceProgram);
            platform.clock.sleep(std::chrono::milliseconds(500));
            if (!running)
                break;
        }
    }
    services.start(ServiceName);
}

} // namespace corvellan
