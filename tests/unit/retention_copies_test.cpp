/*
 * Tests how old backup copies are removed, against a real SQLite catalogue and real folders under
 * a temporary directory. CopyCatalogueTest holds the shared set-up: helpers add a task row, then
 * copies made of a history row, a copy folder and a run log. The retention tests call
 * EliminarCopiasAnteriores with the number of the latest run and check what survives; removal goes
 * over the history rows first and then once more by the path of the copy leaving the window.
 * CopyDeletionTest reuses that catalogue for deletions a user confirms, with hooks that record the
 * calls back to the main window.
 */
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/CopyDeletion.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "remote/CopyFtpDeleter.h"
#include "remote/CopyRetention.h"
#include "catalogue/TaskStore.h"
#include "copies/RunLogFiles.h"
#include "support/FakeClock.h"
#include "support/TestFiles.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// Ids stay text throughout because they also name files: "11111111-4.log" is the run log of copy 4
// of this task.
const QString Contable = QStringLiteral("11111111");
const QString Nomina = QStringLiteral("22222222");

// Takes the place of the FTP side: nothing is sent, and each request is kept as one line of its
// fields in argument order, joined with '|' because paths hold slashes.
class RecordingFtp : public CopyFtpDeleter
{
public:
    void EliminarCopiaFTP(const QString& idBackup, const QString& nroBackup, const QString& ruta,
                          const QString& fileName, const QString& nombrePc, const QString& nombre) override
    {
        calls << QStringList{idBackup, nroBackup, ruta, fileName, nombrePc, nombre}.join(QLatin1Char('|'));
    }
    QStringList calls;
};

/// A UI that can act while its confirmation box is open, as another program may.
class AskingUi : public RecordingUi
{
public:
    bool askYesNo(const QString& question) override
    {
        // The answer is settled before whileAsking runs, and the caller gets it only afterwards,
        // so the callback's changes fall between the question and the deletion.
        const bool answer = RecordingUi::askYesNo(question);
        if (whileAsking)
            whileAsking();
        return answer;
    }
    std::function<void()> whileAsking;
};

class AskingRunContext : public TestRunContext
{
public:
    UiPort& ui() override { return askingUi; }
    AskingUi askingUi;
};

