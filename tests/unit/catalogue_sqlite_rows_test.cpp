#include "catalogue/SqliteDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace corvellan;

namespace {

class SqliteRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.create(dir.filePath("rows.db3")));
        ASSERT_TRUE(db.exec("CREATE TABLE t (Id INTEGER, Nombre VARCHAR(10), Dato BLOB, Vacio VARCHAR(1));"
                            "INSERT INTO t VALUES (2, 'dos', x'00ff', NULL), (1, 'uno', NULL, '1')"));
    }
    QTemporaryDir dir;
    SqliteDatabase db;
};

TEST_F(SqliteRowsTest, RowsComeInQueryOrderWithEveryColumnByNameAndStoredType)
{
    QString error;
    const QList<QVariantMap> rows = db.rows("SELECT * FROM t WHERE Id > ? ORDER BY Id", {0}, &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].keys(), QStringList({"Dato", "Id", "Nombre", "Vacio"}));
    EXPECT_EQ(rows[0].value("Id"), QVariant(qint64(1)));
    EXPECT_EQ(rows[0].value("Nombre"), QVariant(QString("uno")));
    EXPECT_EQ(rows[0].value("Vacio"), QVariant(QString("1")));
    EXPECT_TRUE(rows[0].value("Dato").isNull());
    EXPECT_EQ(rows[1].value("Dato"), QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_TRUE(rows[1].value("Vacio").isNull());
}

TEST_F(SqliteRowsTest, NoRowsAndAStatementThatCannotRunAreToldApart)
{
    QString error;
    EXPECT_TRUE(db.rows("SELECT * FROM t WHERE Id = ?", {7}, &error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(db.rows("SELECT * FROM missing", {}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

/// A backup run works on a thread of its own beside the windows: each thread has its own connection,
/// so a window's statement never lands inside the run's open transaction, nor sees what it has not
/// committed.
TEST_F(SqliteRowsTest, AnotherThreadWorksOutsideThisThreadsOpenTransaction)
{
    auto countFromAnotherThread = [this] {
        std::optional<QVariant> count;
        bool inTransaction = true;
        std::thread other([&] {
            inTransaction = db.inTransaction();
            count = db.scalar("SELECT COUNT(*) FROM t");
            db.closeThreadConnection();
        });
        other.join();
        EXPECT_FALSE(inTransaction);
        return count ? count->toInt() : -1;
    };
    {
        WriteTransaction transaction(db);
        ASSERT_TRUE(transaction.isActive());
        ASSERT_TRUE(db.exec("INSERT INTO t (Id) VALUES (3)"));
        EXPECT_EQ(countFromAnotherThread(), 2) << "the other thread does not see what is not committed";
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t")->toInt(), 2) << "the rollback took the row back";
    {
        WriteTransaction transaction(db);
        ASSERT_TRUE(db.exec("INSERT INTO t (Id) VALUES (3)"));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(countFromAnotherThread(), 3);
}

} // namespace
