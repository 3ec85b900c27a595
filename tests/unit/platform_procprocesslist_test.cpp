#include "platform/linux/ProcProcessList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace corvellan;

namespace {

class FakeProcTree
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }

    /// A process whose exe link can be read. The target need not exist, as with a deleted executable.
    void addWithExe(const QString& pid, const QString& exeTarget, const QByteArray& cmdline = {})
    {
        addProcess(pid, cmdline);
        ASSERT_TRUE(QFile::link(exeTarget, root() + QLatin1Char('/') + pid + QStringLiteral("/exe")));
    }

    /// A process with no exe link, as another user's process shows to us.
    void addProcess(const QString& pid, const QByteArray& cmdline)
    {
        const QString dir = root() + QLatin1Char('/') + pid;
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/cmdline"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cmdline);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(ProcProcessListTest, FindsProcessesByExecutableOrFirstArgument)
{
    FakeProcTree proc;
    ASSERT_TRUE(proc.isValid());
    proc.addWithExe(QStringLiteral("100"), QStringLiteral("/opt/corvellan/CorvellanSvc"),
                    QByteArray("/opt/corvellan/CorvellanSvc\0--service\0", 39));
    proc.addWithExe(QStringLiteral("101"), QStringLiteral("/usr/lib/old/Backup Tool (deleted)"));
    // Its exe link counts, not the name it gives itself in argv[0].
    proc.addWithExe(QStringLiteral("102"), QStringLiteral("/usr/bin/bash"), QByteArray("-Disguised\0", 11));
    proc.addProcess(QStringLiteral("200"), QByteArray("/srv/bin/Helper\0--flag\0", 23));
    proc.addProcess(QStringLiteral("201"), QByteArray("Relative\0", 9));
    // Kernel threads have neither an exe link nor a command line.
    proc.addProcess(QStringLiteral("2"), QByteArray());

    const ProcProcessList processes(proc.root());
    struct Case
    {
        QString name;
        bool running;
    };
    const Case cases[] = {
        {QStringLiteral("CorvellanSvc"), true},
        {QStringLiteral("corvellansvc.EXE"), true},
        {QStringLiteral("/opt/corvellan/CorvellanSvc"), true},
        {QStringLiteral("/OPT/Corvellan/corvellansvc.exe"), true},
        {QStringLiteral("Corvellan"), false},
        {QStringLiteral("--service"), false},
        {QStringLiteral("Backup Tool"), true},
        {QStringLiteral("/usr/lib/old/Backup Tool.exe"), true},
        {QStringLiteral("Backup Tool (deleted)"), false},
        {QStringLiteral("bash"), true},
        {QStringLiteral("-Disguised"), false},
        {QStringLiteral("Helper"), true},
        {QStringLiteral("HELPER.exe"), true},
        {QStringLiteral("/srv/bin/Helper"), true},
        {QStringLiteral("--flag"), false},
        {QStringLiteral("relative.exe"), true},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processes.ProcesoEnEjecucion(c.name), c.running) << '"' << c.name.toStdString() << '"';
}

TEST(ProcProcessListTest, MissingProcRootListsNothing)
{
    const ProcProcessList processes(QStringLiteral("/nonexistent/proc"));
    EXPECT_FALSE(processes.ProcesoEnEjecucion(QStringLiteral("init")));
}

TEST(ProcProcessListTest, FindsThisTestProgramInTheRealProc)
{
    // The name the program was started by, learnt without going through /proc.
    const QString self = QFile::decodeName(program_invocation_short_name);
    ASSERT_FALSE(self.isEmpty());

    const ProcProcessList processes;
    EXPECT_TRUE(processes.ProcesoEnEjecucion(self));
    EXPECT_TRUE(processes.ProcesoEnEjecucion(self.toUpper() + QStringLiteral(".exe")));
    EXPECT_FALSE(processes.ProcesoEnEjecucion(self + QStringLiteral("-not-running")));
}
