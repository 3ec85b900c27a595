#include "catalogue/CredentialScrambler.h"
#include "catalogue/InstallationKeys.h"
#include "process/LogTexts.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString Id = QStringLiteral("4321");

/// What a run leaves for people to read: its log, the FTP and mail logs, and the mail itself.
struct RunTexts
{
    QString runLog;
    QString ftpLog;
    QString mailLog;
    QString mail;
    /// What the log shows after its files were written: the retention's lines.
    QString afterSaving;
};

/// A files task that stores on a private FTP site or in a folder and mails its outcome to a private SMTP
/// server.
class LogLanguageTest : public CoreFixture
{
protected:
    static void SetUpTestSuite()
    {
        smtp = std::make_unique<SmtpTestServer>();
        startError = smtp->start({}, {});
    }
    static void TearDownTestSuite() { smtp.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(startError, "");
        ASSERT_TRUE(ftp.isRunning());
        CoreFixture::SetUp();
        smtp->clear();
        fake.clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(22, 30, 5)));
        Configuracion& settings = core.configuracion();
        settings.SMTP_NotificarPorEmail = true;
        settings.SMTP_Servidor = "127.0.0.1";
        settings.SMTP_Puerto = smtp->port();
        settings.SMTP_RequiereSSL = false;
        settings.SMTP_EmailsDeNotificaciones = "ana@example.com";
        settings.SMTP_EmailRemitente = "copias@example.com";
        source("cuentas.txt", "debe y haber");
    }

    /// A pipe is no file to copy: the run skips it and says so.
    void addPipe()
    {
        ASSERT_EQ(mkfifo(QFile::encodeName(QDir(sources).filePath("tuberia")).constData(), 0600), 0);
    }

    /// A task that stores in a folder: the retention of its first copy reports the copy before it,
    /// which does not exist yet.
    void addFolderTask() { addTask(Id, {{"Verificar", "0"}}); }

    void addFtpTask(const QString& server, const QString& verify = QStringLiteral("0"))
    {
        addTask(Id, {{"Destino", "2"},
                     {"ServidorFtp", server},
                     {"Usuario", FtpServer::User},
                     {"Pass", scrambleCredential(FtpServer::Password, CredentialKey::Ftp,
                                                 CredentialKeys(fake.hklm).text(CredentialKey::Ftp))},
                     {"Ruta", "/respaldos/"},
                     {"Verificar", verify}});
    }

    /// The delivered copy loses its second half on the site, so the check finds it shorter there.
    void damageTheDeliveredCopy()
    {
        core.damageDeliveredCopy = [this](const QString& remotePath) {
            QFile copy(ftp.file(remotePath.mid(1)));
            copy.resize(copy.size() / 2);
        };
    }

    /// The texts with what changes from run to run (folders, ports) replaced by fixed marks.
    QString steady(QString text) const
    {
        text.replace(root.path(), QStringLiteral("<raíz>"));
        text.replace(QString::number(ftp.port()), QStringLiteral("<ftp>"));
        text.replace(QString::number(closedPort), QStringLiteral("<cerrado>"));
        text.replace(QStringLiteral("EHLO ") + QSysInfo::machineHostName(), QStringLiteral("EHLO <equipo>"));
        text.replace(QString::number(smtp->port()), QStringLiteral("<smtp>"));
        text.replace(QRegularExpression(QStringLiteral("\\(127,0,0,1,\\d+,\\d+\\)")),
                     QStringLiteral("(127,0,0,1,<pasv>)"));
        text.replace(QRegularExpression(QStringLiteral("\\(\\|\\|\\|\\d+\\|\\)")),
                     QStringLiteral("(|||<pasv>|)"));
        return text;
    }

    RunTexts runTexts()
    {
        RunTexts texts;
        const QString runLogFile = QDir(work).filePath("Log/" + Id + ".log");
        texts.runLog = steady(QString::fromUtf8(readFile(runLogFile)));
        for (const QString& line : core.runLog().mid(readLines(runLogFile).size()))
            texts.afterSaving += steady(line) + QLatin1Char('\n');
        texts.ftpLog = steady(QString::fromUtf8(readFile(QDir(work).filePath("Log/LogFTP.log"))));
        texts.mailLog = steady(QString::fromUtf8(readFile(QDir(work).filePath("Log/LogEmail.log"))));
        const QList<QJsonObject> messages = smtp->messages();
        if (!messages.isEmpty())
            texts.mail =
                steady(messages.last()["subject"].toString() + "\n" + messages.last()["text"].toString());
        return texts;
    }

    static inline std::unique_ptr<SmtpTestServer> smtp;
    static inline QString startError;
    FtpServer ftp;
    const int closedPort = FtpServer::closedPort();
};

