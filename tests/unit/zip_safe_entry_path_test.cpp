#include "zip/SafeEntryPath.h"

#include <gtest/gtest.h>

using namespace corvellan::zip;

namespace {

struct PathCase
{
    std::string name;
    bool ok;
    const char* relativePath;
    /// A word the note must hold: what was cleaned or why the name was refused; "" for no note.
    const char* noteHolds;
};

void check(const PathCase& c, SafeEntryPath::Backslash backslash)
{
    SCOPED_TRACE(c.name.substr(0, 40));
    const SafeEntryPath path = SafeEntryPath::fromEntryName(c.name, backslash);
    EXPECT_EQ(path.ok, c.ok);
    EXPECT_EQ(path.relativePath, c.relativePath);
    if (*c.noteHolds == '\0') {
        EXPECT_EQ(path.note, "");
    } else {
        EXPECT_NE(path.note.find(c.noteHolds), std::string::npos) << path.note;
    }
    EXPECT_EQ(path.note.rfind("refused", 0) == 0, !c.ok) << path.note;
}

TEST(SafeEntryPathTest, HostileNamesAreRefusedAndUntidyOnesCleanedWithANote)
{
    const std::string longPart(256, 'x');
    const std::string longestPart(255, 'x');
    std::string longPath = longestPart;
    while (longPath.size() <= SafeEntryPath::MaxPathBytes)
        longPath += "/" + longestPart;
    const PathCase cases[] = {
        {"docs/informe.txt", true, "docs/informe.txt", ""},
        {"docs/", true, "docs", ""},
        {"home/ana/отчёт ñandú.doc", true, "home/ana/отчёт ñandú.doc", ""},
        {"raw\xff\xfe.bin", true, "raw\xff\xfe.bin", ""},
        {".hidden/..twodots", true, ".hidden/..twodots", ""},
        {"./a", true, "a", "left out"},
        {"a//b", true, "a/b", "left out"},
        {"a/./b/", true, "a/b", "left out"},
        {"a\\b", true, "a/b", "backslash"},
        {"a\\.\\b", true, "a/b", "backslash"},
        {longestPart, true, longestPart.c_str(), ""},
        {"../evil", false, "", "\"..\""},
        {"a/../b", false, "", "\"..\""},
        {"a/../../b", false, "", "\"..\""},
        {"a/..", false, "", "\"..\""},
        {"..\\evil", false, "", "\"..\""},
        {"/etc/x", false, "", "absolute"},
        {"\\\\server\\share\\x", false, "", "absolute"},
        {"C:\\x", false, "", "drive"},
        {"C:/x", false, "", "drive"},
        {"c:x", false, "", "drive"},
        {"", false, "", "empty"},
        {".", false, "", "extraction folder"},
        {"./", false, "", "extraction folder"},
        {"a\nb", false, "", "0x0A"},
        {std::string("a\0b", 3), false, "", "0x00"},
        {"a\x1f", false, "", "0x1F"},
        {"del\x7f", false, "", "0x7F"},
        {"a/" + longPart, false, "", "255 bytes"},
        {longPath, false, "", "4095 bytes"},
    };
    for (const PathCase& c : cases)
        check(c, SafeEntryPath::Backslash::Separator);
}

TEST(SafeEntryPathTest, ANameFromUnixKeepsItsBackslashesButStillCannotClimb)
{
    const PathCase cases[] = {
        {"home/ana/a\\b.txt", true, "home/ana/a\\b.txt", ""},
        {"trailing\\", true, "trailing\\", ""},
        {"a\\..\\..\\b", false, "", "\"..\""},
        {"..\\evil", false, "", "\"..\""},
        {"C:\\x", false, "", "drive"},
        {"\\x", false, "", "absolute"},
    };
    for (const PathCase& c : cases)
        check(c, SafeEntryPath::Backslash::Character);
}

} // namespace
