#include "catalogue/CredentialScrambler.h"
#include "engine/BackupRun.h"
#include "engine/CorvellanCore.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/ZipReaders.h"
#include "zip/ZipReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace corvellan;
using namespace corvellan::test;

namespace {

void flipByteAtMiddle(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 at = f.size() / 2;
    ASSERT_TRUE(f.seek(at));
    char byte = 0;
    ASSERT_TRUE(f.getChar(&byte));
    ASSERT_TRUE(f.seek(at));
    ASSERT_TRUE(f.putChar(char(byte ^ 0x5a)));
}

void truncateToHalf(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.resize(f.size() / 2));
}

/// The names of the entries of an archive; empty when it cannot be opened.
QStringList entryNames(const QString& archive)
{
    zip::ZipReader reader;
    std::string error;
    QStringList names;
    if (reader.open(archive.toStdString(), &error))
        for (const zip::ReadEntry& entry : reader.entries())
            names << QString::fromStdString(entry.name);
    return names;
}

QString sibling(const QString& archive, const QString& name)
{
    return QDir(QFileInfo(archive).path()).filePath(name);
}

class CopyVerificationTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Noise does not shrink: the split task's three volumes each hold part of the large file. With the
        // folder's own entry the archive holds three entries.
        source("ruido.bin", QByteArray::fromStdString(pseudoRandom(250000, 7)));
        source("nota.txt", "pequeña");
    }

    /// A split task keeping one full copy: copia.z01, copia.z02, copia.zip.
    void addSplitTask(const QString& id, const QMap<QString, QVariant>& overrides = {})
    {
        QMap<QString, QVariant> columns = {{"Nro_full", "1"}, {"Split", "1"}, {"Split_tamano", "100000"}};
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            columns.insert(it.key(), it.value());
        addTask(id, columns);
    }

    QStringList historyVerified(const QString& id)
    {
        QStringList marks;
        auto rows = core.catalogue().query(
            "SELECT Nro_backup, Verificada FROM historial WHERE Id_backup = ? ORDER BY rowid", {id});
        while (rows && rows->next())
            marks << rows->value(0).toString() + "=" +
                         (rows->value(1).isNull() ? QString("NULL") : rows->value(1).toString());
        return marks;
    }

    QStringList keptCopies() const
    {
        QStringList kept = QDir(QDir(destination).filePath("TESTHOST/Contable"))
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return kept;
    }
};

