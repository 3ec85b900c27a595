// corvellanctl: administers Corvellan from a terminal or a script, for servers without a desktop.
#include "app/GuardedApplication.h"
#include "app/ctl/CompletionWords.h"
#include "app/ctl/CtlArguments.h"
#include "app/ctl/CtlCommandTable.h"
#include "app/ctl/CtlHelp.h"
#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "app/ctl/ConnectionTests.h"
#include "app/ctl/DeleteCommands.h"
#include "app/ctl/ListingCommands.h"
#include "app/ctl/RunCommand.h"
#include "app/ctl/SettingsCommand.h"
#include "app/ctl/TaskTransfer.h"

#include "engine/CorvellanCore.h"

#include <QCoreApplication>

using namespace corvellan;

namespace {

// Answers from the built-in texts alone, without a session. No word gives the overview; otherwise
// only the first word picks the page, and an empty page means the command is unknown.
ExitCode help(const CtlArguments& arguments)
{
    if (arguments.words.isEmpty()) {
        CtlOutput::out(CtlHelp::overview());
        return ExitCode::Done;
    }
    const QString page = CtlHelp::page(arguments.words.first());
    if (page.isEmpty()) {
        CtlOutput::error(
            QStringLiteral("no command \"%1\" (see corvellanctl help)").arg(arguments.words.first()));
        return ExitCode::BadUsage;
    }
    CtlOutput::out(page);
    return ExitCode::Done;
}

// Compares the command with each name in turn and returns the exit code of the first match. The
// session must have been started, since the command objects work on it; they are built on the way
// down, so a listing command returns before the later ones exist.
ExitCode dispatch(CtlSession& session, const CtlArguments& arguments)
{
    ListingCommands listing(session, arguments);
    const QString& command = arguments.command;
    if (command == QLatin1String("tasks"))
        return listing.tasks();
    if (command == QLatin1String("show"))
        return listing.show();
    if (command == QLatin1String("history"))
        return listing.history();
    if (command == QLatin1String("log"))
        return listing.log();
    if (command == QLatin1String("status"))
        return listing.status();
    TaskTransfer transfer(session, arguments);
    if (command == QLatin1String("export"))
        return transfer.exportTask();
    if (command == QLatin1String("import"))
        return transfer.importTask();
    DeleteCommands deletion(session, arguments);
    if (command == QLatin1String("delete-copy"))
        return deletion.deleteCopy();
    if (command == QLatin1String("delete"))
        return deletion.deleteTask();
    SettingsCommand settings(session, arguments);
    if (command == QLatin1String("settings"))
        return settings.settings();
    if (command == QLatin1String("test-mail"))
        return settings.testMail();
    // value(0) gives an empty string when no word follows the command, so a missing operand does
    // not read past the list.
    if (command == QLatin1String("test-ftp"))
        return ConnectionTests(session).testFtp(arguments.words.value(0));
    if (command == QLatin1String("test-db"))
        return ConnectionTests(session).testDatabases(arguments.words.value(0));
    if (command == QLatin1String("run"))
        return RunCommand(session).run(arguments.words.value(0));
    // Reached when the parser let through a command that no branch above handles; a new command
    // needs its branch here too.
    CtlOutput::error(QStringLiteral("command \"%1\" is not available").arg(command));
    return ExitCode::BadUsage;
}

} // namespace

// Goes from the cheapest answer to the dearest: the double-underscore words, then parsing and
// help, and only then a session. Each step returns its own exit code, so help and usage errors
// still work where a session cannot start.
int main(int argc, char** argv)
{
    GuardedApplication<QCoreApplication> app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvellanctl"));
    // Tested on the raw arguments, ahead of CtlArguments::parse, so these words never pass through
    // its checks. Without arguments value(1) is empty and matches none of them.
    if (app.arguments().value(1) == QLatin1String("__commands"))
        return toInt(CompletionWords::commands());
    if (app.arguments().value(1) == QLatin1String("__ids"))
        return toInt(CompletionWords::taskIds());
    if (app.arguments().value(1) == QLatin1String("__man")) {
        CtlOutput::out(CtlHelp::manPage());
        return toInt(ExitCode::Done);
    }
    CtlArguments arguments;
    QString error;
    if (!CtlArguments::parse(app.arguments().mid(1), &arguments, &error)) {
        CtlOutput::error(error);
        return toInt(ExitCode::BadUsage);
    }
    if (arguments.command == QLatin1String("help"))
        return toInt(help(arguments));
    CtlSession session;
    // Set before start(), so that --yes already holds if start-up asks a question.
    session.ui().setAnswerYes(arguments.yes);
    if (!session.start())
        return toInt(ExitCode::Failed);
    // What escapes an event handler during a run is reported like any uncaught error, not a crash.
    app.setErrorHandler(&session.core().errorHandler());
    return toInt(dispatch(session, arguments));
}
