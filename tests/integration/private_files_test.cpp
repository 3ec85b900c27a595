#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/linux/IniRegistry.h"
#include "support/DatabaseServers.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString FilesTask = QStringLiteral("11111111");
const QString DatabaseTask = QStringLiteral("22222222");

/// How a working folder is set up, and what the programs must then make in it.
struct FolderCase
{
    const char* name;
    mode_t folderMode;
    /// The folder's group: root's own (a private folder) or one of its own.
    const char* group;
    mode_t expectedFileMode;
    mode_t expectedFolderMode;
};

gid_t groupId(const char* name)
{
    const group* found = ::getgrnam(name);
    return found ? found->gr_gid : gid_t(-1);
}

struct Entry
{
    QString path;
    mode_t mode;
    gid_t group;
    bool folder;
};

/// Everything under `root` but what the test itself put there, as root sees it.
QList<Entry> entriesUnder(const QString& root, const QStringList& leftOut)
{
    QList<Entry> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (std::any_of(leftOut.begin(), leftOut.end(), [&](const QString& out) {
                return relative == out || relative.startsWith(out + '/');
            }))
            continue;
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISSOCK(status.st_mode) ||
            S_ISLNK(status.st_mode))
            continue;
        entries.append({relative, status.st_mode & 07777, status.st_gid, S_ISDIR(status.st_mode)});
    }
    return entries;
}

/// The regular files under `root` that the user nobody, in no group of ours, can open for reading
/// (find -readable asks with the real ids, which setpriv sets).
QStringList readableByNobody(const QString& root, const QStringList& leftOut)
{
    QStringList arguments = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "find", root};
    for (const QString& out : leftOut)
        arguments << "-path" << QDir(root).filePath(out) << "-prune"
                  << "-o";
    arguments << "-type"
              << "f"
              << "-readable"
              << "-print";
    // Folders nobody may not enter make find complain and end non-zero; what it printed still counts.
    return runCommand("setpriv", arguments).output.split('\n', Qt::SkipEmptyParts);
}

/// The mode the programs must give an entry. Delivered copies, the user's own settings and database
/// credentials belong to whoever runs, whatever the working folder shares; a copy folder may inherit the
/// set-group-ID bit of the folder it is made in.
mode_t expectedMode(const FolderCase& c, const Entry& entry)
{
    if (entry.path.startsWith("destino/"))
        return (entry.folder ? 0700 : 0600) | (entry.mode & S_ISGID);
    const QString name = QFileInfo(entry.path).fileName();
    if (name == "hkcu.ini" || name.startsWith("credenciales-"))
        return 0600;
    return entry.folder ? c.expectedFolderMode : c.expectedFileMode;
}

/// Prints the table of what the programs left and checks every row against the folder's rules.
void checkPrivate(const FolderCase& c, const ServiceSandbox& sandbox, const QStringList& leftOut)
{
    const QList<Entry> entries = entriesUnder(sandbox.path(), leftOut);
    std::cout << "  mode  group  path\n";
    for (const Entry& entry : entries) {
        std::cout << "  " << QString::number(entry.mode, 8).rightJustified(4, '0').toStdString() << "  "
                  << entry.group << "  " << entry.path.toStdString() << '\n';
        // The destination folder itself is the test's.
        if (entry.path == "destino")
            continue;
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_EQ(entry.mode, expectedMode(c, entry));
        if (!entry.path.startsWith("destino/")) {
            EXPECT_EQ(entry.group, groupId(c.group));
        }
    }
    EXPECT_EQ(readableByNobody(sandbox.path(), leftOut), QStringList());
}

} // namespace

/// The real programs run a files task and a database task in working folders set up both ways, one run
/// is killed in the middle of a dump, and the user nobody can read nothing of what they wrote.
class PrivateFilesProgramTest : public WithDatabaseServers<::testing::Test>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serversUp) << "the private database servers did not start";
        ASSERT_TRUE(mariadb
                        ->sql("CREATE DATABASE IF NOT EXISTS privada; "
                              "CREATE TABLE IF NOT EXISTS privada.clientes (nombre TEXT); "
                              "INSERT INTO privada.clientes VALUES ('dato secreto');")
                        .ok);
        // Left from an earlier case, the database is there already: fine.
        postgres->sql("CREATE DATABASE privada");
    }

    void addTasks(const ServiceSandbox& sandbox)
    {
        QDir().mkpath(sandbox.file("origen"));
        QDir().mkpath(sandbox.file("destino"));
        ASSERT_TRUE(writeFile(sandbox.file("origen/clientes.txt"), "datos de clientes"));
        writeCurrentCatalogue(sandbox.file("Corvellan.db3"));
        SqliteDatabase db;
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
        for (const QString& id : {FilesTask, DatabaseTask}) {
            ASSERT_TRUE(db.exec(
                "INSERT INTO backups (Id_backup, Activado, Nombre, Filename, Destino, Ruta, Encriptar, "
                "Incremental, Num_inc, Nro_full, Ciclo_full, Nro_backup, Split, Split_tamano, Tipo_backup, "
                "Monitorear_hs, ReiniciarAppl) VALUES (?, '0', ?, 'copia.zip', '1', ?, '0', "
                "'0', '-1', '2', '3', '1', '0', '0', ?, 24, 0)",
                {id, QString("Tarea" + id), sandbox.file("destino"),
                 QString(id == FilesTask ? "FF" : "DB")}));
        }
        ASSERT_TRUE(
            db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                    "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                    "VALUES (1, ?, 'Carpeta', ?, 'AllFiles', '*.*', '1')",
                    {FilesTask, sandbox.file("origen")}));
        const QString key = CredentialKeys(IniRegistry(sandbox.hklmPath())).text(CredentialKey::BaseDatos);
        const struct
        {
            const char* motor;
            int port;
            QString user, password;
        } databases[] = {
            {"MySQL", mariadb->port(), MariaDbServer::user(), MariaDbServer::password()},
            {"PostgreSQL", postgres->port(), PostgresServer::user(), PostgresServer::password()}};
        int row = 0;
        for (const auto& d : databases) {
            ASSERT_TRUE(db.exec("INSERT INTO motordb (Id_motordb, Id_backup, MotorDB, ServidorDB, PuertoDB, "
                                "NombreDB, UserDB, PassDB, TipoConexion, ConnectionString, AuthWindows) "
                                "VALUES (?, ?, ?, '127.0.0.1', ?, 'privada', ?, ?, 2, '', 0)",
                                {++row, DatabaseTask, QString(d.motor), QString::number(d.port), d.user,
                                 Encriptar(d.password, key)}));
        }
    }
};

