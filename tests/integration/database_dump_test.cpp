/*
 * Runs database backup tasks against private MariaDB, PostgreSQL and Firebird servers and checks
 * the dumps by restoring them. A schema script fills a database, a snapshot script turns its
 * objects and rows into text, and the same snapshot taken after a restore must give the same text.
 * The fixture writes a task and its database rows into the catalogue; from there a test either
 * runs the whole task through the core, which ends in an archive, or calls CrearArchivoSQL on a
 * DatabaseDump of its own. Servers are shared between tests, so a test either drops a database
 * before creating it, uses a name of its own, or reuses what is there.
 */
#include "catalogue/CredentialScrambler.h"
#include "dbdump/DatabaseDump.h"
#include "engine/RunOutcome.h"
#include "support/CoreFixture.h"
#include "support/DatabaseServers.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvellan::test {

namespace {

// Sample databases with every kind of object a dump must carry. The trigger writes into the audit
// table, so the restored rows show whether it came back working. The large tables span several INSERT
// batches.
const QString MySqlSchema = QStringLiteral(R"(
DROP DATABASE IF EXISTS ventas;
CREATE DATABASE ventas;
USE ventas;
CREATE TABLE clientes (id INT PRIMARY KEY, nombre VARCHAR(40), saldo DECIMAL(10,2));
CREATE TABLE auditoria (id INT AUTO_INCREMENT PRIMARY KEY, texto VARCHAR(80));
INSERT INTO clientes VALUES (1, 'Ana; O''Neil', 10.50), (2, 'Bruno "B"', -3.25), (3, NULL, 0);
CREATE VIEW deudores AS SELECT id, nombre FROM clientes WHERE saldo < 0;
CREATE TRIGGER alta AFTER INSERT ON clientes FOR EACH ROW INSERT INTO auditoria (texto) VALUES (CONCAT('alta ', NEW.id));
INSERT INTO clientes VALUES (4, 'Dora', 7);
CREATE FUNCTION doble(x INT) RETURNS INT DETERMINISTIC RETURN x * 2;
CREATE PROCEDURE limpiar() DELETE FROM auditoria;
CREATE TABLE grande (id INT PRIMARY KEY, relleno VARCHAR(200));
INSERT INTO grande SELECT seq, REPEAT('x', 200) FROM seq_1_to_5000;
CREATE EVENT purga ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 03:00:00' DO DELETE FROM auditoria WHERE id < 0;
)");

// Run before the backup and after the restore, and compared as plain text, so queries that may
// return several rows are mostly ordered. Names carry the ventas prefix because the script runs
// with no default database. With the schema above, auditoria holds the single row 'alta 4', since
// the trigger was created after the first three clients; doble(21) gives 42, and grande gives 5000
// rows and 5000 x 200 = 1000000 characters.
const QString MySqlSnapshot = QStringLiteral(R"(
SELECT table_name, table_type FROM information_schema.tables WHERE table_schema = 'ventas' ORDER BY 1;
SELECT * FROM ventas.clientes ORDER BY id;
SELECT * FROM ventas.auditoria ORDER BY id;
SELECT * FROM ventas.deudores ORDER BY id;
SELECT trigger_name, event_manipulation, action_statement FROM information_schema.triggers WHERE trigger_schema = 'ventas';
SELECT routine_name, routine_type, routine_definition FROM information_schema.routines WHERE routine_schema = 'ventas' ORDER BY 1;
SELECT ventas.doble(21);
SELECT COUNT(*), SUM(LENGTH(relleno)) FROM ventas.grande;
SELECT event_name, event_definition, interval_value, interval_field, starts, status FROM information_schema.events WHERE event_schema = 'ventas';
)");

// Unlike the MySQL script, this one does not create its database: the caller creates it and passes
// its name. The order matters: the domain and the enum come before the table that uses them, and
// the trigger comes after the first three rows, so just client 4 leaves an audit row. Quotes, a
// semicolon, a backslash and NULLs in the rows test the escaping of the dump.
const QString PostgresSchema = QStringLiteral(R"(
CREATE DOMAIN positivo AS integer CHECK (VALUE >= 0);
CREATE TYPE estado AS ENUM ('alta', 'baja');
CREATE SCHEMA archivo;
CREATE SEQUENCE archivo.numeros START 100;
CREATE TABLE clientes (id integer PRIMARY KEY, nombre text, puntos positivo, situacion estado);
CREATE TABLE auditoria (id serial PRIMARY KEY, texto text);
INSERT INTO clientes VALUES (1, 'Ana; O''Neil', 5, 'alta'), (2, E'Bruno \\ "B"', 0, 'baja'), (3, NULL, NULL, NULL);
CREATE VIEW activos AS SELECT id, nombre FROM clientes WHERE situacion = 'alta';
CREATE FUNCTION registrar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO auditoria (texto) VALUES ('alta ' || NEW.id); RETURN NEW; END $$;
CREATE TRIGGER alta AFTER INSERT ON clientes FOR EACH ROW EXECUTE FUNCTION registrar();
CREATE FUNCTION doble(x integer) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT x * 2';
INSERT INTO clientes VALUES (4, 'Dora', 9, 'alta');
SELECT nextval('archivo.numeros');
CREATE TABLE grande AS SELECT g AS id, repeat('x', 200) AS relleno FROM generate_series(1, 5000) g;
)");

// Must run inside the dumped database, as the table names have no database prefix. The domain, the
// enum and the sequence in the second schema are queried by themselves because the table rows
// would look the same without them.
const QString PostgresSnapshot = QStringLiteral(R"(
SELECT table_schema, table_name, table_type FROM information_schema.tables WHERE table_schema IN ('public', 'archivo') ORDER BY 1, 2;
SELECT * FROM clientes ORDER BY id;
SELECT * FROM auditoria ORDER BY id;
SELECT * FROM activos ORDER BY id;
SELECT trigger_name, event_manipulation, action_statement FROM information_schema.triggers;
SELECT routine_name FROM information_schema.routines WHERE routine_schema = 'public' ORDER BY 1;
SELECT doble(21);
SELECT domain_name FROM information_schema.domains WHERE domain_schema = 'public';
SELECT typname FROM pg_type WHERE typname = 'estado';
SELECT last_value FROM archivo.numeros;
SELECT count(*), sum(length(relleno)) FROM grande;
)");

// The trigger and procedure bodies contain semicolons, so SET TERM makes ^ the end of a statement
// while they are defined and then puts the semicolon back. Here the trigger exists before the
// rows, so auditoria receives 'alta 1' and 'alta 2'. The COMMIT makes the rows visible to the
// later connections that take the snapshot and the backup.
const QString FirebirdSchema = QStringLiteral(R"(
CREATE TABLE clientes (id INTEGER NOT NULL PRIMARY KEY, nombre VARCHAR(40), saldo NUMERIC(10,2));
CREATE TABLE auditoria (texto VARCHAR(80));
CREATE VIEW deudores AS SELECT id, nombre FROM clientes WHERE saldo < 0;
SET TERM ^ ;
CREATE TRIGGER alta FOR clientes AFTER INSERT AS BEGIN INSERT INTO auditoria (texto) VALUES ('alta ' || NEW.id); END^
CREATE PROCEDURE doble (x INTEGER) RETURNS (y INTEGER) AS BEGIN y = x * 2; SUSPEND; END^
SET TERM ; ^
INSERT INTO clientes VALUES (1, 'Ana; O''Neil', 10.50);
INSERT INTO clientes VALUES (2, 'Bruno', -3.25);
COMMIT;
)");

// The system flag filter leaves out Firebird's own relations and triggers, with a NULL flag
// counted as 0. TRIM removes the padding of the fixed-length names. The procedure can be read with
// SELECT because it ends in SUSPEND; doble(21) returns one row with 42.
const QString FirebirdSnapshot = QStringLiteral(R"(
SELECT TRIM(rdb$relation_name), rdb$view_blr IS NULL FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1;
SELECT * FROM clientes ORDER BY id;
SELECT * FROM auditoria ORDER BY texto;
SELECT * FROM deudores;
SELECT TRIM(rdb$trigger_name) FROM rdb$triggers WHERE COALESCE(rdb$system_flag, 0) = 0;
SELECT * FROM doble(21);
)");

// The key comes from the fake registry of the test. The same value scrambles passwords in
// addDatabase and is handed to the DatabaseDump objects built by hand, so that they can recover
// what was stored.
QString databaseKey(FakePlatform& fake)
{
    return CredentialKeys(fake.hklm).text(CredentialKey::BaseDatos);
}

/// Stand-ins for the dump tools, first in PATH while the object lives: each writes its command line and
/// its environment to a record, then runs the real tool with the same arguments. Unlike a watch over
/// /proc, no run of a tool can slip between two looks.
class RecordingDumpTools
{
public:
    // The member initialisers save PATH before the body changes it, which the destructor relies
    // on. The folder must already exist, since the scripts are written straight into it.
    RecordingDumpTools(const QString& folder, const QStringList& tools)
        : m_record(QDir(folder).filePath("registro-herramientas.txt")), m_path(qgetenv("PATH"))
    {
        for (const QString& tool : tools) {
            const QString real = QStandardPaths::findExecutable(tool);
            EXPECT_FALSE(real.isEmpty()) << tool.toStdString();
            const QString standIn = QDir(folder).filePath(tool);
            // The braces send the name, the arguments (one per line) and the environment to the
            // record in one append, so later runs add to it. exec then replaces the shell with the
            // real tool, so the caller gets that tool's output and exit status as if no script
            // stood between.
            EXPECT_TRUE(writeFile(standIn, ("#!/bin/sh\n{ echo \"TOOL " + tool +
                                            "\"; printf '%s\\n' \"$@\"; env; } >> '" + m_record +
                                            "'\nexec '" + real + "' \"$@\"\n")
                                               .toUtf8()));
            // Without the execute bit the search through PATH would pass over the script and run
            // the real tool unrecorded.
            QFile::setPermissions(standIn, QFile::permissions(standIn) | QFileDevice::ExeOwner);
        }
        // Put in front, not in place, of the old PATH: the script itself still needs env, and the
        // other programs a run starts must still be found.
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_path);
    }
    ~RecordingDumpTools() { qputenv("PATH", m_path); }
    RecordingDumpTools(const RecordingDumpTools&) = delete;
    RecordingDumpTools& operator=(const RecordingDumpTools&) = delete;

