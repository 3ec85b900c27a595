#include "remote/FtpRemotePath.h"

namespace corvellan {

namespace {
QString cwd(const QString& level)
{
    return QStringLiteral("CWD ") + level;
}
} // namespace

FtpRemotePath::FtpRemotePath(QString entryPath) : m_entryPath(std::move(entryPath)) {}

QStringList FtpRemotePath::commandsToHere() const
{
    QStringList commands;
    if (!m_entryPath.isEmpty())
        commands << cwd(m_entryPath);
    for (const QString& level : m_levels)
        commands << cwd(level);
    return commands;
}

QStringList FtpRemotePath::commandsToEnter(const QString& level) const
{
    return commandsToHere() << cwd(level);
}

QStringList FtpRemotePath::commandsToMake(const QString& level) const
{
    return commandsToHere() << QStringLiteral("MKD ") + level << cwd(level);
}

QStringList FtpRemotePath::commandsRunningIn(const QStringList& commands) const
{
    return commandsToHere() + commands;
}

void FtpRemotePath::enter(const QString& level)
{
    m_levels << level;
}

QString FtpRemotePath::directory() const
{
    QString path = m_entryPath;
    for (const QString& level : m_levels)
        path = join(path, level);
    return path;
}

QString FtpRemotePath::join(const QString& a, const QString& b)
{
    if (b.startsWith(QLatin1Char('/')) || a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    QString joined = a.endsWith(QLatin1Char('/')) ? QString(a + b) : QString(a + QLatin1Char('/') + b);
    if (joined.size() > 1 && joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    return joined;
}

QString FtpRemotePath::baseDirectory(const QString& ruta)
{
    const QString trimmed = ruta.trimmed();
    const QString levels = trimmed.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    return trimmed.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + levels : levels;
}

QString FtpRemotePath::copyDirectory(const QString& ruta, const QString& nombrePc, const QString& nombre,
                                     const QString& nroBackup)
{
    QString directory = baseDirectory(ruta);
    for (const QString& level : {nombrePc, nombre, nroBackup})
        directory = directory.isEmpty() ? level : join(directory, level);
    return directory;
}

} // namespace corvellan
