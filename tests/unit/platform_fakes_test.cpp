#include "support/FakeClock.h"
#include "support/FakePlatform.h"
#include "support/FakeProcessList.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;
using namespace std::chrono_literals;

TEST(FakeProcessListTest, ScheduledChangeTakesEffectAfterTheGivenQuery)
{
    FakeProcessList processes({QStringLiteral("/opt/corvellan/CorvellanSvc")});
    EXPECT_TRUE(processes.ProcesoEnEjecucion(QStringLiteral("corvellansvc.exe")));

    processes.changeAfterQueries(3, [&] { processes.removeRunning(QStringLiteral("CorvellanSvc.exe")); });
    QList<bool> answers;
    for (int i = 0; i < 5; ++i)
        answers.append(processes.ProcesoEnEjecucion(QStringLiteral("CorvellanSvc")));
    EXPECT_EQ(answers, QList<bool>({true, true, true, false, false}));
    EXPECT_EQ(processes.queryCount(), 6);
}

TEST(FakeClockTest, SleepAdvancesTimeAndIsRecorded)
{
    FakeClock clock;
    const QDateTime start = clock.now();
    clock.sleep(1500ms);
    clock.sleep(2s);
    EXPECT_EQ(start.msecsTo(clock.now()), 3500);
    EXPECT_EQ(clock.sleeps(), QList<std::chrono::milliseconds>({1500ms, 2000ms}));
}

TEST(FakePlatformTest, HivesFollowTheRegistryRules)
{
    FakePlatform fake;
    Platform& platform = fake.platform();
    ASSERT_TRUE(platform.hklm.writeValue(QStringLiteral("\\Software\\Varnholt\\Corvellan\\"),
                                         QStringLiteral("ValorDebug"), QStringLiteral("1")));
    EXPECT_EQ(
        fake.hklm.readValue(QStringLiteral("software\\varnholt\\corvellan"), QStringLiteral("VALORDEBUG")),
        QStringLiteral("1"));
    EXPECT_FALSE(
        fake.hkcu.readValue(QStringLiteral("Software\\Varnholt\\Corvellan"), QStringLiteral("ValorDebug")));

    fake.hklm.setReadOnly(true);
    EXPECT_FALSE(platform.hklm.deleteValue(QStringLiteral("Software\\Varnholt\\Corvellan"),
                                           QStringLiteral("ValorDebug")));
    EXPECT_EQ(fake.hklm.size(), 1);
}
