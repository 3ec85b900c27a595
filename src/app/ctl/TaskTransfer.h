#pragma once

#include "app/ctl/ExitCode.h"

#include <QString>

namespace corvellan {

class CtlSession;
struct CtlArguments;
struct TaskFile;

/// `export` and `import`: a task as a task file and back, through the task editor's checks and its way
/// of saving, so that a task made here is the task the editor would have made.
class TaskTransfer
{
public:
    TaskTransfer(CtlSession& session, const CtlArguments& arguments);

    ExitCode exportTask();
    ExitCode importTask();

private:
    /// The file's bytes, when it is a file of reasonable size; its secrets are usable only when no one
    /// but its owner may read it.
    bool readFile(const QString& path, QByteArray* bytes, bool* ownerOnly, QString* error) const;
    /// The secrets written as the mask: kept from the replaced task, else asked twice on the terminal.
    /// False when one is needed and there is no terminal to ask it on.
    bool resolveMaskedSecrets(TaskFile& file, const TaskFile* replaced, QString* ftpAgain, QString* keyAgain,
                              QString* error);
    ExitCode save(const TaskFile& file, const QString& idBackup, bool isNew);

    CtlSession& m_session;
    const CtlArguments& m_arguments;
};

} // namespace corvellan
