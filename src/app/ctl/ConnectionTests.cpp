#include "app/ctl/ConnectionTests.h"

#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "app/ctl/TaskFile.h"
#include "catalogue/CredentialScrambler.h"
#include "dbdump/PruebaConexion.h"
#include "dbdump/SheetFields.h"
#include "engine/CorvellanCore.h"
#include "remote/FtpAccount.h"
#include "remote/FtpConnectionTest.h"

namespace corvellan {

namespace {

/// The texts of the test's progress window, by step.
const QStringList FtpStepTexts = {QString(),
                                  QStringLiteral("Resolviendo Nombre del Servidor..."),
                                  QStringLiteral("Conectando..."),
                                  QStringLiteral("Conectado."),
                                  QStringLiteral("Desconectando..."),
                                  QStringLiteral("Desconectado.")};

SheetFields sheetOf(const QVariantMap& row)
{
    SheetFields fields;
    auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    fields.motorDB = text("MotorDB");
    fields.tipoConexion = row.value(QStringLiteral("TipoConexion"), 2).toInt() == 1 ? 1 : 2;
    fields.servidorDB = text("ServidorDB");
    fields.puertoDB = text("PuertoDB").toInt();
    fields.nombreDB = text("NombreDB");
    fields.userDB = text("UserDB");
    // TaskFile holds the password plain; both fields of the sheet get it, as when it opens.
    fields.pass1 = text("PassDB");
    fields.pass2 = fields.pass1;
    fields.authWindows = row.value(QStringLiteral("AuthWindows"), 0).toInt() == 1;
    fields.connectionString = text("ConnectionString");
    return fields;
}

} // namespace

ConnectionTests::ConnectionTests(CtlSession& session) : m_session(session) {}

ExitCode ConnectionTests::testFtp(const QString& idBackup)
{
    TaskFile file;
    QString error;
    if (!TaskFile::load(m_session.core().catalogue(), m_session.platform().hklm, idBackup, &file, &error)) {
        CtlOutput::error(error);
        return ExitCode::NotFound;
    }
    if (file.task.destino != Task::Destination::Ftp) {
        CtlOutput::error(QStringLiteral("task %1 does not keep its copies on an FTP site").arg(idBackup));
        return ExitCode::Refused;
    }
    // As the editor's test: the server text names its port ("host:port"), else 21.
    FtpAccount account = FtpAccount::fromServerText(file.task.servidorFtp);
    account.user = file.task.usuario;
    account.password = file.ftpPassword;
    account.tls = file.task.ftpTls;
    TerminalUi& ui = m_session.ui();
    ui.printLine(QStringLiteral("Iniciando..."));
    FtpConnectionTest test(account,
                           [&ui](FtpConnectionTest::Step step) { ui.printLine(FtpStepTexts.value(step)); });
    const bool connected = account.port > 0 && account.port < 65536 && test.connect();
    if (test.isConnected()) {
        ui.printLine(FtpStepTexts.value(FtpConnectionTest::Disconnecting));
        test.disconnect();
    }
    if (connected)
        return ExitCode::Done;
    CtlOutput::error(!test.tlsFailure().isEmpty()
                         ? test.tlsFailure()
                         : QStringLiteral("Error al Conectarse, revise la conexión a internet, el nombre de "
                                          "usuario y contraseña."));
    return ExitCode::Failed;
}

ExitCode ConnectionTests::testDatabases(const QString& idBackup)
{
    TaskFile file;
    QString error;
    if (!TaskFile::load(m_session.core().catalogue(), m_session.platform().hklm, idBackup, &file, &error)) {
        CtlOutput::error(error);
        return ExitCode::NotFound;
    }
    if (file.task.tipoBackup != Task::Kind::Databases || file.databases.isEmpty()) {
        CtlOutput::error(QStringLiteral("task %1 backs up no databases").arg(idBackup));
        return ExitCode::Refused;
    }
    const QString keyText = CredentialKeys(m_session.platform().hklm).text(CredentialKey::BaseDatos);
    bool allConnected = true;
    for (const QVariantMap& row : file.databases) {
        SheetFields fields = sheetOf(row);
        const QList<PruebaConexion::Box> boxes = PruebaConexion::probar(fields, keyText);
        CtlOutput::out(fields.motorDB + QLatin1Char(' ') + fields.nombreDB + QStringLiteral(":\n"));
        for (const PruebaConexion::Box& box : boxes) {
            allConnected = allConnected && !box.error;
            CtlOutput::out(QStringLiteral("  ") +
                           QString(box.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified() +
                           QLatin1Char('\n'));
        }
        if (boxes.isEmpty())
            allConnected = false;
    }
    return allConnected ? ExitCode::Done : ExitCode::Failed;
}

} // namespace corvellan
