#include "engine/PowerOffOrRestart.h"

#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"
#include "process/UiPort.h"
#include "platform/Platform.h"
#include "platform/PowerControl.h"

#include <QTimer>

namespace corvellan {

const QString PowerOffOrRestart::RestartArgument = QStringLiteral("Restart");

PowerOffOrRestart::PowerOffOrRestart(CorvellanCore& core, RunState& runState)
    : m_core(core), m_runState(runState)
{
}

PowerOffOrRestart::~PowerOffOrRestart() = default;

void PowerOffOrRestart::enableTimer(int delayMs)
{
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        m_core.errorHandler().guard([this] {
            fire();
            return true;
        });
    });
}

void PowerOffOrRestart::arm()
{
    m_runState.ApagandoOReiniciando = true;
    if (m_timer)
        m_timer->start();
}

bool PowerOffOrRestart::isArmed() const
{
    return m_runState.ApagandoOReiniciando;
}

void PowerOffOrRestart::disarm()
{
    if (m_timer)
        m_timer->stop();
    // The flag only mirrors the armed timer; left set, every guarded command would stay refused after
    // "No Apagar" until the program ends.
    m_runState.ApagandoOReiniciando = false;
}

void PowerOffOrRestart::fire()
{
    m_core.traceLog().trace(5, QStringLiteral("TIMER: TimerParaApagarOCerrar"));
    disarm();
    UiPort& ui = m_core.ui();
    ui.hideWaitingWindow();
    if (m_runState.ApagadoPendiente) {
        m_runState.ApagadoPendiente = false;
        if (ui.confirmPowerOff())
            ApagarComputadora();
        else if (!m_core.isService())
            m_core.scheduledRuns().ActualizarEstadoProximo();
    } else if (m_runState.CerrarPrograma) {
        ui.closeMainWindow();
    } else if (m_runState.ReinicioPendiente && !m_runState.CopiaEnProgreso) {
        ReiniciarPrograma();
    } else {
        m_core.scheduledRuns().ActualizarEstadoProximo();
    }
}

void PowerOffOrRestart::ApagarComputadora()
{
    QString error;
    if (!m_core.platform().power.powerOff(&error))
        m_core.traceLog().trace(1, QStringLiteral("No se pudo apagar el equipo: ") + error);
}

void PowerOffOrRestart::ReiniciarPrograma()
{
    if (m_core.isService())
        return;
    m_core.traceLog().trace(1, QStringLiteral("Reinicio del Programa"));
    // Ending without a successor would leave nobody to run the scheduled copies, so a program that
    // cannot be started again keeps this one running.
    if (!m_core.ui().restartProgram(RestartArgument)) {
        m_core.traceLog().trace(1, QStringLiteral("No se pudo reiniciar el programa."));
        m_core.scheduledRuns().ActualizarEstadoProximo();
    }
}

} // namespace corvellan