// The system's own text for a missing file, taken at run time because its language depends on the
// locale.
QString noSuchFile()
{
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

/// A catalogue with the full schema, a destination folder, a log folder and the retention over them.
class CopyCatalogueTest : public ::testing::Test
{
protected:
    // The retention is already built when this runs, with the database still closed and the log
    // folder not yet set. That works because tests call it only after SetUp, and it reads the
    // settings at that time.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_TRUE(QDir().mkpath(ruta));
        ASSERT_TRUE(QDir().mkpath(logs));
        writeCurrentCatalogue(QDir(work).filePath(QStringLiteral("Corvellan.db3")));
        ASSERT_TRUE(db.open(QDir(work).filePath(QStringLiteral("Corvellan.db3"))));
        // A throw-away catalogue needs no flush to disk after every statement.
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA synchronous=OFF")));
        state.workingDirectory = work;
        state.instanceNumber = QStringLiteral("12345");
        state.nivelDebug = 5;
        settings.LOG_DirectorioDeLosLogs = logs;
    }

    // Destino "1" is a folder and "2" an FTP site; an empty taskRuta means the fixture's own
    // folder.
    void addTask(const QString& id, const QString& nombre, const QString& incremental, const QString& nroFull,
                 const QString& cicloFull = QStringLiteral("6"), const QString& destino = QStringLiteral("1"),
                 const QString& taskRuta = {})
    {
        ASSERT_TRUE(db.exec(
            QStringLiteral("INSERT INTO backups (Id_backup, Nombre, Ruta, Filename, Destino, Incremental, "
                           "Nro_full, Ciclo_full) VALUES (?, ?, ?, 'copia.zip', ?, ?, ?, ?)"),
            {id, nombre, taskRuta.isEmpty() ? ruta : taskRuta, destino, incremental, nroFull, cicloFull}));
    }

    Task task(const QString& id)
    {
        const std::optional<Task> row = TaskStore::read(db, id);
        // EXPECT and not ASSERT, since ASSERT_* needs a void function; a missing row gives a
        // default Task after the failure is noted.
        EXPECT_TRUE(row.has_value());
        return row.value_or(Task{});
    }

    /// A recorded copy: its history row and, for a folder destination, its copy folder with an archive
    /// of two pieces and its run log. Returns its Id_historial.
    QString addCopy(const QString& id, int nro, const QString& tipo,
                    const QString& nombre = QStringLiteral("Contable"),
                    const QString& destino = QStringLiteral("1"), const QString& pc = QStringLiteral("PC01"),
                    const QString& copyRuta = {})
    {
        const QString idHistorial = QString::number(++m_lastHistorial);
        const QString rowRuta = copyRuta.isEmpty() ? ruta : copyRuta;
        EXPECT_TRUE(db.exec(
            QStringLiteral("INSERT INTO historial (Id_historial, Id_backup, Nro_backup, Nombre, Tipo, "
                           "Destino, Nombre_pc, Ruta, Filename) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                           "'copia.zip')"),
            {idHistorial, id, QString::number(nro), nombre, tipo, destino, pc, rowRuta}));
        // An FTP copy has no local folder, though its run log is local and is written either way.
        if (destino == QLatin1String("1"))
            makeCopyFolder(copyFolder(nro, nombre, pc));
        EXPECT_TRUE(writeFile(runLog(id, nro), "log"));
        return idHistorial;
    }

    // copia.zip is the Filename in the rows, and the deletion looks for it before it touches the
    // folder; copia.z01 shows that the other pieces go too.
    static void makeCopyFolder(const QString& folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/copia.zip"), "PK"));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/copia.z01"), "PK"));
    }

    // Mirrors the layout the deletion expects, ruta/computer/task/number, as in
    // Copias/PC01/Contable/3.
    QString copyFolder(int nro, const QString& nombre = QStringLiteral("Contable"),
                       const QString& pc = QStringLiteral("PC01")) const
    {
        return ruta + QLatin1Char('/') + pc + QLatin1Char('/') + nombre + QLatin1Char('/') +
               QString::number(nro);
    }

    QString runLog(const QString& id, int nro) const
    {
        return logs + QLatin1Char('/') + id + QLatin1Char('-') + QString::number(nro) +
               QStringLiteral(".log");
    }

    // Lists copy numbers in the order they were inserted, not by number. A query that fails reads
    // the same as one without rows.
    QStringList history(const QString& id)
    {
        QStringList numbers;
        auto query = db.query(
            QStringLiteral("SELECT Nro_backup FROM historial WHERE Id_backup=? ORDER BY rowid"), {id});
        while (query && query->next())
            numbers << query->value(0).toString();
        return numbers;
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params).value_or(QVariant()).toLongLong();
    }

    QStringList traces() const { return traceMessages(readLines(QDir(work).filePath(TraceLog::FileName))); }

    // Copies removed by the retention are traced as Automatica and those picked by the user as
    // Manual, so this leaves the manual ones out.
    QStringList automaticDeletions() const
    {
        return startingWith(traces(),
                            QStringLiteral("Se elimino \"Copia de Seguridad\" en forma Automatica"));
    }

    // The three folders are derived from dir, and the retention from nearly everything above it,
    // so the order of these members matters.
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString ruta = dir.filePath(QStringLiteral("Copias"));
    const QString logs = dir.filePath(QStringLiteral("logs"));
    SqliteDatabase db;
    SettingsStore store{db, CredentialKeys::builtInText(CredentialKey::Correo)};
    ProcessState state;
    FakeClock clock;
    TraceLog trace{state, clock};
    Configuracion settings;
    AskingRunContext run;
    RecordingFtp ftp;
    CopyRetention retention{db, settings, run, trace, ftp, work, QStringLiteral("PC01")};

private:
    int m_lastHistorial = 0;
};

