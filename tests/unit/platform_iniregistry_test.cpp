#include "platform/linux/IniRegistry.h"

#include "platform/IniFile.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString programKey = QStringLiteral("\\Software\\Varnholt\\Corvellan");

class IniRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("hive/hklm.ini")); }

    void writeFile(const QByteArray& bytes) const
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("hive")));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// Restores an environment variable when the test ends, so tests do not leak settings into each other.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(const char* name)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    ~EnvironmentGuard()
    {
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_value;
};

} // namespace

TEST_F(IniRegistryTest, MissingFileReadsAsEmpty)
{
    const IniRegistry registry(path());
    EXPECT_FALSE(registry.readValue(programKey, QStringLiteral("ValorDebug")));
    EXPECT_EQ(registry.readInteger(programKey, QStringLiteral("ValorDebug"), 5), 5);
    EXPECT_EQ(registry.readText(programKey, QStringLiteral("DirectorioTrabajo"), QStringLiteral("x")),
              QStringLiteral("x"));
}

TEST_F(IniRegistryTest, NumbersAndYesNoFallBackToTheDefault)
{
    writeFile("[Software\\Varnholt\\Corvellan]\n"
              "Number=42\nNegative=-3\nPadded= 7 \nZero=0\nText=abc\nEmpty=\nHalf=12abc\n");
    const IniRegistry registry(path());

    struct Case
    {
        const char* name;
        int integer; // with default -1
        bool yesNoDefaultNo;
        bool yesNoDefaultYes;
    };
    const Case cases[] = {
        {"Number", 42, true, true}, {"Negative", -3, true, true}, {"Padded", 7, true, true},
        {"Zero", 0, false, false},  {"Text", -1, false, true},    {"Empty", -1, false, true},
        {"Half", -1, false, true},  {"Missing", -1, false, true},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(registry.readInteger(programKey, name, -1), c.integer) << c.name;
        EXPECT_EQ(registry.readYesNo(programKey, name, false), c.yesNoDefaultNo) << c.name;
        EXPECT_EQ(registry.readYesNo(programKey, name, true), c.yesNoDefaultYes) << c.name;
    }
}

TEST_F(IniRegistryTest, KeyPathsMapToOneSectionWhateverTheBackslashesAndCase)
{
    IniRegistry registry(path());
    ASSERT_TRUE(registry.writeValue(QStringLiteral("\\Software\\Varnholt\\Corvellan\\"),
                                    QStringLiteral("ValorDebug"), QStringLiteral("1")));
    ASSERT_TRUE(registry.writeValue(QStringLiteral("Software\\Varnholt\\Corvellan"),
                                    QStringLiteral("DirectorioTrabajo"), QStringLiteral("/srv/work")));
    ASSERT_TRUE(registry.writeValue(QStringLiteral("\\SOFTWARE\\varnholt\\corvellan"),
                                    QStringLiteral("valordebug"), QStringLiteral("2")));

    IniFile file;
    ASSERT_TRUE(file.load(path()));
    EXPECT_EQ(file.sections(), QStringList({QStringLiteral("Software\\Varnholt\\Corvellan")}));
    EXPECT_EQ(file.keys(QStringLiteral("Software\\Varnholt\\Corvellan")),
              QStringList({QStringLiteral("ValorDebug"), QStringLiteral("DirectorioTrabajo")}));
    EXPECT_EQ(
        registry.readValue(QStringLiteral("Software\\Varnholt\\Corvellan\\"), QStringLiteral("VALORDEBUG")),
        QStringLiteral("2"));
    EXPECT_FALSE(registry.readValue(QStringLiteral("\\Software\\Varnholt"), QStringLiteral("ValorDebug")));
}

