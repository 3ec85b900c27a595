#include "catalogue/InstallationKeys.h"

#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/linux/IniRegistry.h"
#include "support/MemoryRegistry.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

using namespace MachineSettings;

struct StoredSecret
{
    CredentialKey kind;
    QString stored;
    QString plain;
};

/// A catalogue of an earlier version: every credential scrambled with the built-in keys.
class InstallationKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeCurrentCatalogue(dir.filePath("Corvellan.db3"));
        ASSERT_TRUE(db.open(dir.filePath("Corvellan.db3")));
        ASSERT_TRUE(
            db.exec("INSERT INTO backups (Id_backup, Nombre, Pass, Llave) VALUES (1, 'Contable', ?, ?)",
                    {old("clave ftp", CredentialKey::Ftp), old("llave del zip", CredentialKey::Archivo)}));
        const QString connection =
            "Provider=SQLOLEDB;User ID=sa;Password=" + old("clave cadena", CredentialKey::BaseDatos) +
            ";Data Source=SRV";
        ASSERT_TRUE(db.exec(
            "INSERT INTO motordb (Id_motordb, Id_backup, PassDB, ConnectionString) VALUES (1, 1, ?, ?)",
            {old("clave base", CredentialKey::BaseDatos), connection}));
        ASSERT_TRUE(
            db.exec("UPDATE sys_config SET SMTP_Pass = ?", {old("clave correo", CredentialKey::Correo)}));
    }

    static QString old(const QString& plain, CredentialKey kind)
    {
        return Encriptar(plain, CredentialKeys::builtInText(kind));
    }

    /// Every credential of the catalogue and of the machine settings, with the text it must give.
    QList<StoredSecret> secrets(const Registry& hklm)
    {
        const QVariantMap task = db.rows("SELECT Pass, Llave FROM backups WHERE Id_backup = 1").value(0);
        const QVariantMap database = db.rows("SELECT PassDB, ConnectionString FROM motordb").value(0);
        QString inString;
        for (const auto& item : splitConnectionString(database.value("ConnectionString").toString()))
            if (isPasswordItem(item))
                inString = item.second;
        return {
            {CredentialKey::Ftp, task.value("Pass").toString(), "clave ftp"},
            {CredentialKey::Archivo, task.value("Llave").toString(), "llave del zip"},
            {CredentialKey::BaseDatos, database.value("PassDB").toString(), "clave base"},
            {CredentialKey::BaseDatos, inString, "clave cadena"},
            {CredentialKey::Correo, db.scalar("SELECT SMTP_Pass FROM sys_config")->toString(),
             "clave correo"},
            {CredentialKey::Correo, hklm.readText(ProgramKey, SoportePass), "clave soporte"},
        };
    }

    /// Whether every credential gives its text back the way the programs read it.
    void expectAllRead(const Registry& hklm)
    {
        const CredentialKeys keys(hklm);
        for (const StoredSecret& secret : secrets(hklm)) {
            QString error;
            EXPECT_EQ(unscrambleCredential(secret.stored, secret.kind, keys.text(secret.kind), &error),
                      secret.plain)
                << qPrintable(secret.plain + ": " + error);
        }
    }

    /// Whether the credentials are under the installation's keys, and none opens with a built-in key.
    void expectAllMoved(const Registry& hklm)
    {
        expectAllRead(hklm);
        for (const StoredSecret& secret : secrets(hklm)) {
            EXPECT_TRUE(isMarkedCredential(secret.stored)) << qPrintable(secret.plain);
            for (const CredentialKey kind : AllCredentialKeys) {
                const QString builtIn = CredentialKeys::builtInText(kind);
                EXPECT_FALSE(Desencriptar(secret.stored, builtIn).has_value());
                EXPECT_NE(Desencriptar(secret.stored.mid(5), builtIn).value_or(QString()), secret.plain);
            }
        }
    }

    QTemporaryDir dir;
    SqliteDatabase db;
    QStringList traced;
    InstallationKeys::Trace trace = [this](const QString& line) { traced << line; };
};

