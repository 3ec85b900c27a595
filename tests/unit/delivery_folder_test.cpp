/*
 * Runs deliveries on real temporary folders and checks what they leave on disk, in the log and in
 * the recorded user interface. The fixture prepares a work folder for the sources and a
 * destination root, and deliver() passes both to CopiarACarpeta, which copies into
 * root/computer/task/number. TestRunContext collects the messages and answers the question whether
 * to cancel. A refused or failed delivery must return false, log one "Error[501]" line and leave
 * no partial copy. Since a run's log accumulates, loops that check it create a new context for
 * each case. The last test calls CopyFolder::build directly.
 */
#include "engine/FolderDelivery.h"
#include "copies/CopyFolder.h"
#include "support/TestFiles.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// Fills the bytes with a sequence that repeats after 251 bytes; seed 3 gives 3, 34, 65 and so on.
// As 251 is prime, the sequence does not line up with blocks of a power-of-two size, so a lost,
// repeated or swapped block changes the content.
QByteArray pattern(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) % 251);
    return bytes;
}

// Takes the wording from the system, so expected lines do not depend on one fixed text for an
// error number.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class FolderDeliveryTest : public ::testing::Test
{
protected:
    // The root has to exist beforehand: a delivery makes the folders below ruta, but a missing
    // ruta is an error.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_TRUE(QDir().mkpath(ruta));
    }

    QString writeArchive(qint64 size, const QString& name = QStringLiteral("copia.zip"))
    {
        const QString path = QDir(work).filePath(name);
        // The seed mixes name length and size, so volumes with names of equal length still differ:
        // copia.z01 with 20000 bytes gets 9 + 1 = 10, copia.z02 with 30000 gets 9 + 5 = 14. EXPECT
        // is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(writeFile(path, pattern(size, int(name.size() + size % 7))));
        return path;
    }

    // Source and destination share fileName. The volumes argument counts the files besides the
    // archive itself, so 2 means three files to copy.
    bool deliver(const QString& nombre = QStringLiteral("Contable"), const QString& nro = QStringLiteral("7"),
                 int volumes = 0, const QString& fileName = QStringLiteral("copia.zip"))
    {
        return delivery.CopiarACarpeta(QStringLiteral("12345678"), nombre, nro, QDir(work).filePath(fileName),
                                       ruta, fileName, volumes);
    }

    // Has to agree with the computer name given to delivery and the default task and number of
    // deliver().
    QString copyFolder() const { return ruta + QStringLiteral("/PC01/Contable/7"); }

    // Members are built in the order written here: work and ruta take their paths from dir, and
    // delivery takes run, so these must come first.
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    // Not const, because a test may point it elsewhere; deliver() reads it at the time of the
    // call.
    QString ruta = dir.filePath(QStringLiteral("Copias"));
    TestRunContext run;
    FolderDelivery delivery{run, QStringLiteral("PC01")};
};

TEST_F(FolderDeliveryTest, ArchiveLandsInTheCopyFolderOfComputerTaskAndNumber)
{
    const QString source = writeArchive(40000);

    ASSERT_TRUE(deliver());

    const QString destination = copyFolder() + QStringLiteral("/copia.zip");
    EXPECT_EQ(readFile(destination), readFile(source));
    // Comparing the whole list also proves that nothing else was logged.
    EXPECT_EQ(run.log, QStringList{QStringLiteral("El archivo se copio a ") + destination});
    EXPECT_EQ(run.recordingUi.statusPanes, QStringList{QStringLiteral("2: Transfiriendo Archivo...1/1")});
    EXPECT_EQ(run.recordingUi.progressMessages,
              QStringList{QStringLiteral("1: Transfiriendo Archivo...1/1")});
    EXPECT_TRUE(run.recordingUi.boxes.isEmpty());
    // The source stays for the run's own clean-up.
    EXPECT_TRUE(QFileInfo::exists(source));
}

