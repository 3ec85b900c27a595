#pragma once

#include "app/ctl/ExitCode.h"

#include <QString>

namespace corvellan {

class CtlSession;

/// `run ID`: one run of a task now, as "Iniciar" starts it, its progress on standard error and its run
/// log on standard output. Ctrl-C (or SIGTERM) cancels it as "Detener" does. Never while another
/// program runs a task on the same catalogue.
class RunCommand
{
public:
    explicit RunCommand(CtlSession& session);

    ExitCode run(const QString& idBackup);

private:
    CtlSession& m_session;
};

} // namespace corvellan