using CopyRetentionTest = CopyCatalogueTest;

// The run is number 5 and Nro_full is 2, so copies up to 5 - 2 = 3 leave and 4 and 5 stay. The
// other task's copy 1 is below that limit as well, and stays because the rows are chosen by task.
TEST_F(CopyRetentionTest, FullTaskKeepsItsLastNroFullCopies)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QStringLiteral("2"));
    addTask(Nomina, QStringLiteral("Nomina"), QStringLiteral("0"), QStringLiteral("2"));
    // Rows out of number order: the walk must find every one of them.
    for (int nro : {4, 2, 5, 1, 3})
        addCopy(Contable, nro, QStringLiteral("Full"));
    addCopy(Nomina, 1, QStringLiteral("Full"), QStringLiteral("Nomina"));

    retention.EliminarCopiasAnteriores(task(Contable), 5, false, Task::Destination::Folder);

    EXPECT_EQ(history(Contable), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    for (int nro = 1; nro <= 5; ++nro) {
        SCOPED_TRACE(nro);
        EXPECT_EQ(QFileInfo::exists(copyFolder(nro)), nro >= 4);
        EXPECT_EQ(QFileInfo::exists(runLog(Contable, nro)), nro >= 4);
    }
    EXPECT_EQ(history(Nomina), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(QFileInfo::exists(copyFolder(1, QStringLiteral("Nomina"))));
    EXPECT_TRUE(QFileInfo::exists(runLog(Nomina, 1)));

    const QString automatic =
        QStringLiteral("Se elimino \"Copia de Seguridad\" en forma Automatica Id:11111111, Nro:");
    // Same order as the rows were added, 4, 2, 5, 1, 3, with the kept ones left out.
    EXPECT_EQ(automaticDeletions(), (QStringList{automatic + "2", automatic + "1", automatic + "3"}));
    // Copy 3 is asked for once more by its path, and is gone by then.
    EXPECT_EQ(run.log, QStringList{QStringLiteral("Error[601] Eliminar Backup, ") + noSuchFile() +
                                   QStringLiteral(", Ruta:") + copyFolder(3)});
    EXPECT_TRUE(ftp.calls.isEmpty());
}

// A cycle is one full copy and Ciclo_full = 3 incremental ones, 4 numbers, and Nro_full = 2 keeps
// two cycles, or 8. For run 12 the limit is 12 - 8 = 4, and only full copies up to it go: 0 and 4.
// For incremental run 13 it is 5, and only incremental copies go: 3 and 5.
TEST_F(CopyRetentionTest, IncrementalTaskLosesFullCopiesToFullRunsAndIncrementalOnesToIncrementalRuns)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("3"));
    // Full copies every fourth number; copy 0 is a full copy an earlier run failed to remove.
    addCopy(Contable, 0, QStringLiteral("Full"));
    addCopy(Contable, 3, QStringLiteral("Incremental"));
    for (int nro = 4; nro <= 12; ++nro)
        addCopy(Contable, nro, nro % 4 == 0 ? QStringLiteral("Full") : QStringLiteral("Incremental"));

    // The third argument tells whether this run was incremental; with false, copy 3 stays although
    // it is below the limit.
    retention.EliminarCopiasAnteriores(task(Contable), 12, false, Task::Destination::Folder);

    EXPECT_EQ(history(Contable), QString("3 5 6 7 8 9 10 11 12").split(' '));
    EXPECT_FALSE(QFileInfo::exists(copyFolder(0)));
    EXPECT_FALSE(QFileInfo::exists(copyFolder(4)));
    for (int nro : {3, 5, 6, 7, 8})
        EXPECT_TRUE(QFileInfo::exists(copyFolder(nro))) << nro;

    addCopy(Contable, 13, QStringLiteral("Incremental"));
    retention.EliminarCopiasAnteriores(task(Contable), 13, true, Task::Destination::Folder);

    EXPECT_EQ(history(Contable), QString("6 7 8 9 10 11 12 13").split(' '));
    EXPECT_FALSE(QFileInfo::exists(copyFolder(3)));
    EXPECT_FALSE(QFileInfo::exists(copyFolder(5)));
    EXPECT_TRUE(QFileInfo::exists(copyFolder(6)));
}

