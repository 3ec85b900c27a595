#pragma once

#include "app/ctl/ExitCode.h"

#include <QString>

namespace corvellan {

class CtlSession;

/// `test-ftp ID` and `test-db ID`: the task editor's "Probar" and the connection sheet's "Probar
/// Conexión", with the values stored for the task.
class ConnectionTests
{
public:
    explicit ConnectionTests(CtlSession& session);

    ExitCode testFtp(const QString& idBackup);
    ExitCode testDatabases(const QString& idBackup);

private:
    CtlSession& m_session;
};

} // namespace corvellan
