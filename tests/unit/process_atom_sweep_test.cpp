#include "platform/linux/ProcProcessProbe.h"
#include "process/AtomSweep.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

using Access = ProcessProbe::Access;

TEST(AtomSweepNameTest, TakesTheProcessIdFromTheLastEightHexDigitsOfAPrefixedName)
{
    const QList<std::pair<QString, std::optional<quint32>>> cases = {
        {"ControlOfs0040000000000A3C", 0xA3C}, {"WndProcPtr00400000FFFFFFFF", 0xFFFFFFFF},
        {"DlgInstancePtr0000abcd", 0xABCD},    {"Qt00001F40", 0x1F40},
        {"ControlOfs", std::nullopt},     // the prefix alone
        {"DlgInstancePtr", std::nullopt}, // the prefix alone, ending in letters
        {"Qt1234567", std::nullopt},      // shorter than 9 characters
        {"Qt-0001F40", std::nullopt},     // a sign is not a digit
        {"Qt 0001F40", std::nullopt},     // nor is a blank
        {"ControlOfs0x001F40", std::nullopt},  {"ControlOfsG00001F40", 0x1F40}, // only the last eight count
        {"Other00001F40", std::nullopt},       {"controlofs00001F40", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(AtomSweep::candidateProcessId(name), expected) << name.toStdString();
}

class AtomSweepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.runMode = RunMode::ApplNormal;
        state.workingDirectory = dir.path();
        state.nivelDebug = 6;
    }

    QStringList traced() const { return traceMessages(readLines(QDir(dir.path()).filePath("BKP.dbg"))); }

    QTemporaryDir dir;
    ProcessState state;
    FakePlatform fake;
    TraceLog trace{state, fake.clock};
    AtomSweep sweep{fake.atoms, fake.processProbe, trace};
};

TEST_F(AtomSweepTest, RemovesLeaksKeepsTheRestAndTracesEveryFinding)
{
    fake.atoms.add(0xC000, "ControlOfs0040000000000A3C"); // process 2620 is gone: a leak
    fake.atoms.add(0xC001, "Qt00000BB8");                 // process 3000 runs
    fake.atoms.add(0xC002, "WndProcPtr00400000000004D2"); // process 1234 belongs to another user
    fake.atoms.add(0xC003, "ControlOfs");                 // a bare prefix
    fake.atoms.add(0xD000, "Portapapeles");               // no candidate at all
    fake.atoms.add(0xFFFF, "DlgInstancePtr00000010");     // process 16 is gone, but the table keeps it
    fake.atoms.refuseRemoval(0xFFFF, "Acceso denegado.");
    fake.processProbe.set(3000, Access::Open);
    fake.processProbe.set(1234, Access::Unknown);

    const AtomSweep::Counters counters = sweep.BarrerAtomos();

    EXPECT_EQ(counters.candidates, 4);
    EXPECT_EQ(counters.active, 1);
    EXPECT_EQ(counters.removed, 1);
    EXPECT_EQ(counters.notRemoved, 1);
    EXPECT_EQ(counters.undetermined, 1);
    EXPECT_FALSE(fake.atoms.contains(0xC000));
    for (int kept : {0xC001, 0xC002, 0xC003, 0xD000, 0xFFFF})
        EXPECT_TRUE(fake.atoms.contains(kept)) << kept;
    EXPECT_EQ(fake.atoms.lookups(), 0x4000) << "every number from C000 to FFFF is probed";

    const QStringList expected = {
        "Searching Global Atom Table...",
        "AtomName: ControlOfs0040000000000A3C - ProcID: 2620 - Atom Nº: 49152",
        "- LEAK! Atom was removed from Global Atom Table because ProcID is not active anymore!",
        "AtomName: Qt00000BB8 - ProcID: 3000 - Atom Nº: 49153",
        "- Process is active! Program: ",
        "AtomName: WndProcPtr00400000000004D2 - ProcID: 1234 - Atom Nº: 49154",
        "- Could not get information about the process and the Atom will not be removed!",
        "AtomName: DlgInstancePtr00000010 - ProcID: 16 - Atom Nº: 65535",
        "- Atom was not removed from Global Atom Table because function \"GlobalDeleteAtom\" has failed! "
        "Reason: Acceso denegado.",
        "Scan complete:",
        "- Qt Processes: 4",
        "  - Active: 1",
        "  - Removed: 1",
        "  - Not Removed: 1",
        "  - Unknown: 1",
    };
    EXPECT_EQ(traced(), expected);
}

TEST_F(AtomSweepTest, BelowTraceLevelSixStillSweepsButWritesNothing)
{
    state.nivelDebug = 5;
    fake.atoms.add(0xC100, "ControlOfs0000000000000A3C");

    EXPECT_EQ(sweep.BarrerAtomos().removed, 1);
    EXPECT_FALSE(fake.atoms.contains(0xC100));
    EXPECT_TRUE(traced().isEmpty()) << traced().join('\n').toStdString();
}

/// The probe as a user without rights to other users' processes sees it, run in a child that drops to
/// "nobody" when the test runs as root (root may open every process).
Access probeAsUnprivileged(qint64 processId)
{
    if (::geteuid() != 0)
        return ProcProcessProbe().probe(processId);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(ProcProcessProbe().probe(processId)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) < 100 ? static_cast<Access>(WEXITSTATUS(status))
                                                          : Access::Gone;
}

TEST(ProcProcessProbeTest, TellsRunningEndedAndUnopenableProcessesApart)
{
    const ProcProcessProbe probe;
    EXPECT_EQ(probe.probe(::getpid()), Access::Open);

    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    EXPECT_EQ(probe.probe(gone), Access::Gone);
    EXPECT_EQ(probe.probe(0), Access::Gone);

    // Process 1 belongs to root; an ordinary user may see that it exists but not read it.
    EXPECT_EQ(probeAsUnprivileged(1), Access::Unknown);
}

} // namespace
