#include "catalogue/CredentialScrambler.h"

#include "catalogue/Blowfish.h"
#include "catalogue/MachineSettings.h"
#include "platform/Registry.h"

#include <QByteArray>

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace corvellan {

namespace {

std::size_t indexOf(CredentialKey key)
{
    return static_cast<std::size_t>(key);
}

Blowfish cipherFor(const QString& keyText)
{
    constexpr int Md5Size = 16;
    const QByteArray keyBytes = keyText.toUtf8();
    // EVP_Digest fails only when no loaded provider offers MD5 (a FIPS-only setup); the key is then
    // all zeros rather than whatever the stack held, so the result stays at least deterministic.
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    EVP_Digest(keyBytes.constData(), static_cast<std::size_t>(keyBytes.size()), digest, nullptr, EVP_md5(),
               nullptr);
    return Blowfish(QByteArray(reinterpret_cast<const char*>(digest), Md5Size));
}

const QString InvalidBase64 = QStringLiteral("Invalid Base64 Character");
const QString InvalidFormat = QStringLiteral("Invalid file format");

/// The six-bit value of a Base64 character, or -1. Only codes '+' to 'z' are looked at, so that
/// stray bytes from a damaged settings file are refused instead of being read as data.
int base64Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u < u'+' || u > u'z')
        return -1;
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return -1;
}

/// Strict decoding: a stored credential is always written by Encriptar, so anything that
/// QByteArray::fromBase64 would quietly skip or tolerate means the value was damaged.
std::optional<QByteArray> decodeBase64(const QString& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (qsizetype group = 0; group < text.size(); group += 4) {
        const bool lastGroup = group + 4 == text.size();
        const bool thirdPad = text.at(group + 2) == QLatin1Char('=');
        const bool fourthPad = text.at(group + 3) == QLatin1Char('=');
        if ((thirdPad || fourthPad) && !lastGroup)
            return std::nullopt;
        if (thirdPad && !fourthPad)
            return std::nullopt;
        const int c0 = base64Value(text.at(group));
        const int c1 = base64Value(text.at(group + 1));
        const int c2 = thirdPad ? 0 : base64Value(text.at(group + 2));
        const int c3 = fourthPad ? 0 : base64Value(text.at(group + 3));
        if (c0 < 0 || c1 < 0 || c2 < 0 || c3 < 0)
            return std::nullopt;
        const quint32 bits = (quint32(c0) << 18) | (quint32(c1) << 12) | (quint32(c2) << 6) | quint32(c3);
        bytes.append(static_cast<char>((bits >> 16) & 0xFF));
        if (!thirdPad)
            bytes.append(static_cast<char>((bits >> 8) & 0xFF));
        if (!fourthPad)
            bytes.append(static_cast<char>(bits & 0xFF));
    }
    return bytes;
}

std::optional<QString> fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

constexpr QChar CredentialMark = u'~';
constexpr qsizetype KeyCheckLength = 4;

/// Four Base64 characters from a digest of the key text. They tell keys apart; knowing them helps no
/// one find the key, as any stored form already lets a guess be tried.
QString keyCheck(const QString& keyText)
{
    const QByteArray input = QByteArrayLiteral("corvellan credential key\n") + keyText.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int size = 0;
    EVP_Digest(input.constData(), static_cast<std::size_t>(input.size()), digest, &size, EVP_sha256(),
               nullptr);
    constexpr int CheckBytes = 3;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), CheckBytes).toBase64());
}

} // namespace

CredentialKeys::CredentialKeys(const Registry& hklm)
{
    for (const CredentialKey key : AllCredentialKeys) {
        const QString value = hklm.readText(MachineSettings::ProgramKey, valueName(key));
        m_texts[indexOf(key)] = value.isEmpty() ? builtInText(key) : value;
        m_own = m_own && !value.isEmpty() && value != builtInText(key);
    }
}

QString CredentialKeys::text(CredentialKey key) const
{
    return m_texts[indexOf(key)];
}

QString CredentialKeys::builtInText(CredentialKey key)
{
    switch (key) {
    case CredentialKey::Correo:
        return QStringLiteral("1qxR5j6L");
    case CredentialKey::BaseDatos:
        return QStringLiteral("7QYco4Eb");
    case CredentialKey::Ftp:
        return QStringLiteral("0uZ37c7I");
    case CredentialKey::Archivo:
        return QStringLiteral("6gaPU1vo");
    }
    return {};
}

