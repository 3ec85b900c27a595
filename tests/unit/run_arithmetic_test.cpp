/*
 * Checks the duration text, the rate and the archive size of a run against tables of worked
 * values, with no state carried from one case to the next.
 */
#include "engine/RunArithmetic.h"

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

struct DurationCase
{
    qint64 seconds;
    QString duration;
    qint64 sizeKB;
    QString rate;
};

TEST(RunArithmeticTest, DurationAndRateDropWholeDays)
{
    const QDateTime start(QDate(2024, 3, 31), QTime(23, 59, 50));
    // 25 hours leave 01:00:00, so 3600 KB over the remaining 3600 s give 1. Where no seconds
    // remain, the rate is the fixed text 1000000.
    const QList<DurationCase> cases = {
        {0, "00:00:00", 5000, "1000000"},
        {5, "00:00:05", 5, "1"},
        {4, "00:00:04", 10, "2"}, // 2.5 rounds to the even 2
        {4, "00:00:04", 14, "4"}, // 3.5 rounds to the even 4
        {3725, "01:02:05", 3725000, "1000"},
        {25 * 3600, "01:00:00", 3600, "1"},
        {86400 + 5, "00:00:05", 50, "10"},
        {86400, "00:00:00", 50, "1000000"},
    };
    for (const DurationCase& c : cases) {
        const QDateTime end = start.addSecs(c.seconds);
        EXPECT_EQ(CalcularDuracion(end, start), c.duration) << c.seconds;
        EXPECT_EQ(CalcularTasa(c.sizeKB, end, start), c.rate) << c.seconds;
    }
}

TEST(RunArithmeticTest, SplitArchiveCountsEveryVolumeAtTheFullVolumeSize)
{
    EXPECT_EQ(archiveSizeKB(1024, 2, 650000000), 1270555);
    EXPECT_EQ(archiveSizeKB(0, 0, 0), 0);
    EXPECT_EQ(archiveSizeKB(7, 0, 983000000), 7);
    // The volumes are rounded before the first size is added: 1 + 2 = 3, whereas rounding 1 + 1.5
    // to even would give 2.
    EXPECT_EQ(archiveSizeKB(1, 1, 512 + 1024), 3) << "1.5 KB rounds to the even 2";
}

} // namespace
