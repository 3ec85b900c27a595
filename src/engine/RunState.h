#pragma once

#include <QString>
#include <QtGlobal>

namespace corvellan {

/// What the program knows about the run in progress and about what is to follow it. The core owns one;
/// the run, the scheduler and the power-off timer change it, the windows only read it.
struct RunState
{
    // The run in progress.
    bool CopiaEnProgreso = false;
    /// The run was started by the user's command, not by the scheduler or the command line.
    bool InicioManual = false;
    QString IdCopiaEnCurso;
    bool CopiaCancelada = false;
    /// The progress window is shown.
    bool MostrarProgreso = false;

    // Counters of the last run's archive step.
    qint64 CantArchivosZip = 0;
    qint64 CantArchivosOmitidos = 0;
    bool HuboArchivosOmitidos = false;
    int CantVolumenes = 0;

    // What follows the run.
    bool ApagadoPendiente = false;
    bool ReinicioPendiente = false;
    /// The power-off / close timer is armed.
    bool ApagandoOReiniciando = false;
    /// The next close request ends the program instead of hiding the window.
    bool CerrarPrograma = false;
};

} // namespace corvellan
