#include "support/UpgradeTraceLines.h"
#include "support/ScopedTimeZone.h"
#include "catalogue/CatalogueDateTime.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/TaskStore.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/LastRunResult.h"
#include "engine/TaskListing.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString MailKey = CredentialKeys::builtInText(CredentialKey::Correo);

class SchemaUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Corvellan.db3");
        writeTemplateCatalogue(path);
        ASSERT_TRUE(db.open(path));
    }

    bool upgrade(QString* error = nullptr)
    {
        SettingsStore store(db, MailKey);
        SchemaUpgrade schemaUpgrade(db, store, record, dir.path(),
                                    [this](const QString& line) { lines << line; });
        return schemaUpgrade.VerificarEstructura(error);
    }

    QVariant scalar(const QString& sql) { return db.scalar(sql).value_or(QVariant()); }

    QTemporaryDir dir;
    QString path;
    SqliteDatabase db;
    Configuracion record;
    QStringList lines;
};

TEST_F(SchemaUpgradeTest, TemplateCatalogueGetsEveryStepOnceAndTheDefaultSettingsRow)
{
    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_EQ(lines, FullUpgradeLines);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sys_config").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Id_config FROM sys_config").toInt(), 1);
    EXPECT_EQ(scalar("SELECT SMTP_Puerto FROM sys_config").toInt(), 25);
    EXPECT_EQ(scalar("SELECT SMTP_TimeOut FROM sys_config").toInt(), 60000);
    EXPECT_EQ(scalar("SELECT ApagarSoloAutomatico FROM sys_config").toString(), "1");
    EXPECT_EQ(scalar("SELECT LOG_GrabarLogs FROM sys_config").toString(), "1");
    EXPECT_EQ(scalar("SELECT MostrarMensajesDeError FROM sys_config").toString(), "0");
    EXPECT_EQ(scalar("SELECT SMTP_Pass FROM sys_config").toString(), "");
    EXPECT_EQ(record, Configuracion());

    // Every table and column of the current schema is there, in the stored order.
    for (const CatalogueSchema::Table& table : CatalogueSchema::tables()) {
        auto rows = db.query("SELECT name FROM pragma_table_info(?)", {table.name});
        QStringList actual;
        while (rows->next())
            actual << rows->value(0).toString();
        QStringList expected;
        for (const auto& column : table.columns)
            expected << column.name;
        EXPECT_EQ(actual, expected) << table.name.toStdString();
    }

    lines.clear();
    ASSERT_TRUE(upgrade());
    EXPECT_TRUE(lines.isEmpty()) << "a current catalogue is not upgraded again";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sys_config").toInt(), 1);
}

/// The incremental state's local times become UTC once, each row exactly once, in the zone the machine
/// has at the upgrade; the zero date-time stays what it is.
TEST_F(SchemaUpgradeTest, IncrementalTimesMoveToUtcOnce)
{
    const ScopedTimeZone madrid("Europe/Madrid");
    const QList<std::pair<QVariant, QVariant>> rows = {
        {"2026-07-01 12:00:00", "2026-07-01 10:00:00"},
        {"2026-01-15 09:30:00", "2026-01-15 08:30:00"},
        // Equal to what the first row becomes: converted once all the same.
        {"2026-07-01 10:00:00", "2026-07-01 08:00:00"},
        {CatalogueDateTime::toDayNumber(QDateTime(QDate(2026, 7, 1), QTime(12, 0))), "2026-07-01 10:00:00"},
        {0, 0},
    };
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup) VALUES (1)"));
    int id = 0;
    for (const auto& [before, after] : rows)
        ASSERT_TRUE(db.exec(
            "INSERT INTO incrementales (Id_incremental, Id_backup, Archivo, Fecha) VALUES (?, 1, ?, ?)",
            {++id, QString("/datos/%1").arg(id), before}));

    ASSERT_TRUE(upgrade());
    ASSERT_TRUE(upgrade()) << "a second start changes nothing";

    id = 0;
    for (const auto& [before, after] : rows)
        EXPECT_EQ(
            scalar(QString("SELECT Fecha FROM incrementales WHERE Id_incremental = %1").arg(++id)).toString(),
            after.toString())
            << before.toString().toStdString();
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM incrementales WHERE Tamano IS NULL AND Tamano_listado IS NULL").toInt(),
        rows.size());
}

