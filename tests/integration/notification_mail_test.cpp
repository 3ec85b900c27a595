#include "catalogue/MachineSettings.h"
#include "notify/NotificationMail.h"
#include "support/CoreStateAccess.h"
#include "support/CoreFixture.h"
#include "support/SmtpTestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString User = QStringLiteral("copias");
const QString Password = QStringLiteral("clave secreta ñ");
const QString Recipients = QStringLiteral("ana@example.com;luis@example.com");
const QString Sent605 =
    QStringLiteral("information: Error[605]\nNo se pudo enviar la notificación por Email");

QString lastOf(const QStringList& list)
{
    return list.isEmpty() ? QString() : list.last();
}

QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

/// The core with notification on, pointed at a private SMTP server that wants STARTTLS and a log-in.
class NotificationMailTest : public CoreFixture
{
public:
    void trustTestAuthority(bool trust)
    {
        fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::ArchivoCertificadosSMTP,
                             trust ? secure->authorityFile() : QString());
    }
    static int otherHostPort() { return otherHostServer->port(); }

protected:
    static void SetUpTestSuite()
    {
        secure = std::make_unique<SecureSmtpServer>(User, Password);
        otherHostServer = std::make_unique<SmtpTestServer>();
        startError = secure->error();
        if (startError.isEmpty())
            startError = otherHostServer->start(secure->certificateFolder(), {"otherhost", User, Password});
        server = &secure->server();
    }
    static void TearDownTestSuite()
    {
        otherHostServer.reset();
        secure.reset();
    }

    void SetUp() override
    {
        ASSERT_EQ(startError, "");
        CoreFixture::SetUp();
        server->clear();
        otherHostServer->clear();
        Configuracion& settings = core.configuracion();
        settings.SMTP_NotificarPorEmail = true;
        settings.SMTP_Servidor = "127.0.0.1";
        settings.SMTP_Puerto = server->port();
        settings.SMTP_Usuario = User;
        settings.SMTP_Pass = Password;
        settings.SMTP_RequiereSSL = true;
        settings.SMTP_EmailsDeNotificaciones = Recipients;
        settings.SMTP_EmailRemitente = "copias@example.com";
        settings.MostrarMensajesDeError = true;
        trustTestAuthority(true);
    }

    NotificationMail mail()
    {
        return {core.configuracion(), core,          state,
                fake.platform(),      core.runLog(), core.runState().HuboArchivosOmitidos};
    }

    QStringList mailLog() { return readLines(mail().mailLogPath()); }

    static inline std::unique_ptr<SecureSmtpServer> secure;
    static inline SmtpTestServer* server = nullptr;
    static inline std::unique_ptr<SmtpTestServer> otherHostServer;
    static inline QString startError;
};

struct Outcome
{
    bool skippedFiles;
    int status;
    int prioridad;
    QString recipients;
    QString tag;
    QString ending;
    QString xPriority;
    QString importance;
};

