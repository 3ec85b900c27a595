// corvellan-restore: lists, tests and restores copies on a machine without a desktop.
#include "app/restorecli/RestoreArguments.h"
#include "app/restorecli/RestoreCommand.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

corvellan::RestoreCancel cancelled{false};

void onSignal(int)
{
    cancelled = true;
}

/// Without SA_RESTART, so that a key being typed is given up at once and the terminal's echo comes back.
void stopOnSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvellan-restore"));
    using corvellan::RestoreArguments;
    RestoreArguments arguments;
    QString error;
    if (!RestoreArguments::parse(app.arguments().mid(1), &arguments, &error)) {
        std::fprintf(stderr, "corvellan-restore: %s\n%s", error.toUtf8().constData(),
                     RestoreArguments::usage().toUtf8().constData());
        return corvellan::RestoreCommand::CannotRead;
    }
    if (arguments.command == RestoreArguments::Command::Help) {
        std::fputs(RestoreArguments::usage().toUtf8().constData(), stdout);
        return 0;
    }
    stopOnSignals();
    corvellan::RestoreCommand command(arguments, cancelled);
    return command.run();
}