    /// What every run of a tool had: "TOOL name", its arguments and its environment.
    QString recorded() const { return QString::fromUtf8(readFile(m_record)); }

private:
    QString m_record;
    // PATH as it was at construction, kept as bytes so that it is restored unchanged.
    QByteArray m_path;
};

} // namespace

/// A database task against private MariaDB, PostgreSQL and Firebird servers, run by the real core.
class DatabaseDumpTest : public WithDatabaseServers<CoreFixture>
{
public:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // server pointers without checking them.
        ASSERT_TRUE(serversUp) << "the private database servers did not start";
        CoreFixture::SetUp();
        // Comes after CoreFixture::SetUp, which prepares the working folder; the servers need
        // access to it for the dumps.
        openFolderToServers(work);
        // Several tests look for lines in the trace, and one checks that no password gets there,
        // which says little unless the trace is detailed.
        state.nivelDebug = 6;
    }

    /// A database task (no file items) storing into the destination folder.
    void addDatabaseTask(const QString& id)
    {
        addTask(id, {{"Tipo_backup", QVariant("DB")}, {"Nombre", QVariant("Bases" + id)}});
        // Removes the file items of the new task, so its databases are the sole source of what
        // goes into the archive.
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM filesandfolders WHERE Id_backup = ?", {id}));
    }

    // Writes one database row for a task. The port is text, as in the catalogue, so a test can
    // also store one that is not a number. Connection type 2 is the one the trace shows as TCP/IP.
    void addDatabase(const QString& idBackup, const QString& motor, const QString& servidor,
                     const QString& puerto, const QString& nombre, const QString& user,
                     const QString& password)
    {
        // The next free identifier: 1 in an empty table, otherwise the highest plus one, so the
        // rows of a task are numbered in the order they were added.
        const QVariant id =
            core.catalogue().scalar("SELECT COALESCE(MAX(Id_motordb), 0) + 1 FROM motordb")->toInt();
        // The password is stored scrambled, as the dump expects to read it. An empty one skips the
        // scrambling and is stored as an empty value.
        ASSERT_TRUE(core.catalogue().exec(
            "INSERT INTO motordb (Id_motordb, Id_backup, MotorDB, ServidorDB, PuertoDB, NombreDB, UserDB, "
            "PassDB, "
            "TipoConexion, ConnectionString, AuthWindows) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, '', 0)",
            {id, idBackup, motor, servidor, puerto, nombre, user,
             password.isEmpty()
                 ? QString()
                 : scrambleCredential(password, CredentialKey::BaseDatos, databaseKey(fake))}));
    }

    // A null port, the default, means the port of the shared server. Other text is stored as
    // given, which lets the failure test pass an unused port or a malformed one.
    void addMySql(const QString& idBackup, const QString& nombre = "ventas",
                  const QString& password = MariaDbServer::password(), const QString& puerto = {})
    {
        addDatabase(idBackup, "MySQL", "127.0.0.1",
                    puerto.isNull() ? QString::number(mariadb->port()) : puerto, nombre,
                    MariaDbServer::user(), password);
    }
    void addPostgres(const QString& idBackup, const QString& nombre = "ventas")
    {
        addDatabase(idBackup, "PostgreSQL", "127.0.0.1", QString::number(postgres->port()), nombre,
                    PostgresServer::user(), PostgresServer::password());
    }
    // Firebird takes the full path of the database file where the other servers take a name.
    void addFirebird(const QString& idBackup, const QString& path)
    {
        addDatabase(idBackup, "Firebird", "127.0.0.1", QString::number(firebird->port()), path,
                    FirebirdServer::user(), firebird->password());
    }

    // Creates and fills the database on the first call for a name; a later call returns the file
    // as it stands, with whatever was added since. A test that changes or counts its contents
    // should therefore use a name of its own. A failed step is reported, but the path is still
    // returned.
    QString firebirdDatabase(const QString& name)
    {
        const QString path = QDir(firebird->dataFolder()).filePath(name);
        if (!QFile::exists(path)) {
            EXPECT_TRUE(firebird->createDatabase(path));
            const CommandResult made = firebird->isql(FirebirdSchema, path);
            EXPECT_TRUE(made.ok) << made.errors.toStdString();
        }
        return path;
    }

    // The patterns cover the names the tests expect, such as ventas_backup.sql,
    // ventas_backup_2.sql, empresa.FBK and interbase.GBK. After a task has run, well or badly, the
    // list must be empty: dumps belong in the archive, not in the working folder.
    QStringList dumpsInWorkingFolder() const
    {
        return QDir(work).entryList({"*_backup*.sql", "*.FBK", "*.GBK", "*.BAK"}, QDir::Files);
    }

    /// Unpacks a copy's archive into a new folder the servers can read, as a user restoring it would.
    QString extractCopy(const QString& archive, const QString& folderName)
    {
        const QString extracted = path(folderName);
        QDir().mkpath(extracted);
        openFolderToServers(extracted);
        const CommandResult unpacked = runCommand("unzip", {"-q", archive, "-d", extracted});
        EXPECT_TRUE(unpacked.ok) << unpacked.errors.toStdString();
        // The files did not exist when the folder was opened to the servers, so each one is opened
        // after unpacking. Files in subfolders are not visited.
        for (const QString& file : QDir(extracted).entryList(QDir::Files))
            openFolderToServers(QDir(extracted).filePath(file));
        return extracted;
    }

    /// Runs a task of one database and returns its dump as it comes out of the first copy.
    QString dumpFromFirstCopy(const QString& idBackup)
    {
        // Expects a task that has not run before, because it looks in the folder of copy 1, and
        // one made by addDatabaseTask, whose name is "Bases" plus the identifier.
        EXPECT_EQ(exitStatus(core.EjecutarCopia(idBackup)), 0) << core.runLog().join("\n").toStdString();
        const QString archive = QDir(copyFolder("Bases" + idBackup, 1)).filePath("copia.zip");
        const QDir extracted(extractCopy(archive, "extraido" + idBackup));
        const QStringList files = extracted.entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1) << files.join(' ').toStdString();
        // An archive with no file gives an empty string, which the callers assert on before they
        // read the dump.
        return files.isEmpty() ? QString() : extracted.filePath(files.first());
    }

    // Searches the whole trace file in the working folder, so text from an earlier run in the same
    // test also counts as found.
    bool traceHas(const QString& fragment) const
    {
        return readFile(QDir(work).filePath("BKP.dbg")).contains(fragment.toUtf8());
    }

    // Checks the traces a failed dump must leave: the log, the last balloon, the task's result,
    // the copy number, the history and the working folder. The history must have been emptied
    // before the run, since the check is for zero rows in total.
    void expectDumpFailed(const QString& idBackup)
    {
        EXPECT_TRUE(
            logHas("Error[-201], No se ha podido crear el Archivo de Backup SQL de la Base de Datos"));
        // The balloon names the reason: the failed dump and its database.
        EXPECT_TRUE(ui.trayIcons.last().startsWith(
            "3: Corvellan Error[-201]\nNo se pudo hacer el Backup: \"Bases" + idBackup +
            "\"\nError[-201], No se ha podido crear el Archivo de Backup SQL de la Base de Datos: "))
            << ui.trayIcons.join(" | ").toStdString();
        EXPECT_TRUE(taskValue(idBackup, "Ultimo_resultado")
                        .toString()
                        .startsWith(QStringLiteral("Falló: Error[-201]")));
        // The copy number is still 1 and no history row exists, so the failed run did not count as
        // a copy.
        EXPECT_EQ(taskValue(idBackup, "Nro_backup").toString(), "1");
        EXPECT_EQ(historyRows(), 0);
        EXPECT_EQ(dumpsInWorkingFolder(), QStringList());
    }
};

