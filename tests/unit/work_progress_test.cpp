/*
 * Drives the speed estimate and the progress meter with a clock that moves only when a test
 * advances it, so that speeds, times left and the number of reports can be worked out by hand. The
 * rate takes running totals of bytes, not differences. The meter is led through startRun,
 * startPhase, advance and finishPhase, and the tests read the reports that the recording interface
 * collected.
 */
#include "process/WorkProgressMeter.h"
#include "process/WorkRate.h"
#include "support/FakeClock.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;
using std::chrono::milliseconds;

namespace {

TEST(WorkRateTest, SpeedNeedsHalfASecondAndTimeLeftRoundsHalvesToEven)
{
    FakeClock clock;
    WorkRate rate(clock);
    // 400,000 bytes in 0.4 s would already make 1,000,000 a second, yet the speed stays 0 and the
    // time left is -1, for unknown.
    clock.advance(milliseconds(400));
    rate.sample(400000);
    EXPECT_EQ(rate.bytesPerSecond(), 0) << "too short a span to tell";
    EXPECT_EQ(rate.secondsLeft(1000), -1);

    // The span is now a full second and the total 1,000,000 bytes.
    clock.advance(milliseconds(600));
    rate.sample(1000000);
    EXPECT_EQ(rate.bytesPerSecond(), 1000000);
    EXPECT_EQ(rate.secondsLeft(3000000), 3);
    EXPECT_EQ(rate.secondsLeft(2500000), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(rate.secondsLeft(3500000), 4) << "3.5 rounds to the even 4";
    EXPECT_EQ(rate.secondsLeft(0), 0);
}

TEST(WorkRateTest, FollowsAChangeOfPaceAndStartsAfreshWhenTheClockGoesBack)
{
    FakeClock clock;
    WorkRate rate(clock);
    qint64 done = 0;
    const auto run = [&](int seconds, qint64 perSecond) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(milliseconds(1000));
            done += perSecond;
            rate.sample(done);
        }
    };
    // Ten seconds at the old pace, then two at the new one, give a speed between both. After eight
    // more, ten seconds of the new pace have pushed the old samples out.
    run(10, 1000000);
    EXPECT_EQ(rate.bytesPerSecond(), 1000000);
    run(2, 4000000);
    EXPECT_GT(rate.bytesPerSecond(), 1000000) << "the new pace shows within seconds";
    EXPECT_LT(rate.bytesPerSecond(), 4000000) << "without forgetting the old one at once";
    run(8, 4000000);
    EXPECT_EQ(rate.bytesPerSecond(), 4000000) << "only the last seconds count";

    // The sample after the jump becomes the new starting point: the next one is 2000 bytes and one
    // second later, hence 2000 a second.
    clock.advance(milliseconds(-60000));
    rate.sample(done + 1000);
    EXPECT_EQ(rate.bytesPerSecond(), 0) << "no speed from a clock set back";
    clock.advance(milliseconds(1000));
    rate.sample(done + 3000);
    EXPECT_EQ(rate.bytesPerSecond(), 2000);
}

class WorkProgressMeterTest : public ::testing::Test
{
protected:
    // The meter is built from the clock and the interface, so both must be declared before it.
    FakeClock clock;
    RecordingUi ui;
    WorkProgressMeter meter{ui, clock};
};

TEST_F(WorkProgressMeterTest, ShowsAtMostTenTimesASecondButEveryPhaseBoundaryAtOnce)
{
    meter.startRun(1);
    meter.startPhase(10000);
    ASSERT_EQ(ui.workProgress.size(), 1);
    // One call per block for two seconds, a block a millisecond.
    for (int block = 1; block <= 2000; ++block) {
        clock.advance(milliseconds(1));
        meter.advance("a.txt", block * 5);
    }
    // 2000 ms at one report per 100 ms make 20 at most, besides the one from the start of the
    // phase.
    EXPECT_GE(ui.workProgress.size(), 1 + 19);
    EXPECT_LE(ui.workProgress.size(), 1 + 20);
    const qsizetype beforeFinish = ui.workProgress.size();
    meter.finishPhase();
    ASSERT_EQ(ui.workProgress.size(), beforeFinish + 1) << "the end of a phase is never held back";
    EXPECT_EQ(ui.workProgress.last().runDone, 10000);
    EXPECT_EQ(ui.workProgress.last().runTotal, 10000);
    // Index 0 is the report from startPhase; index 1 is the first that advance sent.
    EXPECT_EQ(ui.workProgress.at(1).file, "a.txt");
}

TEST_F(WorkProgressMeterTest, LaterPhasesAreReckonedAtTheLastSizeUntilTheyBegin)
{
    meter.startRun(2);
    meter.startPhase(8000);
    EXPECT_EQ(ui.workProgress.last().runTotal, 16000) << "the delivery is reckoned at what is archived";
    clock.advance(milliseconds(1000));
    meter.advance("datos/informe.txt", 4000);
    const WorkProgress halfway = ui.workProgress.last();
    EXPECT_EQ(halfway.file, "datos/informe.txt");
    EXPECT_EQ(halfway.phaseDone, 4000);
    EXPECT_EQ(halfway.phaseTotal, 8000);
    EXPECT_EQ(halfway.runDone, 4000);
    EXPECT_EQ(halfway.bytesPerSecond, 4000);
    EXPECT_EQ(halfway.secondsLeft, 3) << "12000 bytes left at 4000 a second";

    meter.finishPhase();
    meter.startPhase(2000); // the archive came out smaller than its files
    const WorkProgress delivering = ui.workProgress.last();
    EXPECT_EQ(delivering.runDone, 8000);
    EXPECT_EQ(delivering.runTotal, 10000);
    EXPECT_EQ(delivering.phaseDone, 0);
    EXPECT_EQ(delivering.phaseTotal, 2000);
    // Cross-multiplied to compare 8000/10000 with 4000/16000 without division: 128,000,000 against
    // 40,000,000.
    EXPECT_GT(delivering.runDone * halfway.runTotal, halfway.runDone * delivering.runTotal)
        << "the share done only grows";

    // Long enough since the last report for the next advance to be shown.
    clock.advance(milliseconds(200));
    meter.advance("copia.zip", 5000);
    EXPECT_EQ(ui.workProgress.last().phaseDone, 2000) << "never more than the phase holds";
    meter.finishPhase();
    EXPECT_EQ(ui.workProgress.last().runDone, 10000);
    EXPECT_EQ(ui.workProgress.last().secondsLeft, 0);

    meter.startRun(1);
    meter.startPhase(0);
    EXPECT_EQ(ui.workProgress.last().runDone, 0) << "a new run starts from nothing";
    EXPECT_EQ(ui.workProgress.last().runTotal, 0);
}

} // namespace
