#pragma once

#include <QString>

#include <array>
#include <optional>

namespace corvellan {

class Registry;

/// Which kind of credential a text belongs to; each kind is scrambled with its own key text.
enum class CredentialKey
{
    Correo,
    BaseDatos,
    Ftp,
    Archivo,
};

/// The four key texts of this machine: the HKLM values when set, otherwise the built-in ones.
class CredentialKeys
{
public:
    /// Reads the values once, so a credential scrambled early in a run still unscrambles later in it
    /// even if someone edits the settings meanwhile.
    explicit CredentialKeys(const Registry& hklm);

    QString text(CredentialKey key) const;

    static QString builtInText(CredentialKey key);
    static QString valueName(CredentialKey key);

private:
    std::array<QString, 4> m_texts;
};

/// The stored form of a credential: Blowfish-ECB under the MD5 of the key text, in Base64.
QString Encriptar(const QString& plain, const QString& keyText);

/// The credential back from its stored form; nothing, with the reason in error, when the stored
/// form is damaged. The empty stored form is the empty credential.
std::optional<QString> Desencriptar(const QString& stored, const QString& keyText, QString* error = nullptr);

} // namespace corvellan
