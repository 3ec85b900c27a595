#pragma once

#include <QString>

namespace corvellan {

/// The service's process id in a file of its working folder, so that a program working on the same
/// catalogue (corvellanctl) can have that service, and no other, reload the tasks it changed.
namespace ServicePidFile {

inline const QString FileName = QStringLiteral("CorvellanSvc.pid");

/// Written by the service once it has started; false when it cannot be.
bool write(const QString& workingDirectory);
/// Removed by the service at its end, when it is still its own.
void remove(const QString& workingDirectory);

enum class Reload
{
    /// The service of this working folder was sent SIGHUP.
    Sent,
    /// No service runs on this working folder.
    NoService,
    /// It runs, but this user may not signal it.
    NotAllowed,
};

/// Sends SIGHUP to the service named by the file, when that process is a running CorvellanSvc.
Reload reloadService(const QString& workingDirectory);

} // namespace ServicePidFile
} // namespace corvellan
