/*
 * Drives ArchiveStep::CrearArchivoZip over real files in a temporary folder and then opens the
 * resulting zip with independent readers, so what is checked is the archive itself as well as the
 * step's own counters. The fixture keeps the files to pack apart from the folder the archive is
 * built in, and hands the step a TestRunContext that collects log lines, message boxes and status
 * panes and can order a cancel. The helper tests at the end cover volume counting, sweeping of
 * temporary archives and size rounding, each in a folder of its own.
 */
#include "engine/ArchiveStep.h"
#include "engine/TemporaryArchives.h"
#include "support/TestFiles.h"
#include "support/ZipReaders.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// Goes through QFile::encodeName so the path has the same bytes Qt uses on disk, which matters for
// names such as "informe ñandú.txt".
std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Gives the name the entry must have in the zip next to the file its bytes are compared with.
// "/tmp/x/a.txt" becomes "tmp/x/a.txt", since the leading slash is dropped, or just "a.txt" with
// nameOnly.
ExpectedEntry entryFor(const QString& source, bool nameOnly = false)
{
    return {nameOnly ? QFileInfo(source).fileName().toStdString() : source.mid(1).toStdString(),
            fsPath(source)};
}

class ArchiveStepTest : public ::testing::Test
{
protected:
    // The archive folder and the data folder are siblings, so a listing of work shows what the
    // step left there and none of the input files.
    void SetUp() override
    {
        work = QDir(root.path()).filePath("work");
        data = QDir(root.path()).filePath("datos");
        QDir().mkpath(work);
        QDir().mkpath(data);
    }

    QString makeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(data).filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // Both flags are true for a file to be packed. The first test shows the other cases: true,
    // false leaves an existing file out, and false, false gets the "No existe el archivo" line.
    static FileListEntry taken(const QString& path) { return {path, "", "", true, true}; }

    QStringList logLinesStartingWith(const QString& prefix) const
    {
        QStringList lines;
        for (const QString& line : run.log) {
            if (line.startsWith(prefix))
                lines << line;
        }
        return lines;
    }

    QTemporaryDir root;
    QString work;
    QString data;
    TestRunContext run;
};

TEST_F(ArchiveStepTest, StoresEachMarkedFileOnceUnderItsPathAndLogsTheOutcome)
{
    const QString a = makeFile("informe ñandú.txt", QByteArray("uno\n").repeated(1000));
    const QString b = makeFile("vacío.bin", {});
    const QString unchanged = makeFile("viejo.txt", "sin cambios");
    const QString missing = QDir(data).filePath("no-esta.txt");
    // Five entries lead to two stored files: a is listed twice but counted and logged once, the
    // unmarked file is passed over, and the missing one is reported without counting as skipped.
    const FileList files = {
        taken(a), taken(b), taken(a), {unchanged, "", "", true, false}, {missing, "", "", false, false}};
    // A leftover of an earlier run goes before the new archive is made.
    writeFile(QDir(work).filePath("copia.z01"), "resto");

    ArchiveStep step(run, work);
    ASSERT_TRUE(step.CrearArchivoZip(files, "copia.zip", "", Task::Kind::Files, false, 0));

    const QString archive = QDir(work).filePath("copia.zip");
    EXPECT_FALSE(QFile::exists(QDir(work).filePath("copia.z01")));
    EXPECT_EQ(step.CantArchivosZip, 2);
    EXPECT_EQ(step.CantArchivosOmitidos, 0);
    EXPECT_FALSE(step.HuboArchivosOmitidos);
    EXPECT_EQ(logLinesStartingWith("No existe el archivo: "),
              QStringList{"No existe el archivo: " + missing});
    EXPECT_EQ(logLinesStartingWith("Archivo Comprimido: "),
              (QStringList{"Archivo Comprimido: " + a, "Archivo Comprimido: " + b}));
    EXPECT_EQ(logLinesStartingWith("Total de Archivos Comprimidos "),
              QStringList{"Total de Archivos Comprimidos 2"});
    // The log counts a kilobyte as 1000 bytes and rounds halves up, so 2500 bytes read as 3 KB.
    // TamanoEnKB, tested below, divides by 1024 and rounds differently.
    const qint64 kilobytes = qRound64(double(QFileInfo(archive).size()) / 1000.0);
    EXPECT_EQ(run.log.last(), QStringLiteral("Nombre Archivo Zip -> copia.zip (%1 KB)").arg(kilobytes));
    EXPECT_TRUE(run.recordingUi.boxes.isEmpty());
    EXPECT_TRUE(run.recordingUi.statusPanes.contains("2: Comprimiendo Archivos..."));

    EXPECT_EQ(checkWithAllReaders(fsPath(archive), {entryFor(a), entryFor(b)}), "");
}