TEST_F(CopyRetentionTest, BeforeTheWindowIsFullOnlyTheMissingFolderIsReported)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QStringLiteral("2"));
    addCopy(Contable, 1, QStringLiteral("Full"));

    retention.EliminarCopiasAnteriores(task(Contable), 1, false, Task::Destination::Folder);

    // The copy to delete by path is 1 - 2 = -1. No such folder was made, so its absence is logged
    // and shown in a box but isn't traced as a failed deletion.
    const QString expected = QStringLiteral("Error[601] Eliminar Backup, ") + noSuchFile() +
                             QStringLiteral(", Ruta:") + ruta + QStringLiteral("/PC01/Contable/-1");
    EXPECT_EQ(run.log, QStringList{expected});
    EXPECT_EQ(run.askingUi.boxes, QStringList{QStringLiteral("error: ") + expected});
    EXPECT_EQ(history(Contable), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(QFileInfo::exists(copyFolder(1)));
    EXPECT_TRUE(startingWith(traces(), QStringLiteral("Error al Eliminar")).isEmpty());
}

TEST_F(CopyRetentionTest, WithoutHistoryTheCopyLeavingTheWindowIsDeletedByItsPath)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QStringLiteral("2"));
    for (int nro : {2, 3, 4, 5})
        makeCopyFolder(copyFolder(nro));

    retention.EliminarCopiasAnteriores(task(Contable), 5, false, Task::Destination::Folder);

    // Only the one number that has just left the window, 5 - 2 = 3, is tried by path. Copy 2 is
    // older and stays, because finding older copies takes history rows.
    EXPECT_FALSE(QFileInfo::exists(copyFolder(3)));
    for (int nro : {2, 4, 5})
        EXPECT_TRUE(QFileInfo::exists(copyFolder(nro))) << nro;
    EXPECT_TRUE(run.log.isEmpty());
}

// An empty Nro_full counts as 0, which would make the limit 3 - 0 = 3 and take every copy, the
// newest included. The retention refuses instead, and the trace names that number 3.
TEST_F(CopyRetentionTest, TaskWithoutAKeptNumberDeletesNothing)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QString());
    for (int nro = 1; nro <= 3; ++nro)
        addCopy(Contable, nro, QStringLiteral("Full"));

    retention.EliminarCopiasAnteriores(task(Contable), 3, false, Task::Destination::Folder);

    EXPECT_EQ(history(Contable).size(), 3);
    for (int nro = 1; nro <= 3; ++nro)
        EXPECT_TRUE(QFileInfo::exists(copyFolder(nro))) << nro;
    EXPECT_EQ(startingWith(traces(), QStringLiteral("Error al Eliminar Copia de Seguridad Antigüa")),
              QStringList{QStringLiteral("Error al Eliminar Copia de Seguridad Antigüa Id:11111111, Nro:3")});
}

TEST_F(CopyRetentionTest, CopiesOnAnFtpSiteGoToTheFtpDeleterWithTheirOwnFields)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QStringLiteral("2"),
            QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("/remoto/"));
    // Made by another computer into the same site.
    addCopy(Contable, 3, QStringLiteral("Full"), QStringLiteral("Contable"), QStringLiteral("2"),
            QStringLiteral("PC09"), QStringLiteral("/remoto/"));

    retention.EliminarCopiasAnteriores(task(Contable), 5, false, Task::Destination::Ftp);

    // First the history row with its own computer, PC09, then number 5 - 2 = 3 of the task by
    // path, with the computer given to the retention, PC01.
    EXPECT_EQ(ftp.calls, (QStringList{QStringLiteral("11111111|3|/remoto/|copia.zip|PC09|Contable"),
                                      QStringLiteral("11111111|3|/remoto/|copia.zip|PC01|Contable")}));
    // The deleter returns nothing, so the row and the run log go without knowing how the FTP side
    // fared.
    EXPECT_TRUE(history(Contable).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(runLog(Contable, 3)));
    EXPECT_TRUE(run.log.isEmpty());
}