/// A copy is its owner's alone, even in a process whose umask lets everyone read; a destination whose
/// default ACL says who may read what is made there decides instead.
TEST_F(FolderDeliveryTest, CopiesAreMadeForTheirOwnerUnlessTheDestinationsDefaultAclSaysOtherwise)
{
    const struct
    {
        const char* name;
        QStringList defaultAcl;
        QFileDevice::Permissions groupBits;
    } cases[] = {
        {"no default ACL", {}, {}},
        {"default ACL for the group",
         {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u::rwx,g::rx,o::-")},
         QFileDevice::ReadGroup},
    };
    // The umask belongs to the whole process. With 022 a file asked for with mode 0666 becomes
    // 0644, so private copies can only come from the delivery's own modes and not from a strict
    // umask inherited by the test.
    const mode_t previous = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, because a default ACL stays on the folder and would
        // carry over to the next one.
        QTemporaryDir caseDir;
        if (!c.defaultAcl.isEmpty()) {
            QProcess setfacl;
            // The -d option sets default entries, which new files and folders below inherit. Where
            // such entries exist, Linux uses them in place of the umask.
            setfacl.start(QStringLiteral("setfacl"), c.defaultAcl + QStringList{caseDir.path()});
            // Needs the setfacl program and a file system with ACL support; without either the
            // case fails here and shows the tool's error output.
            ASSERT_TRUE(setfacl.waitForFinished() && setfacl.exitCode() == 0)
                << setfacl.readAllStandardError().toStdString();
        }
        const QString source = writeArchive(1000);
        TestRunContext caseRun;
        ASSERT_TRUE(FolderDelivery(caseRun, QStringLiteral("PC01"))
                        .CopiarACarpeta(QStringLiteral("1"), QStringLiteral("Contable"), QStringLiteral("7"),
                                        source, caseDir.path(), QStringLiteral("copia.zip"), 0));
        const QString folder = caseDir.path() + QStringLiteral("/PC01/Contable/7");
        // Both a folder made on the way and the copy folder are checked, since each level gets its
        // permissions when it is made.
        const QStringList made = {caseDir.path() + QStringLiteral("/PC01"), folder,
                                  folder + QStringLiteral("/copia.zip")};
        for (const QString& path : made) {
            SCOPED_TRACE(path.toStdString());
            const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
            EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
            // An exact comparison: in the ACL case the group must be able to read and must not be
            // able to write. Execute is left out because a folder may have it where a copied file
            // does not.
            EXPECT_EQ(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup), c.groupBits);
            EXPECT_FALSE(permissions &
                         (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        }
    }
    ::umask(previous);
}

TEST_F(FolderDeliveryTest, VolumesGoLastFirstAndTheArchiveLast)
{
    const QString z01 = writeArchive(20000, QStringLiteral("copia.z01"));
    const QString z02 = writeArchive(30000, QStringLiteral("copia.z02"));
    writeArchive(5000);

    // Two volumes and the archive make three files, hence the counters 1/3 to 3/3. As copia.zip
    // goes last, its arrival means that the volumes were copied before it.
    ASSERT_TRUE(deliver(QStringLiteral("Contable"), QStringLiteral("7"), 2));

    const QString folder = copyFolder();
    EXPECT_EQ(
        run.log,
        (QStringList{QStringLiteral("El archivo se copio a ") + folder + QStringLiteral("/copia.z02"),
                     QStringLiteral("El archivo se copio a ") + folder + QStringLiteral("/copia.z01"),
                     QStringLiteral("El archivo se copio a ") + folder + QStringLiteral("/copia.zip")}));
    EXPECT_EQ(run.recordingUi.statusPanes, (QStringList{QStringLiteral("2: Transfiriendo Archivo...1/3"),
                                                        QStringLiteral("2: Transfiriendo Archivo...2/3"),
                                                        QStringLiteral("2: Transfiriendo Archivo...3/3")}));
    EXPECT_EQ(readFile(folder + QStringLiteral("/copia.z01")), readFile(z01));
    EXPECT_EQ(readFile(folder + QStringLiteral("/copia.z02")), readFile(z02));
}

TEST_F(FolderDeliveryTest, UnreachableRutaIsOneErrorLineAndNoFolder)
{
    // The two ways a root can be unusable have different system errors: nothing at that path, or
    // something there that is not a folder.
    const struct
    {
        const char* name;
        bool rutaIsFile;
        int error;
    } cases[] = {
        {"missing", false, ENOENT},
        {"plain file", true, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRunContext caseRun;
        FolderDelivery caseDelivery(caseRun, QStringLiteral("PC01"));
        const QString badRuta = dir.filePath(QStringLiteral("Ruta-") + QString::fromLatin1(c.name));
        if (c.rutaIsFile) {
            ASSERT_TRUE(writeFile(badRuta, "x"));
        }
        writeArchive(100);

        EXPECT_FALSE(caseDelivery.CopiarACarpeta(
            QStringLiteral("1"), QStringLiteral("Contable"), QStringLiteral("7"),
            QDir(work).filePath(QStringLiteral("copia.zip")), badRuta, QStringLiteral("copia.zip"), 0));

        // The path at the end is ruta itself, because the failure comes before any folder below it
        // is tried. The log line and the error box must carry the same text.
        const QString expected =
            QStringLiteral("Error[501] ") + systemText(c.error) + QStringLiteral(", Ruta:") + badRuta;
        EXPECT_EQ(caseRun.log, QStringList{expected});
        EXPECT_EQ(caseRun.recordingUi.boxes, QStringList{QStringLiteral("error: ") + expected});
        // The missing root must not be created by the attempt, and the plain file must still be
        // there as a file.
        EXPECT_EQ(QFileInfo(badRuta).isDir(), false);
        EXPECT_EQ(QFileInfo::exists(badRuta), c.rutaIsFile);
    }
}

TEST_F(FolderDeliveryTest, ErrorBoxOnlyWhenTheUserWantsThem)
{
    // Turns off the box alone; the error still has to reach the log.
    run.showErrors = false;
    ruta = dir.filePath(QStringLiteral("NoExiste"));
    writeArchive(100);

    EXPECT_FALSE(deliver());

    EXPECT_EQ(run.log.size(), 1);
    EXPECT_TRUE(run.recordingUi.boxes.isEmpty());
}

TEST_F(FolderDeliveryTest, FilesOfAnEarlierCopyWithTheSameNumberAreReplacedNotWrittenThrough)
{
    const QString source = writeArchive(20000);
    const QString folder = copyFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // A longer leftover: a copy written over it without truncation would keep its tail.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/copia.zip"), pattern(50000, 3)));
    // A link where the copy goes must not carry the copy somewhere else.
    const QString outside = dir.filePath(QStringLiteral("outside.zip"));
    // Its content is compared after the delivery: writing through the link would replace "keep"
    // with the archive.
    ASSERT_TRUE(writeFile(outside, "keep"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/leftover.txt"), "x"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/copia.zip")));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/copia.zip")));

    ASSERT_TRUE(deliver());

    // The link itself has to give way to a regular file.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/copia.zip")).isSymLink());
    EXPECT_EQ(readFile(folder + QStringLiteral("/copia.zip")), readFile(source));
    EXPECT_EQ(readFile(outside), QByteArray("keep"));

    // And a plain leftover file, longer than the new copy, is replaced whole.
    TestRunContext again;
    // The first delivery left a regular file here, so this writes into the copy folder and not
    // through a link. It has 50000 bytes against 20000 in the source, so a copy without truncation
    // would end with 30000 old bytes.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/copia.zip"), pattern(50000, 3)));
    ASSERT_TRUE(FolderDelivery(again, QStringLiteral("PC01"))
                    .CopiarACarpeta(QStringLiteral("1"), QStringLiteral("Contable"), QStringLiteral("7"),
                                    source, ruta, QStringLiteral("copia.zip"), 0));
    EXPECT_EQ(readFile(folder + QStringLiteral("/copia.zip")), readFile(source));
}

TEST_F(FolderDeliveryTest, CancelDuringAFileEndsWithFalseAndNoSuccessLine)
{
    writeArchive(10 * FolderDelivery::BlockSize);
    // Stays at -1 if the delivery never gets as far as the cancel, which then fails the size check
    // below.
    qint64 writtenAtCancel = -1;
    // The delivery asks this while it copies. The rounds of pending events serve as a block
    // counter: at 1 and 2 the copy goes on, at 3 it is cancelled. The size must be taken here,
    // while the partial file still exists; afterwards QFileInfo would report 0.
    run.cancelWhen = [&] {
        if (run.recordingUi.pendingEventRuns < 3)
            return false;
        writtenAtCancel = QFileInfo(copyFolder() + QStringLiteral("/copia.zip")).size();
        return true;
    };

    EXPECT_FALSE(deliver());

    EXPECT_TRUE(startingWith(run.log, QStringLiteral("El archivo se copio a ")).isEmpty());
    // Cancelled after the third block: the copy stopped there, and its part went with the cancel.
    EXPECT_EQ(writtenAtCancel, 3 * FolderDelivery::BlockSize);
    // The copy folder was made by this delivery, so it is removed along with the partial file.
    EXPECT_FALSE(QFileInfo::exists(copyFolder()));
}

TEST_F(FolderDeliveryTest, PercentIsShownOnlyWhenTheWholePercentChanges)
{
    // More blocks than percent steps.
    writeArchive(250 * FolderDelivery::BlockSize + 123);

    ASSERT_TRUE(deliver());

    QList<int> shown;
    for (const QString& entry : run.recordingUi.progress) {
        ASSERT_TRUE(entry.endsWith(QLatin1Char('%'))) << entry.toStdString();
        // Drops the percent sign before the conversion; toInt() would give 0 with it still there.
        shown << entry.chopped(1).toInt();
    }
    // Must stop the test when empty, because first() and last() need at least one element.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), 0);
    EXPECT_EQ(shown.last(), 100);
    // Strictly greater rules out both a repeated value and a step back.
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i], shown[i - 1]);
    // Pending events still run for each block, including those that leave the percent unchanged,
    // so the interface can react between two updates.
    EXPECT_GE(run.recordingUi.pendingEventRuns, 251);
}