/// A database whose name looks like an archive volume ("*.z*"): its dump is somebody's data, not a
/// temporary archive, and goes into the copy.
TEST_F(DatabaseDumpTest, DumpNamedLikeAVolumeIsArchived)
{
    // The quotes are needed because of the dot in the name.
    ASSERT_TRUE(postgres->sql("CREATE DATABASE \"hist.z2024\"").ok);
    ASSERT_TRUE(postgres->sql(PostgresSchema, "hist.z2024").ok);
    addDatabaseTask("40");
    addPostgres("40", "hist.z2024");

    EXPECT_EQ(exitStatus(core.EjecutarCopia("40")), 0) << core.runLog().join("\n").toStdString();

    const QString archive = QDir(copyFolder("Bases40", 1)).filePath("copia.zip");
    const CommandResult names = runCommand("unzip", {"-Z1", archive});
    ASSERT_TRUE(names.ok) << names.errors.toStdString();
    // The whole listing is compared, so a missing dump and a stray extra file both fail the test.
    // The database name is kept with its dot, and "_backup.sql" is added.
    EXPECT_EQ(names.output.split('\n', Qt::SkipEmptyParts), QStringList{"hist.z2024_backup.sql"});
    EXPECT_EQ(historyRows(), 1);
    EXPECT_EQ(dumpsInWorkingFolder(), QStringList());
}

