#pragma once

#include <QString>

namespace corvellan {

namespace RunMode {
inline const QString ApplNormal = QStringLiteral("ApplNormal");
inline const QString ApplServicio = QStringLiteral("ApplServicio");
} // namespace RunMode

/// Process-wide state fixed at start-up: which program this is, where its files are, how it was
/// started and how much it traces. One per process, owned by the entry point.
struct ProcessState
{
    QString runMode;
    /// Folder of the catalogue, the alarm file, the trace log and the program files; no trailing separator.
    QString workingDirectory;
    /// Command-line arguments of the desktop program (empty in the service program). After start-up the
    /// first one has had its first "/" removed.
    QString firstArgument;
    QString secondArgument;
    /// The desktop program was started to run the task its first argument names (see namesTaskRun).
    bool commandLineRun = false;
    /// Five digits drawn at start-up; part of every trace line written after that.
    QString instanceNumber;
    /// NivelDebug: lines of a level above it are not written.
    int nivelDebug = 0;
    QString applicationTitle;
    QString programVersion;
    /// Full path of the running program file.
    QString programPath;
    QString alarmFilePath;

    bool isService() const { return runMode == RunMode::ApplServicio; }
    /// "Serv" in the service program; in the desktop program "Acmd" for a command-line run, else
    /// "Appl"; empty in any other run mode.
    QString traceTag() const;

    /// Whether the desktop program's first argument, as given, names a task to run: anything but
    /// nothing, a blank, "0" or "Restart" once its first "/" is removed. Identifiers are digits of any
    /// length: "Nueva" numbers tasks 1, 2, 3 ..., older catalogues hold eight-digit ones.
    static bool namesTaskRun(const QString& firstArgument);
};

} // namespace corvellan
