#include "catalogue/CredentialScrambler.h"
#include "catalogue/InstallationKeys.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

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
};

/// A files task that stores on a private FTP site and mails its outcome to a private SMTP server.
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

    void addFtpTask(const QString& server)
    {
        addTask(Id, {{"Destino", "2"},
                     {"ServidorFtp", server},
                     {"Usuario", FtpServer::User},
                     {"Pass", scrambleCredential(FtpServer::Password, CredentialKey::Ftp,
                                                 CredentialKeys(fake.hklm).text(CredentialKey::Ftp))},
                     {"Ruta", "/respaldos/"},
                     {"Verificar", "0"}});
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
        texts.runLog = steady(QString::fromUtf8(readFile(QDir(work).filePath("Log/" + Id + ".log"))));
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

/// The two runs whose texts are compared: one delivers with a skipped file, one cannot reach its site.
struct Scenario
{
    const char* name;
    bool skippedFile;
    bool siteReachable;
};

const Scenario Scenarios[] = {{"skipped", true, true}, {"failed", false, false}};

QString expected(const QString& name)
{
    return QString::fromUtf8(readFile(QStringLiteral(CORVELLAN_TEST_FIXTURES_DIR "/log_language/") + name));
}

class LogLanguageRunTest : public LogLanguageTest, public ::testing::WithParamInterface<Scenario>
{
protected:
    RunTexts run()
    {
        if (GetParam().skippedFile)
            addPipe();
        addFtpTask(GetParam().siteReachable ? ftp.serverText() : "127.0.0.1:" + QString::number(closedPort));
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
}

INSTANTIATE_TEST_SUITE_P(Runs, LogLanguageRunTest, ::testing::ValuesIn(Scenarios),
                         [](const auto& scenario) { return std::string(scenario.param.name); });

} // namespace