// A task or computer name becomes a folder in the path to delete, so a name that isn't a single
// plain folder name could point elsewhere. Each case puts a complete copy where the plain joined
// path would lead: Copias/PC01/../3 is Copias/3, for instance.
TEST_F(CopyRetentionTest, UnsafeNamesDeleteNothing)
{
    const struct
    {
        QString nombre;
        QString pc;
        /// The folder the unchecked path would reach, relative to the temporary folder.
        QString reached;
    } cases[] = {
        {QStringLiteral(".."), QStringLiteral("PC01"), QStringLiteral("Copias/3")},
        {QStringLiteral("a/b"), QStringLiteral("PC01"), QStringLiteral("Copias/PC01/a/b/3")},
        {QString(), QStringLiteral("PC01"), QStringLiteral("Copias/PC01/3")},
        {QStringLiteral("   "), QStringLiteral("PC01"), QStringLiteral("Copias/PC01/   /3")},
        {QStringLiteral("Contable"), QStringLiteral(".."), QStringLiteral("Contable/3")},
    };
    int taskNumber = 30000000;
    // Only four of the five tasks are refused by path at the end: in the last case the odd name is
    // the row's computer, while the by-path deletion uses PC01 and the task's ordinary name.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.nombre + QLatin1Char('|') + c.pc).toStdString());
        // A new id for each case keeps the rows of earlier cases out of its retention.
        const QString id = QString::number(++taskNumber);
        const QString reached = dir.filePath(c.reached);
        makeCopyFolder(reached);
        addTask(id, c.nombre, QStringLiteral("0"), QStringLiteral("2"));
        // Inserted directly because addCopy would also make a folder from the names under test and
        // write a run log.
        EXPECT_TRUE(db.exec(
            QStringLiteral("INSERT INTO historial (Id_historial, Id_backup, Nro_backup, Nombre, Tipo, "
                           "Destino, Nombre_pc, Ruta, Filename) VALUES (?, ?, '3', ?, 'Full', '1', ?, "
                           "?, 'copia.zip')"),
            {id, id, c.nombre, c.pc, ruta}));
        run.log.clear();

        retention.EliminarCopiasAnteriores(task(id), 5, false, Task::Destination::Folder);

        EXPECT_TRUE(QFileInfo::exists(reached + QStringLiteral("/copia.zip")));
        ASSERT_FALSE(run.log.isEmpty());
        for (const QString& line : run.log)
            EXPECT_TRUE(line.startsWith(QStringLiteral("Error[601] Eliminar Backup, ")))
                << line.toStdString();
        EXPECT_TRUE(run.log.first().contains(QStringLiteral("no es un nombre de carpeta válido")));
    }
    // The by-path deletion of each task refused as well.
    EXPECT_EQ(startingWith(traces(), QStringLiteral("Error al Eliminar Copia de Seguridad Antigüa")).size(),
              4);
}

TEST_F(CopyRetentionTest, CopyFolderWithoutItsArchiveIsLeftAloneSilently)
{
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QStringLiteral("2"));
    addCopy(Contable, 3, QStringLiteral("Full"));
    // Without the archive the deletion leaves the folder and the remaining piece where they are.
    // The history row still goes, and neither the log nor a box mentions it.
    ASSERT_TRUE(QFile::remove(copyFolder(3) + QStringLiteral("/copia.zip")));

    retention.EliminarCopiasAnteriores(task(Contable), 5, false, Task::Destination::Folder);

    EXPECT_TRUE(QFileInfo::exists(copyFolder(3) + QStringLiteral("/copia.z01")));
    EXPECT_TRUE(history(Contable).isEmpty());
    EXPECT_TRUE(run.log.isEmpty());
    EXPECT_TRUE(run.askingUi.boxes.isEmpty());
}

