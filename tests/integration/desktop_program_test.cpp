#include "catalogue/SqliteDatabase.h"
#include "engine/NativePath.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"
#include "support/ZipReaders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// Processes of the desktop program started with "Restart" alone in this working folder.
QList<qint64> restartedDesktops(const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    QList<qint64> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!numeric || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        // The command line ends in a NUL, which leaves an empty last piece.
        if (arguments.size() != 3 ||
            QFileInfo(QString::fromLocal8Bit(arguments[0])).fileName() != "Corvellan" ||
            arguments[1] != "Restart")
            continue;
        if (QFileInfo("/proc/" + entry + "/cwd").canonicalFilePath() == canonicalFolder)
            found << pid;
    }
    return found;
}

/// Ends a process that is not our child, by its id: asks first, then forces.
void endProcess(qint64 pid)
{
    const auto alive = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A zombie has ended; nobody here may reap it.
        return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
    };
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    for (int waited = 0; waited < 10000 && alive(); waited += 50)
        QThread::msleep(50);
    if (alive())
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

/// A folder task `id` copying one small file into `ruta` (the sandbox's "destino" folder when empty).
void addFolderTask(const ServiceSandbox& sandbox, const QString& id = "12345678", QString ruta = {})
{
    const QString sources = sandbox.file("origen");
    QDir().mkpath(sources);
    QDir().mkpath(sandbox.file("destino"));
    if (ruta.isEmpty())
        ruta = sandbox.file("destino");
    ASSERT_TRUE(writeFile(QDir(sources).filePath("informe.txt"), "datos"));
    writeCurrentCatalogue(sandbox.file("Corvellan.db3"));
    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    ASSERT_TRUE(
        db.exec("INSERT INTO backups (Id_backup, Activado, Nombre, Filename, Destino, Ruta, Encriptar, "
                "Incremental, Num_inc, Nro_full, Ciclo_full, Nro_backup, Split, Split_tamano, Tipo_backup, "
                "Monitorear_hs, ReiniciarAppl) VALUES (?, '0', 'Contable', 'copia.zip', '1', ?, '0', "
                "'0', '-1', '2', '3', '1', '0', '0', 'FF', 24, 0)",
                {id, ruta}));
    ASSERT_TRUE(db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                        "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                        "VALUES (1, ?, 'Carpeta', ?, 'AllFiles', '*.*', '1')",
                        {id, sources}));
}

int historyRows(const ServiceSandbox& sandbox)
{
    SqliteDatabase db;
    const std::optional<QVariant> rows =
        db.open(sandbox.file("Corvellan.db3")) ? db.scalar("SELECT COUNT(*) FROM historial") : std::nullopt;
    return rows ? rows->toInt() : -1;
}

struct CommandLineCase
{
    const char* name;
    /// The task the catalogue holds, the folder it copies into (empty: a writable one) and the argument.
    QString taskId;
    QString ruta;
    QString argument;
    int exitCode;
    int historyRows;
    /// Another desktop program holds the instance lock of the same user meanwhile.
    bool otherInstanceOpen = false;
    /// Bytes in place of the catalogue, and what the run then says on standard error.
    QByteArray damagedCatalogue = {};
    QString stderrHas = {};
};

/// A command-line run, in a sandbox of its own.
struct CommandLineRun
{
    ServiceSandbox sandbox;
    QProcess desktop;
    QProcess otherInstance;
};