TEST_F(InstallationKeysTest, AnOldInstallationMovesOntoDrawnKeysInItsMachineSettingsFile)
{
    const QString hklmPath = dir.filePath("etc/hklm.ini");
    QDir().mkpath(dir.filePath("etc"));
    // As the package ships it: world-readable, with values of its own the program must keep.
    ASSERT_TRUE(writeFile(hklmPath, "; installed by the package\n[Software\\Varnholt\\Corvellan]\n"
                                    "DirectorioTrabajo=/var/lib/corvellan\nSoportePass=" +
                                        old("clave soporte", CredentialKey::Correo).toUtf8() + "\n"));
    ASSERT_TRUE(QFile::setPermissions(hklmPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
    IniRegistry hklm(hklmPath);

    ASSERT_TRUE(InstallationKeys(db, hklm, trace).ensure()) << qPrintable(traced.join('\n'));

    const CredentialKeys keys(hklm);
    ASSERT_TRUE(keys.hasOwnKeys());
    expectAllMoved(hklm);
    EXPECT_EQ(hklm.readText(ProgramKey, DirectorioTrabajo), "/var/lib/corvellan");
    EXPECT_EQ(traced,
              (QStringList{"InstallationKeys: 5 values of the machine settings written",
                           "InstallationKeys: 5 stored credentials moved to this installation's keys"}));
    struct stat file = {};
    ASSERT_EQ(::stat(QFile::encodeName(hklmPath).constData(), &file), 0);
    const struct group* shared = ::getgrnam("corvellan");
    const bool groupShared = shared && file.st_gid == shared->gr_gid;
    EXPECT_EQ(file.st_mode & 07777, groupShared ? 0640u : 0600u);

    // The next start finds everything done and changes nothing; a credential copied in from another
    // installation cannot be read here and stays as it is for that one.
    const QString foreign = scrambleCredential("ajena", CredentialKey::Ftp, "Otra1234");
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup, Nombre, Pass) VALUES (2, 'Ajena', ?)", {foreign}));
    const QList<StoredSecret> before = secrets(hklm);
    traced.clear();
    ASSERT_TRUE(InstallationKeys(db, hklm, trace).ensure());
    const QList<StoredSecret> after = secrets(hklm);
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after.at(i).stored, before.at(i).stored);
    for (const CredentialKey kind : AllCredentialKeys)
        EXPECT_EQ(CredentialKeys(hklm).text(kind), keys.text(kind));
    EXPECT_EQ(db.scalar("SELECT Pass FROM backups WHERE Id_backup = 2")->toString(), foreign);
    EXPECT_EQ(traced,
              QStringList{"InstallationKeys: 1 stored credentials cannot be read with this installation's "
                          "keys and were left as they are"});
}

// Each step can fail on its own: the machine settings may not be writable (the desktop program of an
// installed system) and the catalogue may fail after the keys were stored. Whatever is left in between
// must read, and the next start must finish the work.
TEST_F(InstallationKeysTest, AnInterruptedMoveLosesNothingAndTheNextStartFinishesIt)
{
    MemoryRegistry hklm;
    hklm.writeValue(ProgramKey, SoportePass, old("clave soporte", CredentialKey::Correo));
    const QList<StoredSecret> original = secrets(hklm);

    hklm.setReadOnly(true);
    EXPECT_FALSE(InstallationKeys(db, hklm, trace).ensure());
    EXPECT_FALSE(CredentialKeys(hklm).hasOwnKeys());
    expectAllRead(hklm);

    hklm.setReadOnly(false);
    // The last table of the move fails, after the others were changed inside the transaction.
    ASSERT_TRUE(db.exec(
        "CREATE TRIGGER stop BEFORE UPDATE ON sys_config BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QString error;
    EXPECT_FALSE(InstallationKeys(db, hklm, trace).ensure(&error));
    EXPECT_EQ(error, "disk full");
    EXPECT_TRUE(CredentialKeys(hklm).hasOwnKeys()) << "the keys were stored first";
    const QList<StoredSecret> between = secrets(hklm);
    for (qsizetype i = 0; i + 1 < between.size(); ++i)
        EXPECT_EQ(between.at(i).stored, original.at(i).stored) << "the catalogue is as before";
    EXPECT_TRUE(isMarkedCredential(between.last().stored)) << "the settings' own moved with the keys";
    expectAllRead(hklm);

    ASSERT_TRUE(db.exec("DROP TRIGGER stop"));
    ASSERT_TRUE(InstallationKeys(db, hklm, trace).ensure(&error)) << qPrintable(error);
    expectAllMoved(hklm);
}

// The settings file lost its keys (a package upgrade put the shipped one back) or the catalogue came from
// another machine: drawing keys now would bury the ones its values need.
TEST_F(InstallationKeysTest, MarkedValuesWithoutTheirKeysStopTheDrawUntilTheKeysAreBack)
{
    MemoryRegistry hklm;
    ASSERT_TRUE(InstallationKeys(db, hklm, trace).ensure());
    QList<QPair<QString, QString>> keys;
    for (const CredentialKey kind : AllCredentialKeys)
        keys.append({CredentialKeys::valueName(kind), CredentialKeys(hklm).text(kind)});
    for (const auto& key : keys)
        ASSERT_TRUE(hklm.deleteValue(ProgramKey, key.first));

    QString error;
    EXPECT_FALSE(InstallationKeys(db, hklm, trace).ensure(&error));
    EXPECT_TRUE(error.contains("LlaveCorreo, LlaveBaseDatos, LlaveFtp and LlaveArchivo"))
        << qPrintable(error);
    EXPECT_TRUE(hklm.readText(ProgramKey, MachineSettings::LlaveFtp).isEmpty());

    ASSERT_TRUE(hklm.writeValues(ProgramKey, keys));
    ASSERT_TRUE(InstallationKeys(db, hklm, trace).ensure(&error)) << qPrintable(error);
    hklm.writeValue(ProgramKey, SoportePass,
                    scrambleCredential("clave soporte", CredentialKey::Correo,
                                       CredentialKeys(hklm).text(CredentialKey::Correo)));
    expectAllMoved(hklm);
}

} // namespace