// A link in the path could lead a recursive deletion to files outside the destination. In both
// cases Copias/PC01/Contable/3 resolves to outside/3, once through the last folder and once
// through its parent, so checking only the last one would not be enough.
TEST_F(CopyRetentionTest, LinksBelowRutaAreNotFollowed)
{
    const struct
    {
        const char* name;
        QString link;
        QString target;
    } cases[] = {
        {"copy folder", QStringLiteral("Copias/PC01/Contable/3"), QStringLiteral("outside/3")},
        {"task folder", QStringLiteral("Copias/PC01/Contable"), QStringLiteral("outside")},
    };
    addTask(Contable, QStringLiteral("Contable"), QStringLiteral("0"), QStringLiteral("2"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases put a link at different levels of one path, so the earlier tree has to go
        // before the next link is made.
        QDir(ruta).removeRecursively();
        QDir(dir.filePath(QStringLiteral("outside"))).removeRecursively();
        const QString link = dir.filePath(c.link);
        makeCopyFolder(dir.filePath(QStringLiteral("outside/3")));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(dir.filePath(c.target), link));
        // Destination "2" keeps addCopy from making the copy folder, which would write through the
        // link; the next statement turns the row into a folder copy so that the deletion looks at
        // the path.
        addCopy(Contable, 3, QStringLiteral("Full"), QStringLiteral("Contable"), QStringLiteral("2"));
        EXPECT_TRUE(db.exec(QStringLiteral("UPDATE historial SET Destino='1'")));

        retention.EliminarCopiasAnteriores(task(Contable), 5, false, Task::Destination::Folder);

        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("outside/3/copia.zip"))));
        // The quote after the comma tells this refusal from the missing-folder message, which
        // starts with the system's error text.
        EXPECT_FALSE(startingWith(run.log, QStringLiteral("Error[601] Eliminar Backup, \"")).isEmpty());
    }
}

// A relative setting counts from the working directory, with either slash, and "/./" inside a path
// makes no difference. The fourth case has the file outside the folder that is set, and it must
// stay.
TEST_F(CopyRetentionTest, RunLogOfACopyIsFoundWhereTheLogSettingPointsTo)
{
    const QString workLog = work + QStringLiteral("/Log");
    ASSERT_TRUE(QDir().mkpath(workLog));
    const struct
    {
        QString setting;
        QString folderOfTheFile;
        bool deleted;
    } cases[] = {
        {QStringLiteral("./Log"), workLog, true},
        {QStringLiteral(".\\Log"), workLog, true},
        {logs, logs, true},
        {logs, workLog, false},
        {work + QStringLiteral("/./Log"), workLog, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.setting + QLatin1Char(' ') + c.folderOfTheFile).toStdString());
        const QString file = c.folderOfTheFile + QStringLiteral("/11111111-4.log");
        ASSERT_TRUE(writeFile(file, "log"));

        RunLogFiles(work, c.setting).eliminarLogDeCopia(Contable, QStringLiteral("4"));

        EXPECT_EQ(QFileInfo::exists(file), !c.deleted);
        // Removes the file the undeleted case leaves, so the next case writes its own.
        QFile::remove(file);
    }
}