TEST_F(CopyVerificationTest, GoodCopyIsReadBackAndCountedAsVerified)
{
    addSplitTask("1",
                 {{"Encriptar", "1"},
                  {"Llave", scrambleCredential("clave de la copia", CredentialKey::Archivo,
                                               CredentialKeys(fake.hklm).text(CredentialKey::Archivo))}});
    ASSERT_EQ(core.EjecutarCopia("1"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
    EXPECT_TRUE(logHas("]: Copia verificada: 3 archivos, 250008 bytes"))
        << core.runLog().join('\n').toStdString();
    EXPECT_EQ(historyVerified("1"), QStringList{"1=1"});
    EXPECT_EQ(taskValue("1", "Ultima_verificada").toInt(), 1);
    EXPECT_EQ(taskValue("1", "Ultimo_resultado").toString(), "OK");
    // The reading is a byte phase of its own, after the archive and the delivery.
    ASSERT_FALSE(ui.workProgress.isEmpty());
    EXPECT_EQ(ui.workProgress.last().phaseTotal, 250008);
    EXPECT_EQ(ui.workProgress.last().runDone, ui.workProgress.last().runTotal);
}

/// A copy damaged on its way: the run fails naming what is wrong, the copy is recorded as bad, and the
/// copy before it (kept window 1) stays.
TEST_F(CopyVerificationTest, DamagedCopyFailsTheRunNamingTheEntryOrVolumeAndTheGoodCopyStays)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& archive)> damage;
        /// What the failure must name.
        QString named;
    };
    const Case cases[] = {
        {"a byte flipped in a volume", [](const QString& a) { flipByteAtMiddle(sibling(a, "copia.z01")); },
         "ruido.bin"},
        {"the last volume cut short", [](const QString& a) { truncateToHalf(a); }, "copia.zip"},
        {"a middle volume missing", [](const QString& a) { QFile::remove(sibling(a, "copia.z02")); },
         "copia.z02"},
    };
    int taskNumber = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::number(++taskNumber);
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM backups"));
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM historial"));
        QDir(QDir(destination).filePath("TESTHOST")).removeRecursively();
        addSplitTask(id);
        core.damageDeliveredCopy = nullptr;
        ASSERT_EQ(core.EjecutarCopia(id), RunOutcome::Recorded);

        core.damageDeliveredCopy = c.damage;
        fake.clock.advance(std::chrono::seconds(60));
        EXPECT_EQ(core.EjecutarCopia(id), RunOutcome::Failed);

        const QString result = taskValue(id, "Ultimo_resultado").toString();
        EXPECT_TRUE(result.startsWith("Falló: La copia entregada no pasó la verificación: "))
            << result.toStdString();
        EXPECT_TRUE(result.contains(c.named)) << result.toStdString();
        EXPECT_TRUE(logHas("]: Error en la copia entregada: ")) << core.runLog().join('\n').toStdString();
        EXPECT_TRUE(core.runLog().filter("Error en la copia entregada").join('\n').contains(c.named));
        EXPECT_EQ(ui.runResults.last().left(6), "failed") << ui.runResults.last().toStdString();
        // Its number stays taken, its history row says it is bad, and the next run repeats the copy.
        EXPECT_EQ(taskValue(id, "Nro_backup").toString(), "3");
        EXPECT_EQ(historyVerified(id), (QStringList{"1=1", "2=0"}));
        EXPECT_EQ(taskValue(id, "Ultima_verificada").toInt(), 1);
        EXPECT_EQ(keptCopies(), (QStringList{"1", "2"}));
        EXPECT_EQ(entryNames(QDir(copyFolder("Contable", 1)).filePath("copia.zip")).size(), 3)
            << "the good copy is whole";
    }
}

/// Copies that are not read back do not push the last good one out; the next good copy does.
TEST_F(CopyVerificationTest, RetentionKeepsTheLastGoodCopyUntilANewerOneReadsBackWhole)
{
    addSplitTask("5");
    ASSERT_EQ(core.EjecutarCopia("5"), RunOutcome::Recorded);
    core.damageDeliveredCopy = [](const QString& archive) {
        flipByteAtMiddle(sibling(archive, "copia.z01"));
    };
    EXPECT_EQ(core.EjecutarCopia("5"), RunOutcome::Failed);
    core.damageDeliveredCopy = nullptr;

    // The task says "never": the installation's setting does not count, and nothing is read back.
    ASSERT_TRUE(core.configuracion().Verificar_copias);
    ASSERT_TRUE(core.catalogue().exec("UPDATE backups SET Verificar = '0' WHERE Id_backup = '5'"));
    core.damageDeliveredCopy = [](const QString& archive) {
        flipByteAtMiddle(sibling(archive, "copia.z01"));
    };
    EXPECT_EQ(core.EjecutarCopia("5"), RunOutcome::Recorded) << "a copy nobody reads back is not found bad";
    core.damageDeliveredCopy = nullptr;
    EXPECT_FALSE(logHas("Copia verificada"));
    EXPECT_EQ(historyVerified("5"), (QStringList{"1=1", "3=NULL"}));
    EXPECT_EQ(keptCopies(), (QStringList{"1", "3"})) << "the bad copy goes, the last good one stays";

    // The task says "always" while the installation says no.
    core.configuracion().Verificar_copias = false;
    ASSERT_TRUE(core.catalogue().exec("UPDATE backups SET Verificar = '1' WHERE Id_backup = '5'"));
    EXPECT_EQ(core.EjecutarCopia("5"), RunOutcome::Recorded);
    EXPECT_TRUE(logHas("Copia verificada"));
    EXPECT_EQ(historyVerified("5"), (QStringList{"4=1"}));
    EXPECT_EQ(keptCopies(), (QStringList{"4"}));
    EXPECT_EQ(taskValue("5", "Ultima_verificada").toInt(), 4);
}

