/*
 * Runs uploads, retention, remote deletion and downloads against FTP servers started for the
 * tests, and checks the files on the server's disk, the run log, the trace and the catalogue. The
 * fixture stores a task whose site is such a server; a test then either calls upload(), which
 * drives FtpUpload directly on an archive made by hand, or core.EjecutarCopia(), which packs a
 * source and takes the whole path. The helpers share the working folder and m_volumes, so
 * makeLocalArchive() must come before an upload() that is to send volumes. Servers started with a
 * switch such as --drop-on-store or --no-mkd provoke one kind of failure, and those tests check
 * that it ends as a failure with a reason and not as a cancel.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/InstallationKeys.h"
#include "engine/CorvellanCore.h"
#include "engine/NativePath.h"
#include "process/LogTexts.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "remote/CopyFtpRemover.h"
#include "remote/FtpAccount.h"
#include "remote/FtpClient.h"
#include "remote/FtpDownload.h"
#include "remote/FtpUpload.h"
#include "copies/RunLogFiles.h"
#include "platform/HostInfo.h"
#include "platform/Platform.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/MuteListener.h"
#include "support/ScopedVariable.h"
#include "support/SmtpTestServer.h"
#include "support/ZipReaders.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// The task that upload() runs for. A test that calls upload() must first add a task under this
// same id, or there is no site to connect to.
const QString Id = QStringLiteral("4321");

/// A core whose tasks store on a private FTP site.
class FtpTransferTest : public CoreFixture
{
protected:
    // The base part comes first because it prepares the core that the tests use. A failed
    // assertion here is fatal, so GoogleTest skips the test body and no test runs against a server
    // that did not start. The debug level is raised before the body because many tests look for
    // lines in the trace.
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_TRUE(server.isRunning());
        state.nivelDebug = 5;
    }

    // Adds a task that stores on `site`. The password is scrambled with the FTP key found in the
    // fake registry, as the program would read it. Passing `ServidorFtp` in `overrides` points the
    // task elsewhere while the user and password stay those of the test server.
    void addFtpTask(const QString& id, const FtpServer& site, const QMap<QString, QVariant>& overrides = {},
                    const QString& password = FtpServer::Password)
    {
        QMap<QString, QVariant> columns = {
            {"Destino", "2"},
            {"ServidorFtp", site.serverText()},
            {"Usuario", FtpServer::User},
            {"Pass", scrambleCredential(password, CredentialKey::Ftp,
                                        CredentialKeys(fake.hklm).text(CredentialKey::Ftp))},
            {"Ruta", "/respaldos/"}};
        // QMap::insert replaces the value of a key that is already there, so an override wins over
        // the default above, `Pass` included.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            columns.insert(it.key(), it.value());
        addTask(id, columns);
    }

    /// The archive and `volumes` volumes in the working folder, each with bytes of its own.
    QStringList makeLocalArchive(const QString& fileName, int volumes)
    {
        // Names are gathered from the highest volume down, with the archive last: for copia.zip
        // and 3 volumes that is z03, z02, z01, zip. This is the order the upload has to follow, so
        // a test can compare the returned list with transferredInOrder() directly.
        QStringList names;
        for (int k = volumes; k >= 1; --k)
            names << volumeName(fileName, k);
        names << fileName;
        for (const QString& name : names)
            writeFile(QDir(work).filePath(name), name.toUtf8().repeated(3000 + name.size()));
        // upload() reads this count. A test that writes its archive by itself leaves it at 0 and
        // sends the archive alone.
        m_volumes = volumes;
        return names;
    }

    // Keeps the name up to the first letter of the extension and puts the two-digit number after
    // it. For copia.zip and 3, left(6) gives "copia.", the letter is "z" and the result is
    // copia.z03; copia.ZIP with 12 gives copia.Z12, the case being kept. The extension must have
    // exactly three characters.
    static QString volumeName(const QString& fileName, int k)
    {
        return fileName.left(fileName.size() - 3) + fileName.at(fileName.size() - 3) +
               QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    }

    // Starts one upload as copy 1 of the task named Contable, which is why the results are looked
    // up in remoteCopy(server, 1). The FtpUpload object is gone on return, so a test that needs
    // its failureReason() builds its own.
    bool upload(const QString& fileName, const QString& ruta = QStringLiteral("/respaldos/"))
    {
        QString number = QStringLiteral("1");
        FtpUpload upload(core.catalogue(), core.platform().hklm, core, core.traceLog(), core.platform().clock,
                         RunLogFiles::logFolderPath(work, core.configuracion().LOG_DirectorioDeLosLogs),
                         core.platform().host.computerName());
        return upload.TransferirPorFTP(Id, "Contable", number, QDir(work).filePath(fileName), ruta, fileName,
                                       m_volumes);
    }

    // Reads the order of the transfers back from the run log. The marker "]: El archivo " is 14
    // characters long, so the file name begins at `at + 14` and runs to the next space; a name
    // containing a space would be cut short. Every run since the log was last cleared is counted.
    QStringList transferredInOrder()
    {
        QStringList names;
        for (const QString& line : core.runLog()) {
            const qsizetype at = line.indexOf(QStringLiteral("]: El archivo "));
            if (at >= 0 && line.endsWith(QStringLiteral(" se transfirio al sitio FTP")))
                names << line.mid(at + 14).section(QLatin1Char(' '), 0, 0);
        }
        return names;
    }

    // The file is read again at each call, so the result holds what was traced up to that moment.
    QStringList traces() const { return traceMessages(readLines(QDir(work).filePath(TraceLog::FileName))); }
    QStringList ftpLog() const { return readLines(QDir(work).filePath("Log/LogFTP.log")); }
    // The copy's folder as it lies on this machine's disk, under the root the server serves. It
    // fits tasks that keep the default `Ruta` and the name Contable; a test that changes either
    // must build its own path.
    QString remoteCopy(const FtpServer& site, int number) const
    {
        return site.file(QStringLiteral("respaldos/TESTHOST/Contable/%1").arg(number));
    }

    // Started with the fixture object, so it is up before SetUp() checks it, and each test gets a
    // fresh one with an empty site.
    FtpServer server;
    /// The volumes beside the archive that the upload stores.
    int m_volumes = 0;
};

TEST_F(FtpTransferTest, UploadSendsVolumesLastFirstAndTheArchiveLastIntoTheCopyDirectory)
{
    struct Case
    {
        QString fileName;
        int volumes;
        // The name expected at the head of the list, written out by hand so that a mistake in
        // volumeName() cannot hide in both sides of the comparison.
        QString firstVolume;
    };
    // One case for a letter other than z, one for capitals, and one with 12 volumes, where the
    // number has two significant digits and an order by single digits would show.
    const Case cases[] = {
        {"copia.zip", 3, "copia.z03"}, {"copia.enc", 1, "copia.e01"}, {"copia.ZIP", 12, "copia.Z12"}};
    addFtpTask(Id, server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        // The cases share one core and one site. Without this reset transferredInOrder() would
        // also return the files of the case before, and the copy directory would still hold them.
        core.runLog().clear();
        QFile::remove(QDir(work).filePath("BKP.dbg"));
        QDir(remoteCopy(server, 1)).removeRecursively();
        const QStringList names = makeLocalArchive(c.fileName, c.volumes);

        ASSERT_TRUE(upload(c.fileName)) << ftpLog().join('\n').toStdString();

        EXPECT_EQ(transferredInOrder(), names);
        EXPECT_EQ(names.first(), c.firstVolume);
        for (const QString& name : names)
            EXPECT_EQ(readFile(QDir(remoteCopy(server, 1)).filePath(name)),
                      readFile(QDir(work).filePath(name)))
                << name.toStdString();
        EXPECT_FALSE(core.CopiaCancelada());
    }
    // The first upload made every level; the trace says so for each.
    EXPECT_EQ(ftpLog().last(), QString(26, '-'));
    EXPECT_TRUE(ftpLog().contains("[Backup Id] : " + Id));
}

TEST_F(FtpTransferTest, MissingLevelsAreMadeAndTraced)
{
    addFtpTask(Id, server);
    makeLocalArchive("copia.zip", 0);
    // The first level exists beforehand, so the trace may name just the three levels below it.
    ASSERT_TRUE(QDir().mkpath(server.file("respaldos")));

    ASSERT_TRUE(upload("copia.zip"));

    QStringList made;
    // The prefix is 23 characters long, so mid(23) leaves the bare folder name.
    for (const QString& line : traces())
        if (line.startsWith("FTP se creo la Carpeta "))
            made << line.mid(23);
    EXPECT_EQ(made, (QStringList{"TESTHOST", "Contable", "1"}));
    EXPECT_TRUE(traces().contains("[3]Fin Transferencia FTP"));
    EXPECT_TRUE(QFile::exists(QDir(remoteCopy(server, 1)).filePath("copia.zip")));
}

TEST_F(FtpTransferTest, AFullRunStoresOnTheSiteRetentionDeletesThereAndADownloadRestoresIt)
{
    // Pseudo-random bytes hardly shrink when packed. 250000 of them split at 100000 give two full
    // volumes and a rest of a little over 50000, hence z01, z02 and zip in the list expected
    // below.
    const QByteArray noise = QByteArray::fromStdString(pseudoRandom(250000, 3));
    const QString data = source("ruido.bin", noise);
    // Not read back: the upload is the run's last byte phase.
    addFtpTask(Id, server,
               {{"Nro_full", "1"}, {"Split", "1"}, {"Split_tamano", "100000"}, {"Verificar", "0"}});

    core.EjecutarCopia(Id);
    const QStringList first = QDir(remoteCopy(server, 1)).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(first, (QStringList{"copia.z01", "copia.z02", "copia.zip"}))
        << core.runLog().join('\n').toStdString();
    EXPECT_TRUE(logHas("]: Fin Transferencia Archivo"));
    EXPECT_EQ(historyRows(), 1);
    // The upload's share of the run's work is the archive's bytes, every volume with it.
    qint64 sent = 0;
    // Summed from the files on the site, so the progress total is compared with what really
    // arrived and not with another figure of the program.
    for (const QString& name : first)
        sent += QFileInfo(QDir(remoteCopy(server, 1)).filePath(name)).size();
    ASSERT_FALSE(ui.workProgress.isEmpty());
    EXPECT_EQ(ui.workProgress.last().phaseTotal, sent);
    EXPECT_EQ(ui.workProgress.last().runDone, ui.workProgress.last().runTotal);
    EXPECT_EQ(ui.runResults, QStringList{"ok: Copia terminada"});

    // With `Nro_full` at 1, the second run stores copy 2 and then removes copy 1 from the site.
    // The history still has one row afterwards, because the row of the removed copy goes as the
    // new one is added.
    core.EjecutarCopia(Id);
    EXPECT_FALSE(QDir(remoteCopy(server, 1)).exists()) << "retention keeps one full copy";
    ASSERT_TRUE(QFile::exists(QDir(remoteCopy(server, 2)).filePath("copia.zip")));
    EXPECT_EQ(historyRows(), 1);

    const QString restore = path("restaurar");
    QDir().mkpath(restore);
    // The last argument is the number of volumes to fetch besides the archive, here z01 and z02.
    ASSERT_TRUE(core.downloadFtpCopy(Id, "/respaldos/TESTHOST/Contable/2/", "copia.zip", restore, 2));
    for (const QString& name :
         {QStringLiteral("copia.zip"), QStringLiteral("copia.z01"), QStringLiteral("copia.z02")})
        EXPECT_EQ(readFile(QDir(restore).filePath(name)),
                  readFile(QDir(remoteCopy(server, 2)).filePath(name)));
    // Entry names in the archive have no leading slash, so mid(1) drops it from the source path;
    // the second value is the file whose contents the entry must match. Reading the downloaded set
    // proves that the volumes fit together again.
    EXPECT_EQ(checkWithSevenZip(toNativePath(QDir(restore).filePath("copia.zip")),
                                {{data.mid(1).toStdString(), toNativePath(data)}}),
              "");
    EXPECT_TRUE(ui.runEvents.contains("transfer window: copia.zip, 2"));
    EXPECT_EQ(ui.runEvents.last(), "transfer window closed");
}

// A catalogue written by an earlier version (or copied from one) holds credentials under the built-in
// keys: its runs must go on with the right password and archive key, before the move and after it.
TEST_F(FtpTransferTest, AnOldCataloguesPasswordAndArchiveKeyWorkBeforeAndAfterTheyMoveToTheInstallationKeys)
{
    const QString data = source("datos.txt", "contenido privado");
    const QString builtInFtp = CredentialKeys::builtInText(CredentialKey::Ftp);
    const QString builtInArchive = CredentialKeys::builtInText(CredentialKey::Archivo);
    // The overrides replace the password scrambled under the installation's key with one under the
    // built-in key, and give the archive key the same treatment.
    addFtpTask(Id, server,
               {{"Pass", Encriptar(FtpServer::Password, builtInFtp)},
                {"Encriptar", "1"},
                {"Llave", Encriptar("llave antigua", builtInArchive)},
                {"Nro_full", "3"}});
    // The installation must already have keys of its own here. Otherwise the first run would
    // succeed with the built-in ones as a matter of course and show nothing about reading old
    // values beside new keys.
    ASSERT_TRUE(CredentialKeys(fake.hklm).hasOwnKeys()) << "the start-up drew the keys";
    ReaderCheck withKey;
    withKey.password = "llave antigua";
    const std::vector<ExpectedEntry> expected = {{data.mid(1).toStdString(), toNativePath(data)}};

    // First run, with both credentials still under the built-in keys. Opening the stored archive
    // with the plain key shows that the right key was used to pack it, not merely that the run
    // ended well.
    core.EjecutarCopia(Id);
    ASSERT_EQ(ui.runResults, QStringList{"ok: Copia terminada"}) << core.runLog().join('\n').toStdString();
    EXPECT_EQ(
        checkWithSevenZip(toNativePath(QDir(remoteCopy(server, 1)).filePath("copia.zip")), expected, withKey),
        "");

    QStringList traced;
    // The move itself: ensure() rewrites the stored credentials under the installation's keys.
    ASSERT_TRUE(
        InstallationKeys(core.catalogue(), fake.hklm, [&](const QString& line) { traced << line; }).ensure());
    const QVariantMap row =
        core.catalogue().rows("SELECT Pass, Llave FROM backups WHERE Id_backup = ?", {Id}).value(0);
    // Both values now carry the mark of the new form, and the built-in key no longer opens the
    // password. The second run therefore cannot succeed by reading the old value.
    EXPECT_TRUE(isMarkedCredential(row.value("Pass").toString()));
    EXPECT_TRUE(isMarkedCredential(row.value("Llave").toString()));
    EXPECT_FALSE(Desencriptar(row.value("Pass").toString(), builtInFtp).has_value());

    // The result list grows with each run, so two entries are expected and the last belongs to
    // this run.
    core.EjecutarCopia(Id);
    ASSERT_EQ(ui.runResults.size(), 2);
    EXPECT_EQ(ui.runResults.last(), "ok: Copia terminada") << core.runLog().join('\n').toStdString();
    EXPECT_EQ(
        checkWithSevenZip(toNativePath(QDir(remoteCopy(server, 2)).filePath("copia.zip")), expected, withKey),
        "");
}

/// A run that died after its upload but before recording it leaves a copy directory with no history row:
/// the next run takes the next number instead of writing into it. An empty directory is used as it is.
TEST_F(FtpTransferTest, CopyDirectoryWithoutItsRecordIsNeverOverwritten)
{
    source("a.txt", "uno");
    addFtpTask(Id, server, {{"Nro_full", "5"}});
    const QString orphan = QDir(remoteCopy(server, 1)).filePath("copia.zip");
    // Three situations side by side: directory 1 holds an archive, directory 2 holds a single
    // volume, and directory 3 is empty. The task begins at number 1, so the run must pass over 1
    // and 2 and store in 3.
    ASSERT_TRUE(QDir().mkpath(remoteCopy(server, 1)));
    ASSERT_TRUE(QDir().mkpath(remoteCopy(server, 2)));
    ASSERT_TRUE(QDir().mkpath(remoteCopy(server, 3)));
    ASSERT_TRUE(writeFile(orphan, "copia anterior"));
    ASSERT_TRUE(writeFile(QDir(remoteCopy(server, 2)).filePath("copia.z01"), "x"));

    core.EjecutarCopia(Id);

    EXPECT_EQ(readFile(orphan), "copia anterior");
    EXPECT_FALSE(QFile::exists(QDir(remoteCopy(server, 2)).filePath("copia.zip")));
    EXPECT_TRUE(QFile::exists(QDir(remoteCopy(server, 3)).filePath("copia.zip")))
        << ftpLog().join('\n').toStdString();
    // The catalogue follows the number really used: the history records 3 and the task's next
    // number is 4, not the 2 that counting on from 1 would give.
    EXPECT_EQ(taskValue(Id, "Nro_backup").toString(), "4");
    EXPECT_EQ(core.catalogue().scalar("SELECT Nro_backup FROM historial")->toString(), "3");
    EXPECT_TRUE(logHas("La carpeta de la copia 2 ya existe y no tiene registro: se usa el número 3"));
}

TEST_F(FtpTransferTest, ADownloadFindsVolumesWhoseLetterHasTheOtherCase)
{
    addFtpTask(Id, server);
    const QString remote = server.file("viejo");
    QDir().mkpath(remote);
    // The site has the archive in small letters but its volume as copia.Z01, while the name
    // derived from copia.zip is copia.z01. The file must be found all the same, and is saved
    // locally under the derived name.
    writeFile(QDir(remote).filePath("copia.zip"), "archivo");
    writeFile(QDir(remote).filePath("copia.Z01"), "volumen uno");
    const QString restore = path("restaurar");
    QDir().mkpath(restore);

    ASSERT_TRUE(core.downloadFtpCopy(Id, "/viejo/", "copia.zip", restore, 1));

    EXPECT_EQ(readFile(QDir(restore).filePath("copia.z01")), "volumen uno");
    EXPECT_FALSE(core.downloadFtpCopy(Id, "/viejo/", "copia.zip", restore, 2)) << "a missing volume fails";
}

TEST_F(FtpTransferTest, ConnectionFailuresEndTheRunWithError302AndAreLogged)
{
    FtpServer unreachable;
    // A port on which nothing listens, so the connection is refused at once and the case needs no
    // long wait.
    const int closed = FtpServer::closedPort();
    struct Case
    {
        const char* name;
        QString server;
        QString password;
    };
    const Case cases[] = {{"wrong password", server.serverText(), "otra"},
                          {"nobody listening", "127.0.0.1:" + QString::number(closed), FtpServer::Password}};
    // Each case gets a task of its own, so the number and the result checked afterwards cannot
    // come from the case before.
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString taskId = QString::number(id++);
        source("a.txt", "contenido");
        addFtpTask(taskId, server, {{"ServidorFtp", c.server}}, c.password);

        core.EjecutarCopia(taskId);

        EXPECT_TRUE(logHas("]: Error[302] No se ha podido tranferir el archivo copia.zip al sitio FTP"));
        EXPECT_FALSE(core.CopiaCancelada());
        // A failed run does not use up its number: the next attempt is copy 1 again.
        EXPECT_EQ(taskValue(taskId, "Nro_backup").toString(), "1");
        EXPECT_TRUE(ui.trayIcons.last().startsWith("3: ")) << ui.trayIcons.last().toStdString();
        // The log closes each transfer with a line of 26 dashes. The reason for a failure is thus
        // the last line but one, which is why the tests look at size() - 2.
        const QStringList log = ftpLog();
        ASSERT_GE(log.size(), 3);
        EXPECT_EQ(log.last(), QString(26, '-'));
        EXPECT_TRUE(log.at(log.size() - 2).contains("] : ")) << log.at(log.size() - 2).toStdString();
        EXPECT_TRUE(traces().contains("FTP No se pudo conectar al servidor"));
    }
    EXPECT_EQ(historyRows(), 0);
}

TEST_F(FtpTransferTest, AConnectionDroppedDuringTheSecondFileFailsTheUploadWithTheServersReason)
{
    // The server drops the connection at the second file it is sent. Volumes go last first, so
    // copia.z02 is stored and copia.z01 is the one that fails.
    FtpServer dropping({"--drop-on-store", "2"});
    ASSERT_TRUE(dropping.isRunning());
    addFtpTask(Id, dropping);
    makeLocalArchive("copia.zip", 2);
    // The copy directory is there already, with a file that is not this copy's.
    ASSERT_TRUE(QDir().mkpath(remoteCopy(dropping, 1)));
    ASSERT_TRUE(writeFile(QDir(remoteCopy(dropping, 1)).filePath("notas.txt"), "de antes"));

    // Built here instead of through upload(), because the reason is read from this object after
    // the transfer has failed.
    QString number = QStringLiteral("1");
    FtpUpload upload(core.catalogue(), core.platform().hklm, core, core.traceLog(), core.platform().clock,
                     RunLogFiles::logFolderPath(work, core.configuracion().LOG_DirectorioDeLosLogs),
                     core.platform().host.computerName());
    EXPECT_FALSE(upload.TransferirPorFTP(Id, "Contable", number, QDir(work).filePath("copia.zip"),
                                         "/respaldos/", "copia.zip", m_volumes));

    // A server that goes away is a failure with its reason, not a cancel by the user.
    EXPECT_FALSE(core.CopiaCancelada());
    EXPECT_TRUE(upload.failureReason().startsWith("FTP ERROR[")) << upload.failureReason().toStdString();
    EXPECT_TRUE(logHas("]: No se pudo transferir el archivo copia.z01 al sitio FTP: FTP ERROR["));
    // Each retry is told with its reason, the pauses growing; after the last one the store fails.
    for (const char* retry : {"Reintento 1 de 3 del archivo copia.z01 en 2 segundos: FTP ERROR[",
                              "Reintento 3 de 3 del archivo copia.z01 en 10 segundos: FTP ERROR["})
        EXPECT_TRUE(logHas(QString("]: ") + retry)) << retry;
    // The first file went through without trouble, so the retries must be counted for the failing
    // file alone.
    EXPECT_FALSE(logHas("Reintento 1 de 3 del archivo copia.z02"));
    EXPECT_FALSE(logHas("Cancelado"));
    EXPECT_EQ(transferredInOrder(), QStringList{"copia.z02"});
    // The volume it stored goes again; what was there before stays.
    EXPECT_EQ(QDir(remoteCopy(dropping, 1)).entryList(QDir::Files), QStringList{"notas.txt"});
    EXPECT_TRUE(traces().contains("FTP Upload: " + QDir(work).filePath("copia.z01") + " -> copia.z01"));
    EXPECT_EQ(ftpLog().last(), QString(26, '-'));
}

TEST_F(FtpTransferTest, AServerDyingMidUploadFailsTheRunWithItsReasonAndMailsTheFailure)
{
    SmtpTestServer smtp;
    // start() answers with an error text, so an empty one means that the mail server is listening.
    ASSERT_EQ(smtp.start(QString(), {}), "");
    Configuracion& settings = core.configuracion();
    settings.SMTP_NotificarPorEmail = true;
    settings.SMTP_Servidor = "127.0.0.1";
    settings.SMTP_Puerto = smtp.port();
    settings.SMTP_RequiereSSL = false;
    settings.SMTP_EmailsDeNotificaciones = "admin@example.com";
    settings.SMTP_EmailRemitente = "copias@example.com";
    // Dropping at the very first file leaves nothing stored, and the run has to end as failed once
    // its retries are used up.
    FtpServer dropping({"--drop-on-store", "1"});
    ASSERT_TRUE(dropping.isRunning());
    source("a.txt", QByteArray::fromStdString(pseudoRandom(2 * 1024 * 1024, 3)));
    addFtpTask(Id, dropping);

    EXPECT_EQ(core.EjecutarCopia(Id), RunOutcome::Failed);

    EXPECT_FALSE(core.CopiaCancelada());
    // The reason reaches the user by three ways that are checked in turn: the result kept in the
    // catalogue, the tray balloon and the mail.
    const QString result = taskValue(Id, "Ultimo_resultado").toString();
    EXPECT_TRUE(result.startsWith("Falló: Error[302] No se ha podido tranferir el archivo copia.zip al sitio "
                                  "FTP: FTP ERROR["))
        << result.toStdString();
    EXPECT_EQ(taskValue(Id, "Nro_backup").toString(), "1");
    EXPECT_EQ(historyRows(), 0);
    EXPECT_TRUE(
        ui.trayIcons.last().startsWith("3: Corvellan\nNo se pudo hacer el Backup: \"Contable\"\nError[302]"))
        << ui.trayIcons.last().toStdString();
    EXPECT_TRUE(ui.trayIcons.last().contains("FTP ERROR[")) << "the balloon names the reason";
    const QList<QJsonObject> mails = smtp.messages();
    // One mail for the run, however many times the transfer was retried.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.first().value("subject").toString().startsWith(QStringLiteral("[Falló] ::: ")))
        << mails.first().value("subject").toString().toStdString();
}

TEST_F(FtpTransferTest, CancelDuringAnUploadStopsItAndTheRunEndsCancelled)
{
    addFtpTask(Id, server);
    // Written directly, without makeLocalArchive(), so no volumes are expected. The 30 MB keep the
    // transfer going long enough for the callback below to be reached a third time.
    writeFile(QDir(work).filePath("copia.zip"), QByteArray::fromStdString(pseudoRandom(30 * 1024 * 1024, 9)));
    int events = 0;
    // This runs on the program's own pass through pending events, so the cancel arrives from
    // inside the upload, as a click would. The count is compared with exactly 3, so the cancel is
    // asked for once.
    ui.onPendingEvents = [&] {
        if (++events == 3)
            core.cancelRun();
    };

    EXPECT_FALSE(upload("copia.zip"));

    EXPECT_TRUE(logHas("]: Transferir al sitio FTP Cancelado."));
    EXPECT_FALSE(logHas("se transfirio al sitio FTP"));
    EXPECT_FALSE(QFileInfo::exists(remoteCopy(server, 1)))
        << "the part stored and the directory made for it go";
}

TEST_F(FtpTransferTest, ASiteThatRefusesToMakeTheCopyDirectoryFailsWithoutCancelling)
{
    // This server accepts the login but refuses to make directories. The trace reports it with the
    // same line as a failed connection, while the FTP log keeps the site's own answer.
    FtpServer noMkd({"--no-mkd"});
    ASSERT_TRUE(noMkd.isRunning());
    addFtpTask(Id, noMkd);
    makeLocalArchive("copia.zip", 0);

    EXPECT_FALSE(upload("copia.zip"));

    EXPECT_FALSE(core.CopiaCancelada());
    EXPECT_TRUE(traces().contains("FTP No se pudo conectar al servidor"));
    EXPECT_TRUE(ftpLog().at(ftpLog().size() - 2).contains("] : ")) << ftpLog().join('\n').toStdString();
}

TEST_F(FtpTransferTest, AnEmptyServerUsesTheMachineDefaultAndNoDefaultIsAConnectionFailure)
{
    // The task names no server and the fake registry has no default yet, so the first upload has
    // nowhere to go.
    addFtpTask(Id, server, {{"ServidorFtp", ""}});
    makeLocalArchive("copia.zip", 0);

    EXPECT_FALSE(upload("copia.zip"));
    EXPECT_TRUE(ftpLog().at(ftpLog().size() - 2).endsWith("] : No se indicó el servidor FTP"));

    // In English logs the client's own reason is English; what the run keeps of it stays Spanish.
    LogTexts::setCatalogueFolder(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations"));
    // The language is held in static state that outlives this test. It is put back right after the
    // transfer, before the results are checked, so that later tests find Spanish texts again.
    ASSERT_TRUE(LogTexts::choose(QStringLiteral("en")));
    QString number = QStringLiteral("1");
    FtpUpload english(core.catalogue(), core.platform().hklm, core, core.traceLog(), core.platform().clock,
                      RunLogFiles::logFolderPath(work, core.configuracion().LOG_DirectorioDeLosLogs),
                      core.platform().host.computerName());
    const bool sent = english.TransferirPorFTP(Id, "Contable", number, QDir(work).filePath("copia.zip"),
                                               "/respaldos/", "copia.zip", m_volumes);
    LogTexts::choose(QStringLiteral("es"));
    LogTexts::setCatalogueFolder({});
    EXPECT_FALSE(sent);
    EXPECT_TRUE(ftpLog().at(ftpLog().size() - 2).endsWith("] : No FTP server was given"))
        << ftpLog().join('\n').toStdString();
    // The same failure is worded twice: in English in the log, and in Spanish in the reason that
    // the run keeps.
    EXPECT_EQ(english.failureReason(), "No se indicó el servidor FTP");

    // With a default in place the same task works unchanged, since its user and password were
    // right from the beginning.
    fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::ServidorFtpPredeterminado,
                         server.serverText());
    EXPECT_TRUE(upload("copia.zip"));
}

TEST_F(FtpTransferTest, RemoteDeletionRemovesTheArchiveFilesAndTheDirectoryOnTheTasksOwnSite)
{
    FtpServer other;
    ASSERT_TRUE(other.isRunning());
    addFtpTask("1", server);
    addFtpTask("2", other);
    // Both sites get the same path and file names. If the second deletion went to the wrong
    // server, the directory on `other` would survive and the check below would show it.
    for (const FtpServer* site : {&server, &other}) {
        const QString copy = site->file("respaldos/TESTHOST/Contable/3");
        QDir().mkpath(copy);
        writeFile(QDir(copy).filePath("copia.zip"), "a");
        writeFile(QDir(copy).filePath("copia.z01"), "b");
    }
    QDir().mkpath(server.file("respaldos/TESTHOST/Contable/4/carpeta"));
    writeFile(server.file("respaldos/TESTHOST/Contable/4/copia.zip"), "c");

    // One remover serves the three calls in the order site 1, site 2, site 1, so it has to change
    // its session twice.
    CopyFtpRemover remover(core.catalogue(), fake.hklm, ui, core.traceLog(), [] { return false; });
    remover.EliminarCopiaFTP("1", "3", "/respaldos/", "copia.zip", "TESTHOST", "Contable");
    // The next deletion is for another site: it must not go over the open session.
    remover.EliminarCopiaFTP("2", "3", "/respaldos/", "copia.zip", "TESTHOST", "Contable");
    remover.EliminarCopiaFTP("1", "4", "/respaldos/", "copia.zip", "TESTHOST", "Contable");

    EXPECT_FALSE(QDir(server.file("respaldos/TESTHOST/Contable/3")).exists());
    EXPECT_FALSE(QDir(other.file("respaldos/TESTHOST/Contable/3")).exists());
    // A directory inside the copy is never deleted, so the copy directory stays, without its archive.
    EXPECT_TRUE(QDir(server.file("respaldos/TESTHOST/Contable/4/carpeta")).exists());
    EXPECT_FALSE(QFile::exists(server.file("respaldos/TESTHOST/Contable/4/copia.zip")));
    EXPECT_TRUE(traces().contains("FTP Delete OK!: \"3/copia.z01\""));
    // The trace is searched for the refusal, because the deletion of copy 4 must be reported and
    // not just left undone.
    bool removeDirFailed = false;
    for (const QString& line : traces())
        removeDirFailed |= line.startsWith("Error FTP RemoveDir: \"");
    EXPECT_TRUE(removeDirFailed);
}

TEST_F(FtpTransferTest, RemoteSizeComesFromSizeOrFromTheListingWhenSizeIsRefused)
{
    FtpServer noSize({"--no-size"});
    ASSERT_TRUE(noSize.isRunning());
    // The same checks run on a server that answers SIZE and on one that refuses it. The blanks in
    // the file name matter for the second: a listing line split carelessly at spaces would lose
    // part of the name.
    for (const FtpServer* site : {&server, &noSize}) {
        QDir().mkpath(site->file("d"));
        writeFile(site->file("d/copia con blancos.zip"), QByteArray(123457, 'x'));
        FtpClient client(FtpAccount{"127.0.0.1", site->port(), FtpServer::User, FtpServer::Password});
        ASSERT_TRUE(client.logOn());
        EXPECT_EQ(FtpDownload::TamanoArchivoFTP(client, "/d", "copia con blancos.zip"), 123457);
        // A file that is not on the site gives 0 by either way.
        EXPECT_EQ(FtpDownload::TamanoArchivoFTP(client, "/d", "otro.zip"), 0);
    }
}

TEST_F(FtpTransferTest, AServerKilledAndRestartedMidUploadCompletesTheRunAfterARetry)
{
    const QString data = source("ruido.bin", QByteArray::fromStdString(pseudoRandom(40 * 1024 * 1024, 5)));
    addFtpTask(Id, server);
    const QString stored = QDir(remoteCopy(server, 1)).filePath("copia.zip");
    bool restarted = false;
    // Watches the growing file on the server's disk and acts once more than 2 MB of about 40 have
    // arrived, so there is something to resume and much left to send. A new QFileInfo is made at
    // each call because an existing one may keep the old size. The flag is set first, so the
    // server is restarted once.
    ui.onPendingEvents = [&] {
        if (!restarted && QFileInfo(stored).size() > 2 * 1024 * 1024) {
            restarted = true;
            EXPECT_TRUE(server.restart());
        }
    };

    core.EjecutarCopia(Id);

    ASSERT_TRUE(restarted) << "the upload ended before the server could be killed";
    EXPECT_EQ(ui.runResults, QStringList{"ok: Copia terminada"}) << core.runLog().join('\n').toStdString();
    EXPECT_TRUE(logHas("]: Reintento 1 de 3 del archivo copia.zip en 2 segundos: FTP ERROR["));
    // The retry must continue from the bytes already stored. A run that sent the whole file again
    // would also end well, so only this trace line tells the two apart.
    bool resumed = false;
    for (const QString& line : traces())
        resumed |= line.startsWith("FTP Se continúa el archivo copia.zip desde el byte ");
    EXPECT_TRUE(resumed) << "the server tells the size it has, so the rest is appended";
    // Checks the join: a byte lost or repeated where the transfer resumed would spoil the archive.
    EXPECT_EQ(checkWithSevenZip(toNativePath(stored), {{data.mid(1).toStdString(), toNativePath(data)}}), "");
}

TEST_F(FtpTransferTest, ASilentServerEndsTheAttemptAfterTheWaitAndTheRunFails)
{
    // Cuts the wait to 2 seconds for this test; the variable lasts as long as this object.
    const ScopedVariable shortWait("CORVELLAN_TEST_FTP_WAIT_SECONDS", "2");
    const MuteListener mute;
    ASSERT_GT(mute.port(), 0);
    FtpServer stalling({"--stall-on-store"});
    ASSERT_TRUE(stalling.isRunning());
    struct Case
    {
        const char* name;
        QString server;
        // Size of the random source file. As such data hardly packs, the archive comes out about
        // as large.
        qint64 archiveBytes;
    };
    // The second case needs much data. The system's socket buffers take in a small file even if
    // the server reads nothing, so the sender would not notice the stall; 64 MB are far more than
    // they hold.
    const Case cases[] = {{"no greeting", "127.0.0.1:" + QString::number(mute.port()), 1000},
                          {"a store that stops reading", stalling.serverText(), 64 * 1024 * 1024}};
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString taskId = QString::number(id++);
        addFtpTask(taskId, stalling, {{"ServidorFtp", c.server}});
        QFile::remove(QDir(sources).filePath("datos.bin"));
        source("datos.bin", QByteArray::fromStdString(pseudoRandom(std::size_t(c.archiveBytes), 7)));
        QElapsedTimer elapsed;
        elapsed.start();

        EXPECT_EQ(core.EjecutarCopia(taskId), RunOutcome::Failed);

        // Without the short wait each attempt would take a minute: this shows the wait ends it.
        EXPECT_LT(elapsed.elapsed(), 60 * 1000);
        const QString result = taskValue(taskId, "Ultimo_resultado").toString();
        EXPECT_TRUE(result.contains("Error[302]")) << result.toStdString();
        // The wording depends on how the wait ended: a timeout, or a transfer judged too slow.
        EXPECT_TRUE(result.contains("time", Qt::CaseInsensitive) || result.contains("too slow"))
            << result.toStdString();
        EXPECT_FALSE(core.CopiaCancelada());
    }
}

TEST_F(FtpTransferTest, FtpWithTlsDeliversDeletesAndRestoresAndRefusesACertificateOfAnUnknownCa)
{
    const QString certificates = path("certificados");
    FtpServer tls({"--tls", certificates});
    ASSERT_TRUE(tls.isRunning());
    source("a.txt", "contenido cifrado en el camino");
    addFtpTask(Id, tls, {{"ProtocoloFtp", "FTP con TLS"}, {"Nro_full", "1"}});
    {
        // The test's CA is known only inside this block. When it closes, the variable is put back
        // and the last run has to do without it.
        const ScopedVariable trusted("CORVELLAN_TEST_FTP_CA_FILE",
                                     QFile::encodeName(QDir(certificates).filePath("ca.pem")));
        // Two runs with `Nro_full` at 1: the second one stores copy 2 and deletes copy 1, which
        // takes the deletion through TLS as well. The one history row left is that of copy 2, and
        // the restore works from it.
        core.EjecutarCopia(Id);
        core.EjecutarCopia(Id);
        ASSERT_EQ(ui.runResults, (QStringList{"ok: Copia terminada", "ok: Copia terminada"}))
            << core.runLog().join('\n').toStdString();
        EXPECT_FALSE(QDir(remoteCopy(tls, 1)).exists()) << "retention deleted over TLS";
        const QVariantMap row = core.catalogue().rows("SELECT * FROM historial").value(0);
        const QString restore = path("restaurar");
        QDir().mkpath(restore);
        ASSERT_TRUE(core.downloadFtpCopyOf(row, restore));
        EXPECT_EQ(readFile(QDir(restore).filePath("copia.zip")),
                  readFile(QDir(remoteCopy(tls, 2)).filePath("copia.zip")));
    }

    // Without the test's CA the certificate is checked against the system's store, which does not know
    // it: refused at once, no retry, with curl's account of why.
    core.runLog().clear();
    // The run log was cleared just before, so the search for "Reintento" covers this run alone. A
    // refused certificate would be refused again, so there must be no retry and no directory for
    // copy 3.
    EXPECT_EQ(core.EjecutarCopia(Id), RunOutcome::Failed);
    const QString result = taskValue(Id, "Ultimo_resultado").toString();
    EXPECT_TRUE(result.contains("El certificado del servidor FTP no es válido: SSL certificate problem"))
        << result.toStdString();
    EXPECT_FALSE(logHas("Reintento"));
    EXPECT_FALSE(QDir(remoteCopy(tls, 3)).exists());
}

/// However the user wrote `Ruta`, the upload, the retention and the restore meet the same directories.
TEST_F(FtpTransferTest, RutaWithOrWithoutSlashesNamesTheSameRemoteDirectories)
{
    source("a.txt", "uno");
    // Four spellings of one directory, the last with blanks around it and doubled slashes.
    const QStringList rutas = {"/respaldos/", "/respaldos", "respaldos", " //respaldos// "};
    int id = 30;
    for (const QString& ruta : rutas) {
        SCOPED_TRACE(ruta.toStdString());
        const QString taskId = QString::number(id++);
        // Each task has its own name and so its own folder. Under a shared name the copies of one
        // spelling could pass for those of another.
        const QString nombre = "Tarea" + taskId;
        addFtpTask(taskId, server, {{"Ruta", ruta}, {"Nombre", nombre}, {"Nro_full", "1"}});
        const QDir copies(server.file("respaldos/TESTHOST/" + nombre));

        core.EjecutarCopia(taskId);
        ASSERT_TRUE(QFile::exists(copies.filePath("1/copia.zip"))) << ftpLog().join('\n').toStdString();
        core.EjecutarCopia(taskId);
        EXPECT_EQ(copies.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"2"})
            << "retention removed copy 1";

        const QVariantMap row =
            core.catalogue().rows("SELECT * FROM historial WHERE Id_backup = ?", {taskId}).value(0);
        // The history keeps `Ruta` exactly as the user wrote it, so the restore has to bring it to
        // the same form as the upload did.
        ASSERT_EQ(row.value("Ruta").toString(), ruta);
        const QString restore = path("restaurar" + taskId);
        QDir().mkpath(restore);
        EXPECT_TRUE(core.downloadFtpCopyOf(row, restore));
        EXPECT_EQ(readFile(QDir(restore).filePath("copia.zip")), readFile(copies.filePath("2/copia.zip")));
    }
    // Seen from the root of the site, the four spellings have made one folder. A blank or a slash
    // taken literally would have left a second one beside it.
    EXPECT_EQ(QDir(server.home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"respaldos"});
}

} // namespace