/// The runs whose texts are compared: one delivers over FTP with a skipped file, one cannot reach its
/// site, one delivers to a folder and reports, after its log was saved, the copy retention could not
/// find, one delivers over FTP a copy that the check finds damaged on the site.
struct Scenario
{
    const char* name;
    bool skippedFile;
    bool siteReachable;
    bool toFolder;
    bool damagedCopy;
};

const Scenario Scenarios[] = {{"skipped", true, true, false, false},
                              {"failed", false, false, false, false},
                              {"folder", false, true, true, false},
                              {"damaged", false, true, false, true}};

/// A text the run writes nowhere (no FTP log for a folder task, no retention line after an FTP run's
/// log) has no fixture.
QString expected(const QString& name)
{
    const QString path = QStringLiteral(CORVELLAN_TEST_FIXTURES_DIR "/log_language/") + name;
    return QFile::exists(path) ? QString::fromUtf8(readFile(path)) : QString();
}

class LogLanguageRunTest : public LogLanguageTest, public ::testing::WithParamInterface<Scenario>
{
protected:
    RunTexts run()
    {
        if (GetParam().skippedFile)
            addPipe();
        if (GetParam().damagedCopy)
            damageTheDeliveredCopy();
        if (GetParam().toFolder)
            addFolderTask();
        else
            addFtpTask(GetParam().siteReachable ? ftp.serverText()
                                                : "127.0.0.1:" + QString::number(closedPort),
                       GetParam().damagedCopy ? QStringLiteral("1") : QStringLiteral("0"));
        core.EjecutarCopia(Id);
        return runTexts();
    }
};

// The Spanish texts are the program's own: with the setting at its default they are those the program
// wrote before the log language existed, byte for byte.
TEST_P(LogLanguageRunTest, InSpanishTheLogsAndTheMailAreThoseOfBefore)
{
    const RunTexts texts = run();
    const QString name = QLatin1String(GetParam().name);
    EXPECT_EQ(texts.runLog, expected(name + ".run.log"));
    EXPECT_EQ(texts.ftpLog, expected(name + ".ftp.log"));
    EXPECT_EQ(texts.mailLog, expected(name + ".mail.log"));
    EXPECT_EQ(texts.mail, expected(name + ".mail.txt"));
    EXPECT_EQ(texts.afterSaving, expected(name + ".after.log"));
}

/// The catalogue's log texts that read differently in English.
QStringList translatedLogSources()
{
    QStringList sources;
    QFile file(QStringLiteral(CORVELLAN_TEST_SOURCE_DIR "/translations/corvellan_en.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return sources;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && context == QLatin1String(LogTexts::Context) &&
                 xml.readElementText() != source)
            sources << source;
    }
    return sources;
}

