/*
 * Runs real copies through the engine on a fake clock and restores them by calling the restore
 * classes directly, without the command line program. The path is the same in most tests: copies
 * are made, the catalogue or the copy folder gives the archive paths, a RestoreSet opens them, and
 * restoreEntries() writes chosen entries to a new folder whose files are compared with what is
 * expected. The fixture shares one engine, one catalogue and one clock within a test, so the clock
 * must move on before each change and each run.
 */
#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "restore/ArchiveTest.h"
#include "restore/CatalogueKey.h"
#include "restore/RestoreCatalogue.h"
#include "restore/RestoreExtraction.h"
#include "restore/RestoreSet.h"
#include "support/CoreFixture.h"
#include "support/TestFiles.h"
#include "support/ZipReaders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class RestoreCoreTest : public CoreFixture
{
protected:
    void touch(const QString& file)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Dates the file on the fake clock that the engine runs on, one second before its now, so
        // the change falls after the previous run and before the coming one.
        ASSERT_TRUE(f.setFileTime(fake.clock.now().addSecs(-1), QFileDevice::FileModificationTime));
    }
    void change(const QString& name, const QByteArray& bytes)
    {
        source(name, bytes);
        // Has to come after the write, which stamps the file with the real time.
        touch(QDir(sources).filePath(name));
    }

    /// An encrypted incremental task run once per step, the step's change made before its run.
    void runCycle(const QList<std::function<void()>>& steps)
    {
        // The key text comes from the same fake registry that later unscrambles the password; with
        // another text the stored key would not read back.
        const QString key = CredentialKeys(fake.hklm).text(CredentialKey::Archivo);
        addTask("5", {{"Incremental", "1"},
                      {"Ciclo_full", "3"},
                      {"Nro_full", "5"},
                      {"Split", "1"},
                      {"Split_tamano", "70000"},
                      {"Encriptar", "1"},
                      {"Llave", scrambleCredential("clave del ciclo", CredentialKey::Archivo, key)}});
        for (const auto& step : steps) {
            // The clock moves first, because the step dates its files by it. The outcome of the
            // run is not looked at here, so tests check the number of history rows afterwards.
            fake.clock.advance(std::chrono::seconds(60));
            step();
            core.EjecutarCopia("5");
        }
    }

    /// The files under `folder`, relative path → bytes.
    static QMap<QString, QByteArray> filesUnder(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        // Hidden files are included, so a leftover whose name begins with a dot would break the
        // comparison instead of going unseen.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(QDir(folder).relativeFilePath(file), readFile(file));
        }
        return files;
    }

    // Selects entries by index, from 0 to size - 1 over all archives of the set. In a chain the
    // same file may occur more than once, as a.txt does in copies 1 and 2.
    std::vector<std::size_t> everything(const RestoreSet& set)
    {
        std::vector<std::size_t> all(set.entries().size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        return all;
    }

    // Built on the catalogue of the engine, which belongs to the base class and so exists before
    // this member.
    RestoreCatalogue catalogue{core.catalogue()};
};