TEST_F(FolderDeliveryTest, DestinationThatCannotBeMadeEndsWithFalseAndTheSystemMessage)
{
    // Paths are relative to the root of the case. An error of 0 means that the system text is not
    // checked, only the prefix and the failing path.
    const struct
    {
        const char* name;
        QString blocker;
        bool blockerIsFolder;
        QString failingPath;
        int error;
    } cases[] = {
        // The copy folder's name is taken by a file.
        {"copy folder is a file", QStringLiteral("PC01/Contable/7"), false, QStringLiteral("PC01/Contable/7"),
         EEXIST},
        // The archive's name is taken by a folder that holds something.
        {"archive is a folder", QStringLiteral("PC01/Contable/7/copia.zip/x"), true,
         QStringLiteral("PC01/Contable/7/copia.zip"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        const QString caseRuta = caseDir.path();
        const QString blocker = caseRuta + QLatin1Char('/') + c.blocker;
        // A folder blocker is made whole, down to x, so that copia.zip is not empty and cannot
        // simply be removed. For a file blocker only the parent is made, leaving the last name
        // free for the file.
        ASSERT_TRUE(QDir().mkpath(c.blockerIsFolder ? blocker : QFileInfo(blocker).path()));
        if (!c.blockerIsFolder) {
            ASSERT_TRUE(writeFile(blocker, "x"));
        }
        const QString source = writeArchive(1000);
        TestRunContext caseRun;

        EXPECT_FALSE(FolderDelivery(caseRun, QStringLiteral("PC01"))
                         .CopiarACarpeta(QStringLiteral("1"), QStringLiteral("Contable"), QStringLiteral("7"),
                                         source, caseRuta, QStringLiteral("copia.zip"), 0));

        // Stops the test unless there is exactly one line, since first() below needs one.
        ASSERT_EQ(caseRun.log.size(), 1);
        const QString line = caseRun.log.first();
        EXPECT_TRUE(line.startsWith(QStringLiteral("Error[501] "))) << line.toStdString();
        // With a usable root the message names the path that failed, not ruta.
        EXPECT_TRUE(line.endsWith(QStringLiteral(", Ruta:") + caseRuta + QLatin1Char('/') + c.failingPath))
            << line.toStdString();
        if (c.error != 0) {
            EXPECT_TRUE(line.contains(systemText(c.error))) << line.toStdString();
        }
    }
}

TEST_F(FolderDeliveryTest, AFullDiskIsAFailureNeverASuccess)
{
    // A file-size limit fails the write of the block that does not fit, as a full disk does, without
    // needing a small file system.
    const qint64 limit = 4 * FolderDelivery::BlockSize + 100;
    // Written before the limit is lowered, because the source of twelve blocks would itself exceed
    // it.
    writeArchive(12 * FolderDelivery::BlockSize);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write fails with EFBIG instead
    // and the delivery can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. It can be raised again up to the hard limit, while a lowered
    // hard limit could not be restored without privileges.
    small.rlim_cur = rlim_t(limit);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before a check can fail or print.
    const bool delivered = deliver();

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(delivered);
    const QString destination = copyFolder() + QStringLiteral("/copia.zip");
    EXPECT_EQ(run.log, QStringList{QStringLiteral("Error[501] ") + systemText(EFBIG) +
                                   QStringLiteral(", Ruta:") + destination});
    EXPECT_FALSE(QFileInfo::exists(copyFolder())) << "the part that fitted must not fill the disk";
}

TEST_F(FolderDeliveryTest, AFailedDeliveryRemovesWhatItWroteAndNothingElse)
{
    // The middle volume is missing, so the delivery fails after writing the last one.
    writeArchive(20000, QStringLiteral("copia.z02"));
    writeArchive(5000);
    // Number 6 shares the computer and task folders with the failing number 7, so it would be lost
    // if the clean-up removed more than its own copy folder.
    const QString earlierCopy = ruta + QStringLiteral("/PC01/Contable/6/copia.zip");
    const struct
    {
        const char* name;
        bool folderWasThere;
    } cases[] = {{"into a copy folder of its own", false}, {"into a copy folder that was there", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left; mkpath below brings the root back along with the
        // earlier copy.
        QDir(ruta).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(earlierCopy).path()));
        ASSERT_TRUE(writeFile(earlierCopy, "copia anterior"));
        if (c.folderWasThere) {
            ASSERT_TRUE(QDir().mkpath(copyFolder()));
            ASSERT_TRUE(writeFile(copyFolder() + QStringLiteral("/notas.txt"), "de antes"));
        }

        EXPECT_FALSE(deliver(QStringLiteral("Contable"), QStringLiteral("7"), 2));

        EXPECT_FALSE(QFileInfo::exists(copyFolder() + QStringLiteral("/copia.z02")));
        EXPECT_EQ(readFile(earlierCopy), QByteArray("copia anterior"));
        // The copy folder goes only if the delivery made it. A folder that was there before stays,
        // with its own file.
        EXPECT_EQ(QFileInfo::exists(copyFolder()), c.folderWasThere);
        if (c.folderWasThere) {
            // The full list of files shows that no volume or archive remained beside the older
            // file.
            EXPECT_EQ(QDir(copyFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("notas.txt")});
        }
    }
}

TEST_F(FolderDeliveryTest, UnsafeNamesAreRefusedAndNothingIsWritten)
{
    // Each row spoils one of the four names. The field is the label with which the error line must
    // begin, before the quoted value.
    const struct
    {
        QString nombre;
        QString computer;
        QString nro;
        QString fileName;
        QString field;
    } cases[] = {
        {QStringLiteral(".."), QStringLiteral("PC01"), QStringLiteral("7"), QStringLiteral("copia.zip"),
         QStringLiteral("Nombre")},
        {QStringLiteral("a/b"), QStringLiteral("PC01"), QStringLiteral("7"), QStringLiteral("copia.zip"),
         QStringLiteral("Nombre")},
        {QString(), QStringLiteral("PC01"), QStringLiteral("7"), QStringLiteral("copia.zip"),
         QStringLiteral("Nombre")},
        {QStringLiteral("   "), QStringLiteral("PC01"), QStringLiteral("7"), QStringLiteral("copia.zip"),
         QStringLiteral("Nombre")},
        {QStringLiteral("Contable"), QStringLiteral("."), QStringLiteral("7"), QStringLiteral("copia.zip"),
         QStringLiteral("Nombre_pc")},
        {QStringLiteral("Contable"), QStringLiteral("PC01"), QStringLiteral("../7"),
         QStringLiteral("copia.zip"), QStringLiteral("Nro_backup")},
        {QStringLiteral("Contable"), QStringLiteral("PC01"), QStringLiteral("7"),
         QStringLiteral("../copia.zip"), QStringLiteral("Filename")},
    };
    const QString source = writeArchive(1000);
    // Taken after the source is written and over the whole temporary folder, not just ruta, so a
    // file that climbed out through ".." would show up too.
    const QStringList before = fileTree(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringList({c.nombre, c.computer, c.nro, c.fileName}).join(QLatin1Char('|')).toStdString());
        TestRunContext caseRun;

        EXPECT_FALSE(FolderDelivery(caseRun, c.computer)
                         .CopiarACarpeta(QStringLiteral("1"), c.nombre, c.nro, source, ruta, c.fileName, 0));

        ASSERT_EQ(caseRun.log.size(), 1);
        const QString line = caseRun.log.first();
        EXPECT_TRUE(line.startsWith(QStringLiteral("Error[501] ") + c.field + QStringLiteral(" \"")))
            << line.toStdString();
        // The line ends with the bare root, as no path is formed from a refused name.
        EXPECT_TRUE(line.endsWith(QStringLiteral(", Ruta:") + ruta)) << line.toStdString();
        EXPECT_EQ(caseRun.recordingUi.boxes, QStringList{QStringLiteral("error: ") + line});
        EXPECT_EQ(fileTree(dir.path()), before);
    }
}

