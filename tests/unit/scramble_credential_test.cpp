#include "catalogue/CredentialScrambler.h"

#include "catalogue/Blowfish.h"
#include "catalogue/MachineSettings.h"
#include "support/MemoryRegistry.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace corvellan {
namespace {

constexpr CredentialKey AllKeys[] = {CredentialKey::Correo, CredentialKey::BaseDatos, CredentialKey::Ftp,
                                     CredentialKey::Archivo};

const QString InvalidBase64 = QStringLiteral("Invalid Base64 Character");
const QString InvalidFormat = QStringLiteral("Invalid file format");

/// A text of exactly `length` characters cycling through `alphabet`.
QString cycled(const QString& alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(i % alphabet.size()));
    return text;
}

TEST(ScrambleCredential, RoundTripsEveryLengthUnderEveryBuiltInKey)
{
    const QString ascii = QStringLiteral("Ab9 +/=;,\"'~xYz0");
    const QString accented = QStringLiteral("ñáéüÑ€x");
    const QRegularExpression base64Line(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    for (const CredentialKey key : AllKeys) {
        const QString keyText = CredentialKeys::builtInText(key);
        for (const QString& alphabet : {ascii, accented}) {
            for (int length = 0; length <= 255; ++length) {
                const QString plain = cycled(alphabet, length);
                SCOPED_TRACE(qPrintable(keyText + QLatin1Char(' ') + plain));
                const QString stored = Encriptar(plain, keyText);
                ASSERT_TRUE(base64Line.match(stored).hasMatch()) << qPrintable(stored);
                const qsizetype cipherBytes = 8 * (plain.toUtf8().size() / 8 + 1);
                ASSERT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), cipherBytes);
                QString error;
                const std::optional<QString> back = Desencriptar(stored, keyText, &error);
                ASSERT_TRUE(back.has_value()) << qPrintable(error);
                ASSERT_EQ(*back, plain);
            }
        }
    }
}

TEST(ScrambleCredential, StoredLengthFollowsTheBlockCount)
{
    const struct
    {
        int plainLength;
        int storedLength;
    } cases[] = {{0, 12}, {1, 12}, {7, 12}, {8, 24}, {15, 24}, {16, 32}, {23, 32}, {24, 44}, {31, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plainLength);
        const QString plain(c.plainLength, QLatin1Char('k'));
        EXPECT_EQ(Encriptar(plain, CredentialKeys::builtInText(CredentialKey::Correo)).size(),
                  c.storedLength);
    }
}

TEST(ScrambleCredential, StoredFormDependsOnTheKeyOnly)
{
    const QString plain = QStringLiteral("contraseña");
    QSet<QString> forms;
    for (const CredentialKey key : AllKeys) {
        const QString stored = Encriptar(plain, CredentialKeys::builtInText(key));
        EXPECT_EQ(Encriptar(plain, CredentialKeys::builtInText(key)), stored);
        forms.insert(stored);
    }
    EXPECT_EQ(forms.size(), 4);
    // The key text is hashed, so a one-character change must still give another form.
    EXPECT_NE(Encriptar(plain, QStringLiteral("abcdefgh")), Encriptar(plain, QStringLiteral("abcdefgi")));
}

// Computed apart from this code with `openssl enc -bf-ecb -nopad` under the MD5 of "K3yT3xt9", on
// plain blocks whose 4-byte groups were reversed before and after; they pin the digest, the word
// order, the closing block with its count and UTF-8 encoding.
TEST(ScrambleCredential, MatchesKnownStoredForms)
{
    const QString keyText = QStringLiteral("K3yT3xt9");
    const struct
    {
        QString plain;
        QString stored;
    } cases[] = {
        {QString(), QStringLiteral("YzfHMP2+h7w=")},
        {QStringLiteral("ñ€"), QStringLiteral("0yKPfkwKxHw=")},
        {QStringLiteral("Secreto123"), QStringLiteral("zYjjoQVhxw6+gaN098OVsA==")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.plain));
        EXPECT_EQ(Encriptar(c.plain, keyText), c.stored);
        EXPECT_EQ(Desencriptar(c.stored, keyText, nullptr), c.plain);
    }
}

TEST(ScrambleCredential, EmptyStoredFormIsTheEmptyText)
{
    QString error = QStringLiteral("untouched");
    const std::optional<QString> plain = Desencriptar(QString(), QStringLiteral("K3yT3xt9"), &error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->isEmpty());
}

/// One block encrypted the way stored credentials are, so its closing byte can be chosen freely.
QString storedBlock(QByteArray block, const QString& keyText)
{
    const Blowfish cipher(QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Md5));
    cipher.encryptBlock(block.data(), Blowfish::ByteOrder::LittleEndian);
    return QString::fromLatin1(block.toBase64());
}