TEST_F(NotificationMailTest, MessageCarriesTheOutcomeTheLogAndThePriority)
{
    const QList<Outcome> outcomes = {
        {false, 0, 2, Recipients, "[Ok]", " se ha hecho satisfactoriamente...!!!", "3 (Normal)", "Normal"},
        {false, 2, 1, "ana@example.com; luis@example.com", "[Falló]", " ha fallado...!!!", "1 (Highest)",
         "High"},
        {true, 0, 3, "ana@example.com;luis@example.com;", "[Revisar]", " se ha hecho, pero con errores...!!!",
         "5 (Lowest)", "Low"},
        // Skipped files outrank a failure; an unknown priority is normal.
        {true, 2, 7, "ana@example.com luis@example.com", "[Revisar]", " se ha hecho, pero con errores...!!!",
         "3 (Normal)", "Normal"},
    };
    for (const Outcome& outcome : outcomes) {
        core.runLog() = QStringList{"Registro de la Copia de Seguridad Id: 00000001",
                                    "[01/02/2026 10:00:00]: Año contable ✓"};
        SCOPED_TRACE(outcome.tag.toStdString() + " " + outcome.recipients.toStdString());
        server->clear();
        CoreStateAccess::of(core).HuboArchivosOmitidos = outcome.skippedFiles;
        core.configuracion().SMTP_Prioridad = outcome.prioridad;
        core.configuracion().SMTP_EmailsDeNotificaciones = outcome.recipients;

        ASSERT_TRUE(mail().EnviarNotificacion("00000001", "Contabilidad ñandú", outcome.status, 12));

        const QList<QJsonObject> messages = server->messages();
        ASSERT_EQ(messages.size(), 1);
        const QJsonObject& m = messages.first();
        EXPECT_EQ(m["subject"].toString(), outcome.tag + " ::: TESTHOST ::: Contabilidad ñandú ::: [12]");
        EXPECT_EQ(m["text"].toString(), "La copia de seguridad, \"Contabilidad ñandú\"" + outcome.ending +
                                            "\nRegistro de la Copia de Seguridad Id: 00000001\n"
                                            "[01/02/2026 10:00:00]: Año contable ✓");
        EXPECT_EQ(m["x_priority"].toString(), outcome.xPriority);
        EXPECT_EQ(m["importance"].toString(), outcome.importance);
        EXPECT_EQ(m["from_name"].toString(), "Corvellan ::: Copia de Seguridad");
        EXPECT_EQ(m["from_address"].toString(), "copias@example.com");
        EXPECT_EQ(m["mail_from"].toString(), "copias@example.com");
        EXPECT_EQ(strings(m["rcpt_tos"]), QStringList({"ana@example.com", "luis@example.com"}));
        EXPECT_EQ(strings(m["to"]), QStringList({"ana@example.com", "luis@example.com"}));
        EXPECT_EQ(m["charset"].toString(), "utf-8");
        EXPECT_EQ(m["x_mailer"].toString(), "Varnholt Corvellan");
        EXPECT_TRUE(strings(m["defects"]).isEmpty()) << strings(m["defects"]).join(", ").toStdString();
        EXPECT_TRUE(m["tls"].toBool());
        EXPECT_TRUE(m["authenticated"].toBool());
    }
}

TEST_F(NotificationMailTest, WithoutTheLogTheBodyIsTheVersionAndTheSenderDefaultsToTheMachineSetting)
{
    core.runLog() = QStringList{"[01/02/2026 10:00:00]: no debe viajar"};
    core.configuracion().SMTP_EmailRemitente.clear();
    for (const auto& [grabar, anexar] : {std::pair{true, false}, std::pair{false, true}}) {
        server->clear();
        core.configuracion().LOG_GrabarLogs = grabar;
        core.configuracion().LOG_AnexarAlEmail = anexar;
        ASSERT_TRUE(mail().EnviarNotificacion("1", "Contable", 0, 3));
        ASSERT_EQ(server->messages().size(), 1);
        const QJsonObject m = server->messages().first();
        EXPECT_EQ(m["text"].toString(),
                  "La copia de seguridad, \"Contable\" se ha hecho satisfactoriamente...!!!\n" +
                      QString(79, '-') + "\nCorvellan v.1.3.0.0");
        EXPECT_EQ(m["from_address"].toString(), MachineSettings::RemitentePorDefectoDefault);
        EXPECT_EQ(m["from_name"].toString(), "Corvellan ::: Copia de Seguridad");
    }
    fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::RemitentePorDefecto,
                         "avisos@example.org");
    server->clear();
    ASSERT_TRUE(mail().EnviarNotificacion("1", "Contable", 0, 3));
    EXPECT_EQ(server->messages().value(0)["from_address"].toString(), "avisos@example.org");
}

