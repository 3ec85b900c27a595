#include "platform/linux/SystemctlPowerControl.h"
#include "platform/linux/SystemctlServiceControl.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

const QString service = QStringLiteral("FServicioBKP");

// A stand-in for systemctl: it logs each call's arguments as "[arg][arg]..." and answers a command
// (its first argument) with the text of "<command>.out", the error text of "<command>.err" and the exit
// code in "<command>.rc".
const QByteArray fakeSystemctlScript = R"sh(#!/bin/sh
dir=$(dirname "$0")
for argument in "$@"; do printf '[%s]' "$argument"; done >> "$dir/calls.log"
echo >> "$dir/calls.log"
if [ -f "$dir/$1.out" ]; then cat "$dir/$1.out"; fi
if [ -f "$dir/$1.err" ]; then cat "$dir/$1.err" >&2; fi
if [ -f "$dir/$1.rc" ]; then exit "$(cat "$dir/$1.rc")"; fi
exit 0
)sh";

class SystemctlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile script(program());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(fakeSystemctlScript);
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString program() const { return m_dir.filePath(QStringLiteral("systemctl")); }

    void answer(const QString& command, const QByteArray& output, int exitCode = 0)
    {
        writeFile(command + QStringLiteral(".out"), output + '\n');
        writeFile(command + QStringLiteral(".rc"), QByteArray::number(exitCode));
    }

    void installed() { answer(QStringLiteral("show"), "loaded"); }
    void complain(const QString& command, const QByteArray& error)
    {
        writeFile(command + ".err", error + '\n');
    }

    QStringList calls() const
    {
        QFile log(m_dir.filePath(QStringLiteral("calls.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SystemctlTest, PassesTheExpectedArguments)
{
    installed();
    SystemctlServiceControl control(program());
    control.isInstalled(service);
    control.state(service);
    control.stop(service);
    control.start(service);
    control.startType(service);
    control.setStartType(service, ServiceControl::StartDisabled);
    control.setStartType(service, ServiceControl::StartAutomatic);

    EXPECT_EQ(calls(), QStringList({
                           QStringLiteral("[show][-p][LoadState][--value][FServicioBKP.service]"),
                           QStringLiteral("[is-active][FServicioBKP.service]"),
                           QStringLiteral("[stop][FServicioBKP.service]"),
                           QStringLiteral("[start][FServicioBKP.service]"),
                           QStringLiteral("[show][-p][LoadState][--value][FServicioBKP.service]"),
                           QStringLiteral("[is-enabled][FServicioBKP.service]"),
                           QStringLiteral("[disable][FServicioBKP.service]"),
                           QStringLiteral("[enable][FServicioBKP.service]"),
                       }));
}

TEST_F(SystemctlTest, InstalledOnlyWhenTheUnitIsLoaded)
{
    const std::pair<QByteArray, bool> cases[] = {
        {"loaded", true}, {"not-found", false}, {"masked", false}, {"", false}};
    const SystemctlServiceControl control(program());
    for (const auto& [loadState, expected] : cases) {
        answer(QStringLiteral("show"), loadState);
        EXPECT_EQ(control.isInstalled(service), expected) << loadState.constData();
    }
}

TEST_F(SystemctlTest, RunningFromActivatingToDeactivating)
{
    struct Case
    {
        QByteArray output;
        int exitCode;
        ServiceControl::State expected;
    };
    // is-active exits non-zero for anything but "active"; only the text decides.
    const Case cases[] = {
        {"active", 0, ServiceControl::State::Running},    {"activating", 3, ServiceControl::State::Running},
        {"reloading", 0, ServiceControl::State::Running}, {"deactivating", 3, ServiceControl::State::Running},
        {"inactive", 3, ServiceControl::State::Stopped},  {"failed", 3, ServiceControl::State::Stopped},
        {"unknown", 4, ServiceControl::State::Stopped},
    };
    const SystemctlServiceControl control(program());
    for (const Case& c : cases) {
        answer(QStringLiteral("is-active"), c.output, c.exitCode);
        EXPECT_EQ(control.state(service), c.expected) << c.output.constData();
    }
}

TEST_F(SystemctlTest, StopAndStartSucceedOnExitCodeZero)
{
    SystemctlServiceControl control(program());
    for (const int exitCode : {0, 1, 5}) {
        answer(QStringLiteral("stop"), "", exitCode);
        answer(QStringLiteral("start"), "", exitCode);
        EXPECT_EQ(control.stop(service), exitCode == 0) << exitCode;
        EXPECT_EQ(control.start(service), exitCode == 0) << exitCode;
    }
}

TEST_F(SystemctlTest, StartTypeFollowsIsEnabled)
{
    const std::pair<QByteArray, int> cases[] = {{"enabled", 2}, {"disabled", 4},        {"masked", 4},
                                                {"static", 3},  {"enabled-runtime", 3}, {"indirect", 3}};
    installed();
    const SystemctlServiceControl control(program());
    for (const auto& [isEnabled, expected] : cases) {
        // is-enabled exits 1 for a disabled unit, which is an answer like any other.
        answer(QStringLiteral("is-enabled"), isEnabled, isEnabled == "enabled" ? 0 : 1);
        EXPECT_EQ(control.startType(service), std::optional<int>(expected)) << isEnabled.constData();
    }
}

TEST_F(SystemctlTest, NoStartTypeWhenNotInstalled)
{
    answer(QStringLiteral("show"), "not-found");
    answer(QStringLiteral("is-enabled"), "enabled");
    EXPECT_EQ(SystemctlServiceControl(program()).startType(service), std::nullopt);
}

TEST_F(SystemctlTest, SetStartTypeOnlyForAutomaticAndDisabled)
{
    SystemctlServiceControl control(program());
    EXPECT_FALSE(control.setStartType(service, 3));
    EXPECT_FALSE(control.setStartType(service, 0));
    EXPECT_TRUE(calls().isEmpty());

    answer(QStringLiteral("disable"), "", 1);
    EXPECT_FALSE(control.setStartType(service, ServiceControl::StartDisabled));
    answer(QStringLiteral("disable"), "", 0);
    EXPECT_TRUE(control.setStartType(service, ServiceControl::StartDisabled));
    answer(QStringLiteral("enable"), "", 0);
    EXPECT_TRUE(control.setStartType(service, ServiceControl::StartAutomatic));
}

TEST(SystemctlMissingTest, MissingProgramMeansNotInstalledAndFailure)
{
    SystemctlServiceControl control(QStringLiteral("/nonexistent/bin/systemctl"));
    EXPECT_FALSE(control.isInstalled(service));
    EXPECT_EQ(control.state(service), ServiceControl::State::Stopped);
    EXPECT_FALSE(control.stop(service));
    EXPECT_FALSE(control.start(service));
    EXPECT_EQ(control.startType(service), std::nullopt);
    EXPECT_FALSE(control.setStartType(service, ServiceControl::StartDisabled));
}

TEST_F(SystemctlTest, PowerOffAsksSystemctlAndReportsItsRefusal)
{
    SystemctlPowerControl power(program());
    QString error;
    EXPECT_TRUE(power.powerOff(&error));
    EXPECT_EQ(calls(), QStringList{"[poweroff]"});

    answer(QStringLiteral("poweroff"), "", 1);
    complain(QStringLiteral("poweroff"), "Call to PowerOff failed: Access denied");
    EXPECT_FALSE(power.powerOff(&error));
    EXPECT_EQ(error, "Call to PowerOff failed: Access denied");

    SystemctlPowerControl missing(QStringLiteral("/nonexistent/bin/systemctl"));
    error.clear();
    EXPECT_FALSE(missing.powerOff(&error));
    EXPECT_FALSE(error.isEmpty());
}