/// The task and copy deletions of the main window, over the same catalogue.
class CopyDeletionTest : public CopyCatalogueTest
{
protected:
    void SetUp() override
    {
        CopyCatalogueTest::SetUp();
        addTask(Contable, QStringLiteral("Contable"), QStringLiteral("1"), QStringLiteral("2"));
        addTask(Nomina, QStringLiteral("Nomina"), QStringLiteral("0"), QStringLiteral("2"));
        firstCopy = addCopy(Contable, 1, QStringLiteral("Full"));
        addCopy(Contable, 2, QStringLiteral("Incremental"));
        addCopy(Nomina, 1, QStringLiteral("Full"), QStringLiteral("Nomina"));
        // Contable is listed twice to give it two rows, so deleting the task has to remove all of
        // its engines and not just one.
        for (const QString& id : {Contable, Contable, Nomina})
            ASSERT_TRUE(db.exec(
                QStringLiteral("INSERT INTO motordb (Id_backup, MotorDB) VALUES (?, 'MySQL')"), {id}));
        ASSERT_TRUE(db.exec(
            QStringLiteral("INSERT INTO filesandfolders (Id_backup, Path) VALUES (?, '/home')"), {Contable}));
        // These files belong to the task as a whole; the logs with a number after the id, like
        // 11111111-1.log, belong to single copies.
        for (const QString& id : {Contable, Nomina}) {
            ASSERT_TRUE(writeFile(work + QLatin1Char('/') + id + QStringLiteral(".txt"), "list"));
            ASSERT_TRUE(writeFile(logs + QLatin1Char('/') + id + QStringLiteral(".log"), "log"));
        }

        deletion.quitarAlarma = [this](const QString& id) { events << QStringLiteral("quitarAlarma ") + id; };
        deletion.releerTareas = [this] { events << QStringLiteral("releerTareas"); };
        deletion.reconstruirAlarmas = [this] { events << QStringLiteral("reconstruirAlarmas"); };
        deletion.releerHistorial = [this] { events << QStringLiteral("releerHistorial"); };
    }

    /// Everything the deletions may touch, to compare before and after.
    QStringList snapshot()
    {
        QStringList everything = fileTree(dir.path());
        for (const char* table : {"backups", "historial", "motordb", "filesandfolders"})
            everything << QStringLiteral("%1: %2").arg(table).arg(
                count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)));
        return everything;
    }

    CopyDeletion deletion{db, settings, run, trace, retention, work};
    // Id_historial of Contable's copy 1, the key deleteCopy takes, not its number.
    QString firstCopy;
    QStringList events;
};

TEST_F(CopyDeletionTest, AnsweringNoChangesNothing)
{
    run.askingUi.answerYes = false;
    const QStringList before = snapshot();

    EXPECT_FALSE(deletion.deleteTask(Contable));
    EXPECT_FALSE(deletion.deleteCopy(firstCopy));

    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(
        run.askingUi.boxes,
        (QStringList{
            QStringLiteral(
                "question: ¿ Está seguro de querer eliminar la tarea de copia de seguridad: Contable ?\n"
                "También se eliminarán las Copias de Seguridad hechas por esta tarea.\n\n"
                "                       ¿ Desea Continuar ?                          "),
            QStringLiteral("question: ¿ Esta seguro de querer Eliminar la \"Copia de Seguridad\" ?\n"
                           "Nombre de la Copia: Contable\nNúmero de la Copia: 1")}));
}