TEST_F(ArchiveStepTest, DatabaseTaskStoresNamesAloneAndKeyedSplitArchiveOpensWithItsKey)
{
    const QByteArray noise = QByteArray::fromStdString(pseudoRandom(300000, 7));
    const QString dump = makeFile("ventas.sql", noise);
    ArchiveStep step(run, work);
    ASSERT_TRUE(step.CrearArchivoZip({taken(dump)}, "copia.zip", QStringLiteral("clave con ñ"),
                                     Task::Kind::Databases, true, 65536));

    const QString archive = QDir(work).filePath("copia.zip");
    const int volumes = ContarVolumenes(archive);
    // Noise hardly compresses, so 300000 bytes at 65536 per piece need at least five pieces. The
    // last is copia.zip, which ContarVolumenes leaves out, hence at least four numbered volumes.
    EXPECT_GE(volumes, 4);
    EXPECT_EQ(run.log.last(), "Nombre Archivo Zip -> copia.zip");
    for (int number = 1; number <= volumes; ++number)
        EXPECT_LE(
            QFileInfo(QDir(work).filePath(QStringLiteral("copia.z%1").arg(number, 2, 10, QChar('0')))).size(),
            65536);
    ReaderCheck withKey;
    withKey.password = "clave con ñ";
    EXPECT_EQ(checkWithSevenZip(fsPath(archive), {entryFor(dump, true)}, withKey), "");
    ReaderCheck wrongKey;
    wrongKey.password = "otra";
    EXPECT_NE(checkWithSevenZip(fsPath(archive), {entryFor(dump, true)}, wrongKey), "")
        << "the entries are encrypted";
}

TEST_F(ArchiveStepTest, UnreadableAndVanishedFilesAreSkippedAndTheArchiveStaysValid)
{
    const QString good = makeFile("bueno.txt", "contenido");
    const QString fifo = QDir(data).filePath("tuberia");
    // A FIFO exists but is no regular file, and opening one for reading normally blocks until a
    // writer appears, so the step has to pass over it without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString vanished = makeFile("se-fue.txt", "x");
    QFile::remove(vanished);

    ArchiveStep step(run, work);
    ASSERT_TRUE(step.CrearArchivoZip({taken(good), taken(fifo), taken(vanished)}, "copia.zip", "",
                                     Task::Kind::Files, false, 0));

    // CantArchivosZip includes the files that failed: it is 3 here, and taking off the 2 skipped
    // gives the 1 that the total line reports.
    EXPECT_EQ(step.CantArchivosOmitidos, 2);
    EXPECT_TRUE(step.HuboArchivosOmitidos);
    EXPECT_EQ(step.CantArchivosZip - step.CantArchivosOmitidos, 1);
    const QStringList failures = logLinesStartingWith("Error[");
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures.at(0).endsWith("]:" + fifo));
    // The path is escaped because its dot would otherwise match any character. The second number
    // and the text after it are left open, while the first must be 2.
    EXPECT_TRUE(failures.at(1).contains(
        QRegularExpression("^Error\\[2-\\d+-[^\\]]*\\]:" + QRegularExpression::escape(vanished) + "$")));
    EXPECT_EQ(run.recordingUi.boxes.size(), 2) << "error boxes when the user wants them";
    EXPECT_EQ(logLinesStartingWith("Total de Archivos Comprimidos "),
              QStringList{"Total de Archivos Comprimidos 1"});
    EXPECT_EQ(checkWithPython(fsPath(QDir(work).filePath("copia.zip")), {entryFor(good)}), "");
}

