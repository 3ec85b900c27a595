#pragma once

#include <QString>

#include <functional>

namespace corvellan {

class ErrorHandler;
class Registry;
class SqliteDatabase;
class StartupView;
class TraceLog;
struct Configuracion;
struct Platform;
struct ProcessState;

/// The working directory: "DirectorioTrabajo" of the program's HKLM key, else of its Wow6432Node twin,
/// else the program's own folder; one trailing separator removed.
QString resolveWorkingDirectory(const Registry& hklm, const QString& programDirectory);
/// Why the working directory cannot be used: the machine settings cannot be read, or they name a folder
/// that does not exist. Empty when it can. Either way a program would otherwise start silently on
/// another catalogue (the one in its own folder), with none of the user's tasks.
QString workingDirectoryProblem(const Registry& hklm, const QString& workingDirectory,
                                const QString& programDirectory);

/// The start-up both programs run when their core object is created: trace level, working directory,
/// catalogue (made from the template when missing), connection, schema upgrade, settings, instance
/// number, command line. Every wait goes through the platform clock.
class StartupSequence
{
public:
    enum class Outcome
    {
        /// A fatal message was shown; the program ends.
        Ended,
        /// The desktop program was given a task to run: the command-line timer is due.
        CommandLineRun,
        Normal,
    };

    struct Hooks
    {
        /// Step "Revisando Tareas...": next runs, alarm file and alarm list.
        std::function<void()> reviewTasks;
        /// The notification-area sweep after a self-restart.
        std::function<void()> limpiarBandeja;
    };

    static const QString CatalogueMissingMessage;
    static const QString TemplateRenameMessage;
    static const QString ConnectMessage;
    static const QString VerifyMessage;
    static const QString WorkingDirectoryMessage;
    static constexpr int ConnectAttempts = 3;

    StartupSequence(ProcessState& state, Platform& platform, StartupView& view, const TraceLog& trace,
                    ErrorHandler& errors, SqliteDatabase& catalogue, Configuracion& settings,
                    Hooks hooks = {});

    /// Runs the sequence. arguments are the desktop program's command-line arguments (without the
    /// program name); the service program passes none.
    Outcome run(const QStringList& arguments, const QString& programDirectory);

private:
    bool prepareCatalogueFile(const QString& programDirectory);
    bool connect();
    bool verifyStructure();
    void ensureInstallationKeys();
    void loadSettings();
    /// The run logs written before they were made private are made so too; one trace line gives how many
    /// files were changed in all.
    void tightenAccess(int changedBefore);
    Outcome handleCommandLine();
    void fatal(const QString& message, const QString& detail = {});

    ProcessState& m_state;
    Platform& m_platform;
    StartupView& m_view;
    const TraceLog& m_trace;
    ErrorHandler& m_errors;
    SqliteDatabase& m_catalogue;
    Configuracion& m_settings;
    Hooks m_hooks;
};

} // namespace corvellan
