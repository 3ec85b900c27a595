#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

using namespace corvellan::zip;

namespace {

struct VolumeCase
{
    const char* archive;
    int number;
    const char* expected;
};

TEST(ZipNamingTest, VolumesAreNumberedAfterTheArchiveExtension)
{
    const VolumeCase cases[] = {
        {"copia.zip", 1, "copia.z01"},
        {"copia.zip", 9, "copia.z09"},
        {"copia.zip", 99, "copia.z99"},
        {"copia.zip", 100, "copia.z100"},
        {"copia.ZIP", 1, "copia.Z01"},
        {"copia.Zip", 12, "copia.Z12"},
        {"copia.enc", 2, "copia.e02"},
        {"copia", 1, "copia.z01"},
        {"/srv/copias.v2/copia", 3, "/srv/copias.v2/copia.z03"},
        {"/srv/backup.tar.zip", 4, "/srv/backup.tar.z04"},
        {"copia.7z", 1, "copia.z01"},
        {"copia.zip", 0, ""},
    };
    for (const VolumeCase& c : cases)
        EXPECT_EQ(volumePath(c.archive, c.number).string(), c.expected) << c.archive << " #" << c.number;
}

struct NameCase
{
    const char* path;
    bool nameOnly;
    const char* expected;
};

TEST(ZipNamingTest, EntryNamesAreNormalisedAbsolutePathsOrFileNames)
{
    const NameCase cases[] = {
        {"/home/ana/docs/informe.txt", false, "home/ana/docs/informe.txt"},
        {"/home/ana/docs/informe.txt", true, "informe.txt"},
        {"/home/ana/./docs//x.txt", false, "home/ana/docs/x.txt"},
        {"/home/ana/tmp/../x.txt", false, "home/ana/x.txt"},
        {"/../etc/passwd", false, "etc/passwd"},
        {"/srv/db/", true, "db"},
        {"/srv/db/", false, "srv/db"},
        {"/home/ana/informe ñandú.txt", false, "home/ana/informe ñandú.txt"},
        {"/home/ana/отчёт.doc", true, "отчёт.doc"},
        {"/datos/報告.txt", true, "報告.txt"},
        {"/", false, ""},
        {"/", true, ""},
        {"", false, ""},
        {"/home/..", true, ""},
        // A backslash is an ordinary character here but a separator to Windows readers.
        {"/tmp/..\\evil", false, ""},
        {"/tmp/..\\evil", true, ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(entryNameFor(c.path, c.nameOnly), c.expected)
            << c.path << (c.nameOnly ? " (name only)" : "");
}

TEST(ZipNamingTest, RelativePathsAreTakenFromTheWorkingFolder)
{
    const std::string expected =
        (std::filesystem::current_path() / "sub" / "x.txt").lexically_normal().string().substr(1);
    EXPECT_EQ(entryNameFor("sub/./x.txt", false), expected);
    EXPECT_EQ(entryNameFor("sub/x.txt", true), "x.txt");
}

} // namespace
