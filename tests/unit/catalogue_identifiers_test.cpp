#include "catalogue/Identifiers.h"
#include "catalogue/SqliteDatabase.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class IdentifiersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath("Corvellan.db3");
        writeTemplateCatalogue(path);
        ASSERT_TRUE(db.open(path));
    }
    QTemporaryDir dir;
    QString path;
    SqliteDatabase db;
};

TEST_F(IdentifiersTest, ProximoIdIsOneAboveTheHighestAndOneForEmptyTables)
{
    EXPECT_EQ(Identifiers::ProximoId(db, "historial", "Id_historial"), 1);
    ASSERT_TRUE(db.exec("INSERT INTO historial (Id_historial) VALUES (4), (41), (9)"));
    EXPECT_EQ(Identifiers::ProximoId(db, "historial", "Id_historial"), 42);
    ASSERT_TRUE(db.exec("INSERT INTO motordb (Id_motordb) VALUES (-1)"));
    EXPECT_EQ(Identifiers::ProximoId(db, "motordb", "Id_motordb"), 1) << "a result of 0 gives 1";
}

TEST_F(IdentifiersTest, ProximoIdRefusesNamesThatAreNotPlainIdentifiers)
{
    QString error;
    EXPECT_FALSE(Identifiers::ProximoId(db, "backups; DROP TABLE backups", "Id_backup", &error));
    EXPECT_FALSE(Identifiers::ProximoId(db, "backups", "Id_backup) FROM backups --", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(db.scalar("SELECT COUNT(*) FROM backups").has_value());
}

TEST_F(IdentifiersTest, TwoConnectionsNeverTakeTheSameIdentifier)
{
    SqliteDatabase other;
    other.setBusyTimeout(0);
    ASSERT_TRUE(other.open(path));

    WriteTransaction first(db);
    ASSERT_TRUE(first.isActive());
    const std::optional<int> firstId = Identifiers::ProximoId(db, "backups", "Id_backup");
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup) VALUES (?)", {*firstId}));

    {
        // While the first writer holds its transaction, the second cannot start its own.
        WriteTransaction second(other);
        EXPECT_FALSE(second.isActive());
    }
    ASSERT_TRUE(first.commit());

    WriteTransaction second(other);
    ASSERT_TRUE(second.isActive());
    EXPECT_EQ(Identifiers::ProximoId(other, "backups", "Id_backup"), *firstId + 1);
}

TEST_F(IdentifiersTest, IdAleatorioStaysInRangeAndSkipsTaskIdentifiers)
{
    for (int i = 0; i < 300; ++i) {
        const QString id = Identifiers::IdAleatorio(db, 5);
        ASSERT_EQ(id.size(), 5);
        const int value = id.toInt();
        ASSERT_GE(value, 10000);
        ASSERT_LE(value, 99998);
    }
    // With one digit the range is 1..8: only 8 is free.
    ASSERT_TRUE(db.exec("INSERT INTO backups (Id_backup) VALUES (1), (2), (3), (4), (5), (6), (7)"));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Identifiers::IdAleatorio(db, 1), "8");
}

TEST_F(IdentifiersTest, IdAleatorioReportsAQueryError)
{
    ASSERT_TRUE(db.exec("DROP TABLE backups"));
    QString error;
    EXPECT_EQ(Identifiers::IdAleatorio(db, 5, &error), "");
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