TEST(ScrambleCredential, RejectsDamagedStoredForms)
{
    const QString keyText = QStringLiteral("K3yT3xt9");
    const QString valid = QStringLiteral("zYjjoQVhxw6+gaN098OVsA==");
    const struct
    {
        QString stored;
        QString error;
    } cases[] = {
        {QStringLiteral("abc"), InvalidBase64},
        {QStringLiteral("ab!d"), InvalidBase64},
        {QStringLiteral("ab{d"), InvalidBase64},
        {QStringLiteral("ab:d"), InvalidBase64}, // inside '+'..'z' but not in the alphabet
        {QStringLiteral("ab d"), InvalidBase64},
        {QStringLiteral("abçd"), InvalidBase64},
        {QStringLiteral("=bcd"), InvalidBase64},
        {QStringLiteral("a=cd"), InvalidBase64},
        {QStringLiteral("ab=d"), InvalidBase64},     // a third '=' needs a fourth
        {QStringLiteral("ab==YzfH"), InvalidBase64}, // padding only in the last group
        {valid + QLatin1Char('\n'), InvalidBase64},
        {valid.left(23), InvalidBase64},
        {QStringLiteral("AAAAAAA="), InvalidFormat},     // 5 bytes
        {QStringLiteral("AAAAAAAAAA=="), InvalidFormat}, // 7 bytes
        {valid.left(12), InvalidFormat},                 // 9 bytes
        {QStringLiteral("AA=="), InvalidFormat},
        {storedBlock(QByteArray::fromHex("0000000000000008"), keyText), InvalidFormat},
        {storedBlock(QByteArray::fromHex("41424344454647FF"), keyText), InvalidFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.stored));
        QString error;
        EXPECT_FALSE(Desencriptar(c.stored, keyText, &error).has_value());
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(Desencriptar(c.stored, keyText, nullptr).has_value());
    }
}

TEST(ScrambleCredential, ClosingByteSevenIsStillAccepted)
{
    const QString keyText = QStringLiteral("K3yT3xt9");
    const QString stored = storedBlock(QByteArray::fromHex("41424344454647") + QByteArray(1, 7), keyText);
    EXPECT_EQ(Desencriptar(stored, keyText, nullptr), QStringLiteral("ABCDEFG"));
}

// Any single-character change, truncation or wrong key must end in a text or one of the two errors.
TEST(ScrambleCredential, SurvivesMutatedStoredForms)
{
    const QString keyText = QStringLiteral("K3yT3xt9");
    const QString valid = Encriptar(QStringLiteral("una contraseña larga €"), keyText);
    const QString replacements = QStringLiteral("A/+=z{!*é").append(QChar(0)).append(QChar(0xFFFF));
    const auto check = [&](const QString& stored, const QString& key) {
        QString error;
        const std::optional<QString> plain = Desencriptar(stored, key, &error);
        if (!plain) {
            EXPECT_TRUE(error == InvalidBase64 || error == InvalidFormat) << qPrintable(stored);
        }
    };
    for (qsizetype at = 0; at < valid.size(); ++at) {
        check(valid.left(at), keyText);
        for (const QChar c : replacements) {
            QString stored = valid;
            stored[at] = c;
            check(stored, keyText);
        }
    }
    for (const CredentialKey key : AllKeys)
        check(valid, CredentialKeys::builtInText(key));
}

TEST(ScrambleCredentialKeys, BuiltInTextsAreDistinctEightCharacterAlphanumerics)
{
    const QRegularExpression alphanumeric8(QStringLiteral("^[A-Za-z0-9]{8}$"));
    QSet<QString> texts;
    for (const CredentialKey key : AllKeys) {
        const QString text = CredentialKeys::builtInText(key);
        EXPECT_TRUE(alphanumeric8.match(text).hasMatch()) << qPrintable(text);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 4);
}

TEST(ScrambleCredentialKeys, ValueNamesAreTheMachineSettings)
{
    EXPECT_EQ(CredentialKeys::valueName(CredentialKey::Correo), MachineSettings::LlaveCorreo);
    EXPECT_EQ(CredentialKeys::valueName(CredentialKey::BaseDatos), MachineSettings::LlaveBaseDatos);
    EXPECT_EQ(CredentialKeys::valueName(CredentialKey::Ftp), MachineSettings::LlaveFtp);
    EXPECT_EQ(CredentialKeys::valueName(CredentialKey::Archivo), MachineSettings::LlaveArchivo);
}

