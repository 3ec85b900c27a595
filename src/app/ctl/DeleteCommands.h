#pragma once

#include "app/ctl/ExitCode.h"

namespace corvellan {

class CtlSession;
struct CtlArguments;

/// `delete-copy ID COPY` and `delete ID`: the main window's "Eliminar Copia" and "Eliminar", with their
/// confirmations asked on the terminal (or answered by --yes). Not while a run holds the catalogue: the
/// run may be writing the very copies being deleted.
class DeleteCommands
{
public:
    DeleteCommands(CtlSession& session, const CtlArguments& arguments);

    ExitCode deleteCopy();
    ExitCode deleteTask();

private:
    /// The run lock, held for the deletion; false (and said so) when another run holds it.
    bool lockCatalogue();

    CtlSession& m_session;
    const CtlArguments& m_arguments;
};

} // namespace corvellan
