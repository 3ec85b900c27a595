/*
 * Shows the stored settings, changes them from NAME=VALUE words, and sends a test mail with them.
 * Two tables tie the names of plain flags and texts to members of Configuracion, and both showing
 * and changing walk those tables; port, priority, language, password and the two machine settings
 * have code of their own. A change is made on a copy, checked as a whole, saved through the core
 * and only then followed by the machine settings in the registry. Those two travel in members of
 * the command, since Configuracion does not carry them here.
 */
#include "app/ctl/SettingsCommand.h"

#include "app/ctl/CtlArguments.h"
#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "app/ctl/TaskFile.h"
#include "app/restorecli/TerminalKey.h"
#include "catalogue/Configuracion.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/TaskStore.h"
#include "engine/CorvellanCore.h"
#include "notify/TestMail.h"

#include <QJsonObject>

#include <iostream>
#include <string>

namespace corvellan {

namespace {

// Ties a name typed by the user to a bool member through a pointer to member, so that one row in
// Flags is enough for a flag to be both listed by show and accepted by apply.
struct FlagSetting
{
    const char* name;
    bool Configuracion::*member;
};

// The same scheme for texts. apply compares maxLength with the value exactly as typed, spaces
// included, and counts UTF-16 units as QString does.
struct TextSetting
{
    const char* name;
    QString Configuracion::*member;
    /// The length of the dialog's field.
    int maxLength;
};

// In the order of the dialog's pages.
const FlagSetting Flags[] = {
    {"EjecutarAlInicio", &Configuracion::EjecutarAlInicio},
    {"EjecutarMinimizado", &Configuracion::EjecutarMinimizado},
    {"ApagarAlFinlizar", &Configuracion::ApagarAlFinlizar},
    {"ApagarSoloAutomatico", &Configuracion::ApagarSoloAutomatico},
    {"MostrarMensajesDeError", &Configuracion::MostrarMensajesDeError},
    {"SMTP_NotificarPorEmail", &Configuracion::SMTP_NotificarPorEmail},
    {"SMTP_RequiereSSL", &Configuracion::SMTP_RequiereSSL},
    {"SMTP_Autenticacion", &Configuracion::SMTP_Autenticacion},
    {"LOG_GrabarLogs", &Configuracion::LOG_GrabarLogs},
    {"LOG_AnexarAlEmail", &Configuracion::LOG_AnexarAlEmail},
    {"LOG_GuardarHistorico", &Configuracion::LOG_GuardarHistorico},
    {"LOG_MonitorearBackup", &Configuracion::LOG_MonitorearBackup},
    {"Verificar_copias", &Configuracion::Verificar_copias},
};

const TextSetting Texts[] = {
    {"ApagarDespuesDe_IdBackup", &Configuracion::ApagarDespuesDe_IdBackup, 8},
    {"SMTP_EmailsDeNotificaciones", &Configuracion::SMTP_EmailsDeNotificaciones, 255},
    {"SMTP_Servidor", &Configuracion::SMTP_Servidor, 100},
    {"SMTP_EmailRemitente", &Configuracion::SMTP_EmailRemitente, 255},
    {"SMTP_Usuario", &Configuracion::SMTP_Usuario, 100},
    {"LOG_DirectorioDeLosLogs", &Configuracion::LOG_DirectorioDeLosLogs, 255},
};

constexpr int MaxMailPassword = 80;
// The position plus one is the stored number: "Alta" at index 0 is 1 and "Baja" at index 2 is 3.
// Reordering this list would change what stored priorities mean in show and in apply.
const QStringList Priorities = {QStringLiteral("Alta"), QStringLiteral("Normal"), QStringLiteral("Baja")};

// Ignores case and surrounding spaces, so " Yes " reads as true. A word in neither list, the empty
// one included, gives nullopt rather than false, so a typing mistake is refused instead of
// switching a setting off.
std::optional<bool> parseFlag(const QString& value)
{
    const QString word = value.trimmed().toLower();
    for (const char* yes : {"1", "true", "yes", "on", "si"})
        if (word == QLatin1String(yes) || word == QStringLiteral("sí"))
            return true;
    for (const char* no : {"0", "false", "no", "off"})
        if (word == QLatin1String(no))
            return false;
    return std::nullopt;
}

// Any number other than 0 counts as on.
bool machineFlag(const Registry& hklm, const QString& name)
{
    return hklm.readInteger(MachineSettings::ProgramKey, name, 1) != 0;
}

} // namespace

SettingsCommand::SettingsCommand(CtlSession& session, const CtlArguments& arguments)
    : m_session(session), m_arguments(arguments)
{
}

// Without words the command only reads; a single word is enough to make it a change.
ExitCode SettingsCommand::settings()
{
    return m_arguments.words.isEmpty() ? show() : change();
}

ExitCode SettingsCommand::show()
{
    const Configuracion& c = m_session.core().configuracion();
    const Registry& hklm = m_session.platform().hklm;
    QJsonObject object;
    QList<QStringList> rows;
    // Fills the JSON object and the table from one call, so both outputs list the same settings.
    // The JSON value keeps its type, so a flag is true or false there but 1 or 0 in the table.
    auto add = [&](const QString& name, const QJsonValue& value, const QString& text) {
        object.insert(name, value);
        rows << QStringList{name, text};
    };
    auto flagText = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const FlagSetting& flag : Flags)
        add(QLatin1String(flag.name), c.*flag.member, flagText(c.*flag.member));
    for (const TextSetting& text : Texts)
        add(QLatin1String(text.name), c.*text.member, c.*text.member);
    add(QStringLiteral("SMTP_Puerto"), c.SMTP_Puerto, QString::number(c.SMTP_Puerto));
    // The stored number starts at 1 and the list at 0. QStringList::value gives an empty string
    // for an index outside the list, so a stored 7 prints as "7 ()" instead of reading out of
    // bounds.
    add(QStringLiteral("SMTP_Prioridad"), c.SMTP_Prioridad,
        QString::number(c.SMTP_Prioridad) + QStringLiteral(" (") + Priorities.value(c.SMTP_Prioridad - 1) +
            QLatin1Char(')'));
    // The password itself goes into neither output: the mask says that one is stored, an empty
    // text that none is.
    const QString pass = c.SMTP_Pass.isEmpty() ? QString() : TaskFile::Mask;
    add(QStringLiteral("SMTP_Pass"), pass, pass);
    add(QStringLiteral("LOG_Idioma"), c.LOG_Idioma,
        c.LOG_Idioma + (c.LOG_Idioma == QLatin1String("en") ? QStringLiteral(" (English)")
                                                            : QStringLiteral(" (Español)")));
    for (const QString& name : {MachineSettings::ActivarActualizador, MachineSettings::WizardUpdate})
        add(name, machineFlag(hklm, name), flagText(machineFlag(hklm, name)));
    if (m_arguments.json)
        CtlOutput::json({{QStringLiteral("settings"), object}});
    else
        CtlOutput::out(CtlOutput::table({QStringLiteral("SETTING"), QStringLiteral("VALUE")}, rows));
    return ExitCode::Done;
}

