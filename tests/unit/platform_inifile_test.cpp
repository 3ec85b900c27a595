#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(IniFileTest, ParsesSectionsAndKeysAndIgnoresNoise)
{
    IniFile ini;
    ini.parse(QStringLiteral("orphan = top\r\n"
                             "; comment=ignored\r\n"
                             "  [ General ]  \r\n"
                             "  Name  =  Corvellan Backup  \r\n"
                             "# hidden=1\r\n"
                             "not a key line\r\n"
                             "=no key\r\n"
                             "[Unclosed\r\n"
                             "Path=C:\\Data=Old\r\n"
                             "Empty=\r\n"
                             "Name=second copy\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "Key=1"));

    EXPECT_EQ(ini.sections(), QStringList({QString(), QStringLiteral("General"), QStringLiteral("Other")}));
    EXPECT_EQ(ini.value(QString(), QStringLiteral("orphan")), QStringLiteral("top"));
    EXPECT_EQ(ini.keys(QStringLiteral("General")),
              QStringList({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Empty")}));
    // The first of repeated keys counts, as for GetPrivateProfileString.
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("Name")),
              QStringLiteral("Corvellan Backup"));
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("Path")), QStringLiteral("C:\\Data=Old"));
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("Empty")), QString());
    EXPECT_EQ(ini.value(QStringLiteral("Other"), QStringLiteral("Key")), QStringLiteral("1"));
    EXPECT_FALSE(ini.value(QStringLiteral("General"), QStringLiteral("comment")));
    EXPECT_FALSE(ini.value(QStringLiteral("General"), QStringLiteral("hidden")));
    EXPECT_FALSE(ini.value(QStringLiteral("Missing"), QStringLiteral("Key")));
}

TEST(IniFileTest, SectionsAndKeysIgnoreCase)
{
    IniFile ini;
    ini.parse(QStringLiteral("[Software\\Varnholt]\nValorDebug=1\n[software\\VARNHOLT]\nExtra=2\n"));

    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Software\\Varnholt")}));
    EXPECT_EQ(ini.value(QStringLiteral("SOFTWARE\\varnholt"), QStringLiteral("valordebug")),
              QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("Software\\Varnholt"), QStringLiteral("EXTRA")), QStringLiteral("2"));

    ini.setValue(QStringLiteral("software\\varnholt"), QStringLiteral("VALORDEBUG"), QStringLiteral("0"));
    EXPECT_EQ(ini.keys(QStringLiteral("Software\\Varnholt")),
              QStringList({QStringLiteral("ValorDebug"), QStringLiteral("Extra")}));
    EXPECT_EQ(ini.value(QStringLiteral("Software\\Varnholt"), QStringLiteral("ValorDebug")),
              QStringLiteral("0"));

    EXPECT_TRUE(ini.removeValue(QStringLiteral("SOFTWARE\\VARNHOLT"), QStringLiteral("extra")));
    EXPECT_FALSE(ini.removeValue(QStringLiteral("Software\\Varnholt"), QStringLiteral("Extra")));
    ini.removeSection(QStringLiteral("SOFTWARE\\varnholt"));
    EXPECT_TRUE(ini.sections().isEmpty());
}

TEST(IniFileTest, WritesSectionsInOrderWithTheUnnamedSectionFirst)
{
    IniFile ini;
    ini.parse(QStringLiteral("[First]\na=1\n"));
    ini.setValue(QStringLiteral("Second"), QStringLiteral("b"), QStringLiteral("2"));
    ini.setValue(QString(), QStringLiteral("top"), QStringLiteral("0"));
    ini.setValue(QStringLiteral("First"), QStringLiteral("c"), QStringLiteral("3"));

    const QString expected = QStringLiteral("top=0\n\n[First]\na=1\nc=3\n\n[Second]\nb=2\n");
    EXPECT_EQ(ini.toText(), expected);

    IniFile reread;
    reread.parse(expected);
    EXPECT_EQ(reread.toText(), expected);
}