TEST(DesktopProgramTest, CommandLineRunEndsWithTheStatusOfItsRun)
{
    const QList<CommandLineCase> cases = {
        {"a good task", "12345678", {}, "12345678", 0, 1},
        {"a destination that cannot be written", "12345678", "destino.txt", "12345678", 1, 0},
        {"an unknown task", "12345678", {}, "87654321", 2, 0},
        {"a one-digit task while the program is open", "1", {}, "1", 0, 1, true},
        {"a damaged catalogue",
         {},
         {},
         "12345678",
         2,
         -1,
         false,
         QByteArray("esto no es un catálogo ").repeated(200),
         "No se puede Conectar a la Base de Datos"},
    };
    // Every run waits its 10 seconds before it starts the copy: all of them wait at once.
    std::vector<std::unique_ptr<CommandLineRun>> runs;
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        runs.push_back(std::make_unique<CommandLineRun>());
        CommandLineRun& run = *runs.back();
        run.sandbox.writeMachineSettings(1);
        // The texts in Spanish, whatever the machine's language.
        ASSERT_TRUE(writeFile(run.sandbox.file("hkcu.ini"), "[Software\\Varnholt\\Corvellan]\nIdioma=es\n"));
        if (!c.damagedCatalogue.isEmpty()) {
            ASSERT_TRUE(writeFile(run.sandbox.file("Corvellan.db3"), c.damagedCatalogue));
        } else {
            // A plain file where the destination folder should be: nothing can be written under it.
            const QString ruta = c.ruta.isEmpty() ? QString() : run.sandbox.file(c.ruta);
            if (!ruta.isEmpty()) {
                ASSERT_TRUE(writeFile(ruta, "no es una carpeta"));
            }
            addFolderTask(run.sandbox, c.taskId, ruta);
        }
        if (c.otherInstanceOpen) {
            run.sandbox.startDesktop(run.otherInstance, {});
            ASSERT_TRUE(run.sandbox.waitForTrace("Inicio del Programa"));
        }
        run.sandbox.startDesktop(run.desktop, {c.argument});
    }

    for (qsizetype i = 0; i < cases.size(); ++i) {
        const CommandLineCase& c = cases[i];
        CommandLineRun& run = *runs[i];
        SCOPED_TRACE(c.name);
        const bool ended = endsInTime(run.desktop);
        const QString errors = QString::fromLocal8Bit(run.desktop.readAllStandardError());
        const QStringList lines = readLines(run.sandbox.file("BKP.dbg"));
        const QStringList traced = run.sandbox.traceMessages();
        if (run.otherInstance.state() != QProcess::NotRunning) {
            run.otherInstance.terminate();
            endsInTime(run.otherInstance);
        }
        ASSERT_TRUE(ended) << "it hung; standard error: " << errors.toStdString();
        EXPECT_EQ(run.desktop.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.desktop.exitCode(), c.exitCode)
            << errors.toStdString() << traced.join('\n').toStdString();
        EXPECT_EQ(historyRows(run.sandbox), c.historyRows);
        if (!c.stderrHas.isEmpty()) {
            EXPECT_TRUE(errors.contains(c.stderrHas)) << errors.toStdString();
            EXPECT_TRUE(traced.contains(c.stderrHas)) << traced.join('\n').toStdString();
        }
        if (c.damagedCatalogue.isEmpty()) {
            // A command-line run's lines carry its tag, and the program closed as it should.
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.last().contains(" - Acmd[")) << lines.last().toStdString();
            EXPECT_TRUE(traced.contains("Fin del Programa"));
        }
        if (c.exitCode == 2 && c.damagedCatalogue.isEmpty()) {
            EXPECT_TRUE(traced.contains("La Tarea con ID " + c.argument + " No Existe."))
                << traced.join('\n').toStdString();
        }
    }
}

