#pragma once

#include "app/ctl/ExitCode.h"

#include <QString>

namespace corvellan {

class CtlSession;
struct CtlArguments;
struct Configuracion;

/// `settings [NAME=VALUE ...]` and `test-mail`: the settings dialog's values shown or changed with its
/// check, and its test mail sent with the stored account.
class SettingsCommand
{
public:
    SettingsCommand(CtlSession& session, const CtlArguments& arguments);

    ExitCode settings();
    ExitCode testMail();

private:
    ExitCode show();
    ExitCode change();
    /// One NAME=VALUE into `settings` (or the two machine settings); false, with the reason, when the
    /// name is unknown or the value does not fit.
    bool apply(const QString& assignment, Configuracion& settings, QString* error);
    bool readMailPassword(QString* password, QString* error) const;

    CtlSession& m_session;
    const CtlArguments& m_arguments;
    /// The two machine settings of the dialog's " Actualización " group, as changed.
    int m_activarActualizador = -1;
    int m_wizardUpdate = -1;
};

} // namespace corvellan
