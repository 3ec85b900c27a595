#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString MailKey = CredentialKeys::builtInText(CredentialKey::Correo);

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeCurrentCatalogue(dir.filePath("Corvellan.db3"));
        ASSERT_TRUE(db.open(dir.filePath("Corvellan.db3")));
    }

    static Configuracion nonDefault()
    {
        Configuracion c;
        c.SMTP_Servidor = "smtp.example.org";
        c.SMTP_RequiereSSL = true;
        c.SMTP_Autenticacion = true;
        c.SMTP_Usuario = "usuario@example.org";
        c.SMTP_Pass = QStringLiteral("contraseña larga de más de 23 caracteres");
        c.SMTP_TimeOut = 1234;
        c.SMTP_Prioridad = 3;
        c.SMTP_Puerto = 2525;
        c.SMTP_NotificarPorEmail = true;
        c.SMTP_EmailsDeNotificaciones = "a@example.org;b@example.org";
        c.SMTP_EmailRemitente = "copias@example.org";
        c.EjecutarAlInicio = true;
        c.EjecutarComoServicio = true;
        c.EjecutarMinimizado = true;
        c.MostrarMensajesDeError = true;
        c.ApagarAlFinlizar = true;
        c.ApagarDespuesDe_IdBackup = "87654321";
        c.ApagarSoloAutomatico = false;
        c.LOG_GrabarLogs = false;
        c.LOG_DirectorioDeLosLogs = "/var/log/corvellan";
        c.LOG_AnexarAlEmail = false;
        c.LOG_GuardarHistorico = false;
        c.LOG_MonitorearBackup = true;
        return c;
    }

    QTemporaryDir dir;
    SqliteDatabase db;
    SettingsStore store{db, MailKey};
};

TEST_F(SettingsStoreTest, EverySettingSurvivesSaveAndLoad)
{
    const Configuracion saved = nonDefault();
    ASSERT_TRUE(store.GuardarConfiguracion(saved));
    Configuracion loaded;
    ASSERT_TRUE(store.CargarConfiguracion(loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(db.scalar("SELECT EjecutarAlInicio FROM sys_config")->toString(), "1");
    EXPECT_EQ(db.scalar("SELECT LOG_GrabarLogs FROM sys_config")->toString(), "0");
    const QString storedPass = db.scalar("SELECT SMTP_Pass FROM sys_config")->toString();
    EXPECT_NE(storedPass, saved.SMTP_Pass);
    EXPECT_EQ(Desencriptar(storedPass, MailKey), saved.SMTP_Pass);
}

TEST_F(SettingsStoreTest, EmptyMailPasswordIsStoredEmptyAndLeavesTheRecordsPasswordOnLoad)
{
    Configuracion saved;
    ASSERT_TRUE(store.GuardarConfiguracion(saved));
    EXPECT_EQ(db.scalar("SELECT SMTP_Pass FROM sys_config")->toString(), "");
    Configuracion loaded;
    loaded.SMTP_Pass = "kept";
    ASSERT_TRUE(store.CargarConfiguracion(loaded));
    EXPECT_EQ(loaded.SMTP_Pass, "kept");
}

TEST_F(SettingsStoreTest, FlagsAreTrueOnlyForOne)
{
    const QList<QPair<QVariant, bool>> cases = {
        {QString("1"), true},  {qint64(1), true},     {QString("0"), false},
        {QString("2"), false}, {QString("S"), false}, {QVariant(), false},
    };
    for (const auto& [stored, expected] : cases) {
        ASSERT_TRUE(db.exec("UPDATE sys_config SET EjecutarMinimizado = ?", {stored}));
        Configuracion loaded;
        loaded.EjecutarMinimizado = !expected;
        ASSERT_TRUE(store.CargarConfiguracion(loaded));
        EXPECT_EQ(loaded.EjecutarMinimizado, expected) << stored.toString().toStdString();
    }
}

TEST_F(SettingsStoreTest, DamagedStoredPasswordFailsAndLeavesTheRecordAlone)
{
    ASSERT_TRUE(store.GuardarConfiguracion(nonDefault()));
    ASSERT_TRUE(db.exec("UPDATE sys_config SET SMTP_Pass = 'abc'"));
    Configuracion loaded;
    QString error;
    EXPECT_FALSE(store.CargarConfiguracion(loaded, &error));
    EXPECT_EQ(error, "Invalid Base64 Character");
    EXPECT_EQ(loaded, Configuracion());
}

TEST_F(SettingsStoreTest, SavingIntoAnEmptyTableMakesTheRow)
{
    ASSERT_TRUE(db.exec("DELETE FROM sys_config"));
    ASSERT_TRUE(store.GuardarConfiguracion(nonDefault()));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sys_config")->toInt(), 1);
    Configuracion loaded;
    ASSERT_TRUE(store.CargarConfiguracion(loaded));
    EXPECT_EQ(loaded, nonDefault());
}

TEST_F(SettingsStoreTest, LegacyIniWrittenOnWindowsIsReadInItsCodePage)
{
    const QString path = dir.filePath("cvbackup.ini");
    ASSERT_TRUE(
        writeFile(path, "[SMTP]\r\nUsuarioSMTP=Jos\xe9 Mu\xf1oz\r\nEmailRemitente=\x80uro@example.org\r\n"));
    Configuracion imported;
    ASSERT_TRUE(store.ImportarIni(path, imported));
    EXPECT_EQ(imported.SMTP_Usuario, QStringLiteral("José Muñoz"));
    EXPECT_EQ(imported.SMTP_EmailRemitente, QStringLiteral("€uro@example.org"));
}

TEST_F(SettingsStoreTest, MissingLegacyIniGivesTheDefaults)
{
    Configuracion imported = nonDefault();
    ASSERT_TRUE(store.ImportarIni(dir.filePath("missing.ini"), imported));
    EXPECT_EQ(imported, Configuracion());
}

} // namespace
