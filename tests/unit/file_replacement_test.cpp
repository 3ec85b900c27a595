/*
 * Checks that replacing a file is all or nothing: when the new content does not fit, the old
 * content stays and the caller learns of the failure. One test goes through replaceFile,
 * IniRegistry and SideLog in turn on a small file system that is full, and takes its copies of the
 * old content before filling it. The other checks the permissions of a new and of a replaced file
 * in an ordinary folder.
 */
#include "notify/SideLog.h"
#include "platform/FileReplacement.h"
#include "platform/linux/IniRegistry.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// A tiny file system of its own, filled to the last byte after the test's files are written: every
/// rewrite then meets a full disk, as a log or a settings file does on a machine whose disk filled up.
class FullDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Mounted over dir, so test files must be written after this point. Where mounting is not
        // possible the test is skipped, not failed.
        disk = std::make_unique<SmallFileSystem>(dir.path(), "64k");
        if (!disk->mounted())
            GTEST_SKIP() << "cannot mount a small file system here: " << disk->error().toStdString();
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // Declared after dir, so it is released before dir removes its folder.
    std::unique_ptr<SmallFileSystem> disk;
};

TEST_F(FullDiskTest, EveryRewriteKeepsTheOldFileWholeAndSaysWhy)
{
    const QByteArray oldLog = QByteArray("linea anterior\n").repeated(40);
    ASSERT_TRUE(writeFile(file("registro.log"), oldLog));
    IniRegistry settings(file("hklm.ini"));
    ASSERT_TRUE(
        settings.writeValue("\\Software\\Varnholt\\Corvellan", "DirectorioTrabajo", "/var/lib/corvellan"));
    ASSERT_TRUE(settings.writeValue("\\Software\\Varnholt\\Corvellan", "ValorDebug", "3"));
    const QByteArray oldSettings = readFile(file("hklm.ini"));
    SideLog mailLog(file("LogEmail.log"));
    mailLog.load();
    mailLog.append("correo anterior");
    ASSERT_TRUE(mailLog.save());
    const QByteArray oldMailLog = readFile(file("LogEmail.log"));
    disk->fill();

    QString error;
    // The old log is 15 * 40 = 600 bytes, so 8192 new ones cannot fit in the room it already
    // takes.
    EXPECT_FALSE(replaceFile(file("registro.log"), QByteArray(8192, 'n'), &error));
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_EQ(readFile(file("registro.log")), oldLog);

    EXPECT_FALSE(settings.writeValue("\\Software\\Varnholt\\Corvellan", "Idioma", QString(8192, 'e')));
    EXPECT_EQ(readFile(file("hklm.ini")), oldSettings);

    mailLog.append(QString(8192, 'm'));
    error.clear();
    EXPECT_FALSE(mailLog.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(file("LogEmail.log")), oldMailLog);

    // No temporary file is left behind to take what little room there is.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

TEST(FileReplacementTest, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ajustes.ini");
    const mode_t previous = ::umask(027);
    ASSERT_TRUE(replaceFile(path, "a=1\n"));
    ::umask(previous);
    // 0666 without the bits of 027 is 0640: the owner reads and writes, the group reads, others
    // get nothing. Qt reports the owner's rights a second time as User because this process owns
    // the file.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser |
                                            QFileDevice::ReadGroup);
    // 0600 is narrower than the 0644 a new file gets under a common umask of 022, so finding it
    // again shows that the mode was carried over.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser));
    ASSERT_TRUE(replaceFile(path, "a=2\n"));
    EXPECT_EQ(readFile(path), "a=2\n");
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
}

} // namespace