// Takes one task with three databases through the core and looks at the archive, the catalogue,
// the secrecy of the passwords and the Firebird restore. The MariaDB and PostgreSQL databases are
// both called ventas on purpose, so that their dumps compete for the same file name.
TEST_F(DatabaseDumpTest, ATaskWithOneDatabasePerServerDumpsArchivesAndRestores)
{
    ASSERT_TRUE(mariadb->sql(MySqlSchema).ok);
    ASSERT_TRUE(postgres->sql("DROP DATABASE IF EXISTS ventas; CREATE DATABASE ventas").ok);
    ASSERT_TRUE(postgres->sql(PostgresSchema, "ventas").ok);
    const QString fdb = firebirdDatabase("empresa.fdb");
    // Taken before the backup, as the reference for the restored database at the end.
    const CommandResult firebirdBefore = firebird->isql(FirebirdSnapshot, fdb);
    ASSERT_TRUE(firebirdBefore.ok);

    addDatabaseTask("1");
    addMySql("1");
    addPostgres("1");
    addFirebird("1", fdb);
    // Every command line and environment the dump tools had.
    const QStringList passwords = {MariaDbServer::password(), PostgresServer::password(),
                                   firebird->password()};
    const QString toolsFolder = path("herramientas");
    QDir().mkpath(toolsFolder);
    // Lives until the end of the test, but the record is read right after the run, so it holds
    // what the backup itself started.
    const RecordingDumpTools tools(toolsFolder, {"mariadb-dump", "pg_dump"});
    core.EjecutarCopia("1");
    const QString recorded = tools.recorded();
    QStringList toolsSeen;
    for (const QString& tool : {QStringLiteral("mariadb-dump"), QStringLiteral("pg_dump")})
        if (recorded.contains("TOOL " + tool))
            toolsSeen << tool;
    QStringList passwordsSeen;
    for (const QString& password : passwords)
        if (recorded.contains(password))
            passwordsSeen << password;

    EXPECT_FALSE(logHas("Error[-201]")) << core.runLog().join("\n").toStdString();
    EXPECT_EQ(historyRows(), 1);
    const QString archive = QDir(copyFolder("Bases1", 1)).filePath("copia.zip");
    const CommandResult names = runCommand("unzip", {"-Z1", archive});
    ASSERT_TRUE(names.ok) << names.errors.toStdString();
    QStringList entries = names.output.split('\n', Qt::SkipEmptyParts);
    entries.sort();
    // The second ventas dump gets "_2" instead of overwriting the first, and the Firebird dump is
    // named after its file: empresa.fdb becomes empresa.FBK.
    EXPECT_EQ(entries, QStringList({"empresa.FBK", "ventas_backup.sql", "ventas_backup_2.sql"}));
    EXPECT_EQ(dumpsInWorkingFolder(), QStringList());
    EXPECT_EQ(core.catalogue().scalar("SELECT COUNT(*) FROM filesandfolders")->toInt(), 0);
    // The Firebird output is kept for the next backup's progress estimate.
    EXPECT_TRUE(core.catalogue()
                    .scalar("SELECT Verbose FROM motordb WHERE MotorDB = 'Firebird'")
                    ->toByteArray()
                    .contains("gbak:"));

    // No password anywhere: trace log (at its most verbose), run log, and any dump tool's command line or
    // environment.
    EXPECT_EQ(toolsSeen, QStringList({"mariadb-dump", "pg_dump"})) << "the dump tools ran unseen";
    // An empty record would pass this check too, which is why the tools seen are compared first.
    EXPECT_EQ(passwordsSeen, QStringList());
    for (const QString& password : passwords) {
        EXPECT_FALSE(traceHas(password)) << password.toStdString();
        EXPECT_FALSE(core.runLog().join("\n").contains(password)) << password.toStdString();
    }
    EXPECT_TRUE(traceHas("Motor    DB: MySQL"));
    EXPECT_TRUE(traceHas("Tipo Conexion: 2 (TCP/IP)"));

    // The Firebird backup restores into a new database with the same objects and rows; the SQL dumps
    // have tests of their own below, restored into fresh servers.
    const QString extracted = extractCopy(archive, "extraido");
    // A new file name beside the original, so the snapshot below reads restored data and not the
    // source database.
    const QString fresh = QDir(firebird->dataFolder()).filePath("restaurada.fdb");
    const CommandResult fbRestored = firebird->restore(QDir(extracted).filePath("empresa.FBK"), fresh);
    ASSERT_TRUE(fbRestored.ok) << fbRestored.errors.toStdString() << fbRestored.output.toStdString();
    EXPECT_EQ(firebird->isql(FirebirdSnapshot, fresh).output.toStdString(),
              firebirdBefore.output.toStdString());
}