TEST_F(SchemaUpgradeTest, MonitoringHoursFollowTheScheduleKind)
{
    const QStringList kinds = {"Horaria", "Diaria", "Semanal", "Mensual", "Otra", ""};
    for (int i = 0; i < kinds.size(); ++i)
        ASSERT_TRUE(
            db.exec("INSERT INTO backups (Id_backup, Programacion) VALUES (?, ?)", {i + 1, kinds.at(i)}));
    ASSERT_TRUE(upgrade());
    auto rows = db.query("SELECT Monitorear_hs, ReiniciarAppl FROM backups ORDER BY Id_backup");
    QList<int> hours;
    while (rows->next()) {
        hours << rows->value(0).toInt();
        EXPECT_EQ(rows->value(1).toInt(), 0);
    }
    EXPECT_EQ(hours, (QList<int>{12, 24, 168, 744, 0, 0}));
}

TEST_F(SchemaUpgradeTest, DatabaseRowsWithoutIdentifierAreNumberedInTableOrder)
{
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup) VALUES (1)"));
    ASSERT_TRUE(db.exec("INSERT INTO motordb (Id_motordb, Id_backup, NombreDB) VALUES (7, 1, 'a'), "
                        "(NULL, 1, 'b'), ('', 1, 'c'), (NULL, 1, 'd')"));
    ASSERT_TRUE(upgrade());
    auto rows =
        db.query("SELECT NombreDB, Id_motordb, TipoConexion, ConnectionString, AuthWindows FROM motordb "
                 "ORDER BY rowid");
    QStringList numbered;
    while (rows->next()) {
        numbered << rows->value(0).toString() + "=" + rows->value(1).toString();
        EXPECT_EQ(rows->value(2).toInt(), 2);
        EXPECT_EQ(rows->value(3).toString(), "");
        EXPECT_EQ(rows->value(4).toInt(), 0);
    }
    EXPECT_EQ(numbered, (QStringList{"a=7", "b=8", "c=9", "d=10"}));
}

TEST_F(SchemaUpgradeTest, RowsOfDeletedTasksAreRemovedOnceAndTheRestStays)
{
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup, Nombre) VALUES (1, 'Vive')"));
    for (const QVariant& owner : {QVariant(1), QVariant(2), QVariant()}) {
        ASSERT_TRUE(
            db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, Path) VALUES (?, ?, '/d')",
                    {owner, owner}));
        ASSERT_TRUE(db.exec("INSERT INTO motordb (Id_motordb, Id_backup) VALUES (?, ?)", {owner, owner}));
        ASSERT_TRUE(
            db.exec("INSERT INTO incrementales (Id_incremental, Id_backup, Archivo) VALUES (?, ?, '/d/a')",
                    {owner, owner}));
    }

    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_TRUE(lines.contains("Se eliminaron los registros de tareas inexistentes"));
    for (const char* table : {"filesandfolders", "motordb", "incrementales"})
        EXPECT_EQ(scalar(QString("SELECT group_concat(Id_backup) FROM %1").arg(table)).toString(), "1")
            << table;

    // Later, the editor writes a new task's items before its task row: a start meanwhile keeps them.
    ASSERT_TRUE(
        db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, Path) VALUES (5, 2, '/x')"));
    lines.clear();
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM filesandfolders").toInt(), 2);
}

TEST_F(SchemaUpgradeTest, OlderCatalogueKeepsItsLogsInSpanish)
{
    ASSERT_TRUE(upgrade());
    ASSERT_TRUE(db.exec("ALTER TABLE sys_config DROP COLUMN LOG_Idioma"));
    ASSERT_TRUE(db.exec("UPDATE sys_config SET LOG_MonitorearBackup = '1'"));
    lines.clear();

    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_EQ(lines, (QStringList{"Se agregó el campo LOG_Idioma a sys_config",
                                  "Se actualizaron registros de sys_config"}));
    Configuracion loaded;
    loaded.LOG_Idioma = "en";
    ASSERT_TRUE(SettingsStore(db, MailKey).CargarConfiguracion(loaded));
    EXPECT_EQ(loaded.LOG_Idioma, "es");
    EXPECT_TRUE(loaded.LOG_MonitorearBackup) << "the other settings stay";
    lines.clear();
    ASSERT_TRUE(upgrade(&error));
    EXPECT_TRUE(lines.isEmpty()) << "the step runs once";
}

