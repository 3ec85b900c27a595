/*
 * Checks the incremental listing, which compares each file with its row in incrementales and
 * decides whether it is to be backed up. Tests create empty files with chosen times around
 * LastRun, add rows for what was recorded earlier, and call the lister with its incremental flag
 * on. The outcome is read from two places: the list, where backup says whether a file is taken,
 * and the table, where Actualizar_fecha marks the rows of taken files. Rows and files must exist
 * before the call. Several tests also check that no transaction is left open, even after a cancel
 * or an error.
 */
#include "catalogue/CatalogueDateTime.h"
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/FileLister.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/FakeClock.h"
#include "support/ListingFixture.h"
#include "support/TestFiles.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString IdBackup = QStringLiteral("12345678");
/// The start time of the last delivered run in these tests.
const QDateTime LastRun(QDate(2024, 3, 1), QTime(12, 0, 0));

struct IncrementalRow
{
    qint64 id;
    // Kept as a QVariant so that tests can check the stored type as well as the value.
    QVariant fecha;
    qint64 actualizarFecha;
};

class IncrementalListingTest : public ListingFixture
{
protected:
    QString path(const QString& name) const { return root + '/' + name; }

    // The time is set while the file is open, and as nothing is written, closing it does not
    // change the time again. The size is 0, which the size cases rely on.
    void makeFile(const QString& name, const QDateTime& modified)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // The row has the fixed identifier 1 and does not include subfolders; each test that uses it
    // calls it once.
    void addFolder(const QString& mask = QStringLiteral("*.*"),
                   const QString& option = QStringLiteral("AllFiles"))
    {
        ASSERT_TRUE(
            db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                    "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                    "VALUES (1, ?, 'Carpeta', ?, ?, ?, '0')",
                    {IdBackup, root, option, mask}));
    }

    // Actualizar_fecha starts at 0, so a 1 found after the listing was set by the listing.
    void addRow(qint64 id, const QString& idBackup, const QString& archivo, const QVariant& fecha)
    {
        ASSERT_TRUE(
            db.exec("INSERT INTO incrementales (Id_incremental, Id_backup, Archivo, Fecha, Actualizar_fecha) "
                    "VALUES (?, ?, ?, ?, 0)",
                    {id, idBackup, archivo, fecha}));
    }

    /// The task's rows by path.
    QMap<QString, IncrementalRow> rows()
    {
        // Keyed by path, so two rows with the same path would collapse into one; a test for
        // duplicates has to count in SQL.
        QMap<QString, IncrementalRow> found;
        auto query = db.query("SELECT Id_incremental, Archivo, Fecha, Actualizar_fecha FROM incrementales "
                              "WHERE Id_backup = ?",
                              {IdBackup});
        while (query && query->next()) {
            found.insert(query->value(1).toString(),
                         {query->value(0).toLongLong(), query->value(2), query->value(3).toLongLong()});
        }
        return found;
    }

    /// "name:backup" of every listed entry.
    QStringList taken() const
    {
        // Uses the bare file name, which is enough because these tests keep their files in a
        // single folder.
        QStringList entries;
        for (const FileListEntry& entry : lister.ListadoArchivosABackapear())
            entries << QFileInfo(entry.path).fileName() + ':' + (entry.backup ? '1' : '0');
        return entries;
    }
};

