#pragma once

#include "app/ctl/ExitCode.h"

#include <QDateTime>
#include <QString>

namespace corvellan {

class CtlSession;
struct CtlArguments;

/// The commands that only read: tasks, show, history, log and status, as text or as JSON.
class ListingCommands
{
public:
    ListingCommands(CtlSession& session, const CtlArguments& arguments);

    ExitCode tasks();
    ExitCode show();
    ExitCode history();
    ExitCode log();
    ExitCode status();

private:
    QDateTime storedNextRun(const QString& id);

    CtlSession& m_session;
    const CtlArguments& m_arguments;
};

} // namespace corvellan
