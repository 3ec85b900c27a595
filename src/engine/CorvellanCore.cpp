#include "engine/CorvellanCore.h"

#include "catalogue/CatalogueCopy.h"
#include "engine/UiPort.h"
#include "platform/ExecutableNames.h"
#include "platform/Platform.h"
#include "platform/ProcessList.h"
#include "process/ProcessState.h"

namespace corvellan {

const QString CorvellanCore::NoTasksMessage =
    QStringLiteral("No se han agregado Tareas.\nHaga click en \"Nueva\" para agregar una.");
const QString CorvellanCore::RunInProgressMessage = QStringLiteral("Existe una Copia de Seguridad en Progreso.");

CorvellanCore::CorvellanCore(ProcessState& state, Platform& platform, UiPort& ui)
    : m_state(state)
    , m_platform(platform)
    , m_ui(ui)
    , m_trace(state, platform.clock)
    , m_errors(state, platform)
{
}

StartupSequence::Outcome CorvellanCore::iniciar(const QStringList& arguments, const QString& programDirectory)
{
    ApagadoPendiente = false;
    CerrarPrograma = false;
    InicioManual = false;
    StartupSequence sequence(m_state, m_platform, m_ui, m_trace, m_errors, m_catalogue, m_settings);
    const StartupSequence::Outcome outcome = sequence.run(arguments, programDirectory);
    CopiaEnProgreso = false;
    return outcome;
}

void CorvellanCore::showUnattendedError(const QString& message)
{
    if (m_settings.MostrarMensajesDeError)
        m_ui.showError(message);
}

void CorvellanCore::showUnattendedInformation(const QString& message)
{
    if (m_settings.MostrarMensajesDeError)
        m_ui.showInformation(message);
}

void CorvellanCore::TimerIniciarBackupPorParametroTimer()
{
    const QString& argument = m_state.firstArgument;
    QString error;
    const std::optional<QVariant> count = m_catalogue.scalar(
        QStringLiteral("SELECT COUNT(*) AS VALOR FROM backups WHERE Id_backup=?"), {argument}, &error);
    if (!count || count->toLongLong() != 1) {
        showUnattendedError(NoTasksMessage);
        m_trace.RegistrarTraza(QStringLiteral("La Tarea con ID ") + argument + QStringLiteral(" No Existe."));
    } else if (CopiaEnProgreso) {
        showUnattendedInformation(RunInProgressMessage);
        m_trace.RegistrarTraza(QStringLiteral("Existe una copia en progreso."));
    } else {
        EjecutarCopia(argument);
    }

    if (m_state.secondArgument == QLatin1String("1")) {
        // The power-off countdown takes over from here.
        ApagadoPendiente = true;
    } else {
        CerrarPrograma = true;
        m_ui.closeMainWindow();
    }
}

bool CorvellanCore::EjecutarCopia(const QString& idBackup)
{
    // The backup engine is not part of this build yet: say so rather than pretend a copy was made.
    const QString message = QStringLiteral("La copia de la Tarea %1 no se pudo realizar: el motor de copias no está "
                                           "disponible en esta versión.")
                                .arg(idBackup);
    m_trace.trace(1, message);
    showUnattendedError(message);
    return false;
}

bool CorvellanCore::copiarCatalogoAlFinalizar()
{
    const QString otherProgram = nativeExecutableName(m_state.isService() ? QStringLiteral("Corvellan.exe")
                                                                          : QStringLiteral("CorvellanSvc.exe"));
    const bool otherRunning = m_platform.processes.ProcesoEnEjecucion(otherProgram);
    return CatalogueCopy::CopiarCatalogo(m_catalogue, m_state.workingDirectory, otherRunning,
                                         [this](const QString& line) { m_trace.trace(5, line); });
}

} // namespace corvellan
