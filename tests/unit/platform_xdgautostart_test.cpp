#include "platform/linux/XdgAutostart.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

class XdgAutostartTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Blanks in the folder, and a folder that does not exist yet, as ~/.config/autostart often does not.
    QString path() const { return m_dir.filePath(QStringLiteral("my config/autostart/Corvellan.desktop")); }

    QString fileText() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void writeFile(const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(XdgAutostartTest, CommandRoundTripsThroughTheExecQuoting)
{
    struct Case
    {
        QString command;
        QString execLine;
    };
    const Case cases[] = {
        {QStringLiteral("/usr/bin/corvellan"), QStringLiteral("Exec=/usr/bin/corvellan")},
        {QStringLiteral("/home/ana/My Apps/Corvellan"),
         QStringLiteral("Exec=\"/home/ana/My Apps/Corvellan\"")},
        // Inside quotes ", `, $ and \ take a backslash, and every backslash is doubled again by the
        // string escapes beneath.
        {QStringLiteral("/opt/a \"b\" `c` $d \\e"),
         QStringLiteral("Exec=\"/opt/a \\\\\"b\\\\\" \\\\`c\\\\` \\\\$d \\\\\\\\e\"")},
        {QStringLiteral("/opt/100%/corvellan"), QStringLiteral("Exec=/opt/100%%/corvellan")},
        {QStringLiteral("/opt/x;y/corvellan"), QStringLiteral("Exec=\"/opt/x;y/corvellan\"")},
        {QStringLiteral("/opt/tab\there/corvellan"), QStringLiteral("Exec=\"/opt/tab\\there/corvellan\"")},
        {QStringLiteral("  /padded/corvellan  "), QStringLiteral("Exec=\"  /padded/corvellan  \"")},
    };
    XdgAutostart autostart(path());
    for (const Case& c : cases) {
        ASSERT_TRUE(autostart.setCommand(c.command)) << c.command.toStdString();
        EXPECT_EQ(autostart.command(), c.command);
        EXPECT_TRUE(fileText().split(QLatin1Char('\n')).contains(c.execLine))
            << c.command.toStdString() << "\n"
            << fileText().toStdString();
    }
}

TEST_F(XdgAutostartTest, WritesACompleteDesktopEntry)
{
    XdgAutostart autostart(path());
    ASSERT_TRUE(autostart.setCommand(QStringLiteral("/home/ana/My Apps/Corvellan")));

    IniFile entry;
    ASSERT_TRUE(entry.load(path()));
    EXPECT_EQ(entry.sections(), QStringList({QStringLiteral("Desktop Entry")}));
    const QString group = QStringLiteral("Desktop Entry");
    EXPECT_EQ(entry.value(group, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(group, QStringLiteral("Name")), QStringLiteral("Corvellan"));
    EXPECT_EQ(entry.value(group, QStringLiteral("X-GNOME-Autostart-enabled")), QStringLiteral("true"));
    EXPECT_TRUE(fileText().startsWith(QStringLiteral("[Desktop Entry]\n")));
}

TEST_F(XdgAutostartTest, NoEntryGivesAnEmptyCommand)
{
    XdgAutostart autostart(path());
    EXPECT_EQ(autostart.command(), QString());

    writeFile("[Desktop Entry]\nType=Application\nName=Corvellan\n"
              "[Desktop Action Other]\nExec=/usr/bin/other\n");
    EXPECT_EQ(autostart.command(), QString());
}

TEST_F(XdgAutostartTest, ForeignCommandLineIsReadAsWritten)
{
    writeFile(
        "# made by hand\n[Desktop Entry]\nType=Application\nExec = \"/opt/My App/corvellan\" --tray %U\n");
    EXPECT_EQ(XdgAutostart(path()).command(), QStringLiteral("\"/opt/My App/corvellan\" --tray %U"));
}

TEST_F(XdgAutostartTest, RemoveDeletesTheEntry)
{
    XdgAutostart autostart(path());
    ASSERT_TRUE(autostart.setCommand(QStringLiteral("/usr/bin/corvellan")));
    EXPECT_TRUE(autostart.remove());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(autostart.command(), QString());
    EXPECT_TRUE(autostart.remove());
}
