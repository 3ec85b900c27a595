/*
 * Runs whole backup tasks against a test core and checks what each leaves behind: the archive in
 * the copy folder, the catalogue rows, the run log and what the user interface was told. A test
 * usually writes source files, adds a task row, calls EjecutarCopia and then opens the delivered
 * copia.zip with an outside reader, so the archive is judged apart from the code that wrote it.
 * The source folder, the catalogue and the faked clock are shared by the steps of a test, so file
 * times are set relative to that clock and the clock is moved on before a run that has to come
 * later.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "engine/BackupRun.h"
#include "engine/CopyDeletion.h"
#include "engine/CorvellanCore.h"
#include "engine/TaskListing.h"
#include "engine/NativePath.h"
#include "engine/RunFolder.h"
#include "engine/TaskEditorStore.h"
#include "platform/RunLock.h"
#include "process/ProcessState.h"
#include "support/CoreFixture.h"
#include "support/FreePort.h"
#include "support/Unprivileged.h"
#include "support/ScopedTimeZone.h"
#include "support/SmallFileSystem.h"
#include "support/ZipReaders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// The entry a file of the task's folder gets: its path without the root "/".
ExpectedEntry entryFor(const QString& source)
{
    // The source must be absolute, since mid(1) drops the first character whatever it is:
    // "/tmp/o/a.txt" becomes "tmp/o/a.txt", but "a.txt" would become ".txt". The second member is
    // the file on disk that the extracted entry is compared with.
    return {source.mid(1).toStdString(), toNativePath(source)};
}

class BackupRunTest : public CoreFixture
{
protected:
    /// The text the activity pane was left with.
    QString lastActivityPane() const
    {
        // The recorded pane updates read "number: text", and pane 1 is the activity pane. mid(3)
        // cuts the "1: " prefix, so "1: Backup Cancelado - " gives "Backup Cancelado - ". The
        // result is empty when nothing was written to that pane since the list was last cleared.
        const QStringList activity = ui.statusPanes.filter(QRegularExpression("^1: "));
        return activity.isEmpty() ? QString() : activity.last().mid(3);
    }
};

TEST_F(BackupRunTest, FolderTaskDeliversItsCopyAndRecordsTheRun)
{
    const QString report = source("informe.txt", QByteArray("línea de informe\n").repeated(5000));
    const QString data = source("sub/datos.bin", QByteArray(70000, '\x01'));
    const QString dotFile = source(".env", "CLAVE=1");
    addTask("12345678");

    // The unknown identifier is tried after a good run on purpose: the single history row checked
    // further down shows that it recorded nothing.
    EXPECT_EQ(core.EjecutarCopia("12345678"), RunOutcome::Recorded);
    EXPECT_EQ(core.EjecutarCopia("404"), RunOutcome::NoSuchTask);

    const QString copy = QDir(copyFolder("Contable", 1)).filePath("copia.zip");
    ASSERT_TRUE(QFile::exists(copy)) << core.runLog().join('\n').toStdString();
    // Dot-files are files like any other.
    EXPECT_EQ(checkWithSevenZip(toNativePath(copy), {entryFor(dotFile), entryFor(report), entryFor(data)}),
              "");

    // Nro_backup holds the number of the next copy, so delivering copy 1 leaves 2. The history row
    // keeps the number of the copy itself, 1. Num_inc stays at -1 because the task is not
    // incremental.
    EXPECT_EQ(taskValue("12345678", "Nro_backup").toString(), "2");
    EXPECT_EQ(taskValue("12345678", "Num_inc").toString(), "-1");
    EXPECT_FALSE(taskValue("12345678", "UltimaTarea").isNull());
    ASSERT_EQ(historyRows(), 1);
    auto row = core.catalogue().query("SELECT * FROM historial");
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->value("Tipo").toString(), "Full");
    EXPECT_EQ(row->value("Nro_backup").toString(), "1");
    EXPECT_EQ(row->value("Total_archivos").toString(), "3");
    EXPECT_EQ(row->value("Errores").toString(), "No");
    EXPECT_EQ(row->value("Nombre_pc").toString(), "TESTHOST");
    EXPECT_EQ(row->value("Nro_partes").toInt(), 0);
    // The test does not move the faked clock during the run, so the duration is zero. The rate
    // then has no time to divide by, and the history holds this fixed figure instead.
    EXPECT_EQ(row->value("Duracion").toString(), "00:00:00");
    EXPECT_EQ(row->value("KBytes_rate").toString(), "1000000");

    EXPECT_EQ(core.runLog().value(0), "Registro de la Copia de Seguridad Id: 12345678");
    EXPECT_EQ(core.runLog().value(1), "Corvellan v.1.3.0.0");
    EXPECT_EQ(core.runLog().value(2), QString(79, '-'));
    EXPECT_TRUE(logHas("]: Inicio Copia de Seguridad Contable...(1)"));
    EXPECT_TRUE(logHas("]: El archivo se copio a " + copy));
    // The log files are written before retention, whose report on the not yet existing copy -1 follows.
    const qsizetype end = core.runLog().indexOf(QRegularExpression("^\\[.*\\]: Fin Copia de Seguridad$"));
    ASSERT_GT(end, 0);
    // The time stamp is copied from the line under test: mid(1, 19) takes the 19 characters after
    // the opening bracket. The comparison therefore covers the text and the folder, not the time.
    // It also fixes the position, directly after the closing line of the copy.
    EXPECT_EQ(core.runLog().value(end + 1), "[" + core.runLog().value(end + 1).mid(1, 19) +
                                                "]: Error[601] Eliminar Backup, "
                                                "No such file or directory, Ruta:" +
                                                copyFolder("Contable", -1));
    const QString logFolder = QDir(work).filePath("Log");
    // Both files must end with the closing line. mid(0, end + 1) includes that line and leaves out
    // the retention message after it, which is found in the log in memory alone. The task's own
    // log and the log of copy 1 hold the same lines.
    EXPECT_EQ(readLines(QDir(logFolder).filePath("12345678.log")), core.runLog().mid(0, end + 1));
    EXPECT_EQ(readLines(QDir(logFolder).filePath("12345678-1.log")), core.runLog().mid(0, end + 1));
    EXPECT_TRUE(QDir(work).entryList({"*.z*"}, QDir::Files).isEmpty()) << "temporary archives are swept";
    EXPECT_FALSE(core.runState().CopiaEnProgreso);
    EXPECT_EQ(ui.runEvents, (QStringList{"started Contable", "finished"}));
    EXPECT_EQ(ui.trayIcons.last(), "0");
}

TEST_F(BackupRunTest, SplitEncryptedTaskDeliversEveryVolume)
{
    // Noise does not shrink when deflated, which makes the number of volumes predictable: 400,000
    // bytes of data fill four volumes of 100,000, and what the headers, the encryption and the
    // central directory add spills over into copia.zip.
    const QByteArray noise = QByteArray::fromStdString(pseudoRandom(400000, 7));
    const QString noisy = source("ruido.bin", noise);
    // The task row holds the password scrambled with the key kept in the registry, while the
    // reader below gets it in plain text. The archive opens only if the run turned the stored
    // value back into the same password.
    const QString key = CredentialKeys(fake.hklm).text(CredentialKey::Archivo);
    addTask("7", {{"Split", "1"},
                  {"Split_tamano", "100000"},
                  {"Encriptar", "1"},
                  {"Llave", scrambleCredential("llave secreta", CredentialKey::Archivo, key)}});

    core.EjecutarCopia("7");

    const QString folder = copyFolder("Contable", 1);
    // The pattern matches the numbered volumes z01 to z09 but not copia.zip, whose extension goes
    // on with "i" instead of "0". That is why four are expected here although five files are
    // delivered, and Nro_partes counts in the same way.
    const QStringList volumes = QDir(folder).entryList({"copia.z0*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(volumes.size(), 4) << core.runLog().join('\n').toStdString();
    ReaderCheck withKey;
    withKey.password = "llave secreta";
    EXPECT_EQ(checkWithSevenZip(toNativePath(QDir(folder).filePath("copia.zip")), {entryFor(noisy)}, withKey),
              "");
    EXPECT_EQ(core.catalogue().scalar("SELECT Nro_partes FROM historial")->toInt(), 4);
    // Volumes go last-first and the piece with the central directory last of all.
    QStringList delivered;
    // The log is the witness for the order of delivery, which the folder listing cannot show. Each
    // such line ends with the path of the delivered file, so QFileInfo can take the whole line and
    // return what follows its last slash.
    for (const QString& line : core.runLog())
        if (line.contains("El archivo se copio a "))
            delivered << QFileInfo(line).fileName();
    EXPECT_EQ(delivered, (QStringList{"copia.z04", "copia.z03", "copia.z02", "copia.z01", "copia.zip"}));
}

/// Between two incremental runs a file changes where a local clock would hide it: in the hour the clocks go
/// back, after the machine moved west, or with its old time kept (cp -p). The second copy holds it.
TEST_F(BackupRunTest, ChangesHiddenFromALocalClockOrAnOldTimeAreTaken)
{
    struct Case
    {
        const char* what;
        const char* firstZone;
        const char* secondZone;
        QDateTime firstRun; // UTC
        QDateTime changed;  // UTC: the file's new time
        QDateTime secondRun;
    };
    // All times are built in UTC, so the order of first run, change and second run is beyond
    // doubt. Local times enter later, when the clock is set under each case's zone.
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    // In the second case the first run is at 12:00 in Madrid and the change an hour later is at
    // 07:00 in New York, so a comparison of local times would call the file older than the copy.
    // In the third, the new time lies a month before the first run, and the size goes from 5 to 19
    // bytes. Comparing the file's time with that of the last run would miss it.
    const QList<Case> cases = {
        // 02:40 summer time, then the file at 02:10 and the run at 02:30 winter time, an hour later.
        {"clocks go back", "Europe/Madrid", "Europe/Madrid", utc(10, 25, 0, 40), utc(10, 25, 1, 10),
         utc(10, 25, 1, 30)},
        {"machine moved west", "Europe/Madrid", "America/New_York", utc(6, 1, 10, 0), utc(6, 1, 11, 0),
         utc(6, 1, 12, 0)},
        {"old time kept, size changed", "Europe/Madrid", "Europe/Madrid", utc(6, 1, 10, 0), utc(5, 1, 9, 0),
         utc(6, 1, 12, 0)},
    };
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString taskId = QString::number(++id);
        const QString folder = QStringLiteral("caso%1").arg(id);
        const QString file = source(folder + "/datos.txt", "antes");
        const QString other = source(folder + "/otro.txt", "sin cambios");
        // Both files start out 60 days older than the first run, so neither looks new to the
        // second one by its date. The second file is left alone from here on and shows that the
        // incremental copy does not simply take everything.
        for (const QString& path : {file, other}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(c.firstRun.addDays(-60), QFileDevice::FileModificationTime));
        }
        // With a cycle of five, the first run is the full copy and the second is incremental,
        // which is the one that has to notice the change.
        addTask(taskId, {{"Nombre", QVariant("Tarea" + taskId)},
                         {"Incremental", "1"},
                         {"Ciclo_full", "5"},
                         {"Nro_full", "5"}});
        // Points the task at the folder of this case alone; the folders of the earlier cases lie
        // beside it under the same source folder. This is an UPDATE, so it relies on addTask
        // having inserted a row for the task.
        ASSERT_TRUE(core.catalogue().exec("UPDATE filesandfolders SET Path = ? WHERE Id_backup = ?",
                                          {QDir(sources).filePath(folder), taskId}));
        {
            // The zone must be in force before toLocalTime is called, because that call converts
            // with the zone of the moment. The braces end it again before the file is changed, and
            // the second run gets its own.
            const ScopedTimeZone zone(c.firstZone);
            fake.clock.setNow(c.firstRun.toLocalTime());
            ASSERT_EQ(core.EjecutarCopia(taskId), RunOutcome::Recorded);
        }
        // The order matters: writing stamps the file with the machine's real time, so the wanted
        // time is set afterwards, through a handle that writes no data.
        ASSERT_TRUE(writeFile(file, "después del cambio"));
        QFile changed(file);
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(c.changed, QFileDevice::FileModificationTime));
        changed.close();
        {
            const ScopedTimeZone zone(c.secondZone);
            fake.clock.setNow(c.secondRun.toLocalTime());
            ASSERT_EQ(core.EjecutarCopia(taskId), RunOutcome::Recorded);
        }

        EXPECT_EQ(checkWithSevenZip(toNativePath(QDir(copyFolder("Tarea" + taskId, 2)).filePath("copia.zip")),
                                    {entryFor(file)}),
                  "");
    }
}

/// A tree of every kind of file a user has, run as a user who cannot read one of them: the copy gives it
/// all back with 7-Zip and bsdtar as it was (name bytes, contents, links, times, modes, empty folders),
/// holds nothing from outside the tree, and the unreadable file is reported, counted and taken by the
/// next incremental copy once it can be read.
TEST_F(BackupRunTest, EveryKindOfFileComesBackAsItWasAndAnUnreadableOneIsTakenLater)
{
    // Root reads any file whatever its permissions.
    if (const auto asNobody = rerunAsNobodyWhenRoot()) {
        // Under root the optional holds the outcome of a run of this test as another user, and
        // this process just passes the verdict on. Without it the file with no permissions would
        // be readable and the counts of omitted files below would be wrong.
        EXPECT_TRUE(asNobody->passed) << asNobody->output.toStdString();
        return;
    }
    namespace fs = std::filesystem;
    const fs::path tree = toNativePath(QDir(sources).filePath("arbol"));
    // QTemporaryDir cannot remove names that are not UTF-8.
    const auto removeTree = qScopeGuard([&] {
        std::error_code ignored;
        fs::remove_all(tree, ignored);
    });
    // Creates the parent folders as needed. ASSERT_TRUE returns from the lambda and not from the
    // test, so a failed write is reported while the test carries on.
    const auto make = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories((tree / name).parent_path());
        ASSERT_TRUE(writeBytes(tree / name, bytes)) << name;
    };
    make(".bashrc", "alias ll='ls -l'\n");
    make(".config/app/ajustes.ini", "[general]\n");
    // The byte E9 followed by a dot is not valid UTF-8, so this name and the next cannot pass
    // through a UTF-8 string unharmed. The hexadecimal escape ends at the dot, which is no
    // hexadecimal digit.
    make("caf\xe9.txt", "latin-1");
    make("mal\xff\xfe.txt", "ni UTF-8 ni nada");
    make("notas.txt", "notas");
    make("sub/dentro.txt", "dentro");
    make("futuro.txt", "de 2040");
    make("cerrado.txt", "secreto");
    fs::create_directories(tree / "vacia");
    fs::permissions(tree / ".bashrc", fs::perms::owner_read | fs::perms::owner_write);
    // This gives mode 0750, and .bashrc has 0600. Both differ from what a plain create usually
    // yields, so a copy that lost the modes would show up when the trees are compared.
    fs::permissions(tree / "vacia", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Four kinds of link: to a file, to a folder, to a file outside the tree, and to nothing. Each
    // must come back as a link with the same target. Following them would store data twice, bring
    // in the contents of /etc/passwd, or fail on the broken one.
    fs::create_symlink("notas.txt", tree / "enlace-archivo");
    fs::create_symlink("sub", tree / "enlace-carpeta");
    fs::create_symlink("/etc/passwd", tree / "enlace-fuera");
    fs::create_symlink("nada", tree / "roto");
    // Changed before the (faked) time of the first run, links included; one file far in the future.
    const qint64 before = fake.clock.now().addDays(-1).toSecsSinceEpoch();
    const timespec earlier[2] = {{before, 0}, {before, 0}};
    // AT_SYMLINK_NOFOLLOW sets the time of the link itself. Without it the broken link would fail
    // for want of a target, and the link to /etc/passwd would aim at the system's file. The
    // iterator does not descend through links to folders, so each item is reached once.
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(tree))
        ASSERT_EQ(::utimensat(AT_FDCWD, item.path().c_str(), earlier, AT_SYMLINK_NOFOLLOW), 0) << item.path();
    const timespec future[2] = {{2208988800, 0}, {2208988800, 0}}; // 2040-01-01 00:00:00 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, (tree / "futuro.txt").c_str(), future, 0), 0);
    fs::permissions(tree / "cerrado.txt", fs::perms::none);
    addTask("70", {{"Incremental", "1"}, {"Ciclo_full", "5"}, {"Nro_full", "5"}});
    ASSERT_TRUE(core.catalogue().exec("UPDATE filesandfolders SET Path = ? WHERE Id_backup = '70'",
                                      {fromNativePath(tree)}));

    ASSERT_EQ(core.EjecutarCopia("70"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();

    // Entry names are absolute paths without the leading slash, held here as raw bytes. A QString
    // could not carry the two names that are not UTF-8.
    const std::string treeName = tree.native().substr(1);
    std::vector<ExpectedEntry> expected;
    // Folders count as entries of their own, including the empty one and the root of the tree
    // added after the loop. The closed file is left out of the list, because the first copy cannot
    // hold it.
    for (const std::string name :
         {".bashrc", ".config", ".config/app", ".config/app/ajustes.ini", "caf\xe9.txt", "mal\xff\xfe.txt",
          "notas.txt", "sub", "sub/dentro.txt", "futuro.txt", "vacia", "enlace-archivo", "enlace-carpeta",
          "enlace-fuera", "roto"})
        expected.push_back({treeName + "/" + name, tree / name});
    expected.push_back({treeName, tree});
    const fs::path firstCopy = toNativePath(QDir(copyFolder("Contable", 1)).filePath("copia.zip"));
    EXPECT_EQ(checkExtractedTree(TreeReader::SevenZip, firstCopy, expected), "");
    EXPECT_EQ(checkExtractedTree(TreeReader::Bsdtar, firstCopy, expected), "");
    EXPECT_EQ(core.runState().CantArchivosOmitidos, 1);
    EXPECT_TRUE(core.runState().HuboArchivosOmitidos);
    EXPECT_TRUE(logHas("cerrado.txt")) << core.runLog().join('\n').toStdString();
    // A byte that is not valid UTF-8 appears in the log as a backslash, "x" and two hexadecimal
    // digits, so the line stays readable text and still tells which file it was.
    EXPECT_TRUE(logHas("Archivo Comprimido: " + fromNativePath(tree) + "/caf\\xE9.txt"));
    EXPECT_TRUE(logHas("Enlace simbólico Comprimido: " + fromNativePath(tree) + "/enlace-fuera"));

    // Changing permissions does not touch the modification time, which still lies a day before the
    // first run. The next copy therefore cannot pick the file by its date: it has to know that the
    // file was left out the time before.
    fs::permissions(tree / "cerrado.txt", fs::perms::owner_read | fs::perms::owner_write);
    fake.clock.advance(std::chrono::seconds(60));
    ASSERT_EQ(core.EjecutarCopia("70"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
    // A file dated in the future looks changed to every copy until its time has come.
    EXPECT_EQ(checkWithSevenZip(toNativePath(QDir(copyFolder("Contable", 2)).filePath("copia.zip")),
                                {{treeName + "/cerrado.txt", tree / "cerrado.txt"},
                                 {treeName + "/futuro.txt", tree / "futuro.txt"}}),
              "");
}

/// Split tasks with the editor's DVD preset that need ZIP64 in a split set: one with a file of 4.5 GiB,
/// one with 66,000 files. Each makes its copy, 7-Zip tests it and gives the bytes back.
TEST_F(BackupRunTest, SplitTasksNeedingZip64MakeCopiesSevenZipReadsBack)
{
    // Zeros, sparse on disk: 4.5 GiB to read and pack, almost nothing to write.
    const QString large = source("grande/grande.bin", {});
    // 9 shifted left by 29 is 4,831,838,208 bytes, or 4.5 GiB. That is above 4,294,967,295, the
    // largest size a classic 32-bit ZIP field can hold, so the entry needs a ZIP64 record.
    QFile sparse(large);
    ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
    ASSERT_TRUE(sparse.resize(qint64(9) << 29));
    sparse.close();
    const QString many = QDir(sources).filePath("muchos");
    ASSERT_TRUE(QDir().mkpath(many));
    std::vector<ExpectedEntry> smallFiles;
    // 66,000 is above 65,535, the most entries the classic 16-bit count can express. Each file
    // holds its own number, so entries that were swapped would be noticed, and the padded names
    // run from f00000 to f65999.
    for (int i = 0; i < 66000; ++i) {
        const QString file = QDir(many).filePath(QStringLiteral("f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(writeFile(file, QByteArray::number(i)));
        smallFiles.push_back(entryFor(file));
    }
    // Returns the path of the archive, so the lambda can be called right inside the check. Because
    // it returns a value it has to use EXPECT: the ASSERT macros return without one and would not
    // compile here.
    const auto runSplitTask = [&](const QString& id, const QString& folder) {
        addTask(id, {{"Nombre", QVariant("Tarea" + id)}, {"Split", "1"}, {"Split_tamano", "4698000000"}});
        EXPECT_TRUE(
            core.catalogue().exec("UPDATE filesandfolders SET Path = ? WHERE Id_backup = ?", {folder, id}));
        EXPECT_EQ(core.EjecutarCopia(id), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
        return toNativePath(QDir(copyFolder("Tarea" + id, 1)).filePath("copia.zip"));
    };

    ReaderCheck streamed;
    streamed.streamEach = true;
    EXPECT_EQ(checkWithSevenZip(runSplitTask("80", QFileInfo(large).path()), {entryFor(large)}, streamed),
              "");
    EXPECT_EQ(checkWithSevenZip(runSplitTask("81", many), smallFiles), "");
    EXPECT_EQ(core.catalogue().scalar("SELECT Total_archivos FROM historial WHERE Id_backup = '81'")->toInt(),
              66000);
}

/// The run logs on a disk that filled up: the copy is still made, the task's old log stays whole, and the
/// trace says why it was not rewritten.
TEST_F(BackupRunTest, RunLogOnAFullDiskKeepsTheOldLogAndTracesWhy)
{
    const QString logs = path("registros");
    ASSERT_TRUE(QDir().mkpath(logs));
    const SmallFileSystem disk(logs, "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << disk.error().toStdString();
    const QByteArray oldLog = QByteArray("registro anterior\n").repeated(100);
    // The old log, 1,800 bytes, has to be on the disk before the rest is filled up. Afterwards
    // there is no room for a new log beside it.
    ASSERT_TRUE(writeFile(QDir(logs).filePath("90.log"), oldLog));
    disk.fill();
    source("a.txt", "uno");
    addTask("90");
    // Just the logs go to the full disk. The archive and the trace file BKP.dbg stay in the
    // working folder, so the run can still succeed and still has somewhere to say what went wrong.
    // The debug level of 1 set next turns that trace on.
    core.configuracion().LOG_DirectorioDeLosLogs = logs;
    state.nivelDebug = 1;

    EXPECT_EQ(core.EjecutarCopia("90"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();

    // The bytes must be the same as before the run. Emptying the log first and writing afterwards
    // would have lost the old text as soon as the disk refused the new one.
    EXPECT_EQ(readFile(QDir(logs).filePath("90.log")), oldLog);
    const QStringList trace = traceMessages(readLines(QDir(work).filePath("BKP.dbg")));
    EXPECT_FALSE(trace.filter("No se pudo grabar el registro " + QDir(logs).filePath("90.log")).isEmpty())
        << trace.join('\n').toStdString();
    EXPECT_FALSE(trace.filter("No space left on device").isEmpty()) << trace.join('\n').toStdString();
}

TEST_F(BackupRunTest, IncrementalCycleTakesNewAndChangedFilesOnly)
{
    const QString a = source("a.txt", "uno");
    const QString b = source("b.txt", "dos");
    auto touch = [&](const QString& file, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    touch(a, fake.clock.now().addSecs(-600));
    touch(b, fake.clock.now().addSecs(-600));
    // Three incremental copies follow each full one, so five runs cover one whole cycle and the
    // start of the next. Both files were last changed ten minutes before, well ahead of the first
    // run.
    addTask("9", {{"Incremental", "1"}, {"Ciclo_full", "3"}, {"Nro_full", "5"}});

    // Between runs: what changes, and what the next copy must hold.
    QString c;
    const QList<std::function<void()>> changes = {
        [] {},
        [&] { touch(a, fake.clock.now().addSecs(-1)); },
        [&] {
            c = source("c.txt", "nuevo");
            touch(c, fake.clock.now().addSecs(-1));
        },
        [&] {
            touch(b, fake.clock.now().addSecs(-1));
            touch(c, fake.clock.now().addSecs(-1));
        },
        [] {},
    };
    // Entry n goes with change n above. The last run changes nothing and still expects all three
    // files, because the cycle is used up and a full copy is due.
    const QList<QStringList> expectedFiles = {
        {"a.txt", "b.txt"}, {"a.txt"}, {"c.txt"}, {"b.txt", "c.txt"}, {"a.txt", "b.txt", "c.txt"}};
    QStringList kinds;
    QStringList counters;
    for (int run = 0; run < changes.size(); ++run) {
        // The clock moves before the change is made. If the last run was at second 0, this one is
        // at 60 and a touched file is dated 59: later than the copy before and not in the future.
        // Files touched for an earlier run are dated before that run and must not be taken again.
        fake.clock.advance(std::chrono::seconds(60));
        changes[run]();
        core.EjecutarCopia("9");
        auto row =
            core.catalogue().query("SELECT Tipo, Nro_backup FROM historial ORDER BY Id_historial DESC");
        ASSERT_TRUE(row->next()) << core.runLog().join('\n').toStdString();
        kinds << row->value(0).toString();
        counters << taskValue("9", "Num_inc").toString();
        std::vector<ExpectedEntry> expected;
        for (const QString& name : expectedFiles[run])
            expected.push_back(entryFor(QDir(sources).filePath(name)));
        EXPECT_EQ(checkWithSevenZip(toNativePath(QDir(copyFolder("Contable", run + 1)).filePath("copia.zip")),
                                    expected),
                  "")
            << "copy " << run + 1;
    }
    // Num_inc counts the incremental copies since the last full one: a full copy sets it to 0, and
    // once it has reached 3, the length of the cycle, the next run is full again.
    EXPECT_EQ(kinds, (QStringList{"Full", "Incremental", "Incremental", "Incremental", "Full"}));
    EXPECT_EQ(counters, (QStringList{"0", "1", "2", "3", "0"}));
}

// Starts with Num_inc at 0, as after a full copy, so the run is incremental. Its destination does
// not exist, and the delivery fails after the files have been chosen. The second run, with the
// folder now in place, must make the same copy number 1 with the same file, which it can do only
// if the failed run did not mark that file as taken.
TEST_F(BackupRunTest, FailedDeliveryRepeatsTheCopyAndTakesItsFilesAgain)
{
    const QString a = source("a.txt", "uno");
    addTask("10", {{"Incremental", "1"}, {"Ciclo_full", "3"}, {"Num_inc", "0"}, {"Ruta", path("no-esta")}});
    core.EjecutarCopia("10");
    EXPECT_EQ(taskValue("10", "Num_inc").toString(), "0") << "the decision is repeated next time";
    EXPECT_EQ(taskValue("10", "Nro_backup").toString(), "1");

    QDir().mkpath(path("no-esta"));
    fake.clock.advance(std::chrono::seconds(60));
    core.EjecutarCopia("10");
    EXPECT_EQ(taskValue("10", "Num_inc").toString(), "1");
    EXPECT_EQ(checkWithSevenZip(toNativePath(QDir(path("no-esta")).filePath("TESTHOST/Contable/1/copia.zip")),
                                {entryFor(a)}),
              "")
        << "a file taken by the failed delivery is taken again";
}

// Two copies are kept. Run 3 removes copy 1 and run 4 removes copy 2, which leaves 3 and 4 on
// disk. The history rows and the numbered logs must go along with the folders, or the catalogue
// would offer copies that are gone.
TEST_F(BackupRunTest, RetentionKeepsTheWindowAndTaskDeletionRemovesEveryCopy)
{
    source("a.txt", "uno");
    addTask("11", {{"Nro_full", "2"}});
    for (int run = 0; run < 4; ++run)
        core.EjecutarCopia("11");
    EXPECT_EQ(taskValue("11", "Nro_backup").toString(), "5");
    QStringList kept =
        QDir(QDir(destination).filePath("TESTHOST/Contable")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"3", "4"}));
    EXPECT_EQ(historyRows(), 2);
    EXPECT_FALSE(QFile::exists(QDir(work).filePath("Log/11-2.log")));
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("Log/11-4.log")));

    // Stands for the user agreeing to the question that the deletion asks.
    ui.answerYes = true;
    EXPECT_TRUE(core.copyDeletion().deleteTask("11"));
    EXPECT_TRUE(QDir(QDir(destination).filePath("TESTHOST/Contable"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(historyRows(), 0);
    EXPECT_TRUE(taskValue("11", "Nombre").isNull());
}

/// The next task takes the freed identifier: nothing of the deleted task may come with it, least of all
/// the files of an encrypted task going into a plain archive.
TEST_F(BackupRunTest, NewTaskAfterADeletedOneStartsWithNothingOfIt)
{
    const QString secret = source("secreto/clave.txt", "privado");
    const QString key = CredentialKeys(fake.hklm).text(CredentialKey::Archivo);
    addTask("1", {{"Incremental", "1"},
                  {"Encriptar", "1"},
                  {"Llave", scrambleCredential("llave", CredentialKey::Archivo, key)}});
    ASSERT_TRUE(core.catalogue().exec("UPDATE filesandfolders SET Path = ? WHERE Id_backup = 1",
                                      {QFileInfo(secret).path()}));
    ASSERT_EQ(core.EjecutarCopia("1"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
    // Makes sure that there is something to delete. Without rows here, the zero count after the
    // deletion would prove nothing.
    ASSERT_GT(core.catalogue().scalar("SELECT COUNT(*) FROM incrementales")->toInt(), 0);

    ui.answerYes = true;
    ASSERT_TRUE(core.copyDeletion().deleteTask("1"));
    // The deleted task was the only one, so whole tables can be counted without a condition on the
    // identifier. A row left in any of them would be inherited by the next task numbered 1.
    for (const char* table : {"backups", "filesandfolders", "motordb", "incrementales", "historial"})
        EXPECT_EQ(core.catalogue().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table)->toInt(), 0)
            << table;

    const std::optional<int> id = TaskEditorStore::nuevoIdBackup(core.catalogue());
    ASSERT_EQ(id, 1);
    EXPECT_TRUE(TaskEditorStore::leerItems(core.catalogue(), "1").isEmpty());
    const QString own = source("propio/nota.txt", "mio");
    addTask("1", {{"Nombre", "Nueva"}});
    ASSERT_TRUE(core.catalogue().exec("UPDATE filesandfolders SET Path = ? WHERE Id_backup = 1",
                                      {QFileInfo(own).path()}));
    ASSERT_EQ(core.EjecutarCopia("1"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
    // The reader gets no password and expects the new file alone. Encryption carried over from the
    // old task would fail this check, and so would its source file.
    EXPECT_EQ(
        checkWithSevenZip(toNativePath(QDir(copyFolder("Nueva", 1)).filePath("copia.zip")), {entryFor(own)}),
        "");
}

// The run must leave a missing destination missing: creating it could fill the empty mount point
// of an absent disk. The copy number, the time of the last run and the history stay untouched, so
// the next run tries copy 1 again, while the task's log and the tray message still report the
// failure.
TEST_F(BackupRunTest, MissingDestinationFailsWithoutUsingUpTheCopyNumber)
{
    source("a.txt", "uno");
    addTask("5", {{"Ruta", path("no-existe")}});
    core.configuracion().MostrarMensajesDeError = true;

    EXPECT_EQ(core.EjecutarCopia("5"), RunOutcome::Failed);

    EXPECT_TRUE(logHas("]: Error[501] "));
    EXPECT_TRUE(logHas("]: Error[301] No se ha podido copiar el archivo copia.zip a la siguiente ruta " +
                       path("no-existe")));
    EXPECT_FALSE(QDir(path("no-existe")).exists());
    EXPECT_EQ(taskValue("5", "Nro_backup").toString(), "1");
    EXPECT_TRUE(taskValue("5", "UltimaTarea").isNull());
    EXPECT_EQ(historyRows(), 0);
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("Log/5.log")));
    EXPECT_TRUE(ui.trayIcons.last().startsWith("3: Corvellan\nNo se pudo hacer el Backup: \"Contable\""));
}

/// Every way a run ends is kept with the task, with the reason of a failure, and the status pane keeps
/// saying what went wrong after the rebuild that follows a run by hand.
TEST_F(BackupRunTest, EachRunLeavesItsResultWithTheTaskAndTheStatusPaneKeepsAFailure)
{
    source("a.txt", "uno");
    struct Case
    {
        const char* name;
        QMap<QString, QVariant> task;
        // Runs after the task has been added and before it starts, so it can change the catalogue,
        // the settings or the behaviour of the user interface for that one run.
        std::function<void()> arrange;
        LastRunResult::Kind kind;
        QString stored;
        QString pane;
    };
    const QString missing = path("no-existe");
    const QString failure =
        "Error[301] No se ha podido copiar el archivo copia.zip a la siguiente ruta " + missing;
    const Case cases[] = {
        {"ok", {}, [] {}, LastRunResult::Kind::Ok, "OK", {}},
        {"mail failed",
         {},
         [&] {
             // The copy itself succeeds here; only the notice fails, since no mail server listens
             // on that local port. Such a run counts as done with warnings and not as failed.
             core.configuracion().SMTP_NotificarPorEmail = true;
             core.configuracion().SMTP_Servidor = "127.0.0.1";
             core.configuracion().SMTP_Puerto = freePort();
         },
         LastRunResult::Kind::Warnings,
         "Con advertencias",
         {}},
        {"nothing to copy",
         {{"Nombre", "Vacia"}},
         [&] { ASSERT_TRUE(core.catalogue().exec("DELETE FROM filesandfolders WHERE Id_backup = 3")); },
         LastRunResult::Kind::Warnings,
         "Con advertencias",
         {}},
        {"failed",
         {{"Ruta", missing}},
         [] {},
         LastRunResult::Kind::Failed,
         QStringLiteral("Falló: ") + failure,
         "No se pudo hacer el Backup: \"Contable\": " + failure + " - "},
        {"cancelled",
         {},
         [&] {
             // The hook is called many times in a run. The condition waits until the copy is under
             // way and lets the cancel through once, as a single press of the button would.
             ui.onPendingEvents = [&] {
                 if (core.runState().CopiaEnProgreso && !core.CopiaCancelada())
                     core.cancelRun();
             };
         },
         LastRunResult::Kind::Cancelled,
         "Cancelada",
         "Backup Cancelado - "},
    };
    // The cases become tasks 1 to 5 in the order of the list. The case with nothing to copy names
    // task 3 in its DELETE, and the listing is read at position id - 1, so moving a case means
    // changing that number as well.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString taskId = QString::number(++id);
        addTask(taskId, c.task);
        c.arrange();
        // Clears the texts of the previous case, so that the pane read after the run was written
        // by this run.
        ui.statusPanes.clear();

        core.startTaskByHand(taskId);

        // Undoes what arrange may have set. A hook left in place would cancel the later runs,
        // including the one after the loop, and mail left on would turn them into runs with
        // warnings.
        ui.onPendingEvents = nullptr;
        core.configuracion().SMTP_NotificarPorEmail = false;
        EXPECT_EQ(taskValue(taskId, "Ultimo_resultado").toString(), c.stored);
        const TaskListing::TaskRow row = TaskListing(core.catalogue()).tasks().value(id - 1);
        EXPECT_EQ(row.idBackup, taskId);
        EXPECT_EQ(row.ultimoResultado.kind(), c.kind);
        EXPECT_TRUE(row.fechaUltimoResultado.isValid());
        const QString activity = lastActivityPane();
        if (c.pane.isEmpty())
            EXPECT_FALSE(activity.startsWith("Backup Cancelado") || activity.startsWith("No se pudo"))
                << activity.toStdString();
        else
            EXPECT_TRUE(activity.startsWith(c.pane)) << activity.toStdString();
    }
    // The next run clears the notice.
    core.startTaskByHand("1");
    EXPECT_FALSE(lastActivityPane().startsWith("Backup Cancelado"));
}

// No source file is created, so the task finds nothing. Unlike a failed delivery, this run does
// store the time of the last run, but it uses up no copy number. It writes the task's log without
// a numbered one and does not even create the machine's folder at the destination.
TEST_F(BackupRunTest, EmptySelectionRecordsNothingButTheTaskLog)
{
    addTask("6");
    // No copy was made, so whoever started the run must not take it for one.
    EXPECT_EQ(core.EjecutarCopia("6"), RunOutcome::Failed);
    EXPECT_TRUE(logHas("]: Ningun archivo para hacer la copia de Seguridad."));
    EXPECT_EQ(taskValue("6", "Nro_backup").toString(), "1");
    EXPECT_EQ(historyRows(), 0);
    EXPECT_FALSE(taskValue("6", "UltimaTarea").isNull());
    EXPECT_TRUE(QFile::exists(QDir(work).filePath("Log/6.log")));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath("Log/6-1.log")));
    EXPECT_FALSE(QDir(destination).exists("TESTHOST"));
}

TEST_F(BackupRunTest, CancelAtAnyPointRecordsAllOrNothing)
{
    source("a.txt", QByteArray(300000, 'a'));
    source("b.txt", QByteArray(300000, 'b'));
    // The cancel button is pressed while the run lets pending events run, at every point in turn: whole
    // files are compressed in one go, so a run has few points before its copy is recorded.
    struct CancellingUi : RecordingUi
    {
        CorvellanCore* core = nullptr;
        int at = 0;
        int seen = 0;
        void processPendingEvents() override
        {
            // Counting every call and comparing for equality cancels exactly once, at the chosen
            // call. When the run has fewer calls than that, it is never cancelled and must be
            // recorded normally.
            if (++seen == at)
                core->cancelRun();
        }
    };
    int cancelledRuns = 0;
    for (int cancelAt = 1; cancelAt <= 80; ++cancelAt) {
        const QString id = QString::number(100 + cancelAt);
        addTask(id, {{QStringLiteral("Nombre"), QVariant("Tarea" + id)}});
        CancellingUi cancellingUi;
        // Each round gets its own core, with a copy of the process state and a fresh counter, so a
        // cancelled run cannot influence the next. Both cores use the same working folder, and the
        // results are read through the fixture's core, which sees what the other one has
        // committed.
        ProcessState secondState = state;
        CorvellanCore second(secondState, fake.platform(), cancellingUi);
        cancellingUi.core = &second;
        cancellingUi.at = cancelAt;
        ASSERT_EQ(second.start({}, work), StartupSequence::Outcome::Normal);
        const RunOutcome outcome = second.EjecutarCopia(id);
        EXPECT_FALSE(second.catalogue().inTransaction()) << cancelAt;

        // The counter is the measure of a recorded copy. The returned outcome, the history row and
        // the file must agree with it: 2 goes with one row and a copy on disk, anything else with
        // no row at all.
        const bool recorded = taskValue(id, "Nro_backup").toString() == "2";
        EXPECT_EQ(outcome == RunOutcome::Recorded, recorded) << cancelAt;
        const int rows =
            core.catalogue().scalar("SELECT COUNT(*) FROM historial WHERE Id_backup = ?", {id})->toInt();
        EXPECT_EQ(rows, recorded ? 1 : 0) << cancelAt;
        EXPECT_EQ(QFile::exists(QDir(copyFolder("Tarea" + id, 1)).filePath("copia.zip")) && recorded,
                  recorded)
            << cancelAt;
        EXPECT_TRUE(QDir(work).entryList({"*.z*"}, QDir::Files).isEmpty()) << cancelAt;
        EXPECT_FALSE(second.runState().CopiaEnProgreso);
        if (!recorded) {
            ++cancelledRuns;
            EXPECT_TRUE(taskValue(id, "UltimaTarea").isNull() || second.CopiaCancelada()) << cancelAt;
        }
    }
    // Guards the test itself: if events were handled so rarely that nearly all 80 runs went
    // through, the checks above would say little about cancelling.
    EXPECT_GT(cancelledRuns, 10);
}

// A copy goes to the destination, then the machine's folder, then the task's name. The name
// "../../fuera" would climb from there to a folder beside the destination, and ".." would be the
// destination itself. The listings at the end show that nothing new appeared beside the three
// folders of the test or below the machine's folder.
TEST_F(BackupRunTest, UnsafeTaskNamesNeverWriteOutsideTheDestination)
{
    source("a.txt", "uno");
    const QStringList names = {"..", "a/b", "", "   ", "../../fuera"};
    int id = 20;
    for (const QString& nombre : names) {
        const QString taskId = QString::number(id++);
        addTask(taskId, {{"Nombre", nombre}});
        core.EjecutarCopia(taskId);
        EXPECT_TRUE(logHas("Error[301]")) << nombre.toStdString();
        EXPECT_EQ(taskValue(taskId, "Nro_backup").toString(), "1");
    }
    QStringList outside = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    outside.sort();
    EXPECT_EQ(outside, (QStringList{"destino", "origen", "trabajo"}));
    EXPECT_TRUE(QDir(QDir(destination).filePath("TESTHOST"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

/// The run builds its archive in a private folder of its own: files of the working folder whose names
/// look like volumes are somebody's data, and nothing of the run stays behind.
TEST_F(BackupRunTest, RunBuildsInAPrivateFolderAndLeavesTheWorkingFolderAlone)
{
    source("a.txt", "uno");
    const QString lookalike = QDir(work).filePath("hist.z2024_backup.sql");
    ASSERT_TRUE(writeFile(lookalike, "INSERT INTO hist VALUES (1);"));
    addTask("31");
    QStringList seen;
    // The private folder exists only while the run lasts, so it is looked at from the event hook.
    // The mask 0x7077 keeps Qt's bits for owner, group and others and drops those for the current
    // user, which would repeat the owner's. Read, write and execute for the owner alone then give
    // 7000.
    ui.onPendingEvents = [&] {
        for (const QFileInfo& folder :
             QDir(work).entryInfoList({RunFolder::Prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot))
            seen << QString::number(int(folder.permissions() & 0x7077), 16);
    };
    core.EjecutarCopia("31");
    ui.onPendingEvents = nullptr;

    // At least one sample is needed, or the test would pass without having seen the folder. After
    // removing duplicates, one value means that the permissions were the same at every look.
    ASSERT_FALSE(seen.isEmpty());
    seen.removeDuplicates();
    EXPECT_EQ(seen, QStringList{"7000"}) << "owner only, nothing for the group or others";
    EXPECT_TRUE(QFile::exists(QDir(copyFolder("Contable", 1)).filePath("copia.zip")));
    EXPECT_EQ(readFile(lookalike), "INSERT INTO hist VALUES (1);");
    EXPECT_TRUE(QDir(work).entryList({RunFolder::Prefix + "*"}, QDir::Dirs).isEmpty());
}

TEST(RunFolderTest, StaleFoldersGoOnlyWhileNoRunHoldsTheLock)
{
    QTemporaryDir work;
    const QString stale = QDir(work.path()).filePath(RunFolder::Prefix + "abc123");
    ASSERT_TRUE(QDir().mkpath(stale + "/sub"));
    ASSERT_TRUE(writeFile(stale + "/sub/copia.zip", "medio archivo"));
    const QString lockPath = QDir(work.path()).filePath(RunLock::FileName);

    // Two lock objects on the same path play the running and the starting program. This needs a
    // lock that also excludes a second holder within one process.
    RunLock running;
    running.setPath(lockPath);
    ASSERT_TRUE(running.tryAcquire());
    RunLock starting;
    starting.setPath(lockPath);
    EXPECT_EQ(RunFolder::removeStale(work.path(), starting), 0) << "a run elsewhere still uses it";
    EXPECT_TRUE(QFileInfo::exists(stale));

    running.release();
    // The same call now gets the lock, removes the folder with its contents and returns how many
    // folders went. It must also release the lock, or the program that is starting would block its
    // own first run.
    EXPECT_EQ(RunFolder::removeStale(work.path(), starting), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(starting.isHeld()) << "start-up gives the lock back";
}

/// A Filename that is not a plain ".zip" name could name the catalogue or another file of the program.
TEST_F(BackupRunTest, FilenameThatIsNoZipNameIsRefusedAndTheCatalogueStaysWhole)
{
    source("a.txt", "uno");
    // Names of the program's own files, a name without the extension, an extension without a name,
    // and a good name behind a path that leaves the folder. All are refused before a copy number
    // is used.
    const QStringList names = {"Corvellan.db3", "Corvellan.bak", "BKP.dbg", "copia", ".zip", "../copia.zip"};
    int id = 40;
    for (const QString& fileName : names) {
        const QString taskId = QString::number(id++);
        addTask(taskId, {{"Filename", fileName}, {"Nombre", QVariant("Tarea" + taskId)}});
        core.EjecutarCopia(taskId);
        EXPECT_TRUE(logHas("no es un nombre de")) << fileName.toStdString();
        EXPECT_EQ(taskValue(taskId, "Nro_backup").toString(), "1") << fileName.toStdString();
    }
    EXPECT_EQ(historyRows(), 0);
    // SQLite answers "ok" when the database file is sound. The row count adds that the tasks are
    // still in it, one for each name tried, so the catalogue was not replaced by a fresh one.
    EXPECT_EQ(core.catalogue().scalar("PRAGMA integrity_check")->toString(), "ok");
    EXPECT_EQ(core.catalogue().scalar("SELECT COUNT(*) FROM backups")->toInt(), names.size());
}

/// A copy folder on disk without its history row (the program died between delivering and recording)
/// is never overwritten: the run takes the next free number.
TEST_F(BackupRunTest, CopyFolderWithoutItsRecordIsNeverOverwritten)
{
    source("a.txt", "uno");
    addTask("50");
    const QString orphan = QDir(copyFolder("Contable", 1)).filePath("copia.zip");
    ASSERT_TRUE(QDir().mkpath(copyFolder("Contable", 1)));
    ASSERT_TRUE(writeFile(orphan, "copia anterior"));

    core.EjecutarCopia("50");
    EXPECT_EQ(readFile(orphan), "copia anterior");
    EXPECT_TRUE(QFile::exists(QDir(copyFolder("Contable", 2)).filePath("copia.zip")));
    // The task's counter pointed at 1, but that folder was taken, so the run delivered copy 2 and
    // left 3 as the next number. The history must name 2, the folder that was really written.
    EXPECT_EQ(taskValue("50", "Nro_backup").toString(), "3");
    EXPECT_EQ(core.catalogue().scalar("SELECT Nro_backup FROM historial")->toString(), "2");
}

/// A catalogue write that decides what goes into the copy, or records it, fails the run; the record of
/// a copy is all or nothing.
TEST_F(BackupRunTest, FailedCatalogueWriteFailsTheRunAndRecordsNothing)
{
    source("a.txt", "uno");
    const QList<std::pair<QString, QString>> cases = {
        {"incremental state before a full copy", "BEFORE DELETE ON incrementales"},
        {"history row", "BEFORE INSERT ON historial"},
    };
    int id = 60;
    for (const auto& [what, when] : cases) {
        SCOPED_TRACE(what.toStdString());
        const QString taskId = QString::number(id++);
        addTask(taskId, {{"Nombre", QVariant("Tarea" + taskId)}, {"Incremental", "1"}, {"Num_inc", "3"}});
        // The trigger on DELETE fires once for each row removed, so the first case needs a row to
        // remove. The same row serves the second case as the state that must survive.
        ASSERT_TRUE(
            core.catalogue().exec("INSERT INTO incrementales (Id_incremental, Id_backup, Archivo, Fecha, "
                                  "Actualizar_fecha) VALUES (?, ?, '/x', '2026-01-01 00:00:00', 0)",
                                  {id, taskId}));
        ASSERT_TRUE(core.catalogue().exec("CREATE TRIGGER falla " + when +
                                          " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        core.EjecutarCopia(taskId);
        // Dropped before the checks and before the next case, which creates a trigger of the same
        // name and would fail if this one were still there.
        ASSERT_TRUE(core.catalogue().exec("DROP TRIGGER falla"));

        EXPECT_TRUE(logHas("Error[102]")) << core.runLog().join('\n').toStdString();
        EXPECT_TRUE(logHas("disco lleno"));
        EXPECT_TRUE(ui.trayIcons.last().startsWith("3: Corvellan Error[102]"))
            << ui.trayIcons.last().toStdString();
        EXPECT_EQ(taskValue(taskId, "Nro_backup").toString(), "1");
        EXPECT_EQ(taskValue(taskId, "Num_inc").toString(), "3");
        // In the second case the full copy has already cleared this state when the history row is
        // refused. Finding the row again shows that the clearing was undone together with the
        // rest.
        EXPECT_EQ(core.catalogue()
                      .scalar("SELECT COUNT(*) FROM incrementales WHERE Id_backup = ?", {taskId})
                      ->toInt(),
                  1);
        EXPECT_EQ(historyRows(), 0);
    }
}

/// Every file and folder below `folder`, with each file's size and contents' digest.
QStringList treeOf(const QString& folder)
{
    QStringList tree;
    // Hidden is needed for names that start with a dot. A folder is listed as its name with a
    // slash and a file as its name with a SHA-1 digest, so two lists are equal when names and
    // contents are; times and permissions are not compared.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        if (info.isDir())
            tree << name + "/";
        else
            tree << name + " " +
                        QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha1).toHex();
    }
    // The iterator promises no order, so the list is sorted to make two snapshots comparable.
    tree.sort();
    return tree;
}

TEST_F(BackupRunTest, FullDestinationFailsAndLeavesItAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString ruta = path("pequeno");
    ASSERT_TRUE(QDir().mkpath(ruta));
    const SmallFileSystem small(ruta, "20m");
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << small.error().toStdString();
    // The task's earlier copy and somebody else's file are there before the run.
    ASSERT_TRUE(QDir().mkpath(ruta + "/TESTHOST/Contable/1"));
    ASSERT_TRUE(writeFile(ruta + "/TESTHOST/Contable/1/copia.zip", "copia anterior"));
    ASSERT_TRUE(writeFile(ruta + "/leeme.txt", "de otro"));
    // Taken after the earlier copy and the foreign file are in place, and before the run. The same
    // listing afterwards must match, so neither a partial archive nor an empty folder for copy 2
    // may remain.
    const QStringList before = treeOf(ruta);
    // Random bytes do not compress: the archive is larger than the whole file system.
    QByteArray large(24 * 1024 * 1024, Qt::Uninitialized);
    // fillRange counts 32-bit values, hence the division by 4. 24 MiB divides evenly, so no byte
    // is left unset.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
    source("grande.bin", large);
    // Copy 1 is already on disk, so the counter starts at 2, as it would after a real first copy.
    // It must still be 2 after the failure.
    addTask("8", {{"Ruta", ruta}, {"Nro_backup", "2"}});

    const RunOutcome outcome = core.EjecutarCopia("8");

    EXPECT_EQ(exitStatus(outcome), 1);
    EXPECT_TRUE(logHas("]: Error[301] ")) << core.runLog().join('\n').toStdString();
    EXPECT_EQ(treeOf(ruta), before) << "the part that fitted must not stay and keep the disk full";
    EXPECT_EQ(taskValue("8", "Nro_backup").toString(), "2");
    EXPECT_EQ(historyRows(), 0);
}

} // namespace
