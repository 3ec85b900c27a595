#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/TaskEditorStore.h"
#include "platform/RunLock.h"
#include "platform/linux/IniRegistry.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

struct CtlRun
{
    int exitCode = -1;
    QString out;
    QString err;

    QJsonObject json() const
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        return document.object();
    }
};

/// A private installation for the real corvellanctl: its own working folder and machine settings.
class CtlProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox.writeMachineSettings(0);
        sandbox.copyTemplate();
    }

    CtlRun ctl(const QStringList& arguments, const QByteArray& input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(sandbox.environment(false));
        process.start(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/corvellanctl"), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(endsInTime(process));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    /// The catalogue as the programs leave it after their first start.
    void openCatalogue()
    {
        ASSERT_EQ(ctl({"status"}).exitCode, 0);
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    }

    /// A daily files task and an unscheduled PostgreSQL task, saved as the editor saves them.
    void addTwoTasks()
    {
        const QString ftpKey = CredentialKeys(hklm()).text(CredentialKey::Ftp);
        TaskEditorStore::TaskSave files;
        files.idBackup = "1";
        files.isNew = true;
        files.task.activado = true;
        files.task.nombre = "Etc";
        files.task.programacion = "Diaria";
        files.task.cadaDia = "Todos los días";
        files.task.aLasHora = "03";
        files.task.aLasMin = "30";
        files.task.aLasAmPm = "a.m.";
        files.task.programacionDetalle = "Todos los días a las 03:30 a.m.";
        files.task.filename = "etc.zip";
        files.task.destino = Task::Destination::Folder;
        files.task.ruta = "/srv/copias";
        files.task.nroFull = "3";
        files.items = {{QString(), TaskEditorRules::folderItem("/etc", "Include", "*.conf", true)}};
        files.llave = "clave-secreta";
        files.archiveKeyText = CredentialKeys(hklm()).text(CredentialKey::Archivo);
        ASSERT_TRUE(TaskEditorStore::guardarTarea(db, files));
        TaskEditorStore::TaskSave databases;
        databases.idBackup = "2";
        databases.isNew = true;
        databases.task.nombre = "Ventas";
        databases.task.tipoBackup = Task::Kind::Databases;
        databases.task.filename = "ventas.zip";
        databases.task.destino = Task::Destination::Ftp;
        databases.task.servidorFtp = "ftp.example.org";
        databases.task.usuario = "copias";
        databases.task.ruta = "/";
        databases.ftpPassword = "ftp-secreto";
        databases.ftpKeyText = ftpKey;
        databases.databases = {{{"MotorDB", "PostgreSQL"},
                                {"ServidorDB", "127.0.0.1"},
                                {"PuertoDB", "5432"},
                                {"NombreDB", "ventas"},
                                {"UserDB", "backup"},
                                {"PassDB", scrambleCredential("db-secreto", CredentialKey::BaseDatos,
                                                              CredentialKeys(hklm()).text(CredentialKey::BaseDatos))},
                                {"TipoConexion", 2}}};
        ASSERT_TRUE(TaskEditorStore::guardarTarea(db, databases));
    }

    void addRun(int idHistorial, const QString& idBackup, int nroBackup, const QString& errores)
    {
        ASSERT_TRUE(db.exec("INSERT INTO historial (Id_historial, Id_backup, Nro_backup, Nombre, Tipo, "
                            "Fecha_hora_inicio, Duracion, Destino, Ruta, Total_archivos, Tamano, KBytes_rate, "
                            "Errores, Filename, Nro_partes, Encriptar) VALUES (?, ?, ?, 'Etc', 'Full', "
                            "'2027-01-02 03:30:00', '00:00:12', '1', '/srv/copias', 1200, 5120, 420, ?, "
                            "'etc.zip', 0, '0')",
                            {idHistorial, idBackup, QString::number(nroBackup), errores}));
    }

    const Registry& hklm()
    {
        if (!m_hklm)
            m_hklm = std::make_unique<IniRegistry>(sandbox.hklmPath());
        return *m_hklm;
    }

    ServiceSandbox sandbox;
    SqliteDatabase db;

private:
    std::unique_ptr<IniRegistry> m_hklm;
};

TEST_F(CtlProgramTest, HelpNamesEveryCommandAndBadUsageExitsWithTwo)
{
    const CtlRun overview = ctl({});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* command : {"tasks", "show ID", "history [ID]", "log ID [COPY]", "status", "export ID",
                                "import FILE [--replace ID]"})
        EXPECT_TRUE(overview.out.contains(command)) << command;
    EXPECT_TRUE(overview.out.contains("2  bad usage"));
    const CtlRun page = ctl({"show", "--help"});
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_TRUE(page.out.startsWith("Usage: corvellanctl show ID [--json]")) << page.out.toStdString();
    EXPECT_EQ(ctl({"help", "history"}).out, ctl({"history", "-h"}).out);

    const QList<QStringList> badCalls = {{"frobnicate"}, {"help", "frobnicate"}, {"tasks", "--yes"},
                                         {"show"},       {"show", "1", "2"},     {"tasks", "--nope"},
                                         {"import", "f", "--replace"}};
    for (const QStringList& call : badCalls) {
        const CtlRun run = ctl(call);
        EXPECT_EQ(run.exitCode, 2) << call.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << "nothing for a script to mistake for a result";
        EXPECT_FALSE(run.err.isEmpty()) << call.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.db3"))) << "bad usage touches no catalogue";
}

TEST_F(CtlProgramTest, ListingsGiveTheCatalogueAsDocumentedJson)
{
    openCatalogue();
    addTwoTasks();
    addRun(1, "1", 1, "No");
    addRun(2, "2", 1, "Si");
    addRun(3, "1", 2, "");
    ASSERT_TRUE(QDir().mkpath(sandbox.file("Log")));
    ASSERT_TRUE(writeFile(sandbox.file("Log/1-2.log"), "[02/01/2027 03:30:00]: Inicio\n[02/01/2027 03:30:12]: Fin\n"));
    ASSERT_TRUE(writeFile(sandbox.file("Log/1.log"), "[02/01/2027 03:30:00]: Ultima\n"));

    const QJsonArray tasks = ctl({"tasks", "--json"}).json().value("tasks").toArray();
    ASSERT_EQ(tasks.size(), 2);
    const QJsonObject etc = tasks[0].toObject();
    EXPECT_EQ(etc.value("id").toString(), "1");
    EXPECT_EQ(etc.value("name").toString(), "Etc");
    EXPECT_EQ(etc.value("kind").toString(), "files");
    EXPECT_TRUE(etc.value("scheduled").toBool());
    EXPECT_EQ(etc.value("schedule").toString(), "Todos los días a las 03:30 a.m.");
    const QDateTime next = QDateTime::fromString(etc.value("nextRun").toString(), Qt::ISODate);
    EXPECT_EQ(next.time(), QTime(3, 30)) << "start-up computed the next run";
    EXPECT_TRUE(etc.value("lastRun").isNull());
    EXPECT_TRUE(etc.value("lastResult").isNull());
    EXPECT_EQ(etc.value("destination").toObject().value("type").toString(), "folder");
    EXPECT_EQ(etc.value("destination").toObject().value("place").toString(), "/srv/copias");
    const QJsonObject ventas = tasks[1].toObject();
    EXPECT_EQ(ventas.value("kind").toString(), "databases");
    EXPECT_FALSE(ventas.value("scheduled").toBool());
    EXPECT_TRUE(ventas.value("nextRun").isNull());
    EXPECT_EQ(ventas.value("destination").toObject().value("type").toString(), "ftp");

    const CtlRun shown = ctl({"show", "2", "--json"});
    EXPECT_EQ(shown.exitCode, 0);
    const QJsonObject task = shown.json();
    EXPECT_EQ(task.value("destination").toObject().value("password").toString(), "********");
    const QJsonObject database = task.value("databases").toArray().at(0).toObject();
    EXPECT_EQ(database.value("engine").toString(), "PostgreSQL");
    EXPECT_EQ(database.value("port").toString(), "5432");
    EXPECT_EQ(database.value("password").toString(), "********");
    EXPECT_EQ(task.value("state").toObject().value("id").toString(), "2");
    const QJsonObject item = ctl({"show", "1", "--json"}).json().value("items").toArray().at(0).toObject();
    EXPECT_EQ(item.value("files").toString(), "Include");
    EXPECT_EQ(item.value("masks").toString(), "*.conf");
    EXPECT_TRUE(item.value("subfolders").toBool());
    const CtlRun text = ctl({"show", "1"});
    EXPECT_TRUE(text.out.contains("Incluir (*.conf)"));
    for (const CtlRun& run : {shown, text, ctl({"show", "2"})})
        for (const char* secret : {"ftp-secreto", "db-secreto", "clave-secreta"})
            EXPECT_FALSE(run.out.contains(secret) || run.err.contains(secret)) << secret;

    const QJsonArray all = ctl({"history", "--json"}).json().value("copies").toArray();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].toObject().value("historyId").toString(), "3") << "newest first";
    const QJsonArray ofEtc = ctl({"history", "1", "--json"}).json().value("copies").toArray();
    ASSERT_EQ(ofEtc.size(), 2);
    const QJsonObject copy = ofEtc[1].toObject();
    EXPECT_EQ(copy.value("copy").toInt(), 1);
    EXPECT_EQ(copy.value("files").toInt(), 1200);
    EXPECT_EQ(copy.value("sizeKb").toInt(), 5120);
    EXPECT_EQ(copy.value("errors").toString(), "No");
    EXPECT_EQ(copy.value("start").toString(), "2027-01-02T03:30:00");

    EXPECT_EQ(ctl({"log", "1", "2"}).out, "[02/01/2027 03:30:00]: Inicio\n[02/01/2027 03:30:12]: Fin\n");
    const QJsonObject last = ctl({"log", "1", "--json"}).json();
    EXPECT_TRUE(last.value("copy").isNull());
    EXPECT_EQ(last.value("lines").toArray(), QJsonArray({"[02/01/2027 03:30:00]: Ultima"}));

    const QList<QStringList> unknown = {{"show", "9"},   {"show", "x"},       {"history", "9"},
                                        {"log", "2"},    {"log", "1", "7"},   {"log", "..", "1"},
                                        {"log", "1", "../1"}};
    for (const QStringList& call : unknown) {
        const CtlRun run = ctl(call);
        EXPECT_EQ(run.exitCode, 3) << call.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << call.join(' ').toStdString();
    }
}

TEST_F(CtlProgramTest, StatusSaysWhetherARunHoldsTheCatalogueAndWhatIsDueNext)
{
    openCatalogue();
    addTwoTasks();
    QJsonObject status = ctl({"status", "--json"}).json();
    EXPECT_FALSE(status.value("serviceRunning").toBool());
    EXPECT_FALSE(status.value("runInProgress").toBool());
    EXPECT_EQ(status.value("workingFolder").toString(), sandbox.path());
    EXPECT_EQ(status.value("nextTask").toObject().value("id").toString(), "1");

    RunLock otherRun;
    otherRun.setPath(sandbox.file(RunLock::FileName));
    ASSERT_TRUE(otherRun.tryAcquire());
    status = ctl({"status", "--json"}).json();
    EXPECT_TRUE(status.value("runInProgress").toBool());
}

} // namespace
