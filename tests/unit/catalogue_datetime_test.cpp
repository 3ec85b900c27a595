#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SqliteDatabase.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

struct StoredCase
{
    QVariant stored;
    QDateTime expected;
};

TEST(CatalogueDateTimeTest, ReadsDayNumbersAndTextAlike)
{
    const QDateTime noon(QDate(2010, 5, 31), QTime(12, 0));
    const QDateTime lateEvening(QDate(2010, 5, 31), QTime(23, 30, 5));
    const QList<StoredCase> cases = {
        {QVariant(40329.5), noon},
        {QVariant(qint64(40329)), QDateTime(QDate(2010, 5, 31), QTime(0, 0))},
        {QVariant(QStringLiteral("2010-05-31 12:00:00")), noon},
        {QVariant(QStringLiteral("2010-05-31 23:30:05")), lateEvening},
        {QVariant(QStringLiteral("2010-05-31")), QDateTime(QDate(2010, 5, 31), QTime(0, 0))},
        {QVariant(QStringLiteral("2010-5-31 23:30")), QDateTime(QDate(2010, 5, 31), QTime(23, 30))},
        {QVariant(QStringLiteral("2010-05-31 23:30:05.250")),
         QDateTime(QDate(2010, 5, 31), QTime(23, 30, 5, 250))},
        {QVariant(QStringLiteral("40329.5")), noon},
        {QVariant(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {QVariant(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {QVariant(QStringLiteral("31/05/2010")), QDateTime()},
        {QVariant(QStringLiteral("")), QDateTime()},
        {QVariant(), QDateTime()},
    };
    for (const StoredCase& c : cases)
        EXPECT_EQ(CatalogueDateTime::fromStored(c.stored), c.expected) << c.stored.toString().toStdString();
}

TEST(CatalogueDateTimeTest, BothStoredFormsComeBackFromTheCatalogueAsTheSameTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.db3");
    writeTemplateCatalogue(path);
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path));
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup, ProximaTarea) VALUES (1, ?), (2, ?)",
                        {CatalogueDateTime::toDayNumber(when), CatalogueDateTime::toStored(when)}));
    auto rows = db.query("SELECT ProximaTarea FROM backups ORDER BY Id_backup");
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value("ProximaTarea").typeId(), QMetaType::Double);
    EXPECT_EQ(CatalogueDateTime::fromStored(rows->value("ProximaTarea")), when);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value("ProximaTarea").toString(), "2024-02-29 23:59:58");
    EXPECT_EQ(CatalogueDateTime::fromStored(rows->value("ProximaTarea")), when);
}

TEST(CatalogueDateTimeTest, DayNumbersRoundTripToTheMillisecond)
{
    for (const QDateTime& when : {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)),
                                  QDateTime(QDate(2038, 1, 19), QTime(3, 14, 7, 1)),
                                  QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1))}) {
        EXPECT_EQ(CatalogueDateTime::fromDayNumber(CatalogueDateTime::toDayNumber(when)), when);
        EXPECT_EQ(CatalogueDateTime::fromStored(CatalogueDateTime::toStored(when)), when);
    }
}

} // namespace