TEST_F(CopyDeletionTest, DeletingATaskTakesItsCopiesLogsAndEveryRow)
{
    EXPECT_TRUE(deletion.deleteTask(Contable));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM backups WHERE Id_backup=?"), {Contable}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM motordb WHERE Id_backup=?"), {Contable}), 0);
    EXPECT_TRUE(history(Contable).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM filesandfolders WHERE Id_backup=?"), {Contable}), 0);
    for (int nro : {1, 2}) {
        EXPECT_FALSE(QFileInfo::exists(copyFolder(nro))) << nro;
        EXPECT_FALSE(QFileInfo::exists(runLog(Contable, nro))) << nro;
    }
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/11111111.txt")));
    EXPECT_FALSE(QFileInfo::exists(logs + QStringLiteral("/11111111.log")));
    EXPECT_FALSE(QFileInfo::exists(ruta + QStringLiteral("/PC01/Contable/1")));

    // The other task is untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM backups WHERE Id_backup=?"), {Nomina}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM motordb WHERE Id_backup=?"), {Nomina}), 1);
    EXPECT_EQ(history(Nomina), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(QFileInfo::exists(copyFolder(1, QStringLiteral("Nomina"))));
    EXPECT_TRUE(QFileInfo::exists(runLog(Nomina, 1)));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/22222222.txt")));
    EXPECT_TRUE(QFileInfo::exists(logs + QStringLiteral("/22222222.log")));

    // The alarm goes first, then the tasks are read again, and only then are the alarms rebuilt,
    // so the rebuild can work from a list without the deleted task.
    EXPECT_EQ(events, (QStringList{QStringLiteral("quitarAlarma 11111111"), QStringLiteral("releerTareas"),
                                   QStringLiteral("reconstruirAlarmas")}));
    // Copies that go with their task are traced as automatic deletions, one line for each of the
    // two.
    EXPECT_EQ(automaticDeletions().size(), 2);
}

TEST_F(CopyDeletionTest, TaskWithoutCopiesLosesItsRowsAndItsAlarm)
{
    const QString id = QStringLiteral("33333333");
    addTask(id, QStringLiteral("SinCopias"), QStringLiteral("0"), QStringLiteral("2"));
    ASSERT_TRUE(
        db.exec(QStringLiteral("INSERT INTO motordb (Id_backup, MotorDB) VALUES (?, 'MySQL')"), {id}));

    EXPECT_TRUE(deletion.deleteTask(id));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM backups WHERE Id_backup=?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM motordb WHERE Id_backup=?"), {id}), 0);
    // The three rows made in SetUp, two of Contable and one of Nomina; this task never had any.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM historial")), 3);
    EXPECT_TRUE(events.contains(QStringLiteral("quitarAlarma 33333333")));
}

TEST_F(CopyDeletionTest, NoTaskIsDeletedWhilePowerOffIsCountingDown)
{
    deletion.apagandoOReiniciando = [] { return true; };
    const QStringList before = snapshot();

    EXPECT_FALSE(deletion.deleteTask(Contable));

    EXPECT_EQ(snapshot(), before);
    // The information box is the only one, so the check comes before the question is asked.
    EXPECT_EQ(run.askingUi.boxes,
              QStringList{QStringLiteral(
                  "information: La aplicación se encuentra en proceso de Apagado o Reinicio.")});
}

TEST_F(CopyDeletionTest, DeletingOneCopyTakesItsFolderLogAndRowOnly)
{
    EXPECT_TRUE(deletion.deleteCopy(firstCopy));

    EXPECT_FALSE(QFileInfo::exists(copyFolder(1)));
    EXPECT_FALSE(QFileInfo::exists(runLog(Contable, 1)));
    EXPECT_EQ(history(Contable), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(QFileInfo::exists(copyFolder(2)));
    EXPECT_TRUE(QFileInfo::exists(copyFolder(1, QStringLiteral("Nomina"))));
    EXPECT_TRUE(traces().contains(
        QStringLiteral("Se elimino \"Copia de Seguridad\" en forma Manual Id:11111111, Nro:1")));
    // Deleting a copy doesn't change the tasks, so the alarms are left alone and only the history
    // is read again.
    EXPECT_EQ(events, QStringList{QStringLiteral("releerHistorial")});
    EXPECT_EQ(run.askingUi.boxes.size(), 1);
}

TEST_F(CopyDeletionTest, HistoryRowGoneMeanwhileIsReported)
{
    // The row is read before the question, which shows its name and number, so the deletion goes
    // on with what it read after the row has vanished.
    run.askingUi.whileAsking = [this] {
        EXPECT_TRUE(db.exec(QStringLiteral("DELETE FROM historial WHERE Id_historial=?"), {firstCopy}));
    };

    // Still true: the files were deleted, and the missing row is only reported.
    EXPECT_TRUE(deletion.deleteCopy(firstCopy));

    const QString text =
        QStringLiteral("No se pudo eliminar \"Copia de Seguridad\" de la DB Backup:11111111, "
                       "Id_historial:") +
        firstCopy;
    EXPECT_EQ(run.askingUi.boxes.size(), 2);
    EXPECT_EQ(run.askingUi.boxes.value(1), QStringLiteral("error: ") + text);
    EXPECT_TRUE(traces().contains(text));
    EXPECT_FALSE(QFileInfo::exists(copyFolder(1)));
    EXPECT_EQ(history(Contable), QStringList{QStringLiteral("2")});
}

} // namespace
