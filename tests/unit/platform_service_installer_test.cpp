/*
 * Checks which program files ServiceInstaller will take for a service, using real files, owners
 * and modes. The fixture lays out a root-owned folder and program in a temporary directory; the
 * table test weakens one path at a time, compares the reason given, and restores everything before
 * the next case. A second test sends the same kind of refusal through install and looks for a unit
 * file. The fixture needs root, while the path test only reads system files.
 */
#include "platform/linux/ServiceInstaller.h"
#include "platform/linux/SystemctlServiceControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvellan;

namespace {

/// A program file in <sandbox>/sbin, root-owned and 0755 like the folders, unless a case changes one.
class ServiceInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "handing a file to another user needs root";
        ASSERT_TRUE(QDir(m_sandbox.path()).mkpath("sbin"));
        QFile program(programPath());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        restore();
    }

    void restore()
    {
        // Resets all three paths whichever one a case touched, so the cases don't have to undo
        // their own change.
        for (const QString& path : {m_sandbox.path(), folder(), programPath()}) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
            ::chmod(QFile::encodeName(path).constData(), 0755);
        }
    }

    QString folder() const { return m_sandbox.filePath("sbin"); }
    QString programPath() const { return m_sandbox.filePath("sbin/CorvellanSvc"); }

    static void giveToNobody(const QString& path)
    {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        // A group of -1 tells chown to keep the current group, so the owner is the only thing that
        // changes.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
    }

    QTemporaryDir m_sandbox;
};

TEST_F(ServiceInstallerTest, RefusesAProgramSomeoneElseCouldReplaceNamingTheNearestCulprit)
{
    struct Case
    {
        const char* name;
        std::function<void()> weaken;
        QString culprit;
        QString reason;
    };
    // The reason names the canonical path, and the temporary directory may itself be reached
    // through a link.
    const QString canonicalFolder = QFileInfo(folder()).canonicalFilePath();
    const std::vector<Case> cases = {
        {"folder owned by another user", [&] { giveToNobody(folder()); }, canonicalFolder,
         " is not owned by root"},
        {"program owned by another user", [&] { giveToNobody(programPath()); },
         canonicalFolder + "/CorvellanSvc", " is not owned by root"},
        {"group-writable folder", [&] { ::chmod(QFile::encodeName(folder()).constData(), 0775); },
         canonicalFolder, " is writable by group or others"},
        {"world-writable program", [&] { ::chmod(QFile::encodeName(programPath()).constData(), 0757); },
         canonicalFolder + "/CorvellanSvc", " is writable by group or others"},
        {"world-writable folder above, without the sticky bit",
         [&] { ::chmod(QFile::encodeName(m_sandbox.path()).constData(), 0777); },
         QFileInfo(m_sandbox.path()).canonicalFilePath(), " is writable by group or others"},
        // In a sticky folder nobody but root may rename what root owns, though anybody may write there.
        {"sticky world-writable folder above",
         [&] { ::chmod(QFile::encodeName(m_sandbox.path()).constData(), 01777); }, QString(), QString()},
    };
    for (const Case& c : cases) {
        c.weaken();
        // An accepted program yields an empty reason, which is what the empty culprit and reason
        // of the sticky case join to.
        EXPECT_EQ(ServiceInstaller::unsafeProgramReason(programPath()), c.culprit + c.reason) << c.name;
        restore();
    }
}

TEST_F(ServiceInstallerTest, InstallRefusesAProgramInAFolderAnotherUserOwnsAndWritesNoUnit)
{
    giveToNobody(folder());
    // Nothing is created at this path, so the test cannot reach the machine's own systemctl.
    SystemctlServiceControl systemctl(m_sandbox.filePath("no-systemctl"));
    ServiceInstaller installer(systemctl, "FServicioBKP", m_sandbox.filePath("units"));
    QString error;
    EXPECT_FALSE(installer.install(programPath(), &error));
    EXPECT_TRUE(error.startsWith("refusing to install the service: ")) << error.toStdString();
    EXPECT_TRUE(error.contains(QFileInfo(folder()).canonicalFilePath() + " is not owned by root"));
    // The refusal has to come before the unit is written, so that a failed install leaves no unit
    // behind.
    EXPECT_FALSE(QFile::exists(installer.unitPath()));
}

TEST(ServiceInstallerPathTest, AcceptsAProgramOnlyRootCanChange)
{
    const QString program = QFileInfo("/usr/bin/true").canonicalFilePath();
    // In some containers root's files show another owner, and the expected empty reason would not
    // hold there.
    if (QFileInfo(program).ownerId() != 0)
        GTEST_SKIP() << "/usr/bin/true is not root's on this machine";
    EXPECT_EQ(ServiceInstaller::unsafeProgramReason(program), QString());
    EXPECT_EQ(ServiceInstaller::unsafeProgramReason("/usr/bin/no-such-program"),
              QString("/usr/bin/no-such-program does not exist"));
}

} // namespace