/// The MariaDB dump, restored as the help tells (`mariadb < file`) into a server that never held the
/// database, brings back its tables, rows, view, routines, a working trigger and its event. The fresh
/// server has the same accounts, as the help asks: accounts are not part of a database's dump.
TEST_F(DatabaseDumpTest, AMariaDbDumpRestoresIntoAFreshServer)
{
    ASSERT_TRUE(mariadb->sql(MySqlSchema).ok);
    const CommandResult before = mariadb->sql(MySqlSnapshot);
    ASSERT_TRUE(before.ok) << before.errors.toStdString();
    addDatabaseTask("50");
    addMySql("50");
    const QString dump = dumpFromFirstCopy("50");
    ASSERT_FALSE(dump.isEmpty());

    MariaDbServer fresh;
    ASSERT_TRUE(fresh.start());
    // The dump is run with no database selected, so it has to create and select ventas itself.
    const CommandResult restored = fresh.sql(QString::fromUtf8(readFile(dump)));
    ASSERT_TRUE(restored.ok) << restored.errors.toStdString();
    EXPECT_EQ(fresh.sql(MySqlSnapshot).output.toStdString(), before.output.toStdString());
    EXPECT_EQ(fresh.sql("SELECT event_name FROM information_schema.events").output, "purga\n");
    // The restored rows already include 'alta 4', which proves nothing about the trigger itself. A
    // new client 5 must add 'alta 5', and ordering by id downwards picks that newest row.
    EXPECT_EQ(fresh
                  .sql("INSERT INTO clientes VALUES (5, 'Eva', 1); "
                       "SELECT texto FROM auditoria ORDER BY id DESC LIMIT 1",
                       "ventas")
                  .output,
              "alta 5\n");
}

