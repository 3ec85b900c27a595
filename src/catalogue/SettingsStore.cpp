#include "catalogue/SettingsStore.h"

#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/IniFile.h"

#include <QStringList>

#include <memory>
#include <variant>

namespace corvellan {

namespace {

using TextMember = QString Configuracion::*;
using FlagMember = bool Configuracion::*;
using IntegerMember = int Configuracion::*;

/// One setting: where it is stored, where the legacy file keeps it, and how much text it holds.
struct Setting
{
    const char* column;
    const char* iniSection;
    const char* iniKey;
    std::variant<TextMember, FlagMember, IntegerMember> member;
    int capacity = 0; // texts only
};

const Setting Settings[] = {
    {"SMTP_Servidor", "SMTP", "ServidorSMTP", &Configuracion::SMTP_Servidor, 100},
    {"SMTP_RequiereSSL", "SMTP", "RequiereSSL", &Configuracion::SMTP_RequiereSSL},
    {"SMTP_Autenticacion", "SMTP", "AutenticacionSTMP", &Configuracion::SMTP_Autenticacion},
    {"SMTP_Usuario", "SMTP", "UsuarioSMTP", &Configuracion::SMTP_Usuario, 100},
    {"SMTP_Pass", "SMTP", "PassSMTP", &Configuracion::SMTP_Pass, 80},
    {"SMTP_TimeOut", "SMTP", "TimeOutSMTP", &Configuracion::SMTP_TimeOut},
    {"SMTP_Prioridad", "SMTP", "PrioridadSMTP", &Configuracion::SMTP_Prioridad},
    {"SMTP_Puerto", "SMTP", "PuertoSTMP", &Configuracion::SMTP_Puerto},
    {"SMTP_NotificarPorEmail", "SMTP", "NotificarPorEmail", &Configuracion::SMTP_NotificarPorEmail},
    {"SMTP_EmailsDeNotificaciones", "SMTP", "EmailsDeNotificaciones",
     &Configuracion::SMTP_EmailsDeNotificaciones, 255},
    {"SMTP_EmailRemitente", "SMTP", "EmailRemitente", &Configuracion::SMTP_EmailRemitente, 255},
    {"EjecutarAlInicio", "GENERAL", "EjecutarAlInicio", &Configuracion::EjecutarAlInicio},
    {"EjecutarComoServicio", "GENERAL", "EjecutarComoServicio", &Configuracion::EjecutarComoServicio},
    {"EjecutarMinimizado", "GENERAL", "EjecutarMinimizado", &Configuracion::EjecutarMinimizado},
    {"MostrarMensajesDeError", "GENERAL", "MostrarMensajesDeError", &Configuracion::MostrarMensajesDeError},
    {"ApagarAlFinlizar", "GENERAL", "ApagarAlFinlizar", &Configuracion::ApagarAlFinlizar},
    {"ApagarDespuesDe_IdBackup", "GENERAL", "ApagarDespuesDe_IdBackup",
     &Configuracion::ApagarDespuesDe_IdBackup, 8},
    {"ApagarSoloAutomatico", "GENERAL", "ApagarSoloAutomatico", &Configuracion::ApagarSoloAutomatico},
    {"LOG_GrabarLogs", "LOG", "GrabarLogs", &Configuracion::LOG_GrabarLogs},
    {"LOG_DirectorioDeLosLogs", "LOG", "DirectorioDeLosLogs", &Configuracion::LOG_DirectorioDeLosLogs, 255},
    {"LOG_AnexarAlEmail", "LOG", "AnexarAlEmail", &Configuracion::LOG_AnexarAlEmail},
    {"LOG_GuardarHistorico", "LOG", "GuardarHistorico", &Configuracion::LOG_GuardarHistorico},
    {"LOG_MonitorearBackup", "LOG", "MonitorearBackup", &Configuracion::LOG_MonitorearBackup},
    // The legacy file never had this key: an imported installation takes the default.
    {"Verificar_copias", "GENERAL", "VerificarCopias", &Configuracion::Verificar_copias},
    {"LOG_Idioma", "LOG", "Idioma", &Configuracion::LOG_Idioma, 2},
};

const char* const MailPasswordColumn = "SMTP_Pass";

bool isMailPassword(const Setting& setting)
{
    return qstrcmp(setting.column, MailPasswordColumn) == 0;
}

void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

/// A stored integer; NULL and text that is no number read as 0, as typed field access did.
int storedInteger(const QVariant& value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

bool storedFlag(const QVariant& value)
{
    return storedInteger(value) == 1;
}

/// The legacy file's reading rules: a missing key or a non-number gives the default.
int iniInteger(const IniFile& ini, const Setting& s, int defaultValue)
{
    const std::optional<QString> text = ini.value(QLatin1String(s.iniSection), QLatin1String(s.iniKey));
    if (!text)
        return defaultValue;
    bool ok = false;
    const int number = text->toInt(&ok);
    return ok ? number : defaultValue;
}

} // namespace

SettingsStore::SettingsStore(SqliteDatabase& db, QString mailKeyText)
    : m_db(db), m_mailKeyText(std::move(mailKeyText))
{
}

bool SettingsStore::CargarConfiguracion(Configuracion& record, QString* error) const
{
    std::unique_ptr<SqliteQuery> row =
        m_db.query(QStringLiteral("SELECT * FROM sys_config LIMIT 1"), {}, error);
    if (!row)
        return false;
    if (!row->next()) {
        if (row->hasError()) {
            fail(error, row->error());
            return false;
        }
        return true;
    }
    Configuracion loaded = record;
    for (const Setting& s : Settings) {
        const QVariant value = row->value(QLatin1String(s.column));
        if (const auto* text = std::get_if<TextMember>(&s.member)) {
            QString stored = value.toString();
            if (isMailPassword(s)) {
                if (stored.isEmpty())
                    continue;
                const std::optional<QString> plain =
                    unscrambleCredential(stored, CredentialKey::Correo, m_mailKeyText, error);
                if (!plain)
                    return false;
                stored = *plain;
            }
            loaded.*(*text) = stored.left(s.capacity);
        } else if (const auto* flag = std::get_if<FlagMember>(&s.member)) {
            loaded.*(*flag) = storedFlag(value);
        } else {
            loaded.*std::get<IntegerMember>(s.member) = storedInteger(value);
        }
    }
    record = loaded;
    return true;
}

bool SettingsStore::GuardarConfiguracion(const Configuracion& record, QString* error)
{
    QStringList assignments;
    QVariantList values;
    for (const Setting& s : Settings) {
        assignments << QLatin1String(s.column) + QStringLiteral(" = ?");
        if (const auto* text = std::get_if<TextMember>(&s.member)) {
            const QString& plain = record.*(*text);
            values << (isMailPassword(s) && !plain.isEmpty()
                           ? scrambleCredential(plain, CredentialKey::Correo, m_mailKeyText)
                           : plain);
        } else if (const auto* flag = std::get_if<FlagMember>(&s.member)) {
            values << QString(record.*(*flag) ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            values << record.*std::get<IntegerMember>(s.member);
        }
    }
    WriteTransaction transaction(m_db);
    if (!transaction.isActive()) {
        fail(error, transaction.error());
        return false;
    }
    const std::optional<QVariant> rows =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM sys_config"), {}, error);
    if (!rows)
        return false;
    if (rows->toLongLong() == 0 &&
        !m_db.exec(QStringLiteral("INSERT INTO sys_config (Id_config) VALUES (1)"), {}, error))
        return false;
    const QString update = QStringLiteral("UPDATE sys_config SET ") + assignments.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE rowid = (SELECT rowid FROM sys_config LIMIT 1)");
    if (!m_db.exec(update, values, error))
        return false;
    return transaction.commit(error);
}

Configuracion SettingsStore::merged(const Configuracion& stored, const Configuracion& base,
                                    const Configuracion& changed)
{
    Configuracion result = stored;
    for (const Setting& s : Settings)
        std::visit(
            [&](auto member) {
                if (changed.*member != base.*member)
                    result.*member = changed.*member;
            },
            s.member);
    return result;
}

bool SettingsStore::ImportarIni(const QString& path, Configuracion& record, QString* error) const
{
    IniFile ini;
    if (!ini.load(path, error))
        return false;
    const Configuracion defaults;
    Configuracion imported = record;
    for (const Setting& s : Settings) {
        const QLatin1String section(s.iniSection);
        const QLatin1String key(s.iniKey);
        if (const auto* text = std::get_if<TextMember>(&s.member)) {
            QString value = ini.value(section, key).value_or(defaults.*(*text));
            if (isMailPassword(s) && !value.isEmpty()) {
                const std::optional<QString> plain =
                    unscrambleCredential(value, CredentialKey::Correo, m_mailKeyText, error);
                if (!plain)
                    return false;
                value = *plain;
            }
            imported.*(*text) = value.left(s.capacity);
        } else if (const auto* flag = std::get_if<FlagMember>(&s.member)) {
            imported.*(*flag) = iniInteger(ini, s, defaults.*(*flag) ? 1 : 0) != 0;
        } else {
            const IntegerMember member = std::get<IntegerMember>(s.member);
            imported.*member = iniInteger(ini, s, defaults.*member);
        }
    }
    record = imported;
    return true;
}

} // namespace corvellan