TEST_F(SchemaUpgradeTest, OlderCatalogueVerifiesItsCopiesAndItsTasksFollowTheInstallation)
{
    // A catalogue of the version before: upgraded all the way but without the verification columns.
    ASSERT_TRUE(upgrade());
    for (const char* drop :
         {"ALTER TABLE sys_config DROP COLUMN Verificar_copias", "ALTER TABLE backups DROP COLUMN Verificar",
          "ALTER TABLE backups DROP COLUMN Ultima_verificada",
          "ALTER TABLE historial DROP COLUMN Verificada"})
        ASSERT_TRUE(db.exec(drop)) << drop;
    ASSERT_TRUE(db.exec("UPDATE sys_config SET LOG_MonitorearBackup = '1'"));
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup, Nombre) VALUES (1, 'Antigua')"));
    lines.clear();

    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_EQ(lines, QStringList{"Se agregaron los campos de verificación de copias"});
    Configuracion loaded;
    loaded.Verificar_copias = false;
    ASSERT_TRUE(SettingsStore(db, MailKey).CargarConfiguracion(loaded));
    EXPECT_TRUE(loaded.Verificar_copias);
    EXPECT_TRUE(loaded.LOG_MonitorearBackup) << "the other settings stay";
    EXPECT_TRUE(scalar("SELECT Verificar FROM backups").isNull());
    EXPECT_TRUE(db.exec("UPDATE historial SET Verificada = '1'"));

    lines.clear();
    ASSERT_TRUE(upgrade(&error));
    EXPECT_TRUE(lines.isEmpty()) << "the step runs once";
}

TEST_F(SchemaUpgradeTest, OlderCatalogueGetsTheLastResultColumnsAndItsTasksShowNoResultYet)
{
    // A catalogue of an older version has neither column.
    ASSERT_TRUE(db.exec("ALTER TABLE backups DROP COLUMN Fecha_ultimo_resultado"));
    ASSERT_TRUE(db.exec("ALTER TABLE backups DROP COLUMN Ultimo_resultado"));
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup, Nombre) VALUES (1, 'Antigua')"));

    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_TRUE(
        lines.contains("Se agregaron los campos Ultimo_resultado y Fecha_ultimo_resultado a backups"));
    const QList<TaskListing::TaskRow> tasks = TaskListing(db).tasks();
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first().ultimoResultado.kind(), LastRunResult::Kind::None);

    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(LastRunResult(LastRunResult::Kind::Failed, "Error[302] sin red").record(db, "1", when));
    const TaskListing::TaskRow row = TaskListing(db).tasks().value(0);
    EXPECT_EQ(row.ultimoResultado.kind(), LastRunResult::Kind::Failed);
    EXPECT_EQ(row.ultimoResultado.reason(), "Error[302] sin red");
    EXPECT_EQ(row.fechaUltimoResultado, when);
}

TEST_F(SchemaUpgradeTest, OlderCatalogueGetsTheFtpProtocolColumnAndItsTasksStayOnPlainFtp)
{
    ASSERT_TRUE(db.exec("ALTER TABLE backups DROP COLUMN ProtocoloFtp"));
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup, Nombre, Destino) VALUES (1, 'Antigua', '2')"));

    QString error;
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_EQ(lines.last(), "Se agregó el campo ProtocoloFtp a backups");
    const std::optional<Task> task = TaskStore::read(db, "1");
    ASSERT_TRUE(task.has_value());
    EXPECT_FALSE(task->ftpTls);
    ASSERT_TRUE(db.exec("UPDATE backups SET ProtocoloFtp = 'FTP con TLS'"));
    EXPECT_TRUE(TaskStore::read(db, "1")->ftpTls);
}

TEST_F(SchemaUpgradeTest, FailingStepStopsTheRestAndTheNextStartResumesThere)
{
    // The column test is case-sensitive while SQLite's names are not: the ALTER of step 5 fails.
    ASSERT_TRUE(db.exec("ALTER TABLE motordb ADD verbose BLOB"));
    QString error;
    EXPECT_FALSE(upgrade(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lines, FullUpgradeLines.mid(0, 14)) << "steps 1 to 4 stay applied";
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name='registro_local'").toInt(), 0);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM pragma_table_info('motordb') WHERE name='ConnectionString'").toInt(), 0);

    ASSERT_TRUE(db.exec("ALTER TABLE motordb RENAME COLUMN verbose TO Verbose"));
    lines.clear();
    ASSERT_TRUE(upgrade(&error)) << error.toStdString();
    EXPECT_EQ(lines, FullUpgradeLines.mid(15)) << "resumes after the step that is no longer due";
}