TEST(CopyFolderTest, OnlyPlainNamesMakeACopyFolder)
{
    // A name is plain unless it is blank, is "." or "..", or holds a slash or a null character.
    // Three dots are an ordinary name, and so is one with a backslash, which does not separate
    // folders on Linux.
    const struct
    {
        QString name;
        bool plain;
    } cases[] = {
        {QStringLiteral("Contable"), true}, {QStringLiteral("Copia diaria ñandú"), true},
        {QStringLiteral(".oculta"), true},  {QStringLiteral("..."), true},
        {QStringLiteral("a\\b"), true},     {QString(), false},
        {QStringLiteral(" "), false},       {QStringLiteral("\t"), false},
        {QStringLiteral("."), false},       {QStringLiteral(".."), false},
        {QStringLiteral("/"), false},       {QStringLiteral("a/"), false},
        {QStringLiteral("/etc"), false},    {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Tries the name in each of the four places in turn: computer, task, number and file name.
        // The others keep good values, so the outcome depends on this name alone.
        for (int level = 0; level < 4; ++level) {
            QStringList parts{QStringLiteral("PC01"), QStringLiteral("Contable"), QStringLiteral("7"),
                              QStringLiteral("copia.zip")};
            parts[level] = c.name;
            QString reason;
            // The file name is not part of the returned folder, yet a bad one still gives an empty
            // result. The root ends in a slash here and the result must not double it.
            const QString folder = CopyFolder::build(QStringLiteral("/copias/"), parts[0], parts[1], parts[2],
                                                     parts[3], &reason);
            // Exactly one of the two is filled: a folder on success, a reason on refusal.
            EXPECT_EQ(folder.isEmpty(), !c.plain);
            EXPECT_EQ(reason.isEmpty(), c.plain);
            if (c.plain) {
                EXPECT_EQ(folder, QStringLiteral("/copias/") + parts[0] + '/' + parts[1] + '/' + parts[2]);
            }
        }
    }
    QString reason;
    // A root of blanks is refused even though the four names are good.
    EXPECT_TRUE(CopyFolder::build(QStringLiteral("  "), QStringLiteral("PC01"), QStringLiteral("Contable"),
                                  QStringLiteral("7"), QStringLiteral("copia.zip"), &reason)
                    .isEmpty());
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