QString CredentialKeys::valueName(CredentialKey key)
{
    switch (key) {
    case CredentialKey::Correo:
        return MachineSettings::LlaveCorreo;
    case CredentialKey::BaseDatos:
        return MachineSettings::LlaveBaseDatos;
    case CredentialKey::Ftp:
        return MachineSettings::LlaveFtp;
    case CredentialKey::Archivo:
        return MachineSettings::LlaveArchivo;
    }
    return {};
}

QString CredentialKeys::drawKeyText()
{
    static const QByteArray alphabet =
        QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    constexpr int KeyLength = 8;
    // Bytes at or above the largest multiple of the alphabet's size are dropped, so every character
    // is equally likely.
    const int limit = 256 / alphabet.size() * alphabet.size();
    QString text;
    while (text.size() < KeyLength) {
        unsigned char bytes[16];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            return {};
        for (const unsigned char byte : bytes) {
            if (byte < limit && text.size() < KeyLength)
                text.append(QLatin1Char(alphabet.at(byte % alphabet.size())));
        }
    }
    return text;
}

QString Encriptar(const QString& plain, const QString& keyText)
{
    const Blowfish cipher = cipherFor(keyText);
    const QByteArray plainBytes = plain.toUtf8();
    const qsizetype wholeBytes = plainBytes.size() / Blowfish::BlockSize * Blowfish::BlockSize;
    const qsizetype remaining = plainBytes.size() - wholeBytes;

    // The closing block is added even when the text fills its blocks exactly, because its last byte
    // is the only record of how many bytes of it are real.
    QByteArray data = plainBytes.left(wholeBytes);
    QByteArray closing(Blowfish::BlockSize, '\0');
    std::copy_n(plainBytes.constData() + wholeBytes, remaining, closing.data());
    closing[Blowfish::BlockSize - 1] = static_cast<char>(remaining);
    data.append(closing);

    for (qsizetype offset = 0; offset < data.size(); offset += Blowfish::BlockSize)
        cipher.encryptBlock(data.data() + offset, Blowfish::ByteOrder::LittleEndian);
    return QString::fromLatin1(data.toBase64());
}

std::optional<QString> Desencriptar(const QString& stored, const QString& keyText, QString* error)
{
    if (stored.isEmpty())
        return QString();
    std::optional<QByteArray> data = decodeBase64(stored);
    if (!data)
        return fail(error, InvalidBase64);
    if (data->isEmpty() || data->size() % Blowfish::BlockSize != 0)
        return fail(error, InvalidFormat);

    const Blowfish cipher = cipherFor(keyText);
    for (qsizetype offset = 0; offset < data->size(); offset += Blowfish::BlockSize)
        cipher.decryptBlock(data->data() + offset, Blowfish::ByteOrder::LittleEndian);

    const qsizetype closingOffset = data->size() - Blowfish::BlockSize;
    const int remaining = static_cast<unsigned char>(data->at(data->size() - 1));
    if (remaining >= Blowfish::BlockSize)
        return fail(error, InvalidFormat);
    data->truncate(closingOffset + remaining);
    return QString::fromUtf8(*data);
}

QString scrambleCredential(const QString& plain, CredentialKey kind, const QString& keyText)
{
    if (keyText == CredentialKeys::builtInText(kind))
        return Encriptar(plain, keyText);
    return CredentialMark + keyCheck(keyText) + Encriptar(plain, keyText);
}

std::optional<QString> unscrambleCredential(const QString& stored, CredentialKey kind, const QString& keyText,
                                            QString* error)
{
    if (!isMarkedCredential(stored))
        return Desencriptar(stored, CredentialKeys::builtInText(kind), error);
    if (stored.mid(1, KeyCheckLength) != keyCheck(keyText))
        return fail(error, QStringLiteral("Scrambled with another installation's key"));
    return Desencriptar(stored.mid(1 + KeyCheckLength), keyText, error);
}

bool isMarkedCredential(const QString& stored)
{
    return stored.startsWith(CredentialMark);
}

} // namespace corvellan
