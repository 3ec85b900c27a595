#include "engine/NativePath.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

struct NameCase
{
    const char* what;
    QByteArray bytes;
    QString shown;
};

/// Every byte string comes back from text unchanged, and people read the bytes that are not UTF-8 as
/// "\xHH" escapes.
TEST(NativePathTest, AnyNameBytesSurviveTheTripThroughText)
{
    const QList<NameCase> cases = {
        {"ASCII", "informe.txt", "informe.txt"},
        {"UTF-8", "caf\xc3\xa9.txt", QString::fromUtf8("caf\xc3\xa9.txt")},
        {"Latin-1", "caf\xe9.txt", "caf\\xE9.txt"},
        {"overlong slash",
         "a\xc0\xaf"
         "b",
         "a\\xC0\\xAFb"},
        {"UTF-16 surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"cut sequence", "x\xe2\x82", "x\\xE2\\x82"},
        {"lone continuation", "\x80z", "\\x80z"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        // The characters that stand for raw bytes, when a name really holds one, are escaped too.
        {"escape character itself", "\xee\xbe\xa9", "\\xEE\\xBE\\xA9"},
    };
    for (const NameCase& c : cases) {
        const QString text = decodePath(c.bytes);
        EXPECT_EQ(encodePath(text), c.bytes) << c.what;
        EXPECT_EQ(displayPath(text), c.shown) << c.what;
        EXPECT_EQ(QByteArray::fromStdString(toNativePath(fromNativePath(c.bytes.toStdString())).native()),
                  c.bytes)
            << c.what;
    }
    // Two Latin-1 names stay two names.
    EXPECT_NE(decodePath("caf\xe9"), decodePath("caf\xe8"));

    QRandomGenerator random(20261215);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes(int(random.bounded(1, 24)), '\0');
        for (char& b : bytes)
            b = char(random.bounded(1, 256));
        ASSERT_EQ(encodePath(decodePath(bytes)), bytes) << bytes.toHex().toStdString();
    }
}

} // namespace