TEST_F(ArchiveStepTest, CancelWhilePreparingOrCompressingLeavesNoArchiveAndNoSuccessLines)
{
    FileList files;
    for (int i = 0; i < 40; ++i)
        files << taken(makeFile(QStringLiteral("f%1.txt").arg(i), QByteArray(200000, char('a' + i % 26))));

    for (const bool duringCompression : {false, true}) {
        // Each pass needs its own context: a compression pane left over from the first would make
        // the second look as if it were already compressing.
        TestRunContext cancelling;
        int checks = 0;
        // The first pass cancels from the sixth check on. The second waits for the compression
        // pane and for the 46th check, so that packing has begun and there is a partial archive to
        // remove.
        cancelling.cancelWhen = [&] {
            ++checks;
            const bool compressing =
                cancelling.recordingUi.statusPanes.contains("2: Comprimiendo Archivos...");
            return duringCompression ? compressing && checks > 45 : checks > 5;
        };
        ArchiveStep step(cancelling, work);
        EXPECT_FALSE(step.CrearArchivoZip(files, "copia.zip", "clave", Task::Kind::Files, true, 1000000));
        for (const QString& line : cancelling.log)
            EXPECT_FALSE(line.startsWith("Total de Archivos Comprimidos") ||
                         line.startsWith("Nombre Archivo Zip"));
        EXPECT_TRUE(QDir(work).entryList(QDir::Files).isEmpty()) << "duringCompression=" << duringCompression;
    }
}

TEST(ArchiveHelpersTest, ContarVolumenesCountsUpToTheFirstGapInEitherCase)
{
    QTemporaryDir dir;
    const QString archive = QDir(dir.path()).filePath("copia.zip");
    EXPECT_EQ(ContarVolumenes(archive), 0);
    // With z03 absent the count stops at 2, so z04 is not reached. The zip itself is no numbered
    // volume, and the capital Z02 still counts.
    for (const char* name : {"copia.zip", "copia.z01", "copia.Z02", "copia.z04"})
        writeFile(QDir(dir.path()).filePath(name), "v");
    EXPECT_EQ(ContarVolumenes(archive), 2);
}

TEST(ArchiveHelpersTest, EliminarZipTemporalesTakesArchivesAndVolumesOfTheFolderOnly)
{
    QTemporaryDir dir;
    QDir().mkpath(QDir(dir.path()).filePath("sub"));
    for (const char* name :
         {"copia.zip", "copia.z01", "COPIA.Z02", "notas.txt", "sub/otra.zip", "Corvellan.db3"})
        writeFile(QDir(dir.path()).filePath(name), "x");
    // The three are copia.zip, copia.z01 and COPIA.Z02. The archive in sub stays because
    // subfolders are not entered.
    EXPECT_EQ(EliminarZipTemporales(dir.path()), 3);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Corvellan.db3", "notas.txt"}));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("sub/otra.zip")));
}

TEST(ArchiveHelpersTest, TamanoEnKBRoundsHalvesToEven)
{
    QTemporaryDir dir;
    // A kilobyte is 1024 bytes here and an exact half goes to the even neighbour: 512 is 0.5 and
    // gives 0, 1536 is 1.5 and gives 2, 2560 is 2.5 and gives 2, while one byte more gives 3.
    const QList<QPair<int, qint64>> cases = {{0, 0},    {511, 0},  {512, 0}, {1536, 2},
                                             {2560, 2}, {2561, 3}, {3584, 4}};
    for (const auto& [bytes, kilobytes] : cases) {
        const QString path = QDir(dir.path()).filePath(QString::number(bytes));
        writeFile(path, QByteArray(bytes, 'x'));
        EXPECT_EQ(TamanoEnKB(path), kilobytes) << bytes;
    }
    // A missing file yields no value, which keeps it apart from an empty one, whose size is 0.
    EXPECT_FALSE(TamanoEnKB(QDir(dir.path()).filePath("missing")).has_value());
}

} // namespace