TEST_F(IniRegistryTest, TwoObjectsOnOneFileSeeEachOthersChanges)
{
    IniRegistry service(path());
    IniRegistry program(path());

    ASSERT_TRUE(service.writeValue(programKey, QStringLiteral("Estado"), QStringLiteral("1")));
    EXPECT_EQ(program.readValue(programKey, QStringLiteral("Estado")), QStringLiteral("1"));

    // Each write starts from the file as it is now, so neither object drops the other's value.
    ASSERT_TRUE(program.writeValue(programKey, QStringLiteral("Ventana"), QStringLiteral("2")));
    ASSERT_TRUE(service.writeValue(programKey, QStringLiteral("Estado"), QStringLiteral("3")));
    EXPECT_EQ(program.readValue(programKey, QStringLiteral("Estado")), QStringLiteral("3"));
    EXPECT_EQ(service.readValue(programKey, QStringLiteral("Ventana")), QStringLiteral("2"));

    ASSERT_TRUE(program.deleteValue(programKey, QStringLiteral("Estado")));
    EXPECT_FALSE(service.readValue(programKey, QStringLiteral("Estado")));
    EXPECT_EQ(service.readValue(programKey, QStringLiteral("Ventana")), QStringLiteral("2"));
}

TEST_F(IniRegistryTest, DeletingWhatIsNotThereSucceedsWithoutCreatingTheFile)
{
    IniRegistry registry(path());
    EXPECT_TRUE(registry.deleteValue(programKey, QStringLiteral("ValorDebug")));
    EXPECT_FALSE(QFile::exists(path()));

    writeFile("[Other]\nk=v\n");
    EXPECT_TRUE(registry.deleteValue(programKey, QStringLiteral("ValorDebug")));
    EXPECT_EQ(registry.readValue(QStringLiteral("Other"), QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(IniRegistryTest, WritersInParallelLoseNoValue)
{
    constexpr int valuesPerWriter = 20;
    auto writeMany = [this](const QString& prefix) {
        IniRegistry registry(path());
        for (int i = 0; i < valuesPerWriter; ++i)
            EXPECT_TRUE(registry.writeValue(programKey, prefix + QString::number(i), QString::number(i)));
    };
    std::thread first(writeMany, QStringLiteral("First"));
    std::thread second(writeMany, QStringLiteral("Second"));
    first.join();
    second.join();

    IniFile file;
    ASSERT_TRUE(file.load(path()));
    EXPECT_EQ(file.keys(Registry::sectionOf(programKey)).size(), 2 * valuesPerWriter);
}

TEST_F(IniRegistryTest, FileThatCannotBeReadIsNeitherReadNorReplaced)
{
    // Root reads any file whatever its permissions.
    if (const auto asNobody = rerunAsNobodyWhenRoot()) {
        EXPECT_TRUE(asNobody->passed) << asNobody->output.toStdString();
        return;
    }
    writeFile("[Software\\Varnholt\\Corvellan]\nValorDebug=1\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    QFile probe(path());
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions do not apply to this user";

    IniRegistry registry(path());
    EXPECT_FALSE(registry.readValue(programKey, QStringLiteral("ValorDebug")));
    EXPECT_FALSE(registry.writeValue(programKey, QStringLiteral("Other"), QStringLiteral("2")));
    EXPECT_FALSE(registry.deleteValue(programKey, QStringLiteral("ValorDebug")));
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(registry.readValue(programKey, QStringLiteral("ValorDebug")), QStringLiteral("1"));
}

TEST(IniRegistryPathsTest, EnvironmentChoosesTheFiles)
{
    const EnvironmentGuard hklm("CORVELLAN_HKLM");
    const EnvironmentGuard hkcu("CORVELLAN_HKCU");
    const EnvironmentGuard xdg("XDG_CONFIG_HOME");

    qunsetenv("CORVELLAN_HKLM");
    qunsetenv("CORVELLAN_HKCU");
    qputenv("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(IniRegistry::defaultHklmPath(), QStringLiteral("/etc/corvellan/hklm.ini"));
    EXPECT_EQ(IniRegistry::defaultHkcuPath(), QStringLiteral("/xdg/config/corvellan/hkcu.ini"));

    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(IniRegistry::defaultHkcuPath(),
              QDir::homePath() + QStringLiteral("/.config/corvellan/hkcu.ini"));

    qputenv("CORVELLAN_HKLM", "/tmp/m.ini");
    qputenv("CORVELLAN_HKCU", "/tmp/u.ini");
    EXPECT_EQ(IniRegistry::defaultHklmPath(), QStringLiteral("/tmp/m.ini"));
    EXPECT_EQ(IniRegistry::defaultHkcuPath(), QStringLiteral("/tmp/u.ini"));
}
