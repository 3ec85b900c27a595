#pragma once

#include <QString>

#include <memory>

class QTimer;

namespace corvellan {

class CorvellanCore;
struct RunState;

/// What happens after a run asked for it: the power-off with its countdown, the close after a
/// command-line run, or the self-restart. All three wait for one timer, TimerParaApagarOCerrar, so the
/// user sees the end of the run first and the run's state is settled.
class PowerOffOrRestart
{
public:
    static constexpr int DelayMs = 30000;
    static const QString RestartArgument;

    PowerOffOrRestart(CorvellanCore& core, RunState& runState);
    ~PowerOffOrRestart();

    /// armar: arms TimerParaApagarOCerrar; ApagandoOReiniciando holds until it fires.
    void arm();
    bool isArmed() const;
    /// From now on an armed timer fires by itself after `delayMs` (the programs do this once they run
    /// their event loop); until then only a direct call of the handler fires it.
    void enableTimer(int delayMs = DelayMs);

    /// TimerParaApagarOCerrarTimer: the timer's handler.
    void fire();
    /// ApagarComputadora: asks the system to power off at once; a refusal is only traced.
    void ApagarComputadora();
    /// ReiniciarPrograma: the desktop program starts itself anew with "Restart" and ends with 0,
    /// saving nothing; the service program does not restart.
    void ReiniciarPrograma();

private:
    void disarm();

    CorvellanCore& m_core;
    RunState& m_runState;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace corvellan
