#include "catalogue/ConnectionString.h"

#include "catalogue/CredentialScrambler.h"

#include <gtest/gtest.h>

namespace corvellan {
namespace {

const QString KeyText = QStringLiteral("7QYco4Eb");

TEST(ScrambleConnectionString, SplitsAtSemicolonsAndTheFirstEquals)
{
    const auto items = splitConnectionString(QStringLiteral("Server=db1;Password=a=b==;;Flag;Empty="));
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], qMakePair(QStringLiteral("Server"), QStringLiteral("db1")));
    EXPECT_EQ(items[1], qMakePair(QStringLiteral("Password"), QStringLiteral("a=b==")));
    EXPECT_TRUE(items[2].first.isEmpty());
    EXPECT_EQ(items[3].first, QStringLiteral("Flag"));
    EXPECT_TRUE(items[3].second.isNull());
    EXPECT_EQ(items[4].first, QStringLiteral("Empty"));
    EXPECT_FALSE(items[4].second.isNull());
    EXPECT_TRUE(items[4].second.isEmpty());
}

TEST(ScrambleConnectionString, JoiningRulesApplyWhateverTheMode)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral("Server=db1;Database=copias;User ID=sa"),
         QStringLiteral("Server=db1;Database=copias;User ID=sa")},
        {QStringLiteral("Server=db1;;Flag;Empty=;"), QStringLiteral("Server=db1;;Flag;Empty=;")},
        {QStringLiteral("Server=a,b;Database=c"), QStringLiteral("Server=a;b;Database=c")},
        {QStringLiteral("Server=\"db1\";Name=\"x,y\""), QStringLiteral("Server=db1;Name=x;y")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.input));
        EXPECT_EQ(joinConnectionString(splitConnectionString(c.input)), c.expected);
        for (const QString& mode : {QStringLiteral("Encriptar"), QStringLiteral("Desencriptar")})
            EXPECT_EQ(ConvertirPasswordConexion(c.input, mode, KeyText), c.expected);
    }
}

TEST(ScrambleConnectionString, OtherModesChangeNoItem)
{
    const QString input = QStringLiteral("Server=db1;Password=secreto;User=sa");
    for (const QString& mode : {QString(), QStringLiteral("encriptar"), QStringLiteral("Otro")}) {
        SCOPED_TRACE(qPrintable(mode));
        EXPECT_EQ(ConvertirPasswordConexion(input, mode, KeyText), input);
    }
}

TEST(ScrambleConnectionString, EncryptsOnlyPasswordItemsAndDecryptsThemBack)
{
    const QString plain = QStringLiteral("Server=db1;Database=copias;password=Señor€1;Pwd=abc;User ID=sa;"
                                         "PASSWORD=a=b;Password=");
    QString error;
    const std::optional<QString> stored =
        ConvertirPasswordConexion(plain, QStringLiteral("Encriptar"), KeyText, &error);
    ASSERT_TRUE(stored.has_value()) << qPrintable(error);

    const auto items = splitConnectionString(*stored);
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0].second, QStringLiteral("db1"));
    EXPECT_EQ(items[1].second, QStringLiteral("copias"));
    EXPECT_EQ(items[2].second, Encriptar(QStringLiteral("Señor€1"), KeyText));
    EXPECT_EQ(items[3].second, QStringLiteral("abc"));
    EXPECT_EQ(items[4].second, QStringLiteral("sa"));
    EXPECT_EQ(items[5].second, Encriptar(QStringLiteral("a=b"), KeyText));
    EXPECT_EQ(items[6].second, Encriptar(QString(), KeyText));
    for (int i : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(items[i].first, splitConnectionString(plain)[i].first);

    EXPECT_EQ(ConvertirPasswordConexion(*stored, QStringLiteral("Desencriptar"), KeyText, &error), plain);
}

TEST(ScrambleConnectionString, DecryptionFailureGivesNothingAndTheReason)
{
    const struct
    {
        QString input;
        QString error;
    } cases[] = {
        {QStringLiteral("Server=db1;Password=ab!d"), QStringLiteral("Invalid Base64 Character")},
        {QStringLiteral("Server=db1;Password=AAAAAAA="), QStringLiteral("Invalid file format")},
        // Only after joining would "," become ";", so the Base64 check still sees it.
        {QStringLiteral("Server=db1;Password=ab,d"), QStringLiteral("Invalid Base64 Character")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.input));
        QString error;
        EXPECT_FALSE(ConvertirPasswordConexion(c.input, QStringLiteral("Desencriptar"), KeyText, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ScrambleConnectionString, MaskHidesEveryPasswordValue)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral("Server=db1;Password=s3cr3t;User=sa"),
         QStringLiteral("Server=db1;Password=*****;User=sa")},
        {QStringLiteral("password=a=s3cr3t;PASSWORD=s3cr3t"),
         QStringLiteral("password=*****;PASSWORD=*****")},
        {QStringLiteral("Server=db1;Password"), QStringLiteral("Server=db1;Password=*****")},
        {QStringLiteral("Server=db1;Pwd=abc"), QStringLiteral("Server=db1;Pwd=abc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.input));
        EXPECT_EQ(maskConnectionPassword(c.input), c.expected);
    }
}

} // namespace
} // namespace corvellan
