/*
 * Starts the built corvellanctl as a separate process and judges it by what a caller can see: exit
 * code, standard output, standard error, catalogue rows and files on disk. The usual path is a
 * task described as JSON, written to a file, imported, and then addressed by the id that import
 * prints. The catalogue in the sandbox is shared between those processes and the test's own
 * database connection, so a test lets the program create it before opening it. The expected exit
 * codes form one scheme: 0 done, 1 a mail or connection test failed, 2 bad usage, 3 unknown id, 4
 * input refused, 5 another run holds the lock, 6 cancelled or not confirmed. Database servers live
 * as long as their suite, while the sandbox is new for each test.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/TaskEditorStore.h"
#include "platform/RunLock.h"
#include "platform/linux/IniRegistry.h"
#include "support/DatabaseServers.h"
#include "support/FtpServer.h"
#include "support/MuteListener.h"
#include "support/ScopedVariable.h"
#include "support/ServiceProcess.h"
#include "support/SmtpTestServer.h"
#include "support/TestFiles.h"
#include "support/ZipReaders.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// Result of one finished process. After a terminal session `out` and `err` hold the same merged
// text, so only runs made through ctl() can tell the two streams apart.
struct CtlRun
{
    // On Linux a normal exit gives 0 to 255, so -1 cannot equal an expected code and a crashed
    // program fails its exit-code check.
    int exitCode = -1;
    QString out;
    QString err;

    // Output that does not parse is recorded as a failure, but the test goes on with an empty
    // object. Later lookups then give empty values, so the first failure in the log is the one to
    // read.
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
    // Runs before each test body, so the first ctl() call already finds the machine settings and
    // the template in the sandbox. A test that needs other machine settings writes them again
    // before it starts a program.
    void SetUp() override
    {
        sandbox.writeMachineSettings(0);
        sandbox.copyTemplate();
    }

    // Blocks until the program has ended, so a test that must act while a run is in progress
    // drives its own QProcess instead. Standard input is a pipe and not a terminal: with the
    // default empty input, a question finds nobody to answer it.
    CtlRun ctl(const QStringList& arguments, const QByteArray& input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(sandbox.environment(false));
        process.start(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/corvellanctl"), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Gives the program an end of file after `input`. Without it, a program that reads its
        // input to the end would wait for more.
        process.closeWriteChannel();
        EXPECT_TRUE(endsInTime(process));
        // Qt gives a meaningful exitCode() only after a normal exit, so a crash is mapped to -1
        // here.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    /// corvellanctl on a terminal of its own (script(1) gives it one), each reply typed once its prompt
    /// has been shown.
    CtlRun ctlOnTerminal(const QStringList& arguments, const QList<QPair<QString, QString>>& replies) const
    {
        // script(1) takes the command as one string that a shell splits again, so each word is put
        // in single quotes to keep spaces and empty words intact. A word must not hold a single
        // quote itself, because that would end the quoting early.
        QStringList quoted;
        for (const QString& word :
             QStringList{QStringLiteral(CORVELLAN_TEST_BIN_DIR "/corvellanctl")} + arguments)
            quoted << "'" + word + "'";
        QProcess process;
        process.setProcessEnvironment(sandbox.environment(false));
        // Anything script itself writes to standard error lands in the same stream, so one buffer
        // holds the whole session in the order it was received.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With -e, script ends with the exit code of the command it ran; without it the caller
        // could not see codes such as 4. -q drops script's own start and end messages, and the
        // typescript goes to /dev/null because the output is read from the pipe.
        process.start("script", {"-qec", quoted.join(' '), "/dev/null"});
        EXPECT_TRUE(process.waitForStarted());
        QByteArray seen;
        // Where the search for the next prompt begins, just behind the last one found, so text
        // already matched cannot satisfy a later prompt. It counts bytes while prompt.size()
        // counts characters, which agree as long as prompts are plain ASCII.
        qsizetype from = 0;
        for (const auto& [prompt, reply] : replies) {
            // Output may arrive in pieces that cut a prompt in two, so the search runs over
            // everything gathered and not over the last piece. The loop also ends when nothing
            // arrives for 30 seconds or the program has gone, and the check below then reports the
            // prompt and the session so far.
            while (seen.indexOf(prompt.toUtf8(), from) < 0 && process.waitForReadyRead(30000))
                seen += process.readAll();
            const qsizetype at = seen.indexOf(prompt.toUtf8(), from);
            EXPECT_GE(at, 0) << prompt.toStdString() << " never asked: " << seen.toStdString();
            from = at + prompt.size();
            // The newline stands for the Enter key. The reply waits for its prompt because a
            // terminal echoes what arrives while echo is on, and an early reply could then show up
            // in `seen`, which a test searches for typed secrets.
            process.write(reply.toUtf8() + '\n');
        }
        process.closeWriteChannel();
        EXPECT_TRUE(endsInTime(process));
        // Picks up what was written after the last reply, such as the new task's id or the reason
        // for a refusal.
        seen += process.readAll();
        return {process.exitCode(), QString::fromUtf8(seen), QString::fromUtf8(seen)};
    }

    /// The catalogue as the programs leave it after their first start.
    void openCatalogue()
    {
        // The status command is run for its side effect: as the first start it creates the
        // catalogue that the next line opens. An ASSERT that fails here leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(ctl({"status"}).exitCode, 0);
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    }

    /// A daily files task and an unscheduled PostgreSQL task, saved as the editor saves them.
    void addTwoTasks()
    {
        // Saves through the store directly, so the tests of listings and completion do not depend
        // on import. The ids are fixed: "1" is the files task and "2" the database task, and the
        // expected results of those tests name them. Keys come from the sandbox's own machine
        // settings, the file the started programs are pointed to.
        const QString ftpKey = CredentialKeys(hklm()).text(CredentialKey::Ftp);
        TaskEditorStore::TaskSave files;
        files.idBackup = "1";
        files.isNew = true;
        files.task.activado = true;
        files.task.nombre = "Etc";
        // Hour, minute and half together mean 03:30, the time the listing test expects in nextRun.
        // The detail text is passed in as it stands and is expected back word for word as the
        // schedule.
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
        // Shown later as "Incluir (*.conf)" in the text listing, and as "Include", "*.conf" and
        // subfolders true in JSON.
        files.items = {{QString(), TaskEditorRules::folderItem("/etc", "Include", "*.conf", true)}};
        files.llave = "clave-secreta";
        files.archiveKeyText = CredentialKeys(hklm()).text(CredentialKey::Archivo);
        ASSERT_TRUE(TaskEditorStore::guardarTarea(db, files));
        TaskEditorStore::TaskSave databases;
        databases.idBackup = "2";
        // The enabled flag is not set for this task, and the listing test expects it to be
        // unscheduled with no next run.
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
        // A database row takes its password already scrambled, unlike the FTP password and the
        // archive key, which are handed over as clear text next to their key text.
        databases.databases = {
            {{"MotorDB", "PostgreSQL"},
             {"ServidorDB", "127.0.0.1"},
             {"PuertoDB", "5432"},
             {"NombreDB", "ventas"},
             {"UserDB", "backup"},
             {"PassDB", scrambleCredential("db-secreto", CredentialKey::BaseDatos,
                                           CredentialKeys(hklm()).text(CredentialKey::BaseDatos))},
             {"TipoConexion", 2}}};
        ASSERT_TRUE(TaskEditorStore::guardarTarea(db, databases));
    }

    // Puts a row straight into the history table without running anything. Only the ids, the copy
    // number and the error mark vary. Start time, 1200 files and 5120 of size are the same in each
    // row, so a test can check those constants but cannot tell rows apart by them.
    void addRun(int idHistorial, const QString& idBackup, int nroBackup, const QString& errores)
    {
        ASSERT_TRUE(
            db.exec("INSERT INTO historial (Id_historial, Id_backup, Nro_backup, Nombre, Tipo, "
                    "Fecha_hora_inicio, Duracion, Destino, Ruta, Total_archivos, Tamano, KBytes_rate, "
                    "Errores, Filename, Nro_partes, Encriptar) VALUES (?, ?, ?, 'Etc', 'Full', "
                    "'2027-01-02 03:30:00', '00:00:12', '1', '/srv/copias', 1200, 5120, 420, ?, "
                    "'etc.zip', 0, '0')",
                    {idHistorial, idBackup, QString::number(nroBackup), errores}));
    }

    /// A task file a person could write for each kind: every field filled, as export gives it back.
    static QJsonObject filesTaskFile()
    {
        // Valid as it stands, and the base that other tests change at one place to get one
        // particular refusal. 5000000000 bytes does not fit in 32 bits, so a narrower type
        // anywhere between import and export would show up in the round trip. The single file
        // comes first in the items, which the duplicate check relies on.
        return QJsonDocument::fromJson(R"({"format": "corvellan-task", "version": 1, "name": "Etc",
            "kind": "files", "filename": "etc.zip",
            "schedule": {"enabled": true, "type": "Semanal", "every": "Lunes", "hour": "11", "minute": "45",
                         "half": "p.m."},
            "incremental": true, "fullCopiesKept": "2", "incrementalsPerFull": "6",
            "destination": {"type": "folder", "folder": "/srv/copias"},
            "encryption": {"enabled": true, "key": "clave-secreta"},
            "split": {"enabled": true, "volumeBytes": 5000000000},
            "monitorHours": 168, "restartAfterRun": false, "verify": "always",
            "items": [{"type": "file", "path": "/root/notas.txt"},
                      {"type": "folder", "path": "/etc", "files": "Exclude", "masks": "*.bak;*~",
                       "subfolders": true}]})")
            .object();
    }

    static QJsonObject databaseTaskFile()
    {
        // The parts that are switched off still carry values, such as minute "05" in a disabled
        // schedule and 680000000 in a disabled split, so the round trip also proves that disabled
        // settings are kept. The second database repeats its password inside the connection
        // string, a second place where it has to be masked.
        return QJsonDocument::fromJson(R"({"format": "corvellan-task", "version": 1, "name": "Ventas",
            "kind": "databases", "filename": "ventas.zip",
            "schedule": {"enabled": false, "type": "Horaria", "every": "", "hour": "", "minute": "05",
                         "half": ""},
            "incremental": false, "fullCopiesKept": "7", "incrementalsPerFull": "",
            "destination": {"type": "ftp", "server": "ftp.example.org", "tls": true, "user": "copias",
                            "password": "ftp-secreto", "path": "/copias/"},
            "encryption": {"enabled": false, "key": ""},
            "split": {"enabled": false, "volumeBytes": 680000000},
            "monitorHours": 1, "restartAfterRun": true, "verify": "never",
            "databases": [{"engine": "PostgreSQL", "server": "127.0.0.1", "port": "5432",
                           "database": "ventas", "user": "backup", "password": "db-secreto",
                           "connectionType": 2, "connectionString": "", "windowsAuthentication": false},
                          {"engine": "MS SQL", "server": "sql.example.org", "port": "1433",
                           "database": "contable", "user": "sa", "password": "ms-secreto",
                           "connectionType": 2,
                           "connectionString": "Provider=SQLOLEDB.1;Password=ms-secreto;User ID=sa;Data Source=sql.example.org",
                           "windowsAuthentication": false}]})")
            .object();
    }

    /// Writes a task file readable by its owner alone (unless told otherwise) and gives its path.
    QString taskFile(const QByteArray& bytes,
                     QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) const
    {
        // The counter gives task-0.json, task-1.json and so on, so an earlier file stays unchanged
        // and can be imported again after later ones were written.
        const QString path = sandbox.file(QStringLiteral("task-%1.json").arg(m_files++));
        EXPECT_TRUE(writeFile(path, bytes));
        // Set explicitly, so the mode does not depend on the umask of whoever runs the tests.
        // Import refuses a file that holds secrets and can be read by others, so a looser default
        // would make most imports here fail.
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return path;
    }
    // Convenience form for the common case of a well-formed object. Tests of broken bytes or of
    // other permissions call the byte form directly.
    QString taskFile(const QJsonObject& object) const { return taskFile(QJsonDocument(object).toJson()); }

    /// Every row of the tables an import writes, as one text to compare.
    QString taskTables()
    {
        // Taken before and after a command to prove that it wrote nothing. Rows come in rowid
        // order and QVariantMap iterates by sorted column name, so equal tables give equal text.
        // It shows the values as stored, which also lets a test search it for secrets left in
        // clear.
        QString text;
        for (const char* table : {"backups", "filesandfolders", "motordb"})
            for (const QVariantMap& row :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
                for (auto it = row.cbegin(); it != row.cend(); ++it)
                    text += it.key() + '=' + it.value().toString() + '\n';
        return text;
    }

    const Registry& hklm()
    {
        // Made at first use and not as a plain member, because the fixture is constructed before
        // SetUp() has written the machine settings this object is pointed to.
        if (!m_hklm)
            m_hklm = std::make_unique<IniRegistry>(sandbox.hklmPath());
        return *m_hklm;
    }

    // Members are destroyed in reverse order, so `db` goes first, while the sandbox object still
    // exists.
    ServiceSandbox sandbox;
    SqliteDatabase db;

private:
    std::unique_ptr<IniRegistry> m_hklm;
    // Number of the next task file. It is mutable because taskFile() is const, like the other
    // helpers that only add files to the sandbox.
    mutable int m_files = 0;
};

// Must not open the catalogue: the check that Corvellan.db3 is absent means something only because
// no earlier call in this sandbox could have created it.
TEST_F(CtlProgramTest, HelpNamesEveryCommandAndBadUsageExitsWithTwo)
{
    const CtlRun overview = ctl({});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* command : {"tasks", "show ID", "history [ID]", "log ID [COPY]", "status", "export ID",
                                "import FILE", "run ID", "delete-copy ID COPY", "delete ID",
                                "settings [NAME=VALUE ...]", "test-mail", "test-ftp ID", "test-db ID"})
        EXPECT_TRUE(overview.out.contains(command)) << command;
    EXPECT_TRUE(overview.out.contains("2  bad usage"));
    const CtlRun page = ctl({"show", "--help"});
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_TRUE(page.out.startsWith("Usage: corvellanctl show ID [--json]")) << page.out.toStdString();
    // The two ways to ask for a command's page have to give the same text.
    EXPECT_EQ(ctl({"help", "history"}).out, ctl({"history", "-h"}).out);

    // One call for each way to be wrong: an unknown command, help for an unknown command, an
    // option of other commands, a missing argument, one argument too many, an unknown option, and
    // --replace without its id.
    const QList<QStringList> badCalls = {
        {"frobnicate"},     {"help", "frobnicate"}, {"tasks", "--yes"},          {"show"},
        {"show", "1", "2"}, {"tasks", "--nope"},    {"import", "f", "--replace"}};
    for (const QStringList& call : badCalls) {
        const CtlRun run = ctl(call);
        EXPECT_EQ(run.exitCode, 2) << call.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << "nothing for a script to mistake for a result";
        EXPECT_FALSE(run.err.isEmpty()) << call.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.db3"))) << "bad usage touches no catalogue";

    // The manual page is made of the same texts, and groff reads it without a warning.
    const ProgramRun manual = runProgram(
        "sh", {"-c", QStringLiteral("'" CORVELLAN_TEST_BIN_DIR
                                    "/corvellanctl' __man | groff -k -man -Tutf8 -P-cbu -ww 2>&1")});
    // The exit code of a pipeline is that of its last command, so this one is groff's. A program
    // that printed no manual page shows up only in the search for command names below. Standard
    // error is folded into the output, which is how warnings become visible.
    EXPECT_EQ(manual.exitCode, 0);
    EXPECT_EQ(manual.output.find("warning"), std::string::npos) << manual.output;
    for (const char* command :
         {"delete-copy ID COPY [--yes]", "settings [NAME=VALUE ...] [--json]", "test-db ID"})
        EXPECT_NE(manual.output.find(command), std::string::npos) << command;
}

TEST_F(CtlProgramTest, BashCompletionOffersTheProgramsOwnCommandsOptionsAndTaskIds)
{
    const QString script =
        QStringLiteral(CORVELLAN_TEST_SOURCE_DIR "/packaging/corvellanctl.bash-completion");
    const QString program = QStringLiteral(CORVELLAN_TEST_BIN_DIR "/corvellanctl");
    ASSERT_TRUE(writeFile(sandbox.file("tarea.json"), "{}"));
    // Does what bash does when Tab is pressed: fills COMP_WORDS and COMP_CWORD, calls the
    // completion function and prints COMPREPLY joined by spaces. The program sits at index 0, so
    // the word being completed has index words.size(). For {"help", "test-"} the array holds three
    // words and COMP_CWORD is 2.
    auto complete = [&](const QStringList& words) {
        QStringList quoted;
        for (const QString& word : QStringList{program} + words)
            quoted << "'" + word + "'";
        const QString line = "source '" + script + "'; COMP_WORDS=(" + quoted.join(' ') +
                             "); COMP_CWORD=" + QString::number(words.size()) +
                             "; _corvellanctl; echo \"${COMPREPLY[*]}\"";
        // Points the program that the completion script starts at this sandbox's machine settings,
        // so the ids offered come from the test's catalogue.
        const ProgramRun completed =
            runProgram("bash", {"-c", line}, {"CORVELLAN_HKLM=" + sandbox.hklmPath()});
        EXPECT_EQ(completed.exitCode, 0);
        return QString::fromStdString(completed.output).trimmed();
    };
    // Expected offers are compared as one string, so their order counts too. {"run", ""} offers
    // nothing here because there is no catalogue yet; the second list asks similar questions once
    // tasks exist.
    const QList<QPair<QStringList, QString>> cases = {
        {{"de"}, "delete-copy delete"},
        {{"help", "test-"}, "test-mail test-ftp test-db"},
        {{"history", "--"}, "--json"},
        {{"import", "x", "--"}, "--yes --replace"},
        {{"import", sandbox.file("tar")}, sandbox.file("tarea.json")},
        {{"show", "--j"}, "--json"},
        {{"run", ""}, ""},
    };
    for (const auto& [words, expected] : cases)
        EXPECT_EQ(complete(words), expected) << words.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.db3"))) << "completing a word touches no catalogue";

    // With tasks, a word that is a task id offers the catalogue's ids.
    openCatalogue();
    addTwoTasks();
    // Closed so that this process holds no connection while the file's bytes are compared before
    // and after the completions.
    db.close();
    const QByteArray catalogue = readFile(sandbox.file("Corvellan.db3"));
    // An option does not count as an argument: after "history --json" the next word is still the
    // task id. The second argument of log is a copy number, so no ids are offered there, and
    // settings and tasks take no id at all. A typed "2" narrows the offer to the ids that begin
    // with it.
    const QList<QPair<QStringList, QString>> withTasks = {
        {{"show", ""}, "1 2"},        {{"run", "2"}, "2"},      {{"history", "--json", ""}, "1 2"},
        {{"delete-copy", ""}, "1 2"}, {{"test-db", ""}, "1 2"}, {{"import", "x", "--replace", ""}, "1 2"},
        {{"log", "1", ""}, ""},       {{"settings", ""}, ""},   {{"tasks", ""}, ""},
    };
    for (const auto& [words, expected] : withTasks)
        EXPECT_EQ(complete(words), expected) << words.join(' ').toStdString();
    EXPECT_EQ(readFile(sandbox.file("Corvellan.db3")), catalogue) << "the ids are read, nothing is written";
}

TEST_F(CtlProgramTest, ListingsGiveTheCatalogueAsDocumentedJson)
{
    openCatalogue();
    addTwoTasks();
    // Runs 1 and 3 belong to task 1 and run 2 to task 2, so filtering by task must give 3 and then
    // 1. All three share one start time, so the newest-first order cannot come from the time
    // alone.
    addRun(1, "1", 1, "No");
    addRun(2, "2", 1, "Si");
    addRun(3, "1", 2, "");
    ASSERT_TRUE(QDir().mkpath(sandbox.file("Log")));
    // A log named task-copy belongs to one copy, here copy 2 of task 1, while the plain task name
    // holds the log of the last run. Their texts differ so that reading the wrong file is noticed.
    ASSERT_TRUE(writeFile(sandbox.file("Log/1-2.log"),
                          "[02/01/2027 03:30:00]: Inicio\n[02/01/2027 03:30:12]: Fin\n"));
    ASSERT_TRUE(writeFile(sandbox.file("Log/1.log"), "[02/01/2027 03:30:00]: Ultima\n"));

    const QJsonArray tasks = ctl({"tasks", "--json"}).json().value("tasks").toArray();
    ASSERT_EQ(tasks.size(), 2);
    const QJsonObject etc = tasks[0].toObject();
    EXPECT_EQ(etc.value("id").toString(), "1");
    EXPECT_EQ(etc.value("name").toString(), "Etc");
    EXPECT_EQ(etc.value("kind").toString(), "files");
    EXPECT_TRUE(etc.value("scheduled").toBool());
    EXPECT_EQ(etc.value("schedule").toString(), "Todos los días a las 03:30 a.m.");
    // Only the time of day is compared, because the date depends on the day the test runs.
    const QDateTime next = QDateTime::fromString(etc.value("nextRun").toString(), Qt::ISODate);
    EXPECT_EQ(next.time(), QTime(3, 30)) << "start-up computed the next run";
    // The rows added to the history table do not make a last run: the listing reports none for
    // this task although two copies are on record.
    EXPECT_TRUE(etc.value("lastRun").isNull());
    EXPECT_TRUE(etc.value("lastResult").isNull());
    EXPECT_EQ(etc.value("destination").toObject().value("type").toString(), "folder");
    EXPECT_EQ(etc.value("destination").toObject().value("place").toString(), "/srv/copias");
    const QJsonObject ventas = tasks[1].toObject();
    EXPECT_EQ(ventas.value("kind").toString(), "databases");
    EXPECT_FALSE(ventas.value("scheduled").toBool());
    EXPECT_TRUE(ventas.value("nextRun").isNull());
    EXPECT_EQ(ventas.value("destination").toObject().value("type").toString(), "ftp");

    // Task 2 is the one with both an FTP password and a database password, so one call checks the
    // mask in both places.
    const CtlRun shown = ctl({"show", "2", "--json"});
    EXPECT_EQ(shown.exitCode, 0);
    const QJsonObject task = shown.json();
    EXPECT_EQ(task.value("destination").toObject().value("password").toString(), "********");
    const QJsonObject database = task.value("databases").toArray().at(0).toObject();
    EXPECT_EQ(database.value("engine").toString(), "PostgreSQL");
    EXPECT_EQ(database.value("port").toString(), "5432");
    EXPECT_EQ(database.value("password").toString(), "********");
    // In the output of show, the live facts about the task sit in a "state" object of their own,
    // apart from the fields of the task file.
    EXPECT_EQ(task.value("state").toObject().value("id").toString(), "2");
    const QJsonObject item = ctl({"show", "1", "--json"}).json().value("items").toArray().at(0).toObject();
    EXPECT_EQ(item.value("files").toString(), "Include");
    EXPECT_EQ(item.value("masks").toString(), "*.conf");
    EXPECT_TRUE(item.value("subfolders").toBool());
    const CtlRun text = ctl({"show", "1"});
    EXPECT_TRUE(text.out.contains("Incluir (*.conf)"));
    // Both output streams of the JSON and text forms are searched, since a secret in a message
    // would be as bad as one in the result.
    for (const CtlRun& run : {shown, text, ctl({"show", "2"})})
        for (const char* secret : {"ftp-secreto", "db-secreto", "clave-secreta"})
            EXPECT_FALSE(run.out.contains(secret) || run.err.contains(secret)) << secret;

    const QJsonArray all = ctl({"history", "--json"}).json().value("copies").toArray();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].toObject().value("historyId").toString(), "3") << "newest first";
    const QJsonArray ofEtc = ctl({"history", "1", "--json"}).json().value("copies").toArray();
    ASSERT_EQ(ofEtc.size(), 2);
    // The older of the two, history row 1, whose copy number is 1 and whose error mark is "No".
    // The stored start '2027-01-02 03:30:00' comes out with a T between date and time.
    const QJsonObject copy = ofEtc[1].toObject();
    EXPECT_EQ(copy.value("copy").toInt(), 1);
    EXPECT_EQ(copy.value("files").toInt(), 1200);
    EXPECT_EQ(copy.value("sizeKb").toInt(), 5120);
    EXPECT_EQ(copy.value("errors").toString(), "No");
    EXPECT_EQ(copy.value("start").toString(), "2027-01-02T03:30:00");

    EXPECT_EQ(ctl({"log", "1", "2"}).out, "[02/01/2027 03:30:00]: Inicio\n[02/01/2027 03:30:12]: Fin\n");
    // With no copy number the program reads the last run's log, and "copy" is null because that
    // file does not say which copy it belongs to.
    const QJsonObject last = ctl({"log", "1", "--json"}).json();
    EXPECT_TRUE(last.value("copy").isNull());
    EXPECT_EQ(last.value("lines").toArray(), QJsonArray({"[02/01/2027 03:30:00]: Ultima"}));

    // Each call names something that does not exist. Task 2 is real but has no log, and task 1 has
    // no copy 7. Words such as ".." and "../1" have to count as unknown ids and must not be used
    // as parts of a path.
    const QList<QStringList> unknown = {{"show", "9"},       {"show", "x"},     {"history", "9"},
                                        {"log", "2"},        {"log", "1", "7"}, {"log", "..", "1"},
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
    // Task 1 is the only scheduled one, so it has to be the next.
    EXPECT_EQ(status.value("nextTask").toObject().value("id").toString(), "1");

    // The lock is taken by the test process itself and the program is another process, so this
    // checks that the lock is visible across processes.
    RunLock otherRun;
    otherRun.setPath(sandbox.file(RunLock::FileName));
    ASSERT_TRUE(otherRun.tryAcquire());
    status = ctl({"status", "--json"}).json();
    EXPECT_TRUE(status.value("runInProgress").toBool());
    EXPECT_TRUE(status.value("running").isNull()) << "a holder that says nothing names no task";
}

// Name of the folder that a run puts its copies under, below the destination folder. Only the
// first 15 characters are used: "backup-server-madrid" gives "backup-server-m". The buffer starts
// zeroed and its last byte is held back, so even a truncated name is terminated.
std::string hostName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return std::string(name).substr(0, 15);
}

/// With its secrets masked.
QJsonObject masked(QJsonObject file)
{
    // An empty secret stays empty and a missing one is not added. The expected text for a blank
    // archive key is therefore "" and not asterisks, and a folder destination gains no password
    // field.
    auto mask = [](QJsonObject part, const char* key) {
        if (!part.value(key).toString().isEmpty())
            part.insert(key, "********");
        return part;
    };
    file.insert("destination", mask(file.value("destination").toObject(), "password"));
    file.insert("encryption", mask(file.value("encryption").toObject(), "key"));
    // A password inside a connection string is replaced in place by five asterisks, while a
    // password field gets eight: "Password=ms-secreto;" becomes "Password=*****;". An empty
    // connection string passes through unchanged.
    if (file.contains("databases")) {
        QJsonArray rows;
        for (const QJsonValue& row : file.value("databases").toArray()) {
            QJsonObject masked = mask(row.toObject(), "password");
            masked.insert("connectionString",
                          masked.value("connectionString").toString().replace("ms-secreto", "*****"));
            rows.append(masked);
        }
        file.insert("databases", rows);
    }
    return file;
}

// Sends each kind of task through import, export, show and replace, and compares whole objects, so
// a field that is lost, added or altered at any step fails the test.
TEST_F(CtlProgramTest, ImportShowExportGiveTheSameTaskWithSecretsMaskedUnlessAsked)
{
    openCatalogue();
    for (const QJsonObject& original : {filesTaskFile(), databaseTaskFile()}) {
        const CtlRun imported = ctl({"import", taskFile(original)});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        // On success the id is all that import writes to standard output, which is what lets a
        // script use the output directly.
        const QString id = imported.out.trimmed();
        const CtlRun exported = ctl({"export", id});
        EXPECT_EQ(exported.exitCode, 0);
        EXPECT_EQ(exported.json(), masked(original));
        // The output of show is the masked export plus "state". take() removes that part and
        // returns it, so the rest can be compared with the same expected object.
        QJsonObject shown = ctl({"show", id, "--json"}).json();
        EXPECT_EQ(shown.take("state").toObject().value("id").toString(), id);
        EXPECT_EQ(shown, masked(original));
        EXPECT_EQ(ctl({"export", id, "--with-secrets"}).json(), original);

        // The masked export put back in place of the task keeps the task's secrets.
        const CtlRun replaced = ctl({"import", taskFile(exported.out.toUtf8()), "--replace", id});
        // There is no terminal here, so the masks in the file can be resolved only from the stored
        // task. The full export below proves that no asterisks were saved as a password, in the
        // connection string either.
        ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
        EXPECT_EQ(replaced.out.trimmed(), id);
        EXPECT_EQ(ctl({"export", id, "--with-secrets"}).json(), original);
        for (const CtlRun& run : {imported, exported, replaced})
            for (const char* secret : {"ftp-secreto", "db-secreto", "clave-secreta", "ms-secreto"})
                EXPECT_FALSE(run.out.contains(secret) || run.err.contains(secret)) << secret;
    }
    // One substring stands for the FTP password and both database passwords, and it also finds one
    // left inside a connection string.
    EXPECT_FALSE(taskTables().contains("secreto")) << "every secret is stored scrambled";
    const QJsonArray tasks = ctl({"tasks", "--json"}).json().value("tasks").toArray();
    ASSERT_EQ(tasks.size(), 2) << "a replace adds no task";
    // Built from the separate schedule fields "Lunes", "11", "45" and "p.m.". The same fields must
    // give a next run on a Monday at 23:45, and only weekday and time are checked because the date
    // depends on the day of the test.
    EXPECT_EQ(tasks[0].toObject().value("schedule").toString(), "Los días Lunes a las 11:45 p.m.");
    const QDateTime next =
        QDateTime::fromString(tasks[0].toObject().value("nextRun").toString(), Qt::ISODate);
    EXPECT_EQ(next.date().dayOfWeek(), Qt::Monday);
    EXPECT_EQ(next.time(), QTime(23, 45));
    EXPECT_TRUE(tasks[1].toObject().value("nextRun").isNull()) << "unscheduled";
    // The trace file is searched line by line, so a failure shows the line that gave the secret
    // away.
    for (const QString& line : readLines(sandbox.file("BKP.dbg")))
        for (const char* secret : {"ftp-secreto", "db-secreto", "clave-secreta"})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    // The editor's own normalisations: ".zip" appended, trailing blanks of the name dropped.
    QJsonObject untidy = filesTaskFile();
    untidy.insert("name", "Etc  ");
    untidy.insert("filename", "etc");
    const QString id = ctl({"import", taskFile(untidy)}).out.trimmed();
    const QJsonObject tidy = ctl({"export", id}).json();
    EXPECT_EQ(tidy.value("name").toString(), "Etc");
    // A file written before the verification choice leaves it to the settings.
    QJsonObject older = filesTaskFile();
    // A missing "verify" is accepted, unlike a missing "filename", and comes back from export as
    // "settings".
    older.remove("verify");
    const QString olderId = ctl({"import", taskFile(older)}).out.trimmed();
    EXPECT_EQ(ctl({"export", olderId}).json().value("verify").toString(), "settings");
    EXPECT_EQ(tidy.value("filename").toString(), "etc.zip");
}

/// A task file changed at one place: `change` is applied to the files or the database task file.
struct InvalidFile
{
    // Names the case in failure messages; it plays no part in the import.
    const char* what;
    // Chooses the base the change is applied to. A missing FTP server needs the database task,
    // since the files task goes to a folder.
    bool databases;
    std::function<void(QJsonObject&)> change;
    // Part of the message expected on standard error. It is stored as UTF-8 bytes and has to go
    // through fromUtf8() before comparing, because many of these texts have accents.
    const char* message;
};

// Changes one field of a nested object. toObject() returns a copy, so the changed part has to be
// put back; altering `inner` alone would leave the file as it was.
void setIn(QJsonObject& file, const char* part, const char* key, const QJsonValue& value)
{
    QJsonObject inner = file.value(part).toObject();
    inner.insert(key, value);
    file.insert(part, inner);
}

TEST_F(CtlProgramTest, EveryEditorCheckReachedFromImportRefusesWithItsMessageAndWritesNothing)
{
    openCatalogue();
    // A valid task is there from the start, so the comparison also catches a refused import that
    // changes or removes existing rows and not only one that adds some.
    ASSERT_EQ(ctl({"import", taskFile(filesTaskFile())}).exitCode, 0);
    const QString before = taskTables();
    // Each entry breaks one thing in an otherwise valid file, so the message can come only from
    // the check it is meant for. The entries marked "answered No" meet a question and not a plain
    // refusal: with no terminal and no --yes the answer is No, and the import ends with 4 as well.
    // 1500000 bytes is one and a half million, so it is no whole number of megabytes.
    const QList<InvalidFile> cases = {
        {"no name", false, [](QJsonObject& f) { f.insert("name", ""); },
         "Debe ingresar un nombre para la Copia de Seguridad"},
        {"name as a folder", false, [](QJsonObject& f) { f.insert("name", ".."); },
         "El nombre de la Copia de Seguridad se usa como nombre de carpeta en el destino"},
        {"no file name", false, [](QJsonObject& f) { f.insert("filename", ""); },
         "Debe ingresar un nombre para el archivo de Copia de Seguridad"},
        {"file name with a folder", false, [](QJsonObject& f) { f.insert("filename", "a/b.zip"); },
         "El nombre del archivo de la Copia de Seguridad debe ser un nombre de archivo simple"},
        {"no items", false, [](QJsonObject& f) { f.insert("items", QJsonArray()); },
         "No ha seleccionado ni Archivos ni Carpetas para hacer la Copia de Seguridad"},
        {"no databases", true, [](QJsonObject& f) { f.insert("databases", QJsonArray()); },
         "No se han agregado Base de Datos a Resguardar"},
        {"no FTP server", true, [](QJsonObject& f) { setIn(f, "destination", "server", ""); },
         "Debe ingresar el Servifor FTP"},
        {"no FTP user", true, [](QJsonObject& f) { setIn(f, "destination", "user", ""); },
         "Debe ingresar el Usuario FTP"},
        {"blank FTP password, answered No", true,
         [](QJsonObject& f) { setIn(f, "destination", "password", ""); },
         "La contraseña FTP está en blanco. ¿ Desea Continuar ?"},
        {"no folder", false, [](QJsonObject& f) { setIn(f, "destination", "folder", ""); },
         "Debe ingresar la carpeta de destino"},
        {"destination inside a copied folder, answered No", false,
         [](QJsonObject& f) { setIn(f, "destination", "folder", "/etc/copias"); },
         "La carpeta de destino está dentro de la carpeta \"/etc\", que se copia"},
        {"custom size of no megabytes", false, [](QJsonObject& f) { setIn(f, "split", "volumeBytes", 0); },
         "El tamaño personalizado debe ser un número entero de megabytes mayor que cero."},
        {"custom size not in megabytes", false,
         [](QJsonObject& f) { setIn(f, "split", "volumeBytes", 1500000); },
         "El tamaño personalizado debe ser un número entero de megabytes mayor que cero."},
        {"the same file twice", false,
         [](QJsonObject& f) {
             // Appends the first item again, the single file /root/notas.txt, whose path the
             // expected message names.
             QJsonArray items = f.value("items").toArray();
             items.append(items.at(0));
             f.insert("items", items);
         },
         "El Archivo \"/root/notas.txt\", ya esta dentro del listado para hacer la Copia de Seguridad\""},
    };
    for (const InvalidFile& invalid : cases) {
        QJsonObject file = invalid.databases ? databaseTaskFile() : filesTaskFile();
        invalid.change(file);
        const CtlRun run = ctl({"import", taskFile(file)});
        EXPECT_EQ(run.exitCode, 4) << invalid.what;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(invalid.message)))
            << invalid.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << invalid.what;
        // Compared after each case and not once at the end, so a stray write is blamed on the case
        // that made it.
        EXPECT_EQ(taskTables(), before) << invalid.what;
    }
    // The two password fields of the editor are the two prompts of the terminal.
    QJsonObject typed = databaseTaskFile();
    // The mask tells import to ask for the secret on the terminal. The archive key is asked for
    // too, although encryption is switched off in this file.
    setIn(typed, "destination", "password", "********");
    setIn(typed, "encryption", "key", "********");
    // Only the first database is kept, so the questions end with the pair for "ventas" and the
    // replies below can be listed in full.
    QJsonObject maskedDatabase = typed.value("databases").toArray().at(0).toObject();
    maskedDatabase.insert("password", "********");
    typed.insert("databases", QJsonArray{maskedDatabase});
    // Written now, while encryption is still disabled. `typed` is changed further down for a
    // single case, and the later cases use this file again to get the state before that change.
    const QString typedFile = taskFile(typed);
    // The first pair already differs, yet all six prompts are answered: the program asks for
    // everything first and compares afterwards. Leaving replies out would cut the session short
    // before the check is reached.
    const CtlRun ftpMismatch =
        ctlOnTerminal({"import", typedFile}, {{"FTP password: ", "uno"},
                                              {"FTP password (again): ", "dos"},
                                              {"Archive key: ", "k"},
                                              {"Archive key (again): ", "k"},
                                              {"Password of the database ventas: ", "p"},
                                              {"Password of the database ventas (again): ", "p"}});
    EXPECT_EQ(ftpMismatch.exitCode, 4);
    EXPECT_TRUE(ftpMismatch.out.contains("Las contraseñas del servidor Ftp No coinciden"))
        << ftpMismatch.out.toStdString();
    // The key comparison is tried with encryption on, and a fresh file is written for it. The FTP
    // and database pairs match, so only the archive key can cause the refusal.
    setIn(typed, "encryption", "enabled", true);
    const CtlRun keyMismatch =
        ctlOnTerminal({"import", taskFile(typed)}, {{"FTP password: ", "uno"},
                                                    {"FTP password (again): ", "uno"},
                                                    {"Archive key: ", "k1"},
                                                    {"Archive key (again): ", "k2"},
                                                    {"Password of the database ventas: ", "p"},
                                                    {"Password of the database ventas (again): ", "p"}});
    EXPECT_EQ(keyMismatch.exitCode, 4);
    EXPECT_TRUE(keyMismatch.out.contains("Las llaves de encriptación No coinciden"))
        << keyMismatch.out.toStdString();
    // Back to the file with encryption off. The first two pairs match, so the check of the
    // database password is the one that has to refuse.
    const CtlRun databaseMismatch =
        ctlOnTerminal({"import", typedFile}, {{"FTP password: ", "uno"},
                                              {"FTP password (again): ", "uno"},
                                              {"Archive key: ", "k"},
                                              {"Archive key (again): ", "k"},
                                              {"Password of the database ventas: ", "p1"},
                                              {"Password of the database ventas (again): ", "p2"}});
    EXPECT_EQ(databaseMismatch.exitCode, 4);
    EXPECT_TRUE(
        databaseMismatch.out.contains("Las contraseñas de la Base de datos a Resguardar NO coinciden."))
        << databaseMismatch.out.toStdString();
    // Three refused terminal sessions have passed by now, and none of them may have left a row
    // behind.
    EXPECT_EQ(taskTables(), before);
    const CtlRun asked =
        ctlOnTerminal({"import", typedFile}, {{"FTP password: ", "ftp-tecleada"},
                                              {"FTP password (again): ", "ftp-tecleada"},
                                              {"Archive key: ", "llave"},
                                              {"Archive key (again): ", "llave"},
                                              {"Password of the database ventas: ", "db-tecleada"},
                                              {"Password of the database ventas (again): ", "db-tecleada"}});
    ASSERT_EQ(asked.exitCode, 0) << asked.out.toStdString();
    EXPECT_FALSE(asked.out.contains("tecleada")) << "typed without echo";
    // The transcript begins with the prompts, so the id is its last line. A terminal ends lines
    // with a carriage return as well, which the second trimmed() takes off.
    const QString askedId = asked.out.trimmed().split('\n').last().trimmed();
    const QJsonObject secrets = ctl({"export", askedId, "--with-secrets"}).json();
    EXPECT_EQ(secrets.value("destination").toObject().value("password").toString(), "ftp-tecleada");
    EXPECT_EQ(secrets.value("databases").toArray().at(0).toObject().value("password").toString(),
              "db-tecleada");
    // Removing the task has to bring the three tables back to the earlier text, which shows that
    // delete leaves no item or database rows behind.
    ASSERT_EQ(ctl({"delete", askedId, "--yes"}).exitCode, 0);
    EXPECT_EQ(taskTables(), before);

    // Answered Yes, the two questions let the task through.
    QJsonObject blank = databaseTaskFile();
    // The same blank password that was refused above is accepted once --yes answers the question.
    setIn(blank, "destination", "password", "");
    EXPECT_EQ(ctl({"import", taskFile(blank), "--yes"}).exitCode, 0);
}

TEST_F(CtlProgramTest, MalformedFilesAndOpenSecretsAreRefusedWithAClearMessage)
{
    openCatalogue();
    ASSERT_EQ(ctl({"import", taskFile(filesTaskFile())}).exitCode, 0);
    const QString before = taskTables();
    // The bytes of a file that has just been accepted as an import, so each refusal below is due
    // to the change made to it and not to the base.
    const QByteArray whole = QJsonDocument(filesTaskFile()).toJson();
    // Applies one change to a fresh copy and returns bytes, so that cases made from an object and
    // cases made from raw text fit the same list.
    auto changed = [](std::function<void(QJsonObject&)> change) {
        QJsonObject file = filesTaskFile();
        change(file);
        return QJsonDocument(file).toJson();
    };
    // Holds bytes and not an object, because truncated JSON and invalid UTF-8 cannot be expressed
    // as a QJsonObject.
    struct Bad
    {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    const QList<Bad> cases = {
        {"truncated", whole.left(whole.size() / 2), "not a JSON task file"},
        {"not an object", "[1, 2]", "it must be one object"},
        {"invalid UTF-8",
         QByteArray(whole).replace("Etc", "E\xff\xfe"
                                          "c"),
         "not valid UTF-8"},
        {"wrong type", changed([](QJsonObject& f) { f.insert("name", 5); }), "name: must be a text"},
        {"wrong flag", changed([](QJsonObject& f) { f.insert("incremental", "1"); }),
         "incremental: must be true or false"},
        {"unknown key", changed([](QJsonObject& f) { f.insert("colour", "red"); }), "colour: unknown key"},
        {"unknown nested key", changed([](QJsonObject& f) { setIn(f, "destination", "port", "21"); }),
         "destination.port: unknown key"},
        {"missing key", changed([](QJsonObject& f) { f.remove("filename"); }), "filename: missing"},
        {"overlong name", changed([](QJsonObject& f) { f.insert("name", QString(256, 'x')); }),
         "name: longer than 255 characters"},
        {"overlong path", changed([](QJsonObject& f) {
             // The slash and 600 letters make a path of 601 characters, over the limit of 500 that
             // the message names.
             f.insert("items",
                      QJsonArray{QJsonObject{{"type", "file"}, {"path", QString("/" + QString(600, 'p'))}}});
         }),
         "items[0].path: longer than 500 characters"},
        {"unknown schedule", changed([](QJsonObject& f) { setIn(f, "schedule", "type", "Anual"); }),
         "schedule.type: must be one of"},
        {"day of another schedule",
         changed([](QJsonObject& f) { setIn(f, "schedule", "every", "Todos los días"); }),
         "schedule.every: must be one of"},
        {"hour out of range", changed([](QJsonObject& f) { setIn(f, "schedule", "hour", "13"); }),
         "schedule.hour: must be one of"},
        {"fraction", changed([](QJsonObject& f) { f.insert("monitorHours", 1.5); }),
         "monitorHours: must be a whole number"},
        {"unknown verification", changed([](QJsonObject& f) { f.insert("verify", "sometimes"); }),
         "verify: must be one of"},
        {"other format", changed([](QJsonObject& f) { f.insert("format", "otro"); }),
         "format: must be one of"},
        {"masked secret without a terminal",
         changed([](QJsonObject& f) { setIn(f, "encryption", "key", "********"); }),
         "Archive key is \"********\" and there is no terminal to ask it on"},
    };
    for (const Bad& bad : cases) {
        const CtlRun run = ctl({"import", taskFile(bad.bytes)});
        EXPECT_EQ(run.exitCode, 4) << bad.what;
        EXPECT_TRUE(run.err.contains(bad.message)) << bad.what << ": " << run.err.toStdString();
        EXPECT_EQ(taskTables(), before) << bad.what;
    }

    // The same bytes that import accepts from a private file. Permission for the group alone is
    // enough to have them refused, and the message must not repeat the secret it warns about.
    const CtlRun open =
        ctl({"import", taskFile(whole, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)});
    EXPECT_EQ(open.exitCode, 4);
    EXPECT_TRUE(open.err.contains("may be read by others than its owner")) << open.err.toStdString();
    EXPECT_FALSE(open.err.contains("clave-secreta"));
    // Without secrets in it, the file's mode does not matter.
    QJsonObject noSecrets = filesTaskFile();
    // The key is emptied and encryption switched off, which leaves no secret in the file. It is
    // then imported with read permission for others, to show that the mode matters only when there
    // is something to hide.
    setIn(noSecrets, "encryption", "key", "");
    setIn(noSecrets, "encryption", "enabled", false);
    EXPECT_EQ(
        ctl({"import", taskFile(QJsonDocument(noSecrets).toJson(), QFile::ReadOwner | QFile::ReadOther)})
            .exitCode,
        0);

    const CtlRun missing = ctl({"import", sandbox.file("no-such.json")});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_TRUE(missing.err.contains("is not a file that can be read"));
    // An unknown task to replace is exit code 3, as for other unknown ids, while an unreadable or
    // unsuitable file is 4.
    EXPECT_EQ(ctl({"import", taskFile(whole), "--replace", "99"}).exitCode, 3);
    // Id "1" is the files task imported at the start of this test, the first task in a new
    // catalogue. Replacing it with a database task must be refused.
    EXPECT_EQ(
        ctl({"import", taskFile(QJsonDocument(databaseTaskFile()).toJson()), "--replace", "1"}).exitCode, 4)
        << "a task keeps its kind";
    EXPECT_EQ(ctl({"export", "99"}).exitCode, 3);
}

/// A files task of the sandbox's own folder "datos" into its folder "copias".
QJsonObject localFilesTask(const ServiceSandbox& sandbox)
{
    // Base for the tests that really run a task. Source and destination lie in the sandbox, but
    // the caller has to create the folders. The schedule is off, so nothing starts by itself. The
    // zero volume size is accepted because splitting is disabled; with it enabled the same value
    // is refused. Callers replace the destination, the schedule or the items to get other kinds of
    // run.
    return QJsonObject{
        {"format", "corvellan-task"},
        {"version", 1},
        {"name", "Datos"},
        {"kind", "files"},
        {"filename", "datos.zip"},
        {"schedule",
         QJsonObject{
             {"enabled", false}, {"type", ""}, {"every", ""}, {"hour", ""}, {"minute", ""}, {"half", ""}}},
        {"incremental", false},
        {"fullCopiesKept", "2"},
        {"incrementalsPerFull", ""},
        {"destination", QJsonObject{{"type", "folder"}, {"folder", sandbox.file("copias")}}},
        {"encryption", QJsonObject{{"enabled", false}, {"key", ""}}},
        {"split", QJsonObject{{"enabled", false}, {"volumeBytes", 0}}},
        {"monitorHours", 0},
        {"restartAfterRun", false},
        {"items", QJsonArray{QJsonObject{{"type", "folder"},
                                         {"path", sandbox.file("datos")},
                                         {"files", "AllFiles"},
                                         {"masks", "*.*"},
                                         {"subfolders", true}}}}};
}

TEST_F(CtlProgramTest, RunMakesTheCopyAndHistoryAndLogReadItBack)
{
    openCatalogue();
    // One file lies directly in the folder and one in a subfolder, so the expected count of 2 also
    // proves that subfolders are followed.
    ASSERT_TRUE(QDir().mkpath(sandbox.file("datos/sub")));
    ASSERT_TRUE(QDir().mkpath(sandbox.file("copias")));
    ASSERT_TRUE(writeFile(sandbox.file("datos/a.txt"), "uno"));
    ASSERT_TRUE(writeFile(sandbox.file("datos/sub/b.txt"), "dos"));
    const QString id = ctl({"import", taskFile(localFilesTask(sandbox))}).out.trimmed();
    ASSERT_FALSE(id.isEmpty());

    const CtlRun run = ctl({"run", id});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Standard error is no terminal here: one plain line per step, never a rewritten line.
    EXPECT_TRUE(run.err.contains("Comprimiendo Archivos...\n")) << run.err.toStdString();
    // A carriage return would mean a progress line redrawn in place, which would clutter a log
    // file.
    EXPECT_FALSE(run.err.contains('\r'));
    EXPECT_TRUE(run.out.contains("Fin Copia de Seguridad")) << run.out.toStdString();
    const QJsonArray copies = ctl({"history", id, "--json"}).json().value("copies").toArray();
    ASSERT_EQ(copies.size(), 1);
    const QJsonObject copy = copies[0].toObject();
    EXPECT_EQ(copy.value("files").toInt(), 2);
    EXPECT_EQ(copy.value("errors").toString(), "No");
    // The copy number is read from the history and then used for both the log and the archive
    // path, so all three have to agree on it.
    const QString number = QString::number(copy.value("copy").toInt());
    const CtlRun log = ctl({"log", id, number});
    EXPECT_EQ(log.exitCode, 0);
    EXPECT_TRUE(log.out.contains("Total de Archivos Comprimidos 2")) << log.out.toStdString();
    EXPECT_EQ(ctl({"log", id}).out, log.out) << "the last run's log is that copy's";
    // The layout is destination, host name, task name, copy number and file name, for instance
    // copias/myhost/Datos/0/datos.zip.
    const QString archive =
        sandbox.file("copias/" + QString::fromStdString(hostName()) + "/Datos/" + number + "/datos.zip");
    EXPECT_TRUE(QFile::exists(archive)) << archive.toStdString();
    const QJsonObject task = ctl({"tasks", "--json"}).json().value("tasks").toArray().at(0).toObject();
    EXPECT_EQ(task.value("lastResult").toString(), "OK");
    EXPECT_FALSE(task.value("lastRun").isNull());

    // No task has this id, which gives 3 and not the code of a failed run.
    EXPECT_EQ(ctl({"run", "77"}).exitCode, 3);
}

TEST_F(CtlProgramTest, RunIsRefusedWhileAnotherRunHoldsTheCatalogue)
{
    openCatalogue();
    ASSERT_TRUE(QDir().mkpath(sandbox.file("datos")));
    ASSERT_TRUE(QDir().mkpath(sandbox.file("copias")));
    ASSERT_TRUE(writeFile(sandbox.file("datos/a.txt"), "uno"));
    const QString id = ctl({"import", taskFile(localFilesTask(sandbox))}).out.trimmed();
    // Stands in for another run. Nothing is being copied; holding the lock file is enough for the
    // program to refuse.
    RunLock otherRun;
    otherRun.setPath(sandbox.file(RunLock::FileName));
    ASSERT_TRUE(otherRun.tryAcquire());

    const CtlRun refused = ctl({"run", id});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_TRUE(refused.err.contains("Existe una Copia de Seguridad en Progreso."))
        << refused.err.toStdString();
    // A refused run must not leave a history row, or the list would show a copy that was not made.
    EXPECT_TRUE(ctl({"history", id, "--json"}).json().value("copies").toArray().isEmpty());
    otherRun.release();
    EXPECT_EQ(ctl({"run", id}).exitCode, 0) << "the lock was the only reason";
}

TEST_F(CtlProgramTest, CtrlCCancelsARunAsDetenerDoes)
{
    openCatalogue();
    ASSERT_TRUE(QDir().mkpath(sandbox.file("datos")));
    ASSERT_TRUE(writeFile(sandbox.file("datos/a.txt"), "uno"));
    // A site that never greets: the run waits there until it is cancelled.
    const MuteListener mute;
    // The port goes into the task's server text, so a listener that could not be set up has to
    // stop the test here.
    ASSERT_GT(mute.port(), 0);
    QJsonObject file = localFilesTask(sandbox);
    // The upload goes to the silent listener while the source stays local. The archive can
    // therefore be finished, and the run then hangs at a known point.
    file.insert("destination", QJsonObject{{"type", "ftp"},
                                           {"server", QString("127.0.0.1:" + QString::number(mute.port()))},
                                           {"tls", false},
                                           {"user", "copias"},
                                           {"password", "x"},
                                           {"path", "/"}});
    const QString id = ctl({"import", taskFile(file)}).out.trimmed();
    ASSERT_FALSE(id.isEmpty());

    // Started by hand because ctl() returns only after the program has ended, and this test needs
    // to look at the run and interrupt it while it is active.
    QProcess run;
    run.setProcessEnvironment(sandbox.environment(false));
    run.start(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/corvellanctl"), {"run", id});
    ASSERT_TRUE(run.waitForStarted());
    // waitForReadyRead() watches only the current read channel, so it has to be set to the stream
    // that the next loop waits for.
    run.setReadChannel(QProcess::StandardError);
    QByteArray progress;
    // Waits for the upload step to be announced. Interrupting earlier would cancel during
    // compression and miss the case of a run blocked on the network.
    while (!progress.contains("Transfiriendo") && run.waitForReadyRead(30000))
        progress += run.readAllStandardError();
    ASSERT_TRUE(progress.contains("Transfiriendo")) << progress.toStdString();
    // The run log reaches standard output as it grows, not only once the run is over.
    run.setReadChannel(QProcess::StandardOutput);
    // Reads what has already arrived before waiting. Log text received while the other channel was
    // being watched would otherwise sit in the buffer while the loop waits for new data.
    QByteArray log = run.readAllStandardOutput();
    while (!log.contains("Inicio Transferencia Archivo") && run.waitForReadyRead(30000))
        log += run.readAllStandardOutput();
    EXPECT_TRUE(log.contains("Inicio Transferencia Archivo")) << log.toStdString();
    // A second corvellanctl asks while the first one is still working. Unlike a bare lock, a real
    // run also tells which task it is on, how far it has come and since when.
    const QJsonObject running = ctl({"status", "--json"}).json();
    EXPECT_TRUE(running.value("runInProgress").toBool());
    const QJsonObject runningTask = running.value("running").toObject();
    EXPECT_EQ(runningTask.value("id").toString(), id);
    EXPECT_EQ(runningTask.value("name").toString(), "Datos");
    EXPECT_GT(runningTask.value("percent").toInt(), 0) << "the archive is made, only the upload waits";
    EXPECT_TRUE(QDateTime::fromString(runningTask.value("since").toString(), Qt::ISODate).isValid());
    ::kill(pid_t(run.processId()), SIGINT);
    ASSERT_TRUE(endsInTime(run));
    // The run shares code 6 with a deletion that was not confirmed. The progress text is printed
    // on failure to show how far the run had come.
    EXPECT_EQ(run.exitCode(), 6) << QByteArray(progress + run.readAllStandardError()).toStdString();
    const QJsonObject task = ctl({"tasks", "--json"}).json().value("tasks").toArray().at(0).toObject();
    // The cancelled run is recorded as the task's last result, so a later listing can tell it from
    // a success or an error.
    EXPECT_EQ(task.value("lastResult").toString(), "Cancelada");
    EXPECT_EQ(ctl({"status", "--json"}).json().value("runInProgress").toBool(), false)
        << "the lock went with it";
}

TEST_F(CtlProgramTest, DeletionsAskFirstAndYesDeletesTheCopyOrTheTaskWithItsCopies)
{
    openCatalogue();
    ASSERT_TRUE(QDir().mkpath(sandbox.file("datos")));
    ASSERT_TRUE(QDir().mkpath(sandbox.file("copias")));
    ASSERT_TRUE(writeFile(sandbox.file("datos/a.txt"), "uno"));
    const QString id = ctl({"import", taskFile(localFilesTask(sandbox))}).out.trimmed();
    // Run twice so that copies 0 and 1 exist: one can be deleted alone, while the other is still
    // there when the whole task goes.
    ASSERT_EQ(ctl({"run", id}).exitCode, 0);
    ASSERT_EQ(ctl({"run", id}).exitCode, 0);
    const QString taskFolder = sandbox.file("copias/" + QString::fromStdString(hostName()) + "/Datos");
    ASSERT_TRUE(QFile::exists(taskFolder + "/0/datos.zip"));
    ASSERT_TRUE(QFile::exists(taskFolder + "/1/datos.zip"));
    // Asks the program anew on each call, so every check sees the state after the latest deletion
    // and not a saved count.
    auto copies = [&] { return ctl({"history", id, "--json"}).json().value("copies").toArray().size(); };

    // Without a terminal to answer on and without --yes, the answer is No: nothing goes.
    const CtlRun unanswered = ctl({"delete-copy", id, "0"});
    EXPECT_EQ(unanswered.exitCode, 6);
    EXPECT_TRUE(unanswered.err.contains("¿ Esta seguro de querer Eliminar la \"Copia de Seguridad\" ?"))
        << unanswered.err.toStdString();
    EXPECT_EQ(copies(), 2);
    EXPECT_TRUE(QFile::exists(taskFolder + "/0/datos.zip"));
    // An unknown copy gives 3 even with --yes: the flag answers the question but does not turn a
    // missing copy into a success.
    EXPECT_EQ(ctl({"delete-copy", id, "9", "--yes"}).exitCode, 3);

    // Only copy 0 may go, with its history row, its archive and its log. The check on copy 1 below
    // guards against removing too much.
    EXPECT_EQ(ctl({"delete-copy", id, "0", "--yes"}).exitCode, 0);
    EXPECT_EQ(copies(), 1);
    EXPECT_FALSE(QFile::exists(taskFolder + "/0/datos.zip"));
    EXPECT_EQ(ctl({"log", id, "0"}).exitCode, 3) << "the copy's run log went with it";
    EXPECT_TRUE(QFile::exists(taskFolder + "/1/datos.zip"));

    const CtlRun kept = ctl({"delete", id});
    EXPECT_EQ(kept.exitCode, 6);
    EXPECT_TRUE(
        kept.err.contains("¿ Está seguro de querer eliminar la tarea de copia de seguridad: Datos ?"));
    EXPECT_EQ(ctl({"tasks", "--json"}).json().value("tasks").toArray().size(), 1);

    // The task is complete and idle, so the lock is the only thing that can refuse the deletion,
    // and --yes must not override it.
    RunLock otherRun;
    otherRun.setPath(sandbox.file(RunLock::FileName));
    ASSERT_TRUE(otherRun.tryAcquire());
    EXPECT_EQ(ctl({"delete", id, "--yes"}).exitCode, 5) << "not while a run may be writing its copies";
    otherRun.release();

    // Deleting the task takes its remaining copy from the disk too. A second attempt then finds
    // nothing and gives 3.
    EXPECT_EQ(ctl({"delete", id, "--yes"}).exitCode, 0);
    EXPECT_TRUE(ctl({"tasks", "--json"}).json().value("tasks").toArray().isEmpty());
    EXPECT_FALSE(QFile::exists(taskFolder + "/1/datos.zip"));
    EXPECT_EQ(ctl({"delete", id, "--yes"}).exitCode, 3);
}

// Follows a change from the command line into a service that is already running. The order
// matters: start the service, import the task, change the setting, wait for both reloads, and only
// then move the clock to the task's minute.
TEST_F(CtlProgramTest, ATaskImportedWhileTheServiceRunsFiresAtItsMinuteWithoutARestartWithTheNewSettings)
{
    // Replaces what SetUp() wrote. It has to happen before the service starts, so that the service
    // begins with these settings.
    sandbox.writeMachineSettings(5);
    ASSERT_TRUE(QDir().mkpath(sandbox.file("datos")));
    ASSERT_TRUE(QDir().mkpath(sandbox.file("copias")));
    ASSERT_TRUE(writeFile(sandbox.file("datos/a.txt"), "uno"));
    // Midnight of a fixed day, so the times below can be written as seconds from it. The clock
    // starts at 10:30:00, half an hour before the task is due.
    const QDateTime day(QDate(2027, 3, 1), QTime(0, 0));
    sandbox.setFakeNow(day.addSecs(10 * 3600 + 30 * 60));
    QProcess service;
    // The trace is echoed on standard error; nobody reads it here, and a full pipe would stall a run.
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service, {"--foreground"}, false);
    const QString pidFile = sandbox.file("CorvellanSvc.pid");
    // The pid file is taken as the sign that the service is up. It is polled every 50 ms for at
    // most 60 seconds, and the check after the loop tells a start from a timeout.
    for (int waited = 0; waited < 60000 && !QFile::exists(pidFile); waited += 50)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(pidFile)) << "the service did not start";
    // Baseline of the review messages so far. The wait further down counts from here, so reviews
    // made during start-up are not mistaken for a reload.
    const int reviews = int(sandbox.traceMessages().count("ReCalcular Todas Las Proximas Tareas"));

    QJsonObject file = localFilesTask(sandbox);
    // An hourly schedule at minute 00: seen from 10:30, the next run is at 11:00.
    file.insert("schedule", QJsonObject{{"enabled", true},
                                        {"type", "Horaria"},
                                        {"every", ""},
                                        {"hour", ""},
                                        {"minute", "00"},
                                        {"half", ""}});
    const CtlRun imported = ctl({"import", taskFile(file)});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("The service reloads its tasks.")) << imported.err.toStdString();
    const QString id = imported.out.trimmed();
    // A setting changed meanwhile reaches the service the same way: its run writes its log there.
    ASSERT_TRUE(QDir().mkpath(sandbox.file("registros")));
    // A second change that also makes the service reload. It picks a folder other than the usual
    // one, so the place of the run's log shows whether the new value was in use.
    const CtlRun logFolder = ctl({"settings", "LOG_DirectorioDeLosLogs=" + sandbox.file("registros")});
    EXPECT_EQ(logFolder.exitCode, 0) << logFolder.err.toStdString();
    EXPECT_TRUE(logFolder.err.contains("The service reloads its tasks."));
    // The reload is the service reviewing its tasks once more; only then may its clock reach 11:00.
    EXPECT_TRUE(sandbox.waitForTrace("ReCalcular Todas Las Proximas Tareas", reviews + 2));
    // Two seconds before the hour, so the service lives through the change from 10:59 to 11:00 and
    // is not set down after it.
    sandbox.setFakeNow(day.addSecs(10 * 3600 + 59 * 60 + 58));
    // The outcome is kept and checked only after the service has been stopped. An ASSERT at this
    // point would leave the test with the service still running.
    const bool ran = sandbox.waitForTrace("Fin Copia de Seguridad", 1, 60000);
    service.terminate();
    EXPECT_TRUE(service.waitForFinished(30000));
    ASSERT_TRUE(ran) << sandbox.traceMessages().join('\n').toStdString();
    EXPECT_TRUE(sandbox.traceMessages().contains("Activacion Tarea Agendada [" + id + "]"));
    EXPECT_FALSE(QFile::exists(pidFile)) << "the service takes its file away when it ends";
    const QJsonArray copies = ctl({"history", id, "--json"}).json().value("copies").toArray();
    ASSERT_EQ(copies.size(), 1);
    // The start must lie from 11:00:00 up to but not including 11:01:00, in the fake clock's time.
    // An earlier start would mean that the task did not wait for its minute.
    const QDateTime started =
        QDateTime::fromString(copies[0].toObject().value("start").toString(), Qt::ISODate);
    EXPECT_GE(started, day.addSecs(11 * 3600));
    EXPECT_LT(started, day.addSecs(11 * 3600 + 60));
    EXPECT_TRUE(QFile::exists(sandbox.file("registros/" + id + ".log"))) << "the settings were reloaded";
}

TEST_F(CtlProgramTest, SettingsChangeAllOrNothingWithTheDialogsCheckAndTheMailPasswordNeverOnTheCommandLine)
{
    // The task imported next gets id 1, which ApagarDespuesDe_IdBackup needs: that setting is
    // refused when it names no task.
    openCatalogue();
    ASSERT_EQ(ctl({"import", taskFile(filesTaskFile())}).exitCode, 0);
    // Reads the settings back through the program each time, so a comparison covers all of them
    // and not just the one a call tried to change.
    auto settings = [&] { return ctl({"settings", "--json"}).json().value("settings").toObject(); };
    const QJsonObject defaults = settings();
    EXPECT_EQ(defaults.value("SMTP_Puerto").toInt(), 25);
    EXPECT_EQ(defaults.value("SMTP_Prioridad").toInt(), 2);
    EXPECT_TRUE(defaults.value("LOG_GuardarHistorico").isBool());
    EXPECT_TRUE(defaults.value("ActivarActualizador").toBool()) << "a machine setting defaults to on";
    EXPECT_EQ(defaults.value("SMTP_Pass").toString(), "");
    EXPECT_TRUE(defaults.value("Verificar_copias").toBool());
    EXPECT_EQ(defaults.value("LOG_Idioma").toString(), "es");

    // Ten settings in one call. "SMTP_Pass=-" takes the password from standard input, which is the
    // text passed as the second argument here. The priority is given by its name, "Alta", and read
    // back as the number 1.
    const CtlRun changed =
        ctl({"settings", "SMTP_Servidor=smtp.example.org", "SMTP_Puerto=587", "SMTP_Prioridad=Alta",
             "SMTP_Autenticacion=1", "ApagarAlFinlizar=1", "ApagarDespuesDe_IdBackup=1", "WizardUpdate=0",
             "Verificar_copias=0", "LOG_Idioma=en", "SMTP_Pass=-"},
            "clave-del-correo\n");
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    // State after the accepted change. Each refused call below has to leave exactly this.
    QJsonObject now = settings();
    EXPECT_EQ(now.value("SMTP_Servidor").toString(), "smtp.example.org");
    EXPECT_EQ(now.value("SMTP_Puerto").toInt(), 587);
    EXPECT_EQ(now.value("SMTP_Prioridad").toInt(), 1);
    EXPECT_TRUE(now.value("ApagarAlFinlizar").toBool());
    EXPECT_FALSE(now.value("WizardUpdate").toBool());
    EXPECT_FALSE(now.value("Verificar_copias").toBool());
    EXPECT_EQ(now.value("SMTP_Pass").toString(), "********");
    EXPECT_EQ(db.scalar("SELECT LOG_Idioma FROM sys_config")->toString(), "en");
    // Read from the table itself, since the program shows only the mask. The checks are that
    // something was stored and that it is not the clear text.
    const QString stored = db.scalar("SELECT SMTP_Pass FROM sys_config")->toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, "clave-del-correo") << "stored scrambled";

    // The first entry joins a valid change with an unknown name. If settings were applied one
    // after another, the port would become 26; the comparison expects it to stay 587. The shutdown
    // task is refused both for an unknown id and for an empty one, because shutting down at the
    // end is switched on by now.
    const QList<QPair<QStringList, const char*>> refused = {
        {{"SMTP_Puerto=26", "Colour=red"}, "Colour: no such setting"},
        {{"SMTP_RequiereSSL=maybe"}, "SMTP_RequiereSSL: must be 1 or 0"},
        {{"SMTP_Puerto=x"}, "SMTP_Puerto: must be a whole number"},
        {{"SMTP_Prioridad=4"}, "SMTP_Prioridad: must be 1 (Alta), 2 (Normal) or 3 (Baja)"},
        {{"LOG_Idioma=xx"}, "LOG_Idioma: must be es (Español) or en (English)"},
        {{"SMTP_Servidor=" + QString(101, 's')}, "SMTP_Servidor: longer than 100 characters"},
        {{"SMTP_Pass=clave"}, "SMTP_Pass: is never taken from the command line"},
        {{"ApagarDespuesDe_IdBackup=99"},
         "Debe seleccionar después de que \"Copia de seguridad\" se apagará el equipo"},
        {{"ApagarDespuesDe_IdBackup="},
         "Debe seleccionar después de que \"Copia de seguridad\" se apagará el equipo"},
        {{"SMTP_Servidor"}, "is no NAME=VALUE"},
    };
    for (const auto& [call, message] : refused) {
        const CtlRun run = ctl(QStringList{"settings"} + call);
        EXPECT_EQ(run.exitCode, 4) << call.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(message))) << run.err.toStdString();
        EXPECT_EQ(settings(), now) << call.join(' ').toStdString();
    }
    const CtlRun text = ctl({"settings"});
    EXPECT_TRUE(text.out.contains("SMTP_Servidor")) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains("clave-del-correo"));
    // The password came in through standard input, and the trace file must not keep it either.
    for (const QString& line : readLines(sandbox.file("BKP.dbg")))
        EXPECT_FALSE(line.contains("clave-del-correo"));

    // What the desktop shows in its error window reaches the terminal, with its report.
    ASSERT_TRUE(db.exec("UPDATE sys_config SET SMTP_Pass = '~dañado'"));
    // The damaged value went straight into the table, past the checks of the settings command.
    // Even a command that has nothing to do with mail then has to show the error and the path of
    // its report in the sandbox.
    const CtlRun damaged = ctl({"status"});
    EXPECT_TRUE(damaged.err.contains("corvellanctl: ESettingsError: ")) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains("(report: " + sandbox.file("Err"))) << damaged.err.toStdString();
}

TEST_F(CtlProgramTest, TestMailReachesARealServer)
{
    openCatalogue();
    SmtpTestServer smtp;
    ASSERT_EQ(smtp.start(QString(), {}), QString());
    // The two addresses are separated by a semicolon, and the server must later see two recipients
    // on a single message.
    ASSERT_EQ(ctl({"settings", "SMTP_Servidor=127.0.0.1", "SMTP_Puerto=" + QString::number(smtp.port()),
                   "SMTP_EmailsDeNotificaciones=uno@example.org;dos@example.org",
                   "SMTP_EmailRemitente=copias@example.org"})
                  .exitCode,
              0);
    const CtlRun mail = ctl({"test-mail"});
    EXPECT_EQ(mail.exitCode, 0) << mail.err.toStdString();
    EXPECT_TRUE(mail.err.contains("En email se envío Correctamente."));
    ASSERT_EQ(smtp.messages().size(), 1);
    EXPECT_EQ(smtp.messages()[0].value("subject").toString(), "Corvellan Prueba Envio de Email");
    EXPECT_EQ(smtp.messages()[0].value("rcpt_tos").toArray().size(), 2);
    // Moves to a port where nothing listens. The settings are in order and only the sending fails,
    // which is 1 and not 4.
    ASSERT_EQ(ctl({"settings", "SMTP_Puerto=" + QString::number(SmtpTestServer::unusedPort())}).exitCode, 0);
    const CtlRun unreachable = ctl({"test-mail"});
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_TRUE(unreachable.err.contains("Error al envíar el email")) << unreachable.err.toStdString();
    // The port still leads nowhere, so an attempt to connect would end with 1. Getting 4 shows
    // that the blank password is noticed before anything is sent.
    ASSERT_EQ(ctl({"settings", "SMTP_Autenticacion=1"}).exitCode, 0);
    const CtlRun blank = ctl({"test-mail"});
    EXPECT_EQ(blank.exitCode, 4);
    EXPECT_TRUE(blank.err.contains("La contraseña no puede estar en Blanco"));
}

/// Every command line seen on the machine while it watches that holds `secret`.
class CommandLineWatch
{
public:
    // The thread is started in the body, when all members have been set up, and then scans without
    // pause until told to stop. It works by sampling: an empty result means that no pass saw the
    // secret.
    explicit CommandLineWatch(QByteArray secret) : m_secret(std::move(secret))
    {
        m_thread = std::thread([this] {
            while (!m_stop)
                sample();
        });
    }
    // Covers a test that leaves early. Destroying a std::thread that is still joinable ends the
    // whole program.
    ~CommandLineWatch() { stop(); }

    // Joins before reading m_seen, which the thread fills without a lock. A second call, as the
    // destructor makes after an explicit stop, finds nothing to join and returns the same list.
    QStringList stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }

private:
    void sample()
    {
        // Goes through the processes of the whole machine, not only the program under test, so
        // tools that it starts are covered as well. Folders without a readable cmdline file and
        // processes that end during the pass are skipped.
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile cmdline("/proc/" + entry + "/cmdline");
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = cmdline.readAll();
            // The kernel separates arguments by NUL bytes, which are turned into spaces to make
            // the failure message readable. A process seen in several passes is listed several
            // times.
            if (line.contains(m_secret))
                m_seen << QString::fromLocal8Bit(QByteArray(line).replace('\0', ' '));
        }
    }

    QByteArray m_secret;
    // Written by the test's thread and read by the watching one, so it has to be atomic.
    std::atomic<bool> m_stop{false};
    QStringList m_seen;
    std::thread m_thread;
};

/// A private PostgreSQL server shared by the suite.
class CtlPostgresRunTest : public CtlProgramTest
{
protected:
    // Runs once before the first test of the suite. The outcome is stored and not checked here, so
    // each test can fail with its own clear message.
    static void SetUpTestSuite()
    {
        server = new PostgresServer;
        serverUp = server->start();
    }
    static void TearDownTestSuite()
    {
        // Reset to null, so the static pointer does not outlive the server it pointed to.
        delete server;
        server = nullptr;
    }

    static inline PostgresServer* server = nullptr;
    static inline bool serverUp = false;
};

TEST_F(CtlPostgresRunTest, APostgresTaskImportedFromAFileRunsWithoutShowingItsPassword)
{
    ASSERT_TRUE(serverUp) << "the private PostgreSQL server did not start";
    // The server outlives a single test, so the database is dropped first; one left by an earlier
    // test would make CREATE DATABASE fail.
    ASSERT_TRUE(server->sql("DROP DATABASE IF EXISTS tienda; CREATE DATABASE tienda").ok);
    ASSERT_TRUE(server
                    ->sql("CREATE TABLE precios (articulo text, precio int); "
                          "INSERT INTO precios VALUES ('pan', 3)",
                          "tienda")
                    .ok);
    openCatalogue();
    ASSERT_TRUE(QDir().mkpath(sandbox.file("copias")));
    // Turns the local files task into a database task: "databases" takes the place of "items", and
    // the destination folder in the sandbox stays.
    QJsonObject file = localFilesTask(sandbox);
    file.remove("items");
    file.insert("kind", "databases");
    file.insert("name", "Tienda");
    file.insert("databases", QJsonArray{QJsonObject{{"engine", "PostgreSQL"},
                                                    {"server", "127.0.0.1"},
                                                    {"port", QString::number(server->port())},
                                                    {"database", "tienda"},
                                                    {"user", PostgresServer::user()},
                                                    {"password", PostgresServer::password()},
                                                    {"connectionType", 2},
                                                    {"connectionString", ""},
                                                    {"windowsAuthentication", false}}});
    const CtlRun imported = ctl({"import", taskFile(file)});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QString id = imported.out.trimmed();

    // Placed closely around the run, the step in which a dump tool might be given the password as
    // an argument.
    CommandLineWatch watch(PostgresServer::password().toUtf8());
    const CtlRun run = ctl({"run", id});
    const QStringList exposed = watch.stop();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(exposed.isEmpty()) << exposed.join('\n').toStdString();
    const QJsonArray copies = ctl({"history", id, "--json"}).json().value("copies").toArray();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].toObject().value("errors").toString(), "No");
    const CtlRun log = ctl({"log", id, QString::number(copies[0].toObject().value("copy").toInt())});
    EXPECT_EQ(log.exitCode, 0);
    EXPECT_TRUE(log.out.contains("Fin Copia de Seguridad")) << log.out.toStdString();
    EXPECT_TRUE(log.out.contains("Nombre Archivo SQL -> tienda_backup.sql")) << log.out.toStdString();
    // unzip -p writes the contents to standard output. Copy 0 is the task's first, and finding the
    // row 'pan' shows that the dump holds data and not only the table's definition.
    const ProgramRun dump = runProgram(
        "unzip",
        {"-p", sandbox.file("copias/" + QString::fromStdString(hostName()) + "/Tienda/0/datos.zip")});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_NE(dump.output.find("'pan'"), std::string::npos) << dump.output;
    const CtlRun tested = ctl({"test-db", id});
    EXPECT_EQ(tested.exitCode, 0) << tested.out.toStdString();
    EXPECT_TRUE(tested.out.contains("Conexión con la Base de Datos, OK...!!!")) << tested.out.toStdString();
    // Differs from the working task only in the password. It is accepted on import and fails only
    // when the connection is tried, with 1 for a failed test.
    QJsonObject wrongPassword = file;
    QJsonObject database = file.value("databases").toArray().at(0).toObject();
    database.insert("password", "otra");
    wrongPassword.insert("databases", QJsonArray{database});
    const QString wrong = ctl({"import", taskFile(wrongPassword)}).out.trimmed();
    const CtlRun failed = ctl({"test-db", wrong});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.contains("No se pudo establecer la conexión con la Base de Datos."))
        << failed.out.toStdString();
    // Gathers the output of the steps that used the right password, and the trace file, for one
    // search.
    QStringList texts = {run.out, run.err, log.out, imported.out, imported.err, tested.out, tested.err};
    texts += readLines(sandbox.file("BKP.dbg"));
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(PostgresServer::password())) << text.toStdString();
}

/// Private MariaDB and Firebird servers shared by the suite, each started when its program is installed.
class CtlConnectionTest : public CtlProgramTest
{
protected:
    // Leaves three states for the tests to tell apart: a null pointer means not installed, a
    // pointer with a false flag means installed but not started, and a true flag means ready. The
    // database "prueba" is created only if the MariaDB server came up.
    static void SetUpTestSuite()
    {
        if (!QStandardPaths::findExecutable("mariadbd", {"/usr/sbin", "/usr/bin"}).isEmpty()) {
            mariadb = new MariaDbServer;
            mariadbUp = mariadb->start() && mariadb->sql("CREATE DATABASE prueba").ok;
        }
        if (QFile::exists("/usr/sbin/firebird")) {
            firebird = new FirebirdServer;
            firebirdUp = firebird->start();
        }
    }
    // Deleting a null pointer does nothing, so servers that were not installed need no check.
    static void TearDownTestSuite()
    {
        delete mariadb;
        mariadb = nullptr;
        delete firebird;
        firebird = nullptr;
    }

    // Builds one row of a task file's "databases" for a server on this machine. The connection
    // string is empty, so the single fields have to be enough to connect.
    static QJsonObject database(const QString& engine, int port, const QString& name, const QString& user,
                                const QString& password)
    {
        return {{"engine", engine},    {"server", "127.0.0.1"},  {"port", QString::number(port)},
                {"database", name},    {"user", user},           {"password", password},
                {"connectionType", 2}, {"connectionString", ""}, {"windowsAuthentication", false}};
    }

    // Null as long as the server is not installed, and tests use exactly that to decide whether to
    // leave a case out.
    static inline MariaDbServer* mariadb = nullptr;
    static inline bool mariadbUp = false;
    static inline FirebirdServer* firebird = nullptr;
    static inline bool firebirdUp = false;
};

/// One press of a dialog's test button from the terminal: the task it tests and what it must say.
struct ConnectionCase
{
    // Label for the failure trace and for the list of cases left out.
    const char* what;
    // Also decides which part of the task file is replaced: the destination for test-ftp, the
    // databases otherwise.
    const char* command;
    /// The task file's destination for test-ftp, its database for test-db; nothing when the server is
    /// not installed here.
    std::function<std::optional<QJsonObject>()> part;
    /// The test CA is trusted in place of the system's store.
    bool trustTestCa;
    // Here 0 for a connection that worked and 1 for one that failed, as distinct from the 4 given
    // when the task has nothing to test.
    int exitCode;
    const char* said;
};

TEST_F(CtlConnectionTest, TestFtpAndTestDbReachRealServersOverEveryProtocolAndEngine)
{
    openCatalogue();
    // A server that is installed but did not start is a failure. Only one that is not installed
    // leads to a skip.
    ASSERT_FALSE(mariadb && !mariadbUp) << "the private MariaDB server did not start";
    ASSERT_FALSE(firebird && !firebirdUp) << "the private Firebird server did not start";
    FtpServer ftp;
    ASSERT_TRUE(ftp.isRunning());
    const QString certificates = sandbox.file("certificados");
    // The folder for the server's certificates lies in the sandbox, and the loop takes the test
    // CA's ca.pem from it when a case is to trust that CA.
    FtpServer tls({"--tls", certificates});
    ASSERT_TRUE(tls.isRunning());
    // The same site can be described with TLS on or off whatever the server offers, which is how
    // the case of TLS against a plain server is made.
    auto site = [](const FtpServer& server, bool overTls, const QString& password) {
        return std::optional<QJsonObject>(QJsonObject{{"type", "ftp"},
                                                      {"server", server.serverText()},
                                                      {"tls", overTls},
                                                      {"user", FtpServer::User},
                                                      {"password", password},
                                                      {"path", "/"}});
    };
    auto mysql = [](const QString& password) -> std::optional<QJsonObject> {
        if (!mariadb)
            return std::nullopt;
        return database("MySQL", mariadb->port(), "prueba", MariaDbServer::user(), password);
    };
    // No step here creates the database file it names, and the right password still has to give
    // OK: the test is about reaching the server and logging in.
    auto firebirdDatabase = [](bool rightPassword) -> std::optional<QJsonObject> {
        if (!firebird)
            return std::nullopt;
        return database("Firebird", firebird->port(), "/no/importa.fdb", FirebirdServer::user(),
                        rightPassword ? firebird->password() : "mala");
    };
    // Each part is a function called only when its case comes up. The two cases with an identical
    // TLS site differ only in whether the test CA is trusted, so the certificate alone decides
    // between success and refusal.
    const QList<ConnectionCase> cases = {
        {"FTP", "test-ftp", [&] { return site(ftp, false, FtpServer::Password); }, false, 0, "Conectado.\n"},
        {"FTP, wrong password", "test-ftp", [&] { return site(ftp, false, "otra"); }, false, 1,
         "Error al Conectarse, revise la conexión a internet"},
        {"FTP con TLS", "test-ftp", [&] { return site(tls, true, FtpServer::Password); }, true, 0,
         "Conectado.\n"},
        {"FTP con TLS, a certificate of an unknown CA", "test-ftp",
         [&] { return site(tls, true, FtpServer::Password); }, false, 1,
         "El certificado del servidor FTP no es válido: SSL certificate problem"},
        {"FTP con TLS to a server without TLS", "test-ftp",
         [&] { return site(ftp, true, FtpServer::Password); }, true, 1, "El servidor FTP no acepta TLS"},
        {"MySQL", "test-db", [&] { return mysql(MariaDbServer::password()); }, false, 0,
         "Conexión con la Base de Datos, OK...!!!"},
        {"MySQL, wrong password", "test-db", [&] { return mysql("mala"); }, false, 1,
         "No se pudo establecer la conexión con la Base de Datos. Revise los datos de conexión MySQL"},
        {"Firebird", "test-db", [&] { return firebirdDatabase(true); }, false, 0,
         "Conexión con la Base de Datos Firebird, OK...!!!"},
        {"Firebird, wrong password", "test-db", [&] { return firebirdDatabase(false); }, false, 1,
         "No se pudo establecer la conexión con la Base de Datos. Revise que tenga instalado el Cliente "
         "Firebird"},
    };
    QStringList notInstalled;
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A missing server leaves out only its own cases. The others still run, and the names left
        // out are reported at the end.
        const std::optional<QJsonObject> part = c.part();
        if (!part) {
            notInstalled << c.what;
            continue;
        }
        // The base has both an FTP destination and databases, so one file serves both commands
        // once the part under test points at a real server.
        QJsonObject file = databaseTaskFile();
        if (QString(c.command) == "test-ftp")
            file.insert("destination", *part);
        else
            file.insert("databases", QJsonArray{*part});
        const CtlRun imported = ctl({"import", taskFile(file)});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        // Lives for one pass of the loop, so the trusted CA does not carry over into the next
        // case. It has to be set before ctl(), which builds the program's environment when it is
        // called.
        std::optional<ScopedVariable> trusted;
        if (c.trustTestCa)
            trusted.emplace("CORVELLAN_TEST_FTP_CA_FILE", QFile::encodeName(certificates + "/ca.pem"));
        const CtlRun tested = ctl({c.command, imported.out.trimmed()});
        // Both streams are joined, because the cases are about what the user reads and not about
        // which stream carries it.
        const QString terminal = tested.out + tested.err;
        EXPECT_EQ(tested.exitCode, c.exitCode) << terminal.toStdString();
        EXPECT_TRUE(terminal.contains(QString::fromUtf8(c.said))) << terminal.toStdString();
        EXPECT_FALSE(terminal.contains(part->value("password").toString())) << "no password on the terminal";
    }

    // A test of what a task does not have, or of no task.
    const QString local = ctl({"import", taskFile(filesTaskFile())}).out.trimmed();
    EXPECT_EQ(ctl({"test-ftp", local}).exitCode, 4);
    EXPECT_EQ(ctl({"test-ftp", "99"}).exitCode, 3);
    EXPECT_EQ(ctl({"test-db", local}).exitCode, 4);
    // Comes last, after everything that could be tested has been. A failure recorded earlier still
    // makes the test fail and is not hidden by the skip.
    if (!notInstalled.isEmpty())
        GTEST_SKIP() << "servers not installed here, not tested: " << notInstalled.join(", ").toStdString();
}

} // namespace