/// The PostgreSQL dump holds its rows in batches of complete INSERT statements and, restored as the help
/// tells (`psql -d postgres -f file`, which creates the database) into a server that never held it,
/// brings back its schemas, types, rows, view, functions and a working trigger.
TEST_F(DatabaseDumpTest, APostgreSqlDumpRestoresIntoAFreshServer)
{
    // The shared server may still hold ventas from another test, and the PostgreSQL schema script
    // fails on objects that already exist.
    ASSERT_TRUE(postgres->sql("DROP DATABASE IF EXISTS ventas; CREATE DATABASE ventas").ok);
    ASSERT_TRUE(postgres->sql(PostgresSchema, "ventas").ok);
    const CommandResult before = postgres->sql(PostgresSnapshot, "ventas");
    ASSERT_TRUE(before.ok) << before.errors.toStdString();
    addDatabaseTask("51");
    addPostgres("51");
    const QString dump = dumpFromFirstCopy("51");
    ASSERT_FALSE(dump.isEmpty());
    // 5000 rows in batches of 1000, each statement naming its columns.
    EXPECT_EQ(QString::fromUtf8(readFile(dump)).count("INSERT INTO public.grande (id, relleno) VALUES"), 5);

    PostgresServer fresh;
    ASSERT_TRUE(fresh.start());
    const CommandResult restored = fresh.sqlFile(dump);
    ASSERT_TRUE(restored.ok) << restored.errors.toStdString();
    EXPECT_EQ(fresh.sql(PostgresSnapshot, "ventas").output.toStdString(), before.output.toStdString());
    const CommandResult fired = fresh.sql("INSERT INTO clientes VALUES (5, 'Eva', 1, 'alta'); "
                                          "SELECT texto FROM auditoria ORDER BY id DESC LIMIT 1",
                                          "ventas");
    // psql can print the status of the INSERT before the result of the SELECT, so just the end of
    // the output is compared.
    EXPECT_TRUE(fired.output.endsWith("alta 5\n")) << fired.output.toStdString();
}