// Gets the password from the terminal when one can be asked, otherwise from the first line of
// standard input. On false the reason is in error and password is left untouched. An empty line is
// accepted and yields an empty password, while input that ends before any line is an error.
bool SettingsCommand::readMailPassword(QString* password, QString* error) const
{
    if (!TerminalKey::canAsk()) {
        // A script hands it over on standard input, where no other user can read it.
        std::string line;
        if (!std::getline(std::cin, line)) {
            *error = QStringLiteral("SMTP_Pass=- reads the password from standard input, which is empty");
            return false;
        }
        // getline drops only the line feed, so a line from a file with CRLF endings would
        // otherwise leave a carriage return at the end of the password.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        *password = QString::fromStdString(line);
        return true;
    }
    // Typing is checked by asking twice. When the first answer is missing the second question is
    // skipped, and second stays empty, so the one test below covers both cases.
    const std::optional<std::string> first = TerminalKey::ask(QStringLiteral("SMTP password: "));
    const std::optional<std::string> second =
        first ? TerminalKey::ask(QStringLiteral("SMTP password (again): ")) : std::nullopt;
    if (!second) {
        *error = QStringLiteral("no password was given");
        return false;
    }
    if (*first != *second) {
        *error = QStringLiteral("No coinciden las contraseñas");
        return false;
    }
    *password = QString::fromStdString(*first);
    return true;
}