TEST_F(IncrementalListingTest, NewFilesAreTakenAndGetRowsWithTheZeroDateAndNextIdentifiers)
{
    makeFile("a.txt", LastRun);
    makeFile("b.txt", LastRun);
    addFolder();
    // Another task's row sets where the identifiers go on from.
    addRow(41, "99", "/otra/tarea.txt", CatalogueDateTime::toStored(LastRun));

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_EQ(taken(), QStringList({"a.txt:1", "b.txt:1"}));
    const auto recorded = rows();
    ASSERT_EQ(recorded.keys(), QStringList({path("a.txt"), path("b.txt")}));
    // The highest identifier of the whole table is 41, in a row of another task, so the new rows
    // get 42 and 43 in listing order.
    EXPECT_EQ(recorded[path("a.txt")].id, 42);
    EXPECT_EQ(recorded[path("b.txt")].id, 43);
    for (const IncrementalRow& row : recorded) {
        // The zero date has to be stored as an integer, not as text or a floating-point number.
        EXPECT_EQ(row.fecha.typeId(), QMetaType::LongLong);
        EXPECT_EQ(row.fecha.toLongLong(), 0);
        EXPECT_EQ(row.actualizarFecha, 1);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(run.log.isEmpty());
}

struct ChangeCase
{
    QString name;
    // Offset of the file's time from LastRun; negative means older than the recorded run.
    qint64 msecsAfterLastRun;
    // Selects how the row stores its date: as a day number or in the UTC form. Both must lead to
    // the same decision.
    bool dayNumberForm;
    bool expectedBackup;
    /// Tamano of the row; the files are empty.
    QVariant recordedSize = {};
};

// An equal time is no change, while 12:00:00.500 against 12:00:00.000 is one. An older file is
// still taken when its size differs, as with 7 recorded against 0 on disk.
TEST_F(IncrementalListingTest, FileIsTakenWhenModifiedAfterTheRecordedTimeOrResizedInEitherStoredForm)
{
    const QList<ChangeCase> cases = {
        {"antes.txt", -3600 * 1000, false, false},
        {"igual.txt", 0, false, false},
        // Half a second later is a change: times are not cut to two-second steps.
        {"despues.txt", 500, false, true},
        {"antes-dias.txt", -3600 * 1000, true, false},
        {"despues-dias.txt", 60 * 1000, true, true},
        // Copied keeping its old time (cp -p, rsync -t, an archive extracted): the size tells.
        {"otro-tamano.txt", -3600 * 1000, false, true, 7},
        {"mismo-tamano.txt", -3600 * 1000, false, false, 0},
    };
    qint64 id = 1;
    for (const ChangeCase& c : cases) {
        makeFile(c.name, LastRun.addMSecs(c.msecsAfterLastRun));
        addRow(id++, IdBackup, path(c.name),
               c.dayNumberForm ? QVariant(CatalogueDateTime::toDayNumber(LastRun))
                               : QVariant(CatalogueDateTime::toStoredUtc(LastRun)));
        ASSERT_TRUE(
            db.exec("UPDATE incrementales SET Tamano = ? WHERE Archivo = ?", {c.recordedSize, path(c.name)}));
    }
    addFolder();

    lister.ListarArchivos(IdBackup, true, QString());

    const auto recorded = rows();
    EXPECT_EQ(recorded.size(), cases.size());
    for (const ChangeCase& c : cases) {
        // Looked up by path because the list is sorted by name and does not follow the order of
        // the cases.
        const auto entry = std::find_if(lister.ListadoArchivosABackapear().cbegin(),
                                        lister.ListadoArchivosABackapear().cend(),
                                        [&](const FileListEntry& e) { return e.path == path(c.name); });
        ASSERT_NE(entry, lister.ListadoArchivosABackapear().cend()) << c.name.toStdString();
        EXPECT_EQ(entry->backup, c.expectedBackup) << c.name.toStdString();
        EXPECT_EQ(recorded[path(c.name)].actualizarFecha, c.expectedBackup ? 1 : 0) << c.name.toStdString();
        // The listing leaves the date as it was, even for files it takes; the flag alone records
        // that they were taken.
        const QVariant& fecha = recorded[path(c.name)].fecha;
        EXPECT_EQ(c.dayNumberForm ? CatalogueDateTime::fromStored(fecha)
                                  : CatalogueDateTime::fromStoredUtc(fecha),
                  LastRun)
            << c.name.toStdString();
    }
}

// Paths are compared with case, so informe.doc has no row of its own and is taken although it is
// older than LastRun. It gets identifier 3, after the two existing rows, which are neither removed
// nor marked.
TEST_F(IncrementalListingTest, PathWhoseCaseChangedIsNewAndRowsOfVanishedFilesStay)
{
    makeFile("informe.doc", LastRun.addSecs(-60));
    addRow(1, IdBackup, path("Informe.doc"), CatalogueDateTime::toStored(LastRun));
    addRow(2, IdBackup, path("borrado.txt"), CatalogueDateTime::toStored(LastRun));
    addFolder();

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_EQ(taken(), QStringList({"informe.doc:1"}));
    const auto recorded = rows();
    EXPECT_EQ(recorded.keys(), QStringList({path("Informe.doc"), path("borrado.txt"), path("informe.doc")}));
    EXPECT_EQ(recorded[path("informe.doc")].id, 3);
    EXPECT_EQ(recorded[path("Informe.doc")].actualizarFecha, 0);
    EXPECT_EQ(recorded[path("borrado.txt")].actualizarFecha, 0);
}

TEST_F(IncrementalListingTest, FileListedTwiceIsTakenTwiceButRecordedOnce)
{
    makeFile("nuevo.doc", LastRun);
    makeFile("cambiado.doc", LastRun.addSecs(60));
    addRow(1, IdBackup, path("cambiado.doc"), CatalogueDateTime::toStored(LastRun));
    // Both patterns match both files, so each is listed twice.
    addFolder("*.doc;*", "Include");

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_EQ(taken(), QStringList({"cambiado.doc:1", "cambiado.doc:1", "nuevo.doc:1", "nuevo.doc:1"}));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM incrementales")->toLongLong(), 2);
}

// With the flag off, the old file is taken as well, its row stays unmarked and nuevo.txt gets no
// row.
TEST_F(IncrementalListingTest, ListingWithoutTheFlagTakesEveryFileAndRecordsNothing)
{
    makeFile("viejo.txt", LastRun.addSecs(-60));
    makeFile("nuevo.txt", LastRun);
    addRow(1, IdBackup, path("viejo.txt"), CatalogueDateTime::toStored(LastRun));
    addFolder();

    lister.ListarArchivos(IdBackup, false, QString());

    EXPECT_EQ(taken(), QStringList({"nuevo.txt:1", "viejo.txt:1"}));
    EXPECT_EQ(rows().keys(), QStringList({path("viejo.txt")}));
    EXPECT_EQ(rows()[path("viejo.txt")].actualizarFecha, 0);
}

TEST_F(IncrementalListingTest, CancelKeepsWhatWasRecorded)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        makeFile(name, LastRun);
    addFolder();
    // Stops after two entries. Their rows must be committed, not rolled back, and the transaction
    // closed.
    run.cancelWhen = [&] { return lister.ListadoArchivosABackapear().size() == 2; };

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_EQ(taken(), QStringList({"a.txt:1", "b.txt:1"}));
    EXPECT_EQ(rows().keys(), QStringList({path("a.txt"), path("b.txt")}));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(IncrementalListingTest, OtherConnectionsCanReadTheCatalogueWhileALongListingRuns)
{
    // A tiny page cache makes the rows outgrow it within a few hundred files, as large trees do.
    ASSERT_TRUE(db.exec("PRAGMA cache_size = 10"));
    const QString longName = QString(200, QLatin1Char('n'));
    for (int i = 0; i < 400; ++i)
        makeFile(longName + QString::number(i), LastRun);
    addFolder();
    SqliteDatabase other;
    // The read below happens inside the listing's own callback, so waiting for a lock could not
    // help: the listing cannot go on until the callback returns. With no timeout a lock shows up
    // at once as an error.
    other.setBusyTimeout(0);
    ASSERT_TRUE(other.open(work.filePath("Corvellan.db3")));
    // Starts with a text so that the test fails if the callback never reaches the read.
    QString readError = "not read";
    // The cancel condition serves as a hook into the running listing and returns false throughout.
    // At 390 of 400 files, enough rows have been written to outgrow the small cache; SQLite may
    // then have to spill changed pages to the database file, which can shut out readers if a write
    // transaction stays open.
    run.cancelWhen = [&] {
        if (lister.ListadoArchivosABackapear().size() == 390) {
            readError.clear();
            other.scalar("SELECT COUNT(*) FROM backups", {}, &readError);
        }
        return false;
    };

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_TRUE(readError.isEmpty()) << readError.toStdString();
    EXPECT_EQ(rows().size(), 400);
}

// ListarCarpeta, called without ListarArchivos around it, must save its rows and end its
// transaction by itself.
TEST_F(IncrementalListingTest, FolderListedOnItsOwnRecordsItsFiles)
{
    makeFile("a.txt", LastRun);
    lister.ListarCarpeta(IdBackup, root, true, QString(), "*.txt", "Include");
    EXPECT_EQ(taken(), QStringList({"a.txt:1"}));
    EXPECT_EQ(rows().keys(), QStringList({path("a.txt")}));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(IncrementalListingTest, FailedRowIsReportedOnceAndItsFilesAreStillTaken)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        makeFile(name, LastRun);
    addFolder();
    // The trigger rejects the row of b.txt alone. As files come in name order, a.txt is recorded
    // before the failure and c.txt comes after it, still taken but without a row.
    ASSERT_TRUE(
        db.exec("CREATE TRIGGER rechazar BEFORE INSERT ON incrementales WHEN NEW.Archivo LIKE '%b.txt' "
                "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_EQ(taken(), QStringList({"a.txt:1", "b.txt:1", "c.txt:1"}));
    const QString expected = "Error al procesar listado de Archivos:" + path("b.txt");
    EXPECT_EQ(run.log, QStringList({expected}));
    EXPECT_EQ(run.recordingUi.boxes, QStringList({"error: " + expected}));
    // Rows recorded before the failure are kept; after it nothing more is written.
    EXPECT_EQ(rows().keys(), QStringList({path("a.txt")}));
}

TEST_F(IncrementalListingTest, UnreadableStateIsReportedAndEveryFileTaken)
{
    makeFile("a.txt", LastRun);
    addFolder();
    // Without the table there is no recorded state to compare with, so the listing falls back to
    // taking the file and logs a single error.
    ASSERT_TRUE(db.exec("DROP TABLE incrementales"));

    lister.ListarArchivos(IdBackup, true, QString());

    EXPECT_EQ(taken(), QStringList({"a.txt:1"}));
    ASSERT_EQ(run.log.size(), 1);
    // Just the beginning is compared; the rest of the line is not fixed by this test.
    EXPECT_TRUE(run.log[0].startsWith("Error al procesar listado de Archivos:")) << run.log[0].toStdString();
    EXPECT_FALSE(db.inTransaction());
}

} // namespace