/// Two command-line runs of one task started a second apart: the second finds the first one's run lock,
/// says so and ends with status 1; the one copy there is is whole and recorded once.
TEST(DesktopProgramTest, SecondCommandLineRunOfATaskDuringTheFirstDoesNotRun)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(1);
    addFolderTask(sandbox);
    // Some seconds of packing: a large file of zeros, sparse on disk, that packs to almost nothing.
    QFile large(QDir(sandbox.file("origen")).filePath("grande.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(3) << 30));
    large.close();

    QProcess first;
    QProcess second;
    sandbox.startDesktop(first, {"12345678"});
    QThread::sleep(1);
    sandbox.startDesktop(second, {"12345678"});
    ASSERT_TRUE(endsInTime(second));
    ASSERT_TRUE(endsInTime(first));

    const QStringList traced = sandbox.traceMessages();
    EXPECT_EQ(first.exitCode(), 0) << traced.join('\n').toStdString();
    EXPECT_EQ(second.exitCode(), 1) << traced.join('\n').toStdString();
    EXPECT_TRUE(
        traced.contains("Existe una Copia de Seguridad en Progreso en otro programa; la Tarea 12345678 "
                        "no se ejecuta."));
    EXPECT_EQ(historyRows(sandbox), 1);
    // The real program names the folder after this computer.
    const QStringList computers = QDir(sandbox.file("destino")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(computers.size(), 1);
    const QDir task(sandbox.file("destino/" + computers.first() + "/Contable"));
    EXPECT_EQ(task.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"1"});
    const auto entryFor = [](const QString& source) {
        return ExpectedEntry{source.mid(1).toStdString(), toNativePath(source)};
    };
    ReaderCheck streamed;
    streamed.streamEach = true;
    EXPECT_EQ(checkWithSevenZip(toNativePath(task.filePath("1/copia.zip")),
                                {entryFor(QDir(sandbox.file("origen")).filePath("grande.bin")),
                                 entryFor(QDir(sandbox.file("origen")).filePath("informe.txt"))},
                                streamed),
              "");
    EXPECT_TRUE(QDir(sandbox.path()).entryList({"corvellan-run-*"}, QDir::Dirs).isEmpty());
}

/// Every entry of every copy of the task, by name, with its contents.
QMap<QString, QStringList> copiedContents(const QString& taskFolder)
{
    QMap<QString, QStringList> contents;
    for (const QFileInfo& copy : QDir(taskFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString archive = QDir(copy.filePath()).filePath("copia.zip");
        QProcess list;
        list.start("unzip", {"-Z1", archive});
        list.waitForFinished(60000);
        for (const QString& name :
             QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            if (name.endsWith("grande.bin"))
                continue;
            QProcess extract;
            extract.start("unzip", {"-p", archive, name});
            extract.waitForFinished(60000);
            contents[QFileInfo(name).fileName()] << QString::fromUtf8(extract.readAllStandardOutput());
        }
    }
    return contents;
}

/// An incremental task whose command-line runs are killed (kill -9) at each phase in turn, each after a
/// file of its own changed: the catalogue stays sound, the next start sweeps the dead run's folder, and
/// the copies made afterwards hold every changed file.
TEST(DesktopProgramTest, RunsKilledAtEachPhaseLoseNoChangedFile)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(3);
    addFolderTask(sandbox);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
        ASSERT_TRUE(db.exec("UPDATE backups SET Incremental = '1', Ciclo_full = '3', Nro_full = '20'"));
    }
    // A first full copy that packs for some seconds, so a kill can land inside the archive step.
    QFile large(QDir(sandbox.file("origen")).filePath("grande.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(2) << 30));
    large.close();

    const QStringList phases = {"[3]Inicio Listado", "[5]Inicio Compresion", "[7]Inicio Transferencia",
                                "[7]Fin Transferencia", "[10]Inicio GrabarLog"};
    QMap<QString, QString> changed;
    for (const QString& phase : phases) {
        SCOPED_TRACE(phase.toStdString());
        const QString name = QStringLiteral("cambio%1.txt").arg(changed.size());
        changed.insert(name, "contenido de " + phase);
        ASSERT_TRUE(writeFile(QDir(sandbox.file("origen")).filePath(name), changed.value(name).toUtf8()));
        const int seen = sandbox.traceMessages().count(phase);
        QProcess run;
        sandbox.startDesktop(run, {"12345678"});
        ASSERT_TRUE(sandbox.waitForTrace(phase, seen + 1, 120000))
            << sandbox.traceMessages().join('\n').toStdString();
        run.kill();
        ASSERT_TRUE(run.waitForFinished(30000));
    }
    // A last change, so that the run after the kills has a copy to make whatever the killed ones left.
    changed.insert("final.txt", "contenido final");
    ASSERT_TRUE(writeFile(QDir(sandbox.file("origen")).filePath("final.txt"), "contenido final"));
    QProcess last;
    sandbox.startDesktop(last, {"12345678"});
    ASSERT_TRUE(endsInTime(last));
    EXPECT_EQ(last.exitCode(), 0) << sandbox.traceMessages().join('\n').toStdString();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").value_or(QVariant()).toString(), "ok");
    EXPECT_TRUE(QDir(sandbox.path()).entryList({"corvellan-run-*"}, QDir::Dirs).isEmpty());
    const QStringList computers = QDir(sandbox.file("destino")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(computers.size(), 1);
    const QMap<QString, QStringList> copied =
        copiedContents(sandbox.file("destino/" + computers.first() + "/Contable"));
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        EXPECT_TRUE(copied.value(it.key()).contains(it.value())) << it.key().toStdString();
}

TEST(DesktopProgramTest, SecondInstanceEndsAtOnceWithoutTouchingAnything)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(1);
    addFolderTask(sandbox);

    QProcess first;
    sandbox.startDesktop(first, {});
    ASSERT_TRUE(sandbox.waitForTrace("Inicio del Programa"));
    QProcess second;
    sandbox.startDesktop(second, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(sandbox.traceMessages().count("Inicio del Programa"), 1);
    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished();
    }
}

TEST(DesktopProgramTest, ScheduledRunOfARestartTaskStartsTheProgramAnewAndEndsWithoutTheCopy)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(2);
    addFolderTask(sandbox);
    // The next minute, or the one after when this one is nearly over, so start-up cannot miss it.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime due = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()))
                              .addSecs(now.time().second() < 45 ? 60 : 120);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
        ASSERT_TRUE(db.exec("UPDATE backups SET Activado = '1', Programacion = 'Horaria', ALasHora = '01', "
                            "ALasMin = ?, ALasAMPM = 'a.m.', ReiniciarAppl = 1 WHERE Id_backup = '12345678'",
                            {QString::asprintf("%02d", due.time().minute())}));
    }

    QProcess desktop;
    desktop.setWorkingDirectory(sandbox.path());
    // The successor inherits the output channels; a pipe that closes with its parent would kill it with
    // the first line it writes.
    desktop.setStandardOutputFile(QProcess::nullDevice());
    desktop.setStandardErrorFile(sandbox.file("salida.txt"));
    // The program waits its 30 seconds through an environment value, so the test need not.
    qputenv("CORVELLAN_APAGAR_O_CERRAR_MS", "200");
    sandbox.startDesktop(desktop, {});
    qunsetenv("CORVELLAN_APAGAR_O_CERRAR_MS");
    const bool ended = desktop.waitForFinished(200000);
    if (!ended) {
        desktop.kill();
        desktop.waitForFinished();
    }
    ASSERT_TRUE(ended) << sandbox.traceMessages().join('\n').toStdString();
    EXPECT_EQ(desktop.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(desktop.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.bak"))) << "the close handling did not run";

    const bool restarted = sandbox.waitForTrace("Inicio del Programa", 2);
    const QList<qint64> successors = restartedDesktops(sandbox.path());
    for (const qint64 pid : successors)
        endProcess(pid);
    ASSERT_TRUE(restarted) << sandbox.traceMessages().join('\n').toStdString();
    EXPECT_EQ(successors.size(), 1);
    const QStringList traced = sandbox.traceMessages();
    EXPECT_EQ(traced.count("Reinicio del Programa"), 1);
    EXPECT_FALSE(traced.contains("Fin del Programa")) << traced.join('\n').toStdString();
    EXPECT_LT(traced.indexOf("Fin Copia de Seguridad"), traced.indexOf("Reinicio del Programa"));
}

} // namespace
