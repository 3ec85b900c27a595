#include "process/StartupSequence.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/InstallationKeys.h"
#include "catalogue/Identifiers.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/PrivateFiles.h"
#include "platform/Registry.h"
#include "platform/ShippedFiles.h"
#include "process/ErrorHandler.h"
#include "process/ProcessState.h"
#include "process/StartupView.h"
#include "process/TraceLog.h"
#include "process/WorkFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace corvellan {

const QString StartupSequence::CatalogueMissingMessage =
    QStringLiteral("No se encuentra la Base de Datos de Corvellan");
const QString StartupSequence::TemplateRenameMessage =
    QStringLiteral("No Se Pudo Crear la Base de Datos de Corvellan");
const QString StartupSequence::ConnectMessage = QStringLiteral("No se puede Conectar a la Base de Datos");
const QString StartupSequence::WorkingDirectoryMessage =
    QStringLiteral("No se puede usar la Carpeta de Trabajo de Corvellan");
const QString StartupSequence::VerifyMessage =
    QStringLiteral("No Se Pudo Verificar Estructura de la Base de Datos.");

namespace {
QString withoutTrailingSeparator(QString path)
{
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QString directoryValue(const Registry& hklm, const QString& key)
{
    return hklm.readValue(key, MachineSettings::DirectorioTrabajo).value_or(QString()).trimmed();
}
} // namespace

QString resolveWorkingDirectory(const Registry& hklm, const QString& programDirectory)
{
    // An empty value names no folder: it falls through like a missing one.
    QString directory = directoryValue(hklm, MachineSettings::ProgramKey);
    if (directory.isEmpty())
        directory = directoryValue(hklm, MachineSettings::ProgramKeyWow6432);
    if (directory.isEmpty())
        directory = programDirectory;
    return withoutTrailingSeparator(directory);
}

QString workingDirectoryProblem(const Registry& hklm, const QString& workingDirectory,
                                const QString& programDirectory)
{
    QString error;
    if (!hklm.canRead(&error))
        return error;
    if (workingDirectory != withoutTrailingSeparator(programDirectory) &&
        !QFileInfo(workingDirectory).isDir())
        return QStringLiteral("La carpeta de trabajo no existe: ") + workingDirectory;
    return {};
}

StartupSequence::StartupSequence(ProcessState& state, Platform& platform, StartupView& view,
                                 const TraceLog& trace, ErrorHandler& errors, SqliteDatabase& catalogue,
                                 Configuracion& settings, Hooks hooks)
    : m_state(state), m_platform(platform), m_view(view), m_trace(trace), m_errors(errors),
      m_catalogue(catalogue), m_settings(settings), m_hooks(std::move(hooks))
{
}

void StartupSequence::fatal(const QString& message, const QString& detail)
{
    m_view.showFatalError(message, detail);
}

bool StartupSequence::prepareCatalogueFile(const QString& programDirectory)
{
    const QDir dir(m_state.workingDirectory);
    const QString cataloguePath = dir.filePath(CatalogueSchema::CatalogueFileName);
    const QString templatePath = dir.filePath(CatalogueSchema::TemplateFileName);
    // An installed program keeps its template read-only in the data folder: a new working folder gets
    // a copy of it, which then becomes the catalogue as a template beside the program would.
    const QString shipped = shippedFilesFolder(programDirectory);
    if (shipped != programDirectory && !QFile::exists(cataloguePath) && !QFile::exists(templatePath))
        QFile::copy(QDir(shipped).filePath(CatalogueSchema::TemplateFileName), templatePath);
    if (QFile::exists(templatePath) && !QFile::exists(cataloguePath)) {
        QFile templateFile(templatePath);
        if (!templateFile.rename(cataloguePath)) {
            fatal(TemplateRenameMessage, templateFile.errorString());
            return false;
        }
        // The template is shipped readable by all; the catalogue it becomes will hold secrets.
        PrivateFiles::forWorkingFolder(m_state.workingDirectory).tighten(cataloguePath);
        m_platform.clock.sleep(std::chrono::seconds(3));
    }
    if (!QFile::exists(cataloguePath)) {
        fatal(CatalogueMissingMessage, cataloguePath);
        return false;
    }
    return true;
}

bool StartupSequence::connect()
{
    const QString path = QDir(m_state.workingDirectory).filePath(CatalogueSchema::CatalogueFileName);
    QString error;
    for (int attempt = 1; attempt <= ConnectAttempts; ++attempt) {
        if (attempt == 1) {
            m_view.setSplashText(QStringLiteral("Conectando..."));
        } else {
            m_view.setSplashText(QStringLiteral("Conectando...%1/%2").arg(attempt).arg(ConnectAttempts));
            m_platform.clock.sleep(std::chrono::seconds(5));
        }
        m_view.processPendingEvents();
        if (m_catalogue.open(path, &error))
            return true;
    }
    fatal(ConnectMessage, error);
    return false;
}

bool StartupSequence::verifyStructure()
{
    m_view.setSplashText(QStringLiteral("Conectado"));
    m_view.processPendingEvents();
    m_view.setSplashText(QStringLiteral("Verificando Integridad..."));
    m_view.processPendingEvents();
    const CredentialKeys keys(m_platform.hklm);
    SettingsStore store(m_catalogue, keys.text(CredentialKey::Correo));
    SchemaUpgrade upgrade(m_catalogue, store, m_settings, m_state.workingDirectory,
                          [this](const QString& line) { m_trace.RegistrarTraza(line); });
    QString error;
    if (!upgrade.VerificarEstructura(&error)) {
        m_trace.RegistrarTraza(QStringLiteral("VerificarEstructura: ") + error);
        m_view.showError(SchemaUpgrade::FailureMessage);
        fatal(VerifyMessage, error);
        return false;
    }
    m_view.setSplashText(QStringLiteral("Integridad Verificada"));
    m_view.processPendingEvents();
    return true;
}

void StartupSequence::ensureInstallationKeys()
{
    InstallationKeys keys(m_catalogue, m_platform.hklm,
                          [this](const QString& line) { m_trace.RegistrarTraza(line); });
    QString error;
    // Not fatal: until a start that may write the machine settings (the service's) succeeds, every
    // credential stays under the key it was stored with and reads as before.
    if (!keys.ensure(&error))
        m_trace.RegistrarTraza(QStringLiteral("InstallationKeys: ") + error);
}

void StartupSequence::tightenAccess(int changedBefore)
{
    const int changed =
        changedBefore + tightenRunLogs(m_state.workingDirectory, m_settings.LOG_DirectorioDeLosLogs);
    if (changed > 0)
        m_trace.RegistrarTraza(QStringLiteral("Permisos de los archivos de trabajo ajustados: ") +
                               QString::number(changed));
}

void StartupSequence::loadSettings()
{
    m_view.setSplashText(QStringLiteral("Configurando..."));
    m_view.processPendingEvents();
    const CredentialKeys keys(m_platform.hklm);
    SettingsStore store(m_catalogue, keys.text(CredentialKey::Correo));
    QString error;
    // A setting that cannot be read is reported like any uncaught error; start-up goes on with the rest.
    if (!store.CargarConfiguracion(m_settings, &error))
        m_errors.AppException(QStringLiteral("ESettingsError"), error);
    m_view.setSplashText(QStringLiteral("Configuración Ok!"));
    m_view.processPendingEvents();
}

StartupSequence::Outcome StartupSequence::handleCommandLine()
{
    if (m_state.isService())
        return Outcome::Normal;
    const qsizetype slash = m_state.firstArgument.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        m_state.firstArgument.remove(slash, 1);
    const QString& argument = m_state.firstArgument;
    if (argument == QLatin1String("Restart")) {
        if (m_hooks.limpiarBandeja)
            m_hooks.limpiarBandeja();
        return Outcome::Normal;
    }
    return m_state.commandLineRun ? Outcome::CommandLineRun : Outcome::Normal;
}

StartupSequence::Outcome StartupSequence::run(const QStringList& arguments, const QString& programDirectory)
{
    m_state.nivelDebug =
        m_platform.hklm.readInteger(MachineSettings::ProgramKey, MachineSettings::ValorDebug, 0);
    if (!m_state.isService()) {
        m_state.firstArgument = arguments.value(0);
        m_state.secondArgument = arguments.value(1);
    } else {
        m_state.firstArgument.clear();
        m_state.secondArgument.clear();
    }
    // Decided before any trace line, so that start-up's lines carry the tag of a command-line run too.
    m_state.commandLineRun = ProcessState::namesTaskRun(m_state.firstArgument);
    m_state.workingDirectory = resolveWorkingDirectory(m_platform.hklm, programDirectory);
    const QString problem =
        workingDirectoryProblem(m_platform.hklm, m_state.workingDirectory, programDirectory);
    if (!problem.isEmpty()) {
        fatal(WorkingDirectoryMessage, problem);
        return Outcome::Ended;
    }

    // Before this start writes anything, so that only what was there before counts.
    const int tightened =
        tightenWorkingFolderFiles(m_state.workingDirectory) + m_platform.hkcu.tightenAccess();
    if (!prepareCatalogueFile(programDirectory) || !connect() || !verifyStructure())
        return Outcome::Ended;
    ensureInstallationKeys();
    loadSettings();

    const QString instance = Identifiers::IdAleatorio(m_catalogue, 5);
    m_state.instanceNumber = instance;
    m_state.alarmFilePath = QDir(m_state.workingDirectory).filePath(QStringLiteral("CorvellanScheduler.ini"));
    m_state.programVersion = QStringLiteral(CORVELLAN_VERSION);
    m_trace.trace(1, QStringLiteral("Inicio del Programa"));

    if (m_settings.LOG_DirectorioDeLosLogs.isEmpty())
        m_settings.LOG_DirectorioDeLosLogs = QDir(m_state.workingDirectory).filePath(QStringLiteral("Log"));
    tightenAccess(tightened);

    const Outcome outcome = handleCommandLine();
    if (outcome == Outcome::CommandLineRun)
        return outcome;

    m_view.setSplashText(QStringLiteral("Revisando Tareas..."));
    m_view.processPendingEvents();
    if (m_hooks.reviewTasks)
        m_hooks.reviewTasks();
    m_view.setSplashText(QStringLiteral("Tareas Ok!"));
    m_view.processPendingEvents();
    return outcome;
}

} // namespace corvellan
