#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace corvellan {

/// A flag of the run state that the run's thread and the windows' thread both read and write: the cancel
/// command, the progress window's request and the end of the run cross between them.
class RunFlag
{
public:
    RunFlag(bool value = false) : m_value(value) {}
    RunFlag(const RunFlag& other) : m_value(other) {}
    RunFlag& operator=(const RunFlag& other)
    {
        m_value.store(other);
        return *this;
    }
    RunFlag& operator=(bool value)
    {
        m_value.store(value);
        return *this;
    }
    operator bool() const { return m_value.load(); }

private:
    std::atomic<bool> m_value;
};

/// What the program knows about the run in progress and about what is to follow it. The core owns one;
/// the run, the scheduler and the power-off timer change it, the windows only read it. The run works on
/// a thread of its own: `IdCopiaEnCurso` is written only on the program's main thread, before the run
/// starts and after it has ended, and the flags both threads touch are RunFlags.
struct RunState
{
    // The run in progress.
    RunFlag CopiaEnProgreso = false;
    /// The run was started by the user's command, not by the scheduler or the command line.
    RunFlag InicioManual = false;
    QString IdCopiaEnCurso;
    RunFlag CopiaCancelada = false;
    /// The progress window is shown.
    RunFlag MostrarProgreso = false;

    // Counters of the last run's archive step.
    qint64 CantArchivosZip = 0;
    qint64 CantArchivosOmitidos = 0;
    bool HuboArchivosOmitidos = false;
    int CantVolumenes = 0;

    // What follows the run.
    RunFlag ApagadoPendiente = false;
    RunFlag ReinicioPendiente = false;
    /// The power-off / close timer is armed.
    RunFlag ApagandoOReiniciando = false;
    /// The next close request ends the program instead of hiding the window.
    RunFlag CerrarPrograma = false;
};

} // namespace corvellan
