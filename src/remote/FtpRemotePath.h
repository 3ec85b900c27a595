#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

/// A directory on an FTP site reached level by level from the directory a session started in. The
/// session's working directory is not kept between requests, so every request enters the directory
/// again from the start: the commands below always begin there.
class FtpRemotePath
{
public:
    explicit FtpRemotePath(QString entryPath);

    /// The commands that enter `level` below the levels entered so far.
    QStringList commandsToEnter(const QString& level) const;
    /// The commands that make `level` below the levels entered so far and enter it.
    QStringList commandsToMake(const QString& level) const;
    /// The commands that enter the levels so far and then run `command` there.
    QStringList commandsRunningIn(const QStringList& commands) const;
    void enter(const QString& level);

    /// The directory as the server names it: absolute when the start directory is known.
    QString directory() const;

    /// `a` followed by `b`, one slash between them; `b` absolute replaces `a`.
    static QString join(const QString& a, const QString& b);

    /// A task's `Ruta` as one directory, whatever slashes the user typed: runs of slashes become one and
    /// a trailing one goes ("/" stays the root); an empty `Ruta` stays empty, the login directory.
    static QString baseDirectory(const QString& ruta);
    /// The copy directory `<Ruta>/<computer name>/<Nombre>/<Nro_backup>`, exactly one slash between the
    /// levels. Upload, retention and restore all name a copy by it, so they meet the same directory.
    static QString copyDirectory(const QString& ruta, const QString& nombrePc, const QString& nombre,
                                 const QString& nroBackup);

private:
    QStringList commandsToHere() const;

    QString m_entryPath;
    QStringList m_levels;
};

} // namespace corvellan