TEST_F(RestoreCoreTest, PointInTimeRestoresTheFullCopyAndEachIncrementalUpToTheChosenOne)
{
    const QByteArray noise = QByteArray::fromStdString(pseudoRandom(150000, 3));
    runCycle({
        [&] {
            change("a.txt", "uno");
            change("sub/b.txt", "dos");
            change("borrado.txt", "adios");
            change("ruido.bin", noise);
        },
        [&] { change("a.txt", "uno, segunda"); },
        [&] {
            change("sub/c.txt", "nuevo");
            change("sub/b.txt", "dos, tercera");
            ASSERT_TRUE(QFile::remove(QDir(sources).filePath("borrado.txt")));
        },
        [&] { change("a.txt", "uno, cuarta"); },
    });
    ASSERT_EQ(historyRows(), 4) << core.runLog().join('\n').toStdString();

    // Copy 3 of 4 is chosen so that there is a later copy whose change, "uno, cuarta", must not
    // come back.
    const std::optional<HistoryCopy> third = catalogue.find("5", 3);
    ASSERT_TRUE(third);
    const RestoreCatalogue::Chain chain = catalogue.chainTo(*third);
    ASSERT_TRUE(chain.missing.isEmpty()) << chain.missing.join('\n').toStdString();
    QStringList paths;
    for (const HistoryCopy& link : chain.copies)
        paths << link.archivePath();
    // The full copy and the two incrementals after it; copy 4 is no part of the chain.
    ASSERT_EQ(paths.size(), 3);

    RestoreSet set;
    QString error;
    ASSERT_TRUE(set.open(paths, &error)) << error.toStdString();
    // The password is found through the history and the task, with no one typing it; the fake
    // registry is the one the task was scrambled with.
    const std::optional<QString> key = catalogueKeyFor(set, catalogue, third, CredentialKeys(fake.hklm));
    ASSERT_EQ(key, QString("clave del ciclo"));

    const QString target = path("restaurado");
    const RestoreResult result =
        restoreEntries(set, everything(set), key->toStdString(), {target, zip::Overwrite::Always});
    ASSERT_TRUE(result.ok()) << (result.failed.isEmpty() ? "" : result.failed.first().message.toStdString());

    // The state of run 3; the file deleted before it comes back, as deletions are not recorded.
    const QMap<QString, QByteArray> expected = {{"a.txt", "uno, segunda"},
                                                {"sub/b.txt", "dos, tercera"},
                                                {"sub/c.txt", "nuevo"},
                                                {"borrado.txt", "adios"},
                                                {"ruido.bin", noise}};
    // The restored files lie under their full source path without its leading slash, hence mid(1).
    EXPECT_EQ(filesUnder(QDir(target).filePath(QDir(sources).path().mid(1))), expected);
}

TEST_F(RestoreCoreTest, ChainNamesEachMissingLinkBeforeAnythingIsRead)
{
    runCycle({[&] { change("a.txt", "uno"); }, [&] { change("a.txt", "dos"); },
              [&] { change("a.txt", "tres"); }, [&] { change("a.txt", "cuatro"); }});
    ASSERT_EQ(historyRows(), 4);
    // Breaks two links in different ways: copy 2 keeps its row but loses its folder, copy 3 keeps
    // its folder but loses its row. The messages must tell them apart, and both must be reported
    // in one call.
    ASSERT_TRUE(QDir(copyFolder("Contable", 2)).removeRecursively());
    ASSERT_TRUE(core.catalogue().exec("DELETE FROM historial WHERE Nro_backup = '3'"));

    const RestoreCatalogue::Chain chain = catalogue.chainTo(*catalogue.find("5", 4));
    ASSERT_EQ(chain.missing.size(), 2) << chain.missing.join('\n').toStdString();
    EXPECT_TRUE(chain.missing[0].startsWith("Contable, copia 2: no se encuentra"))
        << chain.missing[0].toStdString();
    EXPECT_EQ(chain.missing[1], "Contable, copia 3: no está en el historial");

    // A full copy is a chain of its own; the history places its archive by path.
    const std::optional<HistoryCopy> first =
        catalogue.findByArchive(QDir(copyFolder("Contable", 1)).filePath("copia.zip"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nroBackup, "1");
    // Still complete after the removals above, since it depends on no other copy.
    EXPECT_EQ(catalogue.chainTo(*first).copies.size(), 1);
}

TEST_F(RestoreCoreTest, TestListsExactlyTheDamagedEntriesAndRestoreLeavesNoHalfFile)
{
    const QByteArray noise = QByteArray::fromStdString(pseudoRandom(300000, 9));
    source("bueno.txt", "todo bien");
    source("danado.bin", noise);
    addTask("6", {{"Encriptar", "1"},
                  {"Llave", scrambleCredential("otra clave", CredentialKey::Archivo,
                                               CredentialKeys(fake.hklm).text(CredentialKey::Archivo))}});
    core.EjecutarCopia("6");
    const QString archive = QDir(copyFolder("Contable", 1)).filePath("copia.zip");
    ASSERT_TRUE(QFileInfo::exists(archive)) << core.runLog().join('\n').toStdString();

    // A byte in the middle of the large entry's data.
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The noise hardly deflates, so its data covers about 300000 bytes and the other file just a
    // few. Offset 150000 therefore falls inside danado.bin whichever of them was stored first.
    ASSERT_TRUE(file.seek(150000));
    char byte = 0;
    ASSERT_TRUE(file.getChar(&byte));
    // getChar() moved the position on by one; without this seek the next byte would be
    // overwritten.
    ASSERT_TRUE(file.seek(150000));
    ASSERT_TRUE(file.putChar(static_cast<char>(byte ^ 0x20)));
    // Closing flushes the change to disk before the set opens the archive.
    file.close();

    RestoreSet set;
    QString error;
    ASSERT_TRUE(set.open({archive}, &error)) << error.toStdString();
    EXPECT_FALSE(set.checkKey("clave equivocada", &error));
    EXPECT_TRUE(error.contains("wrong password")) << error.toStdString();

    const ArchiveTestResult tested = testArchives(set, "otra clave", 2);
    ASSERT_EQ(tested.bad.size(), 1);
    EXPECT_TRUE(tested.bad[0].entry.endsWith("danado.bin")) << tested.bad[0].entry.toStdString();
    // The set may hold more entries than the two files, so the number of good ones is derived from
    // its size minus the one damaged.
    EXPECT_EQ(tested.summary(),
              QStringLiteral("%1 entradas correctas, 1 con errores").arg(set.entries().size() - 1));

    const QString target = path("restaurado");
    const RestoreResult result = restoreEntries(set, everything(set), "otra clave", {target});
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed[0].entry.endsWith("danado.bin"));
    const QMap<QString, QByteArray> left = filesUnder(target);
    // Exactly one file proves two things: the good entry was written in spite of the bad one, and
    // no temporary file was left.
    ASSERT_EQ(left.size(), 1) << left.keys().join(' ').toStdString();
    EXPECT_TRUE(left.firstKey().endsWith("bueno.txt"));
}

