#include "catalogue/MachineSettings.h"
#include "monitor/MonitoringAccount.h"
#include "monitor/MonitoringIdentity.h"
#include "support/MemoryRegistry.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvellan::test {

TEST(MonitoringIdentity, TheInstallationIdentifierIsMadeOnceAndKept)
{
    MemoryRegistry hklm;
    const QString first = MonitoringIdentity::installationId(hklm);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(MonitoringIdentity::installationId(hklm), first);
    EXPECT_EQ(hklm.readText(MachineSettings::ProgramKey, MachineSettings::MonitoreoInstalacion), first);

    MemoryRegistry other;
    EXPECT_NE(MonitoringIdentity::installationId(other), first);

    // Without a place to keep it, every report would name a new installation.
    MemoryRegistry readOnly;
    readOnly.setReadOnly(true);
    EXPECT_EQ(MonitoringIdentity::installationId(readOnly), "");
}

TEST(MonitoringIdentity, TheComputerIdentifierIsADigestOfTheMachineIdThatStaysTheSame)
{
    QTemporaryDir dir;
    const QString machineA = QDir(dir.path()).filePath("a");
    const QString machineB = QDir(dir.path()).filePath("b");
    ASSERT_TRUE(writeFile(machineA, "0123456789abcdef0123456789abcdef\n"));
    ASSERT_TRUE(writeFile(machineB, "fedcba9876543210fedcba9876543210\n"));

    const QString idA = MonitoringIdentity::computerId({machineA});
    EXPECT_EQ(idA.size(), 32);
    EXPECT_FALSE(idA.contains("0123456789abcdef")) << "the raw machine id must not leave the computer";
    EXPECT_EQ(MonitoringIdentity::computerId({machineA}), idA);
    EXPECT_NE(MonitoringIdentity::computerId({machineB}), idA);
    EXPECT_EQ(MonitoringIdentity::computerId({QDir(dir.path()).filePath("missing"), machineA}), idA);
    EXPECT_EQ(MonitoringIdentity::computerId({QDir(dir.path()).filePath("missing")}), "");
}

TEST(MonitoringAccount, AServerSettingMayNameItsPort)
{
    struct Case
    {
        const char* text;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"monitor.example", "monitor.example", 1410},
        {" monitor.example:4406 ", "monitor.example", 4406},
        {"10.0.0.5:0", "10.0.0.5:0", 1410},
        {"monitor.example:puerto", "monitor.example:puerto", 1410},
        {"", "", 1410},
    };
    for (const Case& item : cases) {
        const MonitoringServer server = MonitoringServer::parse(item.text, 1410);
        EXPECT_EQ(server.host, item.host) << item.text;
        EXPECT_EQ(server.port, item.port) << item.text;
    }
}

} // namespace corvellan::test
