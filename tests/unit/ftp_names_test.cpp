/*
 * Checks three pieces of FTP text handling that need no server: splitting a server text into host
 * and port, finding a file's size in a directory listing, and working out the CWD and MKD commands
 * that lead to a remote folder.
 */
#include "remote/FtpAccount.h"
#include "remote/FtpListing.h"
#include "remote/FtpRemotePath.h"

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

TEST(FtpAccountTest, AServerTextMayNameItsPort)
{
    struct Case
    {
        QString text;
        QString host;
        int port;
    };
    // A port is split off only when it is usable. Port 0, a word after the colon and the end of
    // ::1 leave the whole text as the host, with port 21.
    const Case cases[] = {
        {"ftp.example.com", "ftp.example.com", 21},
        {" ftp.example.com:2121 ", "ftp.example.com", 2121},
        {"127.0.0.1:0", "127.0.0.1:0", 21},
        {"host:puerto", "host:puerto", 21},
        {"::1", "::1", 21},
        {"", "", 21},
    };
    for (const Case& c : cases) {
        const FtpAccount account = FtpAccount::fromServerText(c.text);
        EXPECT_EQ(account.host, c.host) << c.text.toStdString();
        EXPECT_EQ(account.port, c.port) << c.text.toStdString();
    }
}

TEST(FtpListingTest, SizesAreReadByFieldsNotColumns)
{
    // A folder named copia.zip comes before the file of that name and must be passed over. The
    // last two lines use the DOS layout, with the date first and the size in the third field.
    const QByteArray listing = "total 12\r\n"
                               "drwxr-xr-x   2 owner group     4096 Dec 14 20:00 copia.zip\r\n"
                               "-rw-r--r--   1 owner group 12345678 Dec 14 20:00 copia.zip\r\n"
                               "-rw-r--r-- 1 u g 7 Jan  1  2025 copia con blancos.zip\r\n"
                               "-rw-r--r-- 1 u g 9 Jan  1  2025 copia.z01\r\n"
                               "12-14-26  08:00PM       <DIR>          viejo.zip\r\n"
                               "12-14-26  08:00PM                  321 dos.zip\r\n";
    EXPECT_EQ(FtpListing::sizeOf(listing, "copia.zip"), 12345678);
    EXPECT_EQ(FtpListing::sizeOf(listing, "copia con blancos.zip"), 7);
    EXPECT_EQ(FtpListing::sizeOf(listing, "dos.zip"), 321);
    EXPECT_EQ(FtpListing::sizeOf(listing, "viejo.zip"), std::nullopt) << "directories never match";
    EXPECT_EQ(FtpListing::sizeOf(listing, "copia"), std::nullopt);
    // The total line counts as well, and the closing line break adds no eighth line.
    EXPECT_EQ(FtpListing::lines(listing).size(), 7);
}

TEST(FtpRemotePathTest, EveryRequestEntersTheDirectoryFromTheStart)
{
    FtpRemotePath path("/home/copias");
    // commandsToEnter only lists commands; the path moves on with enter. The start directory comes
    // first even though the absolute one after it replaces it.
    EXPECT_EQ(path.commandsToEnter("/respaldos/"), (QStringList{"CWD /home/copias", "CWD /respaldos/"}));
    path.enter("/respaldos/");
    EXPECT_EQ(path.commandsToMake("PC01"),
              (QStringList{"CWD /home/copias", "CWD /respaldos/", "MKD PC01", "CWD PC01"}));
    path.enter("PC01");
    EXPECT_EQ(path.directory(), "/respaldos/PC01");

    FtpRemotePath relative("/home/copias");
    relative.enter("respaldos");
    relative.enter("PC01");
    EXPECT_EQ(relative.directory(), "/home/copias/respaldos/PC01");
}

} // namespace
