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
    /// True when every kind has a key text of this installation's own in the settings.
    bool hasOwnKeys() const { return m_own; }

    /// A new key text of 8 letters and digits from the system's random source; empty when that source
    /// fails, so that no guessable key is ever stored.
    static QString drawKeyText();

    static QString builtInText(CredentialKey key);
    static QString valueName(CredentialKey key);

private:
    std::array<QString, 4> m_texts;
    bool m_own = true;
};

inline constexpr std::array<CredentialKey, 4> AllCredentialKeys = {
    CredentialKey::Correo, CredentialKey::BaseDatos, CredentialKey::Ftp, CredentialKey::Archivo};

/// The stored form of a credential: Blowfish-ECB under the MD5 of the key text, in Base64.
QString Encriptar(const QString& plain, const QString& keyText);

/// The credential back from its stored form; nothing, with the reason in error, when the stored
/// form is damaged. The empty stored form is the empty credential.
std::optional<QString> Desencriptar(const QString& stored, const QString& keyText, QString* error = nullptr);

/// The stored form of a credential under the installation's key text of its kind. Under the built-in key
/// it is the bare Encriptar form that earlier versions wrote; under a key of the installation's own it is
/// marked: "~", four characters that check the key, then the Encriptar form. A reader thus never guesses
/// which key made a value (a wrong key gives no error, only wrong text), and earlier versions refuse a
/// marked value as damaged instead of reading it wrong.
QString scrambleCredential(const QString& plain, CredentialKey kind, const QString& keyText);

/// The credential back from its stored form: a bare form with the built-in key of its kind, a marked
/// form with keyText when the mark checks that key. Nothing, with the reason, when the form is damaged
/// or was marked under another installation's key.
std::optional<QString> unscrambleCredential(const QString& stored, CredentialKey kind, const QString& keyText,
                                            QString* error = nullptr);

/// True for a stored form that scrambleCredential wrote under a key of an installation's own.
bool isMarkedCredential(const QString& stored);

} // namespace corvellan
