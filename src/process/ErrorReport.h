#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace corvellan {

/// The report of an error that no code caught: what the error report window shows and the file
/// "Err<yyyymmddhhnnss>.txt" in the working directory keeps.
struct ErrorReport
{
    QString errorClass;
    QDateTime time;
    QString programPath;
    /// The application title ("Corvellan" or "Servicio Corvellan").
    QString module;
    QString version;
    /// The window that was active, or the main window's caption.
    QString unit;
    QString message;
    QString workstation;

    QStringList lines() const;
    /// "Err" + time as yyyyMMddHHmmss + ".txt". Two errors in one second share the name; the later wins.
    QString fileName() const;
    /// Writes the lines into the working directory; false with the reason when it cannot.
    bool save(const QString& workingDirectory, QString* savedPath = nullptr, QString* error = nullptr) const;
};

} // namespace corvellan
