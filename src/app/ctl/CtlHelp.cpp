/*
 * Builds the plain-text help and the roff manual page of corvellanctl from the command table and
 * three fixed texts. The line naming a command comes from usageLine() in all outputs, so they show
 * the same words and options. The exit code list closes every page, while the introduction and the
 * notes appear only in the general help and the manual. Text for the manual goes through roff()
 * piece by piece, and the macros are joined on outside it so that they stay macros.
 */
#include "app/ctl/CtlHelp.h"

#include "app/ctl/CtlCommandTable.h"

namespace corvellan::CtlHelp {

namespace {

// Options are read from the entry's bit mask and shown in the fixed order of the loop. An entry
// with Json and Yes (1 | 2 = 3) ends in those two, each in brackets. Replace is followed by a word
// of its own, hence the ID inside its bracket.
QString usageLine(const CtlCommandEntry& entry)
{
    QStringList parts{QStringLiteral("corvellanctl"), entry.name};
    if (!entry.synopsis.isEmpty())
        parts << entry.synopsis;
    for (CtlCommandEntry::Option option : {CtlCommandEntry::Json, CtlCommandEntry::Yes,
                                           CtlCommandEntry::WithSecrets, CtlCommandEntry::Replace})
        if (entry.options & option)
            parts << QLatin1Char('[') + CtlCommandTable::optionName(option) +
                         (option == CtlCommandEntry::Replace ? QStringLiteral(" ID]") : QStringLiteral("]"));
    return parts.join(QLatin1Char(' '));
}

// The numbers repeat the ExitCode enum by hand, so a new or changed status has to be entered in
// both places.
const QString ExitCodes =
    QStringLiteral("Exit codes:\n"
                   "  0  done\n"
                   "  1  failed (a run that made no copy, a failed test, a catalogue error)\n"
                   "  2  bad usage\n"
                   "  3  no such task, copy or log\n"
                   "  4  a task file or a value was refused; nothing was written\n"
                   "  5  another program is running a task on this catalogue\n"
                   "  6  cancelled (Ctrl-C, or a confirmation answered No)\n");

const QString Introduction = QStringLiteral(
    "Administers Corvellan from a terminal or a script, on the same catalogue and with the same\n"
    "rules as the desktop program and the service. It finds the working folder as they do (the\n"
    "machine settings, $CORVELLAN_HKLM or /etc/corvellan/hklm.ini).\n");

const QString Notes =
    QStringLiteral("--json gives the listing commands' output as one JSON object whose shape is\n"
                   "on the command's help page; fields are only ever added to it.\n"
                   "After import, run, delete and settings, a service running on the same catalogue is\n"
                   "sent SIGHUP and reloads its tasks and settings at once (as \"systemctl reload\n"
                   "FServicioBKP\" does).\n"
                   "The program's own texts are English; the messages of the task editor, the\n"
                   "settings and the runs are given in Spanish, as the windows give them.\n");

/// Text as roff shows it literally: backslashes doubled, and no line starting with a control character.
QString roff(const QString& text)
{
    // Backslashes are replaced before the guards are put in front of lines; the other way round,
    // the guards' own backslashes would be escaped too and printed.
    QStringList lines =
        QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\e")).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString manPage()
{
    QString text = QStringLiteral(".TH CORVELLANCTL 1 \"\" \"Corvellan " CORVELLAN_VERSION "\"\n"
                                  ".SH NAME\ncorvellanctl \\- administer Corvellan from a terminal\n"
                                  ".SH SYNOPSIS\n.B corvellanctl\nCOMMAND [ARGUMENTS] [OPTIONS]\n"
                                  ".SH DESCRIPTION\n.nf\n");
    text += roff(Introduction + QLatin1Char('\n') + Notes) + QStringLiteral(".fi\n.SH COMMANDS\n");
    for (const CtlCommandEntry& entry : CtlCommandTable::commands()) {
        // mid(13) drops "corvellanctl" (12 characters) and the space after it. The line break
        // before .fi is needed because roff knows a macro only at the start of a line, and the
        // details may not end in one.
        text += QStringLiteral(".TP\n.B ") + roff(usageLine(entry).mid(13)) + QStringLiteral("\n.nf\n") +
                roff(entry.summary + QStringLiteral(".\n") + entry.details) + QStringLiteral("\n.fi\n");
    }
    return text + QStringLiteral(".SH EXIT STATUS\n.nf\n") + roff(ExitCodes) + QStringLiteral(".fi\n");
}

QString overview()
{
    QString text = QStringLiteral("Usage: corvellanctl COMMAND [ARGUMENTS] [OPTIONS]\n\n") + Introduction +
                   QStringLiteral("\nCommands:\n");
    // Both values go into one arg() call, so a percent sign and digit inside the usage line would
    // not be taken for the second placeholder.
    for (const CtlCommandEntry& entry : CtlCommandTable::commands())
        text += QStringLiteral("  %1\n      %2\n").arg(usageLine(entry).mid(13), entry.summary);
    return text + QLatin1Char('\n') + Notes + QLatin1Char('\n') + ExitCodes;
}

QString page(const QString& command)
{
    const CtlCommandEntry* entry = CtlCommandTable::find(command);
    if (!entry)
        return {};
    // The table's summary is a phrase without a full stop; here it becomes a sentence.
    QString text = QStringLiteral("Usage: ") + usageLine(*entry) + QStringLiteral("\n\n") +
                   entry->summary.left(1).toUpper() + entry->summary.mid(1) + QStringLiteral(".\n");
    if (!entry->details.isEmpty())
        text += QLatin1Char('\n') + entry->details;
    return text + QLatin1Char('\n') + ExitCodes;
}

} // namespace corvellan::CtlHelp