TEST_F(NotificationMailTest, MailLogGrowsByOneBlockPerNotificationAndNeverShowsThePassword)
{
    ASSERT_TRUE(mail().EnviarNotificacion("1", "Contable", 0, 3));
    EXPECT_EQ(core.runLog().last().section("]: ", 1), "Notificacion envíada a " + Recipients);
    const QStringList first = mailLog();
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first.first(), "[Notificacion Backup] : \"Contable\"");
    EXPECT_EQ(first.last(), QString(26, '-'));
    const QRegularExpression smtpLine(R"(^\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\]SMTP: )");
    const QRegularExpression sslLine(R"(^\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\]SSL: )");
    EXPECT_TRUE(first.filter(smtpLine).size() > 3) << first.join('\n').toStdString();
    EXPECT_FALSE(first.filter(sslLine).isEmpty()) << first.join('\n').toStdString();
    EXPECT_FALSE(first.filter("STARTTLS").isEmpty());
    const QString joined = first.join('\n');
    EXPECT_FALSE(joined.contains(Password));
    EXPECT_FALSE(joined.contains(
        QString::fromLatin1(QByteArray("\0copias\0", 8).append(Password.toUtf8()).toBase64())));

    ASSERT_TRUE(mail().EnviarNotificacion("1", "Otra", 0, 4));
    const QStringList both = mailLog();
    EXPECT_EQ(both.mid(0, first.size()), first);
    EXPECT_EQ(both.value(first.size()), "[Notificacion Backup] : \"Otra\"");
}

TEST_F(NotificationMailTest, RunMailsItsOutcomeAfterDeliveringTheCopy)
{
    source("informe.txt", "datos");
    addTask("12345678");

    core.EjecutarCopia("12345678");

    const QList<QJsonObject> messages = server->messages();
    ASSERT_EQ(messages.size(), 1) << core.runLog().join('\n').toStdString();
    EXPECT_EQ(messages[0]["subject"].toString(), "[Ok] ::: TESTHOST ::: Contable ::: [1]");
    const QStringList body = messages[0]["text"].toString().split('\n');
    EXPECT_EQ(body.value(0), "La copia de seguridad, \"Contable\" se ha hecho satisfactoriamente...!!!");
    EXPECT_EQ(body.value(1), "Registro de la Copia de Seguridad Id: 12345678");
    EXPECT_TRUE(lastOf(body).endsWith("]: Inicio Envio Notificación por Email..."));
    EXPECT_TRUE(logHas("Notificacion envíada a " + Recipients));
    EXPECT_TRUE(logHas("Fin Envio Notificación por Email"));
    EXPECT_EQ(taskValue("12345678", "Nro_backup").toString(), "2");
    EXPECT_EQ(historyRows(), 1);
    EXPECT_EQ(lastOf(ui.trayIcons), "0");
    EXPECT_FALSE(ui.boxes.contains(Sent605));
}

TEST_F(NotificationMailTest, ACopyThatDoesNotReadBackIsMailedAsAFailureThatSaysWhy)
{
    source("informe.txt", "datos");
    addTask("12345678");
    core.damageDeliveredCopy = [](const QString& archive) { QFile(archive).resize(10); };

    EXPECT_EQ(core.EjecutarCopia("12345678"), RunOutcome::Failed);

    const QList<QJsonObject> messages = server->messages();
    ASSERT_EQ(messages.size(), 1) << core.runLog().join('\n').toStdString();
    EXPECT_EQ(messages[0]["subject"].toString(), "[Falló] ::: TESTHOST ::: Contable ::: [1]");
    const QString body = messages[0]["text"].toString();
    EXPECT_TRUE(body.startsWith("La copia de seguridad, \"Contable\" ha fallado...!!!"));
    EXPECT_TRUE(body.contains("]: Error en la copia entregada: ")) << body.toStdString();
    EXPECT_TRUE(body.contains("]: La copia entregada no pasó la verificación: ")) << body.toStdString();
    EXPECT_TRUE(body.contains("copia.zip")) << body.toStdString();
    EXPECT_EQ(lastOf(ui.trayIcons).left(1), "3");
}

