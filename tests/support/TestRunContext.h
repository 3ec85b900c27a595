#pragma once

#include "process/RunContext.h"
#include "process/WorkProgressMeter.h"
#include "support/FakeClock.h"
#include "support/RecordingUi.h"

#include <QStringList>

#include <functional>

namespace corvellan::test {

/// A run around a single step: records the run log and can cancel once a condition holds.
class TestRunContext : public RunContext
{
public:
    void AgregarAlLog(const QString& line) override { log << line; }
    bool CopiaCancelada() const override
    {
        if (!cancelled && cancelWhen && cancelWhen())
            cancelled = true;
        return cancelled;
    }
    void setCopiaCancelada(bool cancel) override { cancelled = cancel; }
    bool MostrarProgreso() const override { return showProgress; }
    bool MostrarMensajesDeError() const override { return showErrors; }
    bool isService() const override { return service; }
    UiPort& ui() override { return recordingUi; }
    WorkProgressMeter& workProgress() override { return meter; }

    QStringList log;
    RecordingUi recordingUi;
    FakeClock clock;
    WorkProgressMeter meter{recordingUi, clock};
    /// Asked at every cancel test; the first true cancels the run for good.
    std::function<bool()> cancelWhen;
    mutable bool cancelled = false;
    bool showProgress = true;
    bool showErrors = true;
    bool service = false;
};

} // namespace corvellan::test
