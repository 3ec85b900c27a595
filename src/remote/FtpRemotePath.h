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

private:
    QStringList commandsToHere() const;

    QString m_entryPath;
    QStringList m_levels;
};

} // namespace corvellan