TEST(IniFileTest, SaveAndLoadRoundTripAsUtf8WithLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));

    IniFile ini;
    ini.setValue(QStringLiteral("Configuración"), QStringLiteral("Carpeta"), QStringLiteral("/srv/copias €"));
    ini.setValue(QStringLiteral("Configuración"), QStringLiteral("Días"), QStringLiteral("7"));
    ini.setValue(QStringLiteral("Otro"), QStringLiteral("x"), QString());
    QString error;
    ASSERT_TRUE(ini.save(path, &error)) << error.toStdString();

    EXPECT_EQ(readBytes(path),
              QByteArray("[Configuraci\xc3\xb3n]\nCarpeta=/srv/copias \xe2\x82\xac\nD\xc3\xad"
                         "as=7\n\n[Otro]\nx=\n"));

    IniFile loaded;
    ASSERT_TRUE(loaded.load(path, &error)) << error.toStdString();
    EXPECT_EQ(loaded.toText(), ini.toText());
}

TEST(IniFileTest, DecodesUtf8OrElseWindows1252)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"plain ASCII", QByteArray("abc"), QStringLiteral("abc")},
        {"UTF-8", QByteArray("Configuraci\xc3\xb3n \xe2\x82\xac"), QStringLiteral("Configuración €")},
        {"UTF-8 with BOM", QByteArray("\xef\xbb\xbf[A]"), QStringLiteral("[A]")},
        {"Windows-1252 accent", QByteArray("Configuraci\xf3n"), QStringLiteral("Configuración")},
        {"euro sign", QByteArray("\x80"), QStringLiteral("€")},
        {"0x82 to 0x9F", QByteArray("\x82\x84\x85\x8a\x8c\x8e\x91\x92\x93\x94\x96\x97\x99\x9a\x9c\x9e\x9f"),
         QStringLiteral("‚„…ŠŒŽ‘’“”–—™šœžŸ")},
        {"bytes cp1252 leaves undefined", QByteArray("\x81\x8d\x8f\x90\x9d"),
         QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},
        {"Latin-1 upper half", QByteArray("\xa0\xbf\xd1\xff"), QStringLiteral("\u00a0¿Ñÿ")},
        {"UTF-8 cut off at the end", QByteArray("Sesi\xc3"), QStringLiteral("SesiÃ")},
        {"overlong UTF-8", QByteArray("\xc0\xaf"), QStringLiteral("À¯")},
        {"valid UTF-8 beside an invalid byte", QByteArray("\xc3\xb3\xf3"), QStringLiteral("Ã³ó")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8OrWindows1252(c.bytes), c.expected) << c.name;
}

TEST(IniFileTest, LoadsFilesWrittenOnWindows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ansi = dir.filePath(QStringLiteral("ansi.ini"));
    const QString bom = dir.filePath(QStringLiteral("bom.ini"));
    writeBytes(ansi, QByteArray("[Configuraci\xf3n]\r\nMoneda=\x80\r\n"));
    writeBytes(bom, QByteArray("\xef\xbb\xbf[Configuraci\xc3\xb3n]\r\nMoneda=\xe2\x82\xac\r\n"));

    for (const QString& path : {ansi, bom}) {
        IniFile ini;
        ASSERT_TRUE(ini.load(path)) << path.toStdString();
        EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Configuración")})) << path.toStdString();
        EXPECT_EQ(ini.value(QStringLiteral("configuración"), QStringLiteral("moneda")), QStringLiteral("€"))
            << path.toStdString();
    }
}

TEST(IniFileTest, MissingFileIsEmptyButUnreadableFileFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    IniFile ini;
    ini.parse(QStringLiteral("[Old]\nk=v\n"));
    QString error;
    EXPECT_TRUE(ini.load(dir.filePath(QStringLiteral("missing.ini")), &error));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_TRUE(error.isEmpty());

    // A folder stands in for a file that exists but cannot be read; it works even when tests run as root.
    EXPECT_FALSE(ini.load(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFileTest, SaveIntoMissingFolderFailsWithReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IniFile ini;
    ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));

    QString error;
    EXPECT_FALSE(ini.save(dir.filePath(QStringLiteral("no/such/folder/x.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}