struct Failure
{
    const char* name;
    std::function<void(NotificationMailTest&, Configuracion&)> arrange;
    /// The mail-log line that tells why.
    const char* reason;
};

class NotificationFailureTest : public NotificationMailTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(NotificationFailureTest, RunCountsItsCopyAndEndsWithStatusFive)
{
    GetParam().arrange(*this, core.configuracion());
    source("informe.txt", "datos");
    addTask("12345678");

    core.EjecutarCopia("12345678");

    EXPECT_TRUE(server->messages().isEmpty());
    EXPECT_TRUE(otherHostServer->messages().isEmpty());
    EXPECT_TRUE(logHas("Error al envíar la notificación a " + Recipients));
    EXPECT_FALSE(logHas("Notificacion envíada"));
    EXPECT_TRUE(ui.boxes.contains(Sent605)) << ui.boxes.join('\n').toStdString();
    EXPECT_EQ(lastOf(ui.trayIcons),
              "2: Corvellan\nNo se pudo mandar la notificación por email del Backup: \"Contable\"");
    EXPECT_EQ(taskValue("12345678", "Nro_backup").toString(), "2");
    EXPECT_EQ(historyRows(), 1);
    EXPECT_TRUE(QFile::exists(QDir(copyFolder("Contable", 1)).filePath("copia.zip")));

    const QStringList log = mailLog();
    EXPECT_EQ(log.value(0), "[Notificacion Backup] : \"Contable\"");
    EXPECT_EQ(lastOf(log), QString(26, '-'));
    EXPECT_FALSE(log.filter(QString::fromUtf8(GetParam().reason)).isEmpty()) << log.join('\n').toStdString();
    EXPECT_FALSE(log.join('\n').contains(Password));
}

INSTANTIATE_TEST_SUITE_P(
    Notification, NotificationFailureTest,
    ::testing::Values(
        Failure{"ServerDown",
                [](NotificationMailTest&, Configuracion& s) { s.SMTP_Puerto = SmtpTestServer::unusedPort(); },
                "]SMTP: Failed to connect"},
        Failure{"WrongPassword", [](NotificationMailTest&, Configuracion& s) { s.SMTP_Pass = "otra"; },
                "SMTP: < 535"},
        Failure{"CertificateOfAnUnknownAuthority",
                [](NotificationMailTest& test, Configuracion&) { test.trustTestAuthority(false); },
                "]SSL: SSL certificate problem"},
        Failure{"CertificateForAnotherHost",
                [](NotificationMailTest&, Configuracion& s) {
                    s.SMTP_Puerto = NotificationMailTest::otherHostPort();
                },
                "]SSL: SSL: no alternative certificate subject name matches target host name"}),
    [](const ::testing::TestParamInfo<Failure>& failure) { return std::string(failure.param.name); });

TEST_F(NotificationMailTest, CancelWhileSendingDropsTheMailAndEndsTheRunAsCancelled)
{
    source("informe.txt", "datos");
    addTask("12345678");
    qsizetype progressAtNotification = -1;
    ui.onPendingEvents = [&] {
        if (progressAtNotification < 0 && logHas("Inicio Envio Notificación por Email..."))
            progressAtNotification = ui.progress.size();
        else if (progressAtNotification >= 0 && ui.progress.size() > progressAtNotification)
            core.setCopiaCancelada(true);
    };

    core.EjecutarCopia("12345678");

    EXPECT_TRUE(server->messages().isEmpty());
    EXPECT_TRUE(logHas("Error al envíar la notificación a " + Recipients));
    EXPECT_FALSE(ui.boxes.contains(Sent605));
    EXPECT_EQ(lastOf(mailLog()), QString(26, '-'));
    // The copy was delivered and recorded before the cancel; the cancel does not take it back, or the
    // next run would overwrite it under the same number.
    EXPECT_EQ(taskValue("12345678", "Nro_backup").toString(), "2");
    EXPECT_EQ(historyRows(), 1);
}

} // namespace
