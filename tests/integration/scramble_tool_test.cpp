/*
 * Runs the corvellan-scramble-password program as a child process and checks its exit code and
 * what it prints. The settings file reaches it through the CORVELLAN_HKLM variable and the
 * password through standard input. One test stores drawn keys in that file first, so that it can
 * open the output with the same keys; the other passes a path that cannot be read and expects an
 * error with no output.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "platform/linux/IniRegistry.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

struct ToolResult
{
    int exitCode = -1;
    QString output;
};

ToolResult scramble(const QString& hklmPath, const QStringList& arguments, const QByteArray& password)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVELLAN_HKLM", hklmPath);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/corvellan-scramble-password"), arguments);
    tool.write(password + "\n");
    // Ends the tool's standard input, so that a read up to end of file returns instead of waiting
    // out the 30 seconds.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(30000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()).trimmed()};
}

// What the administrator pastes into the machine settings must open with this installation's key, and
// with nothing anybody else has.
TEST(ScrambleTool, ScramblesWithTheInstallationsKeyOfEachKind)
{
    QTemporaryDir dir;
    IniRegistry hklm(dir.filePath("hklm.ini"));
    // The keys must be stored before CredentialKeys is built from the registry and before the tool
    // runs, as both take them from this file.
    for (const CredentialKey kind : AllCredentialKeys)
        ASSERT_TRUE(hklm.writeValue(MachineSettings::ProgramKey, CredentialKeys::valueName(kind),
                                    CredentialKeys::drawKeyText()));
    const CredentialKeys keys(hklm);
    const struct
    {
        QStringList arguments;
        CredentialKey kind;
    } cases[] = {{{}, CredentialKey::Correo}, {{"--database"}, CredentialKey::BaseDatos}};
    for (const auto& c : cases) {
        const ToolResult result = scramble(hklm.path(), c.arguments, "contraseña del soporte");
        ASSERT_EQ(result.exitCode, 0);
        EXPECT_TRUE(isMarkedCredential(result.output)) << qPrintable(result.output);
        EXPECT_EQ(unscrambleCredential(result.output, c.kind, keys.text(c.kind)),
                  QString("contraseña del soporte"));
        // Opening with the built-in key must fail, which shows that the key came from the settings
        // file.
        EXPECT_FALSE(Desencriptar(result.output, CredentialKeys::builtInText(c.kind)).has_value());
    }
}

TEST(ScrambleTool, UnreadableMachineSettingsGiveAnErrorInsteadOfABuiltInKeysForm)
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be read, even by root.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("hklm.ini")));
    const ToolResult result = scramble(dir.filePath("hklm.ini"), {}, "secreto");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.output.isEmpty()) << qPrintable(result.output);
}

} // namespace