// Looks the name up in the tables first, then among the settings with rules of their own. Names
// must match exactly, case included. It changes c or the two machine members and saves nothing, so
// the caller can drop everything when a later assignment fails.
bool SettingsCommand::apply(const QString& assignment, Configuracion& c, QString* error)
{
    // Only the first equals sign splits, so "SMTP_Usuario=a=b" sets the value "a=b". The check
    // below refuses both a missing sign (-1) and an empty name (0).
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString name = assignment.left(equals);
    const QString value = equals < 0 ? QString() : assignment.mid(equals + 1);
    if (equals <= 0) {
        *error = QStringLiteral("\"%1\" is no NAME=VALUE").arg(assignment);
        return false;
    }
    // Returns false so that a failed check can report and leave in one statement.
    auto badValue = [&](const QString& expected) {
        *error = QStringLiteral("%1: %2").arg(name, expected);
        return false;
    };
    for (const FlagSetting& flag : Flags)
        if (name == QLatin1String(flag.name)) {
            const std::optional<bool> on = parseFlag(value);
            if (!on)
                return badValue(QStringLiteral("must be 1 or 0"));
            c.*flag.member = *on;
            return true;
        }
    for (const TextSetting& text : Texts)
        if (name == QLatin1String(text.name)) {
            // An empty value passes, so "SMTP_Servidor=" clears the field.
            if (value.size() > text.maxLength)
                return badValue(QStringLiteral("longer than %1 characters").arg(text.maxLength));
            c.*text.member = value;
            return true;
        }
    if (name == QLatin1String("SMTP_Puerto")) {
        bool ok = false;
        const int port = value.toInt(&ok);
        if (!ok)
            return badValue(QStringLiteral("must be a whole number"));
        c.SMTP_Puerto = port;
        return true;
    }
    if (name == QLatin1String("SMTP_Prioridad")) {
        // A name such as "Baja" is found at index 2 and becomes 3. Anything else is read as a
        // number, and since toInt gives 0 for text that is none, the range check refuses it too.
        const qsizetype named = Priorities.indexOf(value);
        const int number = named >= 0 ? int(named) + 1 : value.toInt();
        if (number < 1 || number > 3)
            return badValue(QStringLiteral("must be 1 (Alta), 2 (Normal) or 3 (Baja)"));
        c.SMTP_Prioridad = number;
        return true;
    }
    if (name == QLatin1String("LOG_Idioma")) {
        const QString language = value.trimmed().toLower();
        if (language != QLatin1String("es") && language != QLatin1String("en"))
            return badValue(QStringLiteral("must be es (Español) or en (English)"));
        c.LOG_Idioma = language;
        return true;
    }
    if (name == QLatin1String("SMTP_Pass")) {
        // Just the single dash is accepted; it stands for reading the password separately and is
        // never stored itself.
        if (value != QLatin1String("-"))
            return badValue(QStringLiteral("is never taken from the command line, which every user of the "
                                           "machine can read: write SMTP_Pass=- to type it"));
        QString password;
        // readMailPassword has already filled error, so its reason is passed on as it is.
        if (!readMailPassword(&password, error))
            return false;
        if (password.size() > MaxMailPassword)
            return badValue(QStringLiteral("longer than %1 characters").arg(MaxMailPassword));
        c.SMTP_Pass = password;
        return true;
    }
    // These two land in members instead of c, because change writes them to the registry by itself
    // after the other settings are saved.
    for (const QString& machine : {MachineSettings::ActivarActualizador, MachineSettings::WizardUpdate})
        if (name == machine) {
            const std::optional<bool> on = parseFlag(value);
            if (!on)
                return badValue(QStringLiteral("must be 1 or 0"));
            (machine == MachineSettings::ActivarActualizador ? m_activarActualizador : m_wizardUpdate) = *on;
            return true;
        }
    *error = QStringLiteral("%1: no such setting (see corvellanctl settings)").arg(name);
    return false;
}