// Each case adds two databases that can be dumped and then one that cannot, so the run has
// finished dumps to clean up when it fails. The cases differ in where the failure arises: login,
// connection, missing database, port text or missing rights.
TEST_F(DatabaseDumpTest, AFailedDumpEndsTheRunWithMinus201AndDeletesTheDumpsMadeSoFar)
{
    ASSERT_TRUE(
        mariadb->sql("CREATE DATABASE IF NOT EXISTS tienda; CREATE TABLE IF NOT EXISTS tienda.t (a INT)").ok);
    const QString fdb = firebirdDatabase("fallos.fdb");
    // The lambdas capture nothing and get the fixture as an argument; the text names the case in
    // failure messages.
    struct Case
    {
        const char* what;
        std::function<void(DatabaseDumpTest&, const QString&)> addFailing;
    };
    const std::vector<Case> cases = {
        {"wrong password", [](DatabaseDumpTest& t, const QString& id) { t.addMySql(id, "tienda", "otra"); }},
        {"server down",
         [](DatabaseDumpTest& t, const QString& id) {
             t.addMySql(id, "tienda", MariaDbServer::password(), QString::number(freePort()));
         }},
        {"unknown PostgreSQL database",
         [](DatabaseDumpTest& t, const QString& id) { t.addPostgres(id, "noexiste"); }},
        {"unknown Firebird database",
         [](DatabaseDumpTest& t, const QString& id) {
             t.addFirebird(id, QDir(firebird->dataFolder()).filePath("noexiste.fdb"));
         }},
        {"port not a number",
         [](DatabaseDumpTest& t, const QString& id) {
             // The third character is the letter o, so the text does not convert to a number.
             t.addMySql(id, "tienda", MariaDbServer::password(), "33o6");
         }},
        // The dump would lack the events: a failure, not a copy that only looks complete.
        {"account that may not read events",
         [](DatabaseDumpTest& t, const QString& id) {
             // The account can read tables, views and triggers, but the EVENT privilege is left
             // out of the grant.
             ASSERT_TRUE(
                 mariadb
                     ->sql("CREATE USER IF NOT EXISTS 'sineventos'@'127.0.0.1' IDENTIFIED BY 'clave'; "
                           "GRANT SELECT, LOCK TABLES, SHOW VIEW, TRIGGER ON tienda.* "
                           "TO 'sineventos'@'127.0.0.1'")
                     .ok);
             // Calls addDatabase directly because addMySql always stores the server's own user.
             t.addDatabase(id, "MySQL", "127.0.0.1", QString::number(mariadb->port()), "tienda", "sineventos",
                           "clave");
         }},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Incremented before use, so the cases run as tasks 11 to 16 and none sees the rows of
        // another.
        const QString idBackup = QString::number(++id);
        // expectDumpFailed wants no history rows and reads the last balloon, so both are cleared
        // before each run.
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM historial"));
        ui.trayIcons.clear();
        addDatabaseTask(idBackup);
        addFirebird(idBackup, fdb);
        addMySql(idBackup, "tienda");
        c.addFailing(*this, idBackup);
        core.EjecutarCopia(idBackup);
        expectDumpFailed(idBackup);
        EXPECT_TRUE(traceHas("No se pudo")) << c.what;
    }
}

