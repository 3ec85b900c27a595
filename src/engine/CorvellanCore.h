#pragma once

#include "catalogue/Configuracion.h"
#include "catalogue/SqliteDatabase.h"
#include "process/ErrorHandler.h"
#include "process/StartupSequence.h"
#include "process/TraceLog.h"

#include <QString>
#include <QStringList>

namespace corvellan {

class UiPort;
struct Platform;
struct ProcessState;

/// The engine both programs share: it owns the catalogue connection, the settings record and the run
/// state, and runs start-up, command-line runs and the end of the program. Windows are only its views.
class CorvellanCore
{
public:
    CorvellanCore(ProcessState& state, Platform& platform, UiPort& ui);

    /// The start-up sequence.
    StartupSequence::Outcome iniciar(const QStringList& arguments, const QString& programDirectory);

    /// TimerIniciarBackupPorParametroTimer: the command-line run, 10 seconds after start-up.
    void TimerIniciarBackupPorParametroTimer();

    /// EjecutarCopia: one backup run of a task. False when the run could not be done.
    bool EjecutarCopia(const QString& idBackup);

    /// CopiarCatalogo at the end of the program: only while the other program is not running.
    bool copiarCatalogoAlFinalizar();

    SqliteDatabase& catalogue() { return m_catalogue; }
    Configuracion& configuracion() { return m_settings; }
    const TraceLog& traceLog() const { return m_trace; }
    TraceLog& traceLog() { return m_trace; }
    ErrorHandler& errorHandler() { return m_errors; }
    const ProcessState& state() const { return m_state; }

    // Run state.
    bool CopiaEnProgreso = false;
    bool CopiaCancelada = false;
    bool MostrarProgreso = false;
    bool InicioManual = false;
    bool ApagadoPendiente = false;
    bool ReinicioPendiente = false;
    bool CerrarPrograma = false;
    QString IdCopiaEnCurso;

    static const QString NoTasksMessage;
    static const QString RunInProgressMessage;
    static constexpr int CommandLineDelayMs = 10000;

private:
    void showUnattendedError(const QString& message);
    void showUnattendedInformation(const QString& message);

    ProcessState& m_state;
    Platform& m_platform;
    UiPort& m_ui;
    TraceLog m_trace;
    ErrorHandler m_errors;
    SqliteDatabase m_catalogue;
    Configuracion m_settings;
};

} // namespace corvellan