TEST_F(RestoreCoreTest, OverwriteChoiceDecidesOverAnExistingFileAndCancelLeavesNone)
{
    // 4 << 20 is 4 MiB of noise, large enough for progress to be reported while the file is still
    // being written.
    const QByteArray noise = QByteArray::fromStdString(pseudoRandom(4 << 20, 5));
    source("grande.bin", noise);
    source("texto.txt", "de la copia");
    addTask("7");
    core.EjecutarCopia("7");
    RestoreSet set;
    QString error;
    ASSERT_TRUE(set.open({QDir(copyFolder("Contable", 1)).filePath("copia.zip")}, &error))
        << error.toStdString();

    const QString target = path("restaurado");
    const QString restored = QDir(target).filePath(QDir(sources).filePath("texto.txt").mid(1));
    struct Case
    {
        zip::Overwrite overwrite;
        // Seconds before now: with IfNewer, 0 keeps the file on disk and 86400, a day old, lets
        // the copy replace it.
        int existingAgeSeconds;
        QByteArray expected;
    };
    // The copy's file was written just before the run: a file of now is not older than it.
    for (const Case& c :
         {Case{zip::Overwrite::Never, 7200, "propio"}, Case{zip::Overwrite::IfNewer, 0, "propio"},
          Case{zip::Overwrite::IfNewer, 86400, "de la copia"},
          Case{zip::Overwrite::Always, 0, "de la copia"}}) {
        // No restore has made this folder yet in the first round, so it is created before the file
        // is placed there.
        QDir().mkpath(QFileInfo(restored).path());
        writeFile(restored, "propio");
        QFile existing(restored);
        ASSERT_TRUE(existing.open(QIODevice::ReadWrite));
        ASSERT_TRUE(existing.setFileTime(QDateTime::currentDateTime().addSecs(-c.existingAgeSeconds),
                                         QFileDevice::FileModificationTime));
        existing.close();
        restoreEntries(set, everything(set), "", {target, c.overwrite});
        EXPECT_EQ(readFile(restored), c.expected)
            << static_cast<int>(c.overwrite) << " " << c.existingAgeSeconds;
    }

    // Clears what the rounds above restored, so the files found at the end come from the cancelled
    // run.
    ASSERT_TRUE(QDir(target).removeRecursively());
    RestoreCancel cancel{false};
    const RestoreResult cancelled = restoreEntries(
        set, everything(set), "", {target},
        [&cancel](const RestoreProgress& p) {
            // Asks to stop as soon as any data has been written, which is in the middle of the
            // work and not before it.
            if (p.bytesDone > 0)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(cancelled.cancelled);
    // Stopping on request is reported apart from failures, so the interrupted entry is not listed
    // as one.
    EXPECT_TRUE(cancelled.failed.isEmpty());
    // texto.txt may or may not have been finished by then, so only the large file and temporary
    // names are ruled out.
    for (const QString& name : filesUnder(target).keys())
        EXPECT_FALSE(name.endsWith("grande.bin") || name.endsWith(".part")) << name.toStdString();
}

} // namespace