TEST_F(SchemaUpgradeTest, LegacyIniIsImportedAndThenRenamed)
{
    const QString secret = QStringLiteral("clave-ñ-23");
    const QByteArray ini =
        "[SMTP]\r\nServidorSMTP=mail.example.org\r\nAutenticacionSTMP=1\r\nUsuarioSMTP=ana\r\n"
        "PassSMTP=" +
        Encriptar(secret, MailKey).toUtf8() +
        "\r\nPuertoSTMP=587\r\n"
        "PrioridadSMTP=1\r\nTimeOutSMTP=abc\r\n[GENERAL]\r\nMostrarMensajesDeError=7\r\n"
        "ApagarSoloAutomatico=0\r\nApagarDespuesDe_IdBackup=12345678\r\n"
        "[LOG]\r\nDirectorioDeLosLogs=D:\\Registros\\Copias\r\nGrabarLogs=0\r\n";
    ASSERT_TRUE(writeFile(dir.filePath("cvbackup.ini"), ini));

    ASSERT_TRUE(upgrade());
    EXPECT_FALSE(QFile::exists(dir.filePath("cvbackup.ini")));
    EXPECT_EQ(readFile(dir.filePath("cvbackup.ini.mig")), ini);

    SettingsStore store(db, MailKey);
    Configuracion loaded;
    ASSERT_TRUE(store.CargarConfiguracion(loaded));
    EXPECT_EQ(loaded.SMTP_Servidor, "mail.example.org");
    EXPECT_TRUE(loaded.SMTP_Autenticacion);
    EXPECT_EQ(loaded.SMTP_Usuario, "ana");
    EXPECT_EQ(loaded.SMTP_Pass, secret);
    EXPECT_EQ(loaded.SMTP_Puerto, 587);
    EXPECT_EQ(loaded.SMTP_Prioridad, 1);
    EXPECT_EQ(loaded.SMTP_TimeOut, 60000) << "a value that is no number keeps its default";
    EXPECT_TRUE(loaded.MostrarMensajesDeError) << "any number but 0 is yes";
    EXPECT_FALSE(loaded.ApagarSoloAutomatico);
    EXPECT_EQ(loaded.ApagarDespuesDe_IdBackup, "12345678");
    EXPECT_EQ(loaded.LOG_DirectorioDeLosLogs, "D:\\Registros\\Copias");
    EXPECT_FALSE(loaded.LOG_GrabarLogs);
    EXPECT_TRUE(loaded.LOG_AnexarAlEmail) << "a missing key keeps its default";
    EXPECT_EQ(loaded, record);
    EXPECT_NE(scalar("SELECT SMTP_Pass FROM sys_config").toString(), secret) << "stored scrambled";
}

TEST_F(SchemaUpgradeTest, DamagedLegacyIniFailsAndChangesNothing)
{
    const QByteArray ini = "[SMTP]\nServidorSMTP=mail.example.org\nPassSMTP=not*base64\n";
    ASSERT_TRUE(writeFile(dir.filePath("cvbackup.ini"), ini));
    const QByteArray before = readFile(path);

    QString error;
    EXPECT_FALSE(upgrade(&error));
    EXPECT_EQ(error, "Invalid Base64 Character");
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name='sys_config'").toInt(), 0);
    EXPECT_EQ(readFile(dir.filePath("cvbackup.ini")), ini) << "the file keeps its name for the next try";
    EXPECT_FALSE(QFile::exists(dir.filePath("cvbackup.ini.mig")));
    db.close();
    EXPECT_EQ(readFile(path), before);
}

TEST(CatalogueTextTest, TextLongerThanItsDeclaredWidthReadsBackWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.db3");
    writeTemplateCatalogue(path);
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path));
    const QString name = QString(300, QChar(u'ñ'));
    ASSERT_TRUE(
        db.exec("INSERT INTO backups (Id_backup, Nombre, Nro_backup) VALUES (1, ?, ?)", {name, "123456789"}));
    auto row = db.query("SELECT * FROM backups WHERE Id_backup = ?", {1});
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->value("Nombre").toString(), name);
    EXPECT_EQ(row->value("Nro_backup").toString(), "123456789");
}

} // namespace