// Calls CrearArchivoSQL three times on the same row: a full backup, one cancelled after five
// lines, and one whose run is already cancelled. The first must finish before the second, because
// its stored output gives the second its progress total.
TEST_F(DatabaseDumpTest, CancelStopsAFirebirdBackupBetweenLinesAndBeforeADumpGivesNoName)
{
    const QString fdb = firebirdDatabase("cancelar.fdb");
    // Enough tables for a verbose output of more than 100 lines, which then sets the progress total.
    QString tables;
    for (int i = 1; i <= 40; ++i)
        tables += QStringLiteral("CREATE TABLE extra%1 (a INTEGER);\n").arg(i);
    ASSERT_TRUE(firebird->isql(tables + "COMMIT;\n", fdb).ok);
    TestRunContext run;
    DatabaseDump dump(run, core.traceLog(), core.catalogue(), work, databaseKey(fake));
    addDatabaseTask("30");
    addFirebird("30", fdb);
    // The row as the run reads it before each dump, with the Verbose text of the backup before.
    const auto readRow = [&] {
        // Read again for each call, because a backup rewrites the Verbose column that the next one
        // takes its total from.
        return core.catalogue().rows("SELECT * FROM motordb WHERE Id_backup = '30'").value(0);
    };
    // Counts the non-empty lines of the stored output, the same number the next backup should show
    // as its total.
    const auto verboseLines = [&] {
        return QString::fromUtf8(core.catalogue()
                                     .scalar("SELECT Verbose FROM motordb WHERE Id_backup = '30'")
                                     ->toByteArray())
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };

    const QString whole = dump.CrearArchivoSQL(readRow(), {});
    EXPECT_EQ(whole, "cancelar.FBK");
    const qsizetype fullLines = verboseLines();
    ASSERT_GT(fullLines, 100);
    // No history yet: the bar cycles over 1000 parts; afterwards the last backup's line count is the total.
    EXPECT_EQ(run.recordingUi.progress.first(), "0/1000");
    // Cleared so that first() below belongs to the second backup.
    run.recordingUi.progress.clear();
    const QString total = QString::number(fullLines);

    int linesRead = 0;
    // Calls one to five return false and the sixth returns true. The check comes before a line is
    // kept, so exactly five lines end up in Verbose.
    run.cancelWhen = [&] { return ++linesRead > 5; };
    // A backup cancelled on the way still returns its file name; an empty name is for one that
    // never started.
    EXPECT_EQ(dump.CrearArchivoSQL(readRow(), {}), "cancelar.FBK");
    EXPECT_EQ(verboseLines(), 5);
    EXPECT_EQ(run.recordingUi.progress.first(), "0/" + total);
    // The bar ends full even though the backup stopped after five lines.
    EXPECT_EQ(run.recordingUi.progress.last(), total + "/" + total);
    EXPECT_TRUE(traceHas("Archivo DUMP Firebird cancelar.FBK Cancelado."));

    // A separate context, since the cancelWhen of the first one would go on returning true.
    TestRunContext cancelled;
    cancelled.cancelled = true;
    DatabaseDump refused(cancelled, core.traceLog(), core.catalogue(), work, databaseKey(fake));
    // The earlier backups left their "Motor    DB" lines in the trace. Without this removal the
    // last check would find those and fail.
    QFile::remove(QDir(work).filePath("BKP.dbg"));
    EXPECT_EQ(refused.CrearArchivoSQL(readRow(), {}), "");
    EXPECT_TRUE(traceHas("Backup Cancelado."));
    EXPECT_FALSE(traceHas("Motor    DB"));
}

// Both rows go through one DatabaseDump whose context is marked as the service. The InterBase row
// points at the Firebird server, which answers in its place.
TEST_F(DatabaseDumpTest, TheServiceProgramDumpsPostgreSqlAndInterBaseRowsReachTheBackupService)
{
    ASSERT_TRUE(postgres->sql("CREATE DATABASE servicio").ok);
    const QString fdb = firebirdDatabase("interbase.fdb");
    addDatabaseTask("40");
    addPostgres("40", "servicio");
    addDatabase("40", "InterBase", "127.0.0.1", QString::number(firebird->port()), fdb,
                FirebirdServer::user(), firebird->password());
    TestRunContext service;
    service.service = true;
    DatabaseDump dump(service, core.traceLog(), core.catalogue(), work, databaseKey(fake));
    QStringList names;
    // The names produced so far go into each call, as a run does it, so that a later dump can
    // avoid a name already taken.
    for (const QVariantMap& row :
         core.catalogue().rows("SELECT * FROM motordb WHERE Id_backup = '40' ORDER BY Id_motordb"))
        names << dump.CrearArchivoSQL(row, names);
    // The engine in the row decides the extension: the same server and kind of file gives .GBK for
    // InterBase and .FBK for Firebird.
    EXPECT_EQ(names, QStringList({"servicio_backup.sql", "interbase.GBK"}));
    for (const QString& name : names)
        EXPECT_GT(QFileInfo(QDir(work).filePath(name)).size(), 0) << name.toStdString();
    EXPECT_TRUE(readFile(QDir(work).filePath("servicio_backup.sql")).contains("CREATE DATABASE servicio"));
}

// A plain test without the fixture, so it does not depend on the private servers, and it shows up
// as skipped instead of passed.
TEST(DatabaseDumpMsSql, BackupAgainstALiveServer)
{
    GTEST_SKIP()
        << "No MS SQL Server runs on Debian: the BACKUP DATABASE statement and the FreeTDS login are "
           "covered by unit tests, a live backup cannot be tested here.";
}

} // namespace corvellan::test
