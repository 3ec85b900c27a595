#include "platform/linux/XdgAutostart.h"

#include "platform/IniFile.h"
#include "platform/linux/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace corvellan {

namespace {

const QString desktopEntryGroup = QStringLiteral("Desktop Entry");
const QString execKey = QStringLiteral("Exec");

// Characters that the desktop entry format only allows inside a quoted Exec argument.
const QString reservedExecCharacters = QStringLiteral(" \t\n\"'\\><~|&;$*?#`()");

bool needsQuoting(const QString& argument)
{
    for (const QChar c : argument) {
        if (reservedExecCharacters.contains(c))
            return true;
    }
    return false;
}

QString quoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

/// The whole value as one quoted argument, or nothing when it is not exactly that (a command line
/// with several arguments written by someone else).
std::optional<QString> unquoteArgument(const QString& value)
{
    if (!value.startsWith(QLatin1Char('"')))
        return std::nullopt;
    QString argument;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            argument += value[++i];
        } else if (c == QLatin1Char('"')) {
            if (i != value.size() - 1)
                return std::nullopt;
            return argument;
        } else {
            argument += c;
        }
    }
    return std::nullopt;
}

// The string escapes every desktop entry value has; they apply beneath the Exec quoting, which is why a
// quoted backslash ends up as four backslashes in the file.
QString escapeString(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeString(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == QLatin1Char('s'))
            plain += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            plain += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            plain += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            plain += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            plain += QLatin1Char('\\');
        else {
            // Not a string escape: left for the Exec unquoting, which knows \" and \$.
            plain += c;
            continue;
        }
        ++i;
    }
    return plain;
}

QString execValueOf(const QString& command)
{
    // A lone % would start a field code such as %f.
    QString argument = command;
    argument.replace(QLatin1String("%"), QLatin1String("%%"));
    return escapeString(needsQuoting(argument) ? quoteArgument(argument) : argument);
}

QString commandOf(const QString& execValue)
{
    const QString unescaped = unescapeString(execValue);
    QString command = unquoteArgument(unescaped).value_or(unescaped);
    command.replace(QLatin1String("%%"), QLatin1String("%"));
    return command;
}

} // namespace

XdgAutostart::XdgAutostart(QString path) : m_path(std::move(path)) {}

QString XdgAutostart::command() const
{
    IniFile entry;
    if (!entry.load(m_path))
        return {};
    const std::optional<QString> exec = entry.value(desktopEntryGroup, execKey);
    return exec ? commandOf(*exec) : QString();
}

bool XdgAutostart::setCommand(const QString& command)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    IniFile entry;
    entry.setValue(desktopEntryGroup, QStringLiteral("Type"), QStringLiteral("Application"));
    entry.setValue(desktopEntryGroup, QStringLiteral("Name"), QStringLiteral("Corvellan"));
    entry.setValue(desktopEntryGroup, execKey, execValueOf(command));
    entry.setValue(desktopEntryGroup, QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true"));
    return entry.save(m_path);
}

bool XdgAutostart::remove()
{
    QFile::remove(m_path);
    return !QFileInfo::exists(m_path);
}

QString XdgAutostart::defaultPath()
{
    return xdgConfigHome() + QLatin1String("/autostart/Corvellan.desktop");
}

} // namespace corvellan
