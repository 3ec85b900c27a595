#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace corvellan {

class SqliteDatabase;

/// The main window's commands on tasks and copies that are not drawing: what they write to the catalogue
/// and the command lines they build, so both can be checked without windows.
namespace TaskCommands {

/// Duplicates a task with its items or databases as an unscheduled task named "<Nombre> <copyWord>" with
/// copy number 0. The new name is made now, in the language of whoever duplicates ("Copia" in Spanish).
/// The new Id_backup, or empty (with the reason) when nothing was written.
QString duplicarTarea(SqliteDatabase& catalogue, const QString& idBackup, QString* error = nullptr,
                      const QString& copyWord = QStringLiteral("Copia"));

/// The command line that runs a task from outside the program: the desktop program's path in quotes, a
/// blank and the task's identifier.
QString lineaDeComandos(const QString& desktopProgramPath, const QString& idBackup);

/// A program to start and its arguments.
struct Launch
{
    QString program;
    QStringList arguments;
};

/// The restore program's path: beside the running program first (an installed system's /usr/bin, a build
/// tree's bin), then in the working directory. When it is in neither, the path beside the running program,
/// where it belongs, so that the message saying it is missing names the right place.
QString restoreProgramPath(const QString& programDirectory, const QString& workingDirectory);

/// The restore program for a copy of the history, by its row (Id_backup, Ruta, Nombre_pc, Nro_backup,
/// Nombre, Filename, Destino): the archive's path in its copy folder for a folder copy, no argument for
/// any destination it cannot name. FTP copies are downloaded first by their own command.
Launch restaurarCopia(const QString& programDirectory, const QString& workingDirectory,
                      const QVariantMap& historyRow);

/// The run log `fileName` by the lookup rule of the log commands: with the log folder left at its default
/// (".\\Log" or "./Log") the folder "Log" under the working directory first, then the configured folder.
/// Empty when the log is in neither.
QString buscarLog(const QString& workingDirectory, const QString& logFolderSetting, const QString& fileName);

inline const QString RestoreProgram = QStringLiteral("CorvellanRestore.exe");

} // namespace TaskCommands
} // namespace corvellan