TEST_F(PrivateFilesProgramTest, NothingWrittenIsReadableOutsideTheGroupAndAKilledDumpIsSweptAtTheNextStart)
{
    ASSERT_NE(groupId("users"), gid_t(-1));
    const FolderCase cases[] = {
        // A build tree or a home folder: the group is its owner's own, so nothing is shared.
        {"private working folder", 0755, "root", 0600, 0700},
        // An installed system: the folder's group is the people who manage backups. Set up open to all
        // listing, as by a careless hand: start-up closes it.
        {"working folder of a group", 02775, "users", 0660, 02770},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::cout << c.name << '\n';
        ServiceSandbox sandbox;
        ASSERT_EQ(::chown(QFile::encodeName(sandbox.path()).constData(), 0, groupId(c.group)), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(sandbox.path()).constData(), c.folderMode), 0);
        sandbox.writeMachineSettings(3);
        addTasks(sandbox);
        // What an earlier version left open to all (this test's umask lets everyone read).
        ASSERT_TRUE(writeFile(sandbox.file("Err20260101120000.txt"), "informe"));
        const QStringList leftOut = {"hklm.ini", "origen"};

        for (const QString& task : {FilesTask, DatabaseTask}) {
            QProcess run;
            sandbox.startDesktop(run, {task});
            ASSERT_TRUE(endsInTime(run));
            EXPECT_EQ(run.exitCode(), 0) << task.toStdString() << "\n"
                                         << sandbox.traceMessages().join('\n').toStdString();
        }
        EXPECT_EQ(sandbox.traceMessages().filter("Permisos de los archivos de trabajo ajustados: ").size(),
                  1);
        // A private folder is the user's own and stays as it was; a shared one is closed to others.
        EXPECT_EQ(QFileInfo(sandbox.path()).permissions() & QFileDevice::ReadOther,
                  c.folderMode == 0755 ? QFileDevice::ReadOther : QFileDevice::Permissions());
        checkPrivate(c, sandbox, leftOut);

        // The dump tool stops once its dump is written, with the credentials file still in place, and
        // the run is killed there.
        QTemporaryDir tools;
        const QString marker = QDir(tools.path()).filePath("dumping");
        const QString standIn = QDir(tools.path()).filePath("mariadb-dump");
        ASSERT_TRUE(writeFile(standIn, ("#!/bin/sh\n'" + QStandardPaths::findExecutable("mariadb-dump") +
                                        "' \"$@\"\necho $$ > '" + marker + "'\nexec sleep 300\n")
                                           .toUtf8()));
        ASSERT_TRUE(QFile::setPermissions(standIn, QFile::permissions(standIn) | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
        QProcess killed;
        sandbox.startDesktop(killed, {DatabaseTask});
        qputenv("PATH", path);
        for (int waited = 0; waited < 120000 && readFile(marker).isEmpty(); waited += 100)
            QThread::msleep(100);
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(30000));
        const pid_t tool = pid_t(readFile(marker).trimmed().toInt());
        ASSERT_GT(tool, 0) << "the dump never started";
        ::kill(tool, SIGKILL);

        const QStringList runFolders = QDir(sandbox.path()).entryList({"corvellan-run-*"}, QDir::Dirs);
        ASSERT_EQ(runFolders.size(), 1);
        const QDir left(sandbox.file(runFolders.first()));
        EXPECT_EQ(left.entryList({"privada_backup*.sql"}, QDir::Files).size(), 1) << "no dump was left";
        EXPECT_EQ(left.entryList({"credenciales-*"}, QDir::Files).size(), 1) << "no credentials were left";
        checkPrivate(c, sandbox, leftOut);

        // The other program's next start sweeps what the dead run left.
        QProcess service;
        sandbox.start(service);
        EXPECT_TRUE(sandbox.waitForTrace("Carpetas temporales de copias interrumpidas eliminadas: 1"));
        service.terminate();
        ASSERT_TRUE(endsInTime(service));
        EXPECT_TRUE(QDir(sandbox.path()).entryList({"corvellan-run-*"}, QDir::Dirs).isEmpty());
        EXPECT_TRUE(QFile::exists(sandbox.file("CorvellanScheduler.ini")));
        checkPrivate(c, sandbox, leftOut);
    }
}