/// English logs for one test; the language is the process's, so it goes back to Spanish after it.
class EnglishLogs
{
public:
    explicit EnglishLogs(Configuracion& settings)
    {
        LogTexts::setCatalogueFolder(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations"));
        settings.LOG_Idioma = QStringLiteral("en");
    }
    ~EnglishLogs()
    {
        LogTexts::choose(QStringLiteral("es"));
        LogTexts::setCatalogueFolder({});
    }
};

TEST_P(LogLanguageRunTest, InEnglishNoSpanishTextOfTheProgramIsLeftAndTheDataIsUntouched)
{
    const EnglishLogs english(core.configuracion());
    const RunTexts texts = run();
    ASSERT_EQ(LogTexts::language(), "en");
    const QStringList logSources = translatedLogSources();
    ASSERT_GT(logSources.size(), 40);
    const QString name = QLatin1String(GetParam().name);
    const std::pair<QString, QString> written[] = {{texts.runLog, name + ".run.log"},
                                                   {texts.ftpLog, name + ".ftp.log"},
                                                   {texts.mailLog, name + ".mail.log"},
                                                   {texts.mail, name + ".mail.txt"},
                                                   {texts.afterSaving, name + ".after.log"}};
    for (const auto& [text, fixture] : written) {
        ASSERT_EQ(text.isEmpty(), expected(fixture).isEmpty()) << fixture.toStdString();
        for (const QString& source : logSources)
            EXPECT_FALSE(text.contains(source)) << source.toStdString() << " in\n" << text.toStdString();
    }
    const QString stamp = QStringLiteral("[15/12/2026 22:30:05]: ");
    EXPECT_TRUE(texts.runLog.startsWith("Log of the backup Id: 4321\nCorvellan v.1.3.0.0\n"))
        << texts.runLog.toStdString();
    EXPECT_TRUE(texts.runLog.contains(stamp + "Backup started Contable...(1)\n"));
    EXPECT_TRUE(texts.runLog.contains(stamp + "File compressed: <raíz>/origen/cuentas.txt\n"));
    EXPECT_TRUE(texts.runLog.contains(stamp + "Notification sent to ana@example.com\n"));
    EXPECT_TRUE(texts.mailLog.startsWith("[Backup Notification] : \"Contable\"\n"));
    EXPECT_EQ(smtp->messages().last()["from_name"].toString(), "Corvellan ::: Backup");
    if (GetParam().toFolder) {
        EXPECT_TRUE(texts.runLog.contains(
            stamp + "The file was copied to <raíz>/destino/TESTHOST/Contable/1/copia.zip\n"));
        EXPECT_EQ(texts.afterSaving, stamp + "Error[601] Delete Backup, No such file or directory, "
                                             "Path:<raíz>/destino/TESTHOST/Contable/-1\n");
        return;
    }
    EXPECT_TRUE(texts.ftpLog.startsWith("[Backup Id] : 4321\n"));
    if (GetParam().damagedCopy) {
        const QString fault = QStringLiteral(
            "The file \"copia.zip\" has 204 bytes on the FTP site and 408 in the local copy\n");
        EXPECT_TRUE(texts.runLog.contains(stamp + "Error in the delivered copy: " + fault))
            << texts.runLog.toStdString();
        EXPECT_TRUE(texts.mail.contains(stamp + "The delivered copy failed verification: " + fault))
            << texts.mail.toStdString();
        EXPECT_TRUE(texts.mail.startsWith("[Failed] ::: TESTHOST ::: Contable ::: [1]\n"));
        // The stored result is data the windows translate: it keeps the Spanish wording.
        EXPECT_EQ(
            taskValue(Id, "Ultimo_resultado").toString(),
            "Falló: La copia entregada no pasó la verificación: El archivo \"copia.zip\" tiene 204 bytes "
            "en el sitio FTP y 408 en la copia local");
    } else if (GetParam().skippedFile) {
        EXPECT_TRUE(texts.runLog.contains(stamp + "File skipped: <raíz>/origen/tuberia: is a pipe (FIFO)\n"));
        EXPECT_TRUE(texts.runLog.contains(stamp + "The file copia.zip was transferred to the FTP site\n"));
        EXPECT_TRUE(texts.mail.startsWith("[Check] ::: TESTHOST ::: Contable ::: [1]\n"
                                          "The backup, \"Contable\" was made, but with errors...!!!\n"));
    } else {
        EXPECT_TRUE(texts.runLog.contains(
            stamp + "Error[302] Could not transfer the file copia.zip to the FTP site\n"));
        EXPECT_TRUE(texts.mail.startsWith("[Failed] ::: TESTHOST ::: Contable ::: [1]\n"
                                          "The backup, \"Contable\" has failed...!!!\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LogLanguageRunTest, ::testing::ValuesIn(Scenarios),
                         [](const auto& scenario) { return std::string(scenario.param.name); });

} // namespace