// Works in three steps: apply every word to a copy, check the settings that depend on each other,
// then store. Both refusals come before the live configuration is touched. When a name is given
// twice the last value wins, and settings that are not named keep their current value.
ExitCode SettingsCommand::change()
{
    CorvellanCore& core = m_session.core();
    // Every value is checked before anything is written, so a call is taken whole or not at all.
    Configuracion changed = core.configuracion();
    QString error;
    for (const QString& assignment : m_arguments.words)
        if (!apply(assignment, changed, &error)) {
            CtlOutput::error(error);
            return ExitCode::Refused;
        }
    // Shutting down after a run needs an existing task to wait for. Checking after the loop lets
    // the flag and the task ID come in either order, and also catches a call that changes just one
    // of them.
    if (changed.ApagarAlFinlizar && (changed.ApagarDespuesDe_IdBackup.isEmpty() ||
                                     !TaskStore::read(core.catalogue(), changed.ApagarDespuesDe_IdBackup))) {
        CtlOutput::error(
            QStringLiteral("Debe seleccionar después de que \"Copia de seguridad\" se apagará el equipo"));
        return ExitCode::Refused;
    }
    // saveSettings takes no configuration, so the new values must be in the core before the call.
    // If saving fails the old ones are put back, and the core does not go on with values that were
    // not stored.
    const Configuracion before = core.configuracion();
    core.configuracion() = changed;
    if (!core.saveSettings(&error)) {
        core.configuracion() = before;
        CtlOutput::error(error);
        return ExitCode::Failed;
    }
    Registry& hklm = m_session.platform().hklm;
    bool written = true;
    // The members start at -1, meaning not named in this call, and such a setting is left alone; 0
    // and 1 are written as text. One failed write does not stop the other. The settings saved
    // above stay saved, and the exit code reports the failure.
    for (const auto& [name, value] : {std::pair{MachineSettings::ActivarActualizador, m_activarActualizador},
                                      std::pair{MachineSettings::WizardUpdate, m_wizardUpdate}})
        if (value >= 0 && !hklm.writeValue(MachineSettings::ProgramKey, name, QString::number(value))) {
            CtlOutput::error(QStringLiteral("%1 could not be written to the machine settings").arg(name));
            written = false;
        }
    // Reached even when a machine setting failed, because the other settings have already been
    // stored by then.
    m_session.tellServiceOfChanges();
    return written ? ExitCode::Done : ExitCode::Failed;
}

// Takes the account from the stored configuration, so new values must be saved with settings
// before they can be tried. An empty password is refused just when authentication is on.
ExitCode SettingsCommand::testMail()
{
    const Configuracion& c = m_session.core().configuracion();
    if (c.SMTP_Autenticacion && c.SMTP_Pass.isEmpty()) {
        CtlOutput::error(QStringLiteral("La contraseña no puede estar en Blanco"));
        return ExitCode::Refused;
    }
    TestMail::Fields fields;
    fields.servidor = c.SMTP_Servidor;
    fields.puerto = c.SMTP_Puerto;
    fields.usuario = c.SMTP_Usuario;
    fields.password = c.SMTP_Pass;
    fields.requiereSsl = c.SMTP_RequiereSSL;
    fields.remitente = c.SMTP_EmailRemitente;
    fields.destinatarios = c.SMTP_EmailsDeNotificaciones;
    fields.prioridad = c.SMTP_Prioridad;
    TerminalUi& ui = m_session.ui();
    ui.printLine(QStringLiteral("Enviando"));
    QString error;
    const bool sent = TestMail::send(
        fields, m_session.platform().hklm, m_session.platform().clock.now(), [] {}, &error);
    if (sent) {
        ui.printLine(QStringLiteral("En email se envío Correctamente."));
        return ExitCode::Done;
    }
    // The detail in brackets is added only when send gave one, which avoids printing an empty
    // pair.
    CtlOutput::error(QStringLiteral("Error al envíar el email") +
                     (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QLatin1Char(')')));
    return ExitCode::Failed;
}

} // namespace corvellan