TEST(ScrambleCredentialKeys, RegistryValuesReplaceTheBuiltInTexts)
{
    test::MemoryRegistry hklm;
    {
        const CredentialKeys keys(hklm);
        for (const CredentialKey key : AllKeys)
            EXPECT_EQ(keys.text(key), CredentialKeys::builtInText(key));
    }

    hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::LlaveFtp, QStringLiteral("ClaveFtpPropia"));
    hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::LlaveCorreo, QString());
    hklm.writeValue(MachineSettings::ProgramKeyWow6432, MachineSettings::LlaveArchivo,
                    QStringLiteral("otra"));
    const CredentialKeys keys(hklm);
    EXPECT_EQ(keys.text(CredentialKey::Ftp), QStringLiteral("ClaveFtpPropia"));
    EXPECT_EQ(keys.text(CredentialKey::Correo), CredentialKeys::builtInText(CredentialKey::Correo));
    EXPECT_EQ(keys.text(CredentialKey::BaseDatos), CredentialKeys::builtInText(CredentialKey::BaseDatos));
    EXPECT_EQ(keys.text(CredentialKey::Archivo), CredentialKeys::builtInText(CredentialKey::Archivo));

    // Later edits must not change the keys of a run already under way.
    hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::LlaveFtp, QStringLiteral("Cambiada"));
    EXPECT_EQ(keys.text(CredentialKey::Ftp), QStringLiteral("ClaveFtpPropia"));
}

TEST(ScrambleCredentialKeys, DrawnKeysAreFreshEightCharacterAlphanumerics)
{
    const QRegularExpression alphanumeric8(QStringLiteral("^[A-Za-z0-9]{8}$"));
    QSet<QString> drawn;
    QSet<QChar> characters;
    for (int i = 0; i < 500; ++i) {
        const QString text = CredentialKeys::drawKeyText();
        ASSERT_TRUE(alphanumeric8.match(text).hasMatch()) << qPrintable(text);
        drawn.insert(text);
        for (const QChar c : text)
            characters.insert(c);
    }
    EXPECT_EQ(drawn.size(), 500);
    EXPECT_EQ(characters.size(), 62) << "every letter and digit turns up";
}

TEST(ScrambleCredentialKeys, OwnKeysOnlyWhenEveryKindHasOneThatIsNotBuiltIn)
{
    test::MemoryRegistry hklm;
    const auto setAll = [&](const std::function<QString(CredentialKey)>& text) {
        for (const CredentialKey key : AllKeys)
            hklm.writeValue(MachineSettings::ProgramKey, CredentialKeys::valueName(key), text(key));
    };
    EXPECT_FALSE(CredentialKeys(hklm).hasOwnKeys());
    setAll([](CredentialKey) { return CredentialKeys::drawKeyText(); });
    EXPECT_TRUE(CredentialKeys(hklm).hasOwnKeys());
    hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::LlaveFtp,
                    CredentialKeys::builtInText(CredentialKey::Ftp));
    EXPECT_FALSE(CredentialKeys(hklm).hasOwnKeys());
}

// Each stored form reads with exactly one key, the one that made it: a wrong key must give an error,
// never a wrong password.
TEST(ScrambleInstallationCredential, EachFormReadsOnlyWithTheKeyThatMadeIt)
{
    const QString plain = QStringLiteral("contraseña del sitio");
    const QString own = QStringLiteral("Zq81mWpo");
    const QString otherInstallation = QStringLiteral("Hh20LkeR");
    for (const CredentialKey kind : AllKeys) {
        const QString builtIn = CredentialKeys::builtInText(kind);
        SCOPED_TRACE(qPrintable(builtIn));
        const QString bare = Encriptar(plain, builtIn);
        const QString marked = scrambleCredential(plain, kind, own);

        EXPECT_EQ(scrambleCredential(plain, kind, builtIn), bare) << "older programs read it";
        EXPECT_FALSE(isMarkedCredential(bare));
        ASSERT_TRUE(isMarkedCredential(marked));
        EXPECT_EQ(unscrambleCredential(bare, kind, own), plain) << "an old value still reads";
        EXPECT_EQ(unscrambleCredential(marked, kind, own), plain);

        QString error;
        EXPECT_FALSE(unscrambleCredential(marked, kind, otherInstallation, &error).has_value());
        EXPECT_EQ(error, QStringLiteral("Scrambled with another installation's key"));
        EXPECT_FALSE(unscrambleCredential(marked, kind, builtIn).has_value());
        EXPECT_FALSE(Desencriptar(marked, builtIn).has_value()) << "older programs refuse it";
        EXPECT_NE(Desencriptar(marked.mid(5), builtIn).value_or(QString()), plain);
    }
}

TEST(ScrambleInstallationCredential, NoDrawnKeyIsTakenForAnother)
{
    const QString plain = QStringLiteral("x");
    const QString key = CredentialKeys::drawKeyText();
    const QString marked = scrambleCredential(plain, CredentialKey::Ftp, key);
    for (int i = 0; i < 2000; ++i)
        ASSERT_FALSE(
            unscrambleCredential(marked, CredentialKey::Ftp, CredentialKeys::drawKeyText()).has_value());
}

} // namespace
} // namespace corvellan