TEST_F(CopyVerificationTest, IncrementalCopyThatFailsVerificationIsMadeAgainWithTheSameFiles)
{
    const auto touch = [&](const QString& file, qint64 secondsAgo) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(fake.clock.now().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    for (const char* name : {"ruido.bin", "nota.txt"})
        touch(QDir(sources).filePath(name), 600);
    addTask("6", {{"Incremental", "1"}, {"Ciclo_full", "3"}});
    ASSERT_EQ(core.EjecutarCopia("6"), RunOutcome::Recorded);
    EXPECT_EQ(taskValue("6", "Num_inc").toString(), "0");

    fake.clock.advance(std::chrono::seconds(60));
    const QString added = source("nuevo.txt", "nuevo");
    touch(added, 1);
    core.damageDeliveredCopy = [](const QString& archive) { truncateToHalf(archive); };
    EXPECT_EQ(core.EjecutarCopia("6"), RunOutcome::Failed);
    EXPECT_EQ(taskValue("6", "Num_inc").toString(), "0") << "the cycle stays where it was";

    core.damageDeliveredCopy = nullptr;
    fake.clock.advance(std::chrono::seconds(60));
    ASSERT_EQ(core.EjecutarCopia("6"), RunOutcome::Recorded);
    EXPECT_EQ(taskValue("6", "Num_inc").toString(), "1");
    EXPECT_EQ(entryNames(QDir(copyFolder("Contable", 3)).filePath("copia.zip")),
              (QStringList{sources.mid(1) + "/", added.mid(1)}))
        << "the file of the bad copy is taken again";
}

class FtpCopyVerificationTest : public CopyVerificationTest
{
protected:
    void SetUp() override
    {
        CopyVerificationTest::SetUp();
        ASSERT_TRUE(server.isRunning());
    }

    void addFtpTask(const QString& id)
    {
        addSplitTask(id, {{"Destino", "2"},
                          {"ServidorFtp", server.serverText()},
                          {"Usuario", FtpServer::User},
                          {"Pass", scrambleCredential(FtpServer::Password, CredentialKey::Ftp,
                                                      CredentialKeys(fake.hklm).text(CredentialKey::Ftp))},
                          {"Ruta", "/respaldos/"}});
    }

    /// The file on the site a remote path names.
    QString onSite(const QString& remote) const { return server.file(remote.mid(1)); }

    FtpServer server;
};

TEST_F(FtpCopyVerificationTest, UploadedCopyIsFetchedBackAndADamagedOneFailsTheRun)
{
    addFtpTask("7");
    ASSERT_EQ(core.EjecutarCopia("7"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
    EXPECT_TRUE(logHas("]: Copia verificada: 3 archivos, 250008 bytes"));
    EXPECT_EQ(historyVerified("7"), QStringList{"1=1"});
    EXPECT_TRUE(QDir(work).entryList({"verificacion-*"}, QDir::Dirs).isEmpty()) << "the fetched copy is gone";

    // Same size, damaged data: only reading it back finds it.
    core.damageDeliveredCopy = [&](const QString& remote) {
        flipByteAtMiddle(sibling(onSite(remote), "copia.z01"));
    };
    fake.clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(core.EjecutarCopia("7"), RunOutcome::Failed);
    EXPECT_TRUE(taskValue("7", "Ultimo_resultado").toString().contains("ruido.bin"))
        << taskValue("7", "Ultimo_resultado").toString().toStdString();

    // A piece the server holds short: its size says so, whether or not copies are read back.
    core.configuracion().Verificar_copias = false;
    core.damageDeliveredCopy = [&](const QString& remote) {
        truncateToHalf(sibling(onSite(remote), "copia.z02"));
    };
    fake.clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(core.EjecutarCopia("7"), RunOutcome::Failed);
    const QString result = taskValue("7", "Ultimo_resultado").toString();
    EXPECT_TRUE(result.contains("\"copia.z02\" tiene ")) << result.toStdString();
    EXPECT_EQ(historyVerified("7"), (QStringList{"1=1", "2=0", "3=0"}));
    EXPECT_TRUE(QFile::exists(onSite("/respaldos/TESTHOST/Contable/1/copia.zip"))) << "the good copy stays";
    EXPECT_TRUE(QDir(work).entryList({"verificacion-*"}, QDir::Dirs).isEmpty());
}

} // namespace
