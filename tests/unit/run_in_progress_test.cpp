/*
 * Checks that a run's text form survives a round trip and that text with a missing, empty or
 * out-of-range part yields no run.
 */
#include "engine/RunInProgress.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

TEST(RunInProgressTest, TheLocksDescriptionReadsBackAndADamagedOneNamesNoTask)
{
    const RunInProgress run{"12", QDateTime(QDate(2027, 3, 1), QTime(2, 30)), 42};
    const std::optional<RunInProgress> read = RunInProgress::fromText(run.text());
    // Stops here on failure, because the next lines dereference the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->idBackup, "12");
    EXPECT_EQ(read->since, run.since);
    EXPECT_EQ(read->percent, 42);
    // The cases are no text, lines missing, an empty id, an unreadable date, a percentage above
    // 100 and one that is no number.
    for (const QByteArray& damaged :
         {QByteArray(), QByteArray("12\n"), QByteArray("\n2027-03-01T02:30:00\n5\n"),
          QByteArray("12\nayer\n5\n"), QByteArray("12\n2027-03-01T02:30:00\n101\n"),
          QByteArray("12\n2027-03-01T02:30:00\nmucho\n")})
        EXPECT_FALSE(RunInProgress::fromText(damaged)) << damaged.toStdString();
}

} // namespace
