/*
 * Works the settings window through its real controls and compares what comes out: the core's
 * record in memory, the settings stored in the catalogue and the values in the fake registry.
 * Aceptar moves the fields into the core's record, and writing that record to the catalogue is a
 * separate step. The mail tests send the window's test message and the error report to a private
 * SMTP server, then read back what it received. Controls are found by object name, and helpers
 * click and type as a user does, so a control has to be enabled before it is used.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SettingsStore.h"
#include "notify/SupportMail.h"
#include "support/CoreStateAccess.h"
#include "support/CoreFixture.h"
#include "support/RecordingMessageBoxes.h"
#include "support/SmtpTestServer.h"
#include "ui/DesktopUi.h"
#include "ui/TFConfiguracion.h"
#include "ui/TFPrincipal.h"
#include "ui/TFrmGM_Error.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString User = QStringLiteral("avisos");
const QString Password = QStringLiteral("clave-de-prueba");

// Looks at any depth below the parent, so the page a control sits on need not be given. A wrong
// name is reported here, with the name.
template <typename T> T* child(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A value that is missing or is no array gives an empty list, so a comparison with the expected
// addresses fails instead of crashing.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

/// A desktop core with two tasks, recorded message boxes and a private SMTP server wanting STARTTLS and
/// a log-in, whose authority the machine settings trust.
class SettingsDialogTest : public CoreFixtureWith<DesktopUi>
{
protected:
    // One server is shared by all tests of a suite, so its port and authority file stay the same
    // between them. The error report tests form a suite of their own and get a new server through
    // these same two functions.
    static void SetUpTestSuite() { secure = std::make_unique<SecureSmtpServer>(User, Password); }
    static void TearDownTestSuite() { secure.reset(); }

    void SetUp() override
    {
        // A server that did not start ends the set-up here, and the test body is then not run.
        ASSERT_EQ(secure->error(), "");
        ui.setCore(&core);
        CoreFixtureWith<DesktopUi>::SetUp();
        // The server outlives each test, so mail kept from the one before would upset the message
        // counts.
        secure->server().clear();
        fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::ArchivoCertificadosSMTP,
                             secure->authorityFile());
        // Zeta comes first and has the lower id, so a list sorted by name differs from one in
        // order of insertion or of id.
        addTask("11111111", {{"Nombre", "Zeta"}});
        addTask("22222222", {{"Nombre", "Alfa"}});
    }

    // Shown without exec(), so the test keeps control and can still read the dialog and its result
    // after it has closed.
    std::unique_ptr<TFConfiguracion> openDialog()
    {
        auto dialog = std::make_unique<TFConfiguracion>(core);
        dialog->show();
        return dialog;
    }

    // Clicks only if the state differs, so asking for the present state does nothing. A real click
    // also emits clicked(), which setChecked() does not. On a disabled box click() has no effect,
    // so the box that enables it has to come first.
    static void check(QWidget& dialog, const char* name, bool on)
    {
        QCheckBox* box = child<QCheckBox>(dialog, name);
        if (box->isChecked() != on)
            box->click();
    }
    // Keys go in at the cursor, so the old text is cleared first. An empty text just leaves the
    // field empty, which the password test uses.
    static void type(QWidget& dialog, const char* name, const QString& text)
    {
        QLineEdit* edit = child<QLineEdit>(dialog, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The boxes that enable the mail and power-off controls do so only while their own page is
    // current, so a test shows the page before it clicks them.
    static void showPage(TFConfiguracion& dialog, const char* name)
    {
        dialog.pages()->setCurrentWidget(child<QWidget>(dialog, name));
    }

    /// The mail page filled in for the test server.
    void fillMailPage(TFConfiguracion& dialog)
    {
        // The order counts: the page is made current, then notification is turned on, and only
        // then are the fields enabled for typing. In the same way, authentication is turned on
        // before the user and the passwords.
        showPage(dialog, "TabCorreo");
        check(dialog, "CBNotificar", true);
        type(dialog, "EdEmails", "ana@example.com;luis@example.com");
        type(dialog, "EdServidor", "127.0.0.1");
        child<QSpinBox>(dialog, "SpPuerto")->setValue(secure->server().port());
        type(dialog, "EdRemitente", "copias@example.com");
        check(dialog, "CBSSL", true);
        check(dialog, "CBAutenticacion", true);
        type(dialog, "EdUsuario", User);
        type(dialog, "EdPassword1", Password);
        type(dialog, "EdPassword2", Password);
    }

    Configuracion storedSettings()
    {
        Configuracion stored;
        // Emptied first, so a password seen afterwards can only have come from the catalogue.
        stored.SMTP_Pass.clear();
        // A store of its own reads the catalogue afresh, with this installation's key for the mail
        // password, and so does not depend on the core's record in memory.
        SettingsStore store(core.catalogue(), CredentialKeys(fake.hklm).text(CredentialKey::Correo));
        EXPECT_TRUE(store.CargarConfiguracion(stored));
        return stored;
    }

    RecordingMessageBoxes boxes;
    static inline std::unique_ptr<SecureSmtpServer> secure;
};

TEST_F(SettingsDialogTest, EveryControlIsSavedAndShownAgain)
{
    auto dialog = openDialog();
    EXPECT_EQ(dialog->pages()->currentWidget()->objectName(), "TabGeneral");
    EXPECT_FALSE(child<QCheckBox>(*dialog, "CBIniciarComoServicio")->isVisibleTo(dialog.get()));
    check(*dialog, "CBEjecutarAlInicio", true);
    check(*dialog, "CBEjecutarMinimizado", true);
    check(*dialog, "CBApagar", true);
    QComboBox* tareas = child<QComboBox>(*dialog, "CmbTareas");
    ASSERT_EQ(tareas->count(), 2);
    EXPECT_EQ(tareas->itemText(0), "Alfa");
    // In the sorted list index 1 is Zeta, whose id 11111111 is expected in the record below.
    tareas->setCurrentIndex(1);
    check(*dialog, "CBApagarSoloAutomatico", false);
    check(*dialog, "CBMostrarMensajes", true);
    check(*dialog, "CBActivarActualizador", false);
    check(*dialog, "CBWizardUpdate", false);
    fillMailPage(*dialog);
    // The record counts priorities from 1 and the list from 0, so index 2 is stored as 3 and shown
    // again as Baja.
    child<QComboBox>(*dialog, "CmbPrioridad")->setCurrentIndex(2);
    // The two fields are only compared by the test mail: the second one is kept.
    type(*dialog, "EdPassword2", "otra-clave");
    showPage(*dialog, "TabRegistro");
    check(*dialog, "CBGrabarLogs", true);
    // Stands in for the folder picker, which would otherwise wait for the user.
    dialog->chooseFolder = [&] { return path("registros"); };
    QTest::mouseClick(child<QPushButton>(*dialog, "BtnExaminar"), Qt::LeftButton);
    check(*dialog, "CBAnexarAlEmail", false);
    check(*dialog, "CBGuardarHistorico", false);
    check(*dialog, "CBMonitorear", true);
    EXPECT_TRUE(child<QCheckBox>(*dialog, "CBVerificarCopias")->isChecked()) << "on by default";
    check(*dialog, "CBVerificarCopias", false);
    QComboBox* idioma = child<QComboBox>(*dialog, "CmbIdiomaRegistros");
    EXPECT_EQ(idioma->currentText(), "Español") << "Spanish by default";
    // Chosen by its text, so the test does not depend on the order of the list; the record then
    // holds the code en.
    idioma->setCurrentIndex(idioma->findText("English"));

    QTest::mouseClick(child<QPushButton>(*dialog, "BtnAceptar"), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    // Aceptar has filled only the record in memory. Without this call the catalogue would still
    // hold the old settings when they are read below.
    ASSERT_TRUE(core.saveSettings());

    // Starts from the defaults and sets what was changed above. The whole record is compared, so a
    // field not named here must still have its default value.
    Configuracion expected;
    expected.EjecutarAlInicio = true;
    expected.EjecutarMinimizado = true;
    expected.ApagarAlFinlizar = true;
    expected.ApagarDespuesDe_IdBackup = "11111111";
    expected.ApagarSoloAutomatico = false;
    expected.MostrarMensajesDeError = true;
    expected.SMTP_NotificarPorEmail = true;
    expected.SMTP_EmailsDeNotificaciones = "ana@example.com;luis@example.com";
    expected.SMTP_Servidor = "127.0.0.1";
    expected.SMTP_Puerto = secure->server().port();
    expected.SMTP_Prioridad = 3;
    expected.SMTP_EmailRemitente = "copias@example.com";
    expected.SMTP_RequiereSSL = true;
    expected.SMTP_Autenticacion = true;
    expected.SMTP_Usuario = User;
    expected.SMTP_Pass = "otra-clave";
    expected.LOG_GrabarLogs = true;
    expected.LOG_DirectorioDeLosLogs = path("registros");
    expected.LOG_AnexarAlEmail = false;
    expected.LOG_GuardarHistorico = false;
    expected.LOG_MonitorearBackup = true;
    expected.Verificar_copias = false;
    expected.LOG_Idioma = "en";
    EXPECT_TRUE(storedSettings() == expected);
    EXPECT_TRUE(core.configuracion() == expected);
    // These two boxes go to the machine settings and are not part of the record, so the comparison
    // above does not cover them.
    EXPECT_EQ(fake.hklm.readValue(MachineSettings::ProgramKey, MachineSettings::ActivarActualizador), "0");
    EXPECT_EQ(fake.hklm.readValue(MachineSettings::ProgramKey, MachineSettings::WizardUpdate), "0");

    // A second dialog is filled from the accepted state, which checks the way back from each
    // stored value to its control. The single stored password appears in both fields.
    auto again = openDialog();
    EXPECT_TRUE(child<QCheckBox>(*again, "CBEjecutarAlInicio")->isChecked());
    EXPECT_EQ(child<QComboBox>(*again, "CmbTareas")->currentText(), "Zeta");
    EXPECT_FALSE(child<QCheckBox>(*again, "CBApagarSoloAutomatico")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*again, "CBWizardUpdate")->isChecked());
    EXPECT_EQ(child<QComboBox>(*again, "CmbPrioridad")->currentText(), "Baja");
    EXPECT_EQ(child<QSpinBox>(*again, "SpPuerto")->value(), secure->server().port());
    EXPECT_EQ(child<QLineEdit>(*again, "EdPassword1")->text(), "otra-clave");
    EXPECT_EQ(child<QLineEdit>(*again, "EdPassword2")->text(), "otra-clave");
    EXPECT_EQ(child<QLineEdit>(*again, "EdDirectorioLogs")->text(), path("registros"));
    EXPECT_TRUE(child<QCheckBox>(*again, "CBMonitorear")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*again, "CBVerificarCopias")->isChecked());
    EXPECT_EQ(child<QComboBox>(*again, "CmbIdiomaRegistros")->currentText(), "English");
}

// The built-in server name is a hint, not a value: the field is empty and says it in the window's
// language, and saving without typing a server keeps the stored name as it was.
TEST_F(SettingsDialogTest, TheDefaultServerIsAHintAndStaysStoredUntilAServerIsTyped)
{
    auto dialog = openDialog();
    QLineEdit* servidor = child<QLineEdit>(*dialog, "EdServidor");
    EXPECT_EQ(servidor->text(), "");
    EXPECT_EQ(servidor->placeholderText(), "smtp.ingrese.su.servidor");
    QTest::mouseClick(child<QPushButton>(*dialog, "BtnAceptar"), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(core.configuracion().SMTP_Servidor, "smtp.ingrese.su.servidor");

    auto typed = openDialog();
    showPage(*typed, "TabCorreo");
    check(*typed, "CBNotificar", true);
    type(*typed, "EdServidor", "correo.example.com");
    QTest::mouseClick(child<QPushButton>(*typed, "BtnAceptar"), Qt::LeftButton);
    EXPECT_EQ(core.configuracion().SMTP_Servidor, "correo.example.com");
    // The unnamed dialog lives until the end of the whole expression, long enough for its text to
    // be read and compared.
    EXPECT_EQ(child<QLineEdit>(*openDialog(), "EdServidor")->text(), "correo.example.com");
}

TEST_F(SettingsDialogTest, PowerOffWithoutATaskKeepsTheDialogOpen)
{
    const Configuracion before = core.configuracion();
    auto dialog = openDialog();
    check(*dialog, "CBApagar", true);
    ASSERT_EQ(child<QComboBox>(*dialog, "CmbTareas")->currentIndex(), -1);
    // A second change, in order by itself, shows that a refused Aceptar takes over none of the
    // fields and not just the faulty one.
    check(*dialog, "CBMostrarMensajes", true);

    QTest::mouseClick(child<QPushButton>(*dialog, "BtnAceptar"), Qt::LeftButton);

    EXPECT_EQ(
        boxes.shown,
        QStringList{
            "information: Debe seleccionar después de que \"Copia de seguridad\" se apagará el equipo"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(core.configuracion() == before);
    // No value at all means it was never written: the refusal comes before the machine settings
    // are touched.
    EXPECT_EQ(fake.hklm.readValue(MachineSettings::ProgramKey, MachineSettings::ActivarActualizador),
              std::nullopt);
}

TEST_F(SettingsDialogTest, AceptarWaitsWhileThePowerOffOrRestartIsPending)
{
    const Configuracion before = core.configuracion();
    auto dialog = openDialog();
    // Set to the opposite of the current value, so a record taken over in spite of the refusal
    // would differ from the one kept above.
    check(*dialog, "CBMostrarMensajes", !before.MostrarMensajesDeError);
    // The pending state is set directly, which spares the test a task run and a timer.
    CoreStateAccess::of(core).ApagandoOReiniciando = true;

    QTest::mouseClick(child<QPushButton>(*dialog, "BtnAceptar"), Qt::LeftButton);

    EXPECT_EQ(boxes.shown,
              QStringList{"information: La aplicación se encuentra en proceso de Apagado o Reinicio."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(core.configuracion() == before);
}

TEST_F(SettingsDialogTest, EnablingRulesFollowTheirBoxesOnTheirOwnPage)
{
    // Written before the dialog is built, because the controls take their first state from the
    // record on opening.
    core.configuracion().SMTP_Autenticacion = true;
    core.configuracion().LOG_GrabarLogs = false;
    auto dialog = openDialog();
    QPushButton* enviar = child<QPushButton>(*dialog, "BtnEnviarEmailPrueba");
    QGroupBox* auth = child<QGroupBox>(*dialog, "GrpAutenticacion");
    // Notification off: the whole page is off, the test button too, although authentication is on.
    for (const char* name : {"EdEmails", "EdServidor", "SpPuerto", "CmbPrioridad", "EdRemitente", "CBSSL",
                             "CBAutenticacion", "LblServidor", "LblPuerto"})
        EXPECT_FALSE(child<QWidget>(*dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(enviar->isEnabled());
    EXPECT_FALSE(auth->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*dialog, "EdDirectorioLogs")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*dialog, "BtnExaminar")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(*dialog, "CmbTareas")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*dialog, "CBApagarSoloAutomatico")->isEnabled());

    // A click while another page is active changes the box but not the rules.
    child<QCheckBox>(*dialog, "CBNotificar")->click();
    EXPECT_FALSE(enviar->isEnabled());
    showPage(*dialog, "TabCorreo");
    // The click on the other page left the box on. Two more turn it off and on again, so the box
    // ends up on, this time with the rules applied.
    child<QCheckBox>(*dialog, "CBNotificar")->click();
    child<QCheckBox>(*dialog, "CBNotificar")->click();
    EXPECT_TRUE(enviar->isEnabled());
    EXPECT_TRUE(auth->isEnabled());
    child<QCheckBox>(*dialog, "CBAutenticacion")->click();
    EXPECT_FALSE(auth->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*dialog, "EdPassword1")->isEnabled());

    // The mail page is still current, so this click turns power-off on but leaves the task list
    // disabled. The two clicks on the general page then go off and on as before.
    child<QCheckBox>(*dialog, "CBApagar")->click();
    EXPECT_FALSE(child<QComboBox>(*dialog, "CmbTareas")->isEnabled());
    showPage(*dialog, "TabGeneral");
    child<QCheckBox>(*dialog, "CBApagar")->click();
    child<QCheckBox>(*dialog, "CBApagar")->click();
    EXPECT_TRUE(child<QComboBox>(*dialog, "CmbTareas")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(*dialog, "CBApagarSoloAutomatico")->isEnabled());

    // The log box does not depend on the current page: the general page is showing, yet the folder
    // field and its button are enabled at once.
    child<QCheckBox>(*dialog, "CBGrabarLogs")->click();
    EXPECT_TRUE(child<QLineEdit>(*dialog, "EdDirectorioLogs")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*dialog, "BtnExaminar")->isEnabled());
}

TEST_F(SettingsDialogTest, TestMailReachesTheServerWithTheFieldsOnScreen)
{
    auto dialog = openDialog();
    fillMailPage(*dialog);
    // Index 0 is the highest priority, which the server reports as an importance of High.
    child<QComboBox>(*dialog, "CmbPrioridad")->setCurrentIndex(0);

    QTest::mouseClick(child<QPushButton>(*dialog, "BtnEnviarEmailPrueba"), Qt::LeftButton);

    EXPECT_EQ(boxes.shown, QStringList{"information: En email se envío Correctamente."});
    const QList<QJsonObject> messages = secure->server().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0]["subject"].toString(), "Corvellan Prueba Envio de Email");
    EXPECT_EQ(messages[0]["text"].toString(), "Corvellan Prueba Envio de Email");
    EXPECT_EQ(messages[0]["from_name"].toString(), "Corvellan");
    EXPECT_EQ(messages[0]["from_address"].toString(), "copias@example.com");
    // The semicolon in the address field separates recipients, so one field becomes two addresses
    // in the SMTP dialogue.
    EXPECT_EQ(strings(messages[0]["rcpt_tos"]), QStringList({"ana@example.com", "luis@example.com"}));
    EXPECT_EQ(messages[0]["importance"].toString(), "High");
    EXPECT_TRUE(messages[0]["tls"].toBool());
    // The label is visible only while the mail is being sent. Its text stays after it is hidden,
    // and that is how the test can tell it was used.
    QLabel* enviando = child<QLabel>(*dialog, "LblEnviando");
    EXPECT_FALSE(enviando->isVisible());
    EXPECT_TRUE(enviando->text().startsWith("Enviando...")) << enviando->text().toStdString();
    // Nothing was accepted: the record is untouched.
    EXPECT_FALSE(core.configuracion().SMTP_NotificarPorEmail);
}

TEST_F(SettingsDialogTest, TestMailChecksPasswordsAndReportsAServerThatIsDown)
{
    auto dialog = openDialog();
    fillMailPage(*dialog);
    QPushButton* enviar = child<QPushButton>(*dialog, "BtnEnviarEmailPrueba");
    // The second field keeps the right password in both cases. A blank first field differs from it
    // too, so its own message shows that the blank check comes before the comparison.
    const QList<std::pair<QString, QString>> refused = {
        {"", "error: La contraseña no puede estar en Blanco"},
        {"distinta", "error: No coinciden las contraseñas"},
    };
    for (const auto& [first, box] : refused) {
        boxes.shown.clear();
        type(*dialog, "EdPassword1", first);
        QTest::mouseClick(enviar, Qt::LeftButton);
        EXPECT_EQ(boxes.shown, QStringList{box});
    }
    // Both refusals come before anything is sent, so the server has received no message.
    EXPECT_TRUE(secure->server().messages().isEmpty());

    boxes.shown.clear();
    type(*dialog, "EdPassword1", Password);
    // Nothing listens on this port, so the passwords pass their checks and it is the connection
    // that fails.
    child<QSpinBox>(*dialog, "SpPuerto")->setValue(SmtpTestServer::unusedPort());
    QTest::mouseClick(enviar, Qt::LeftButton);
    EXPECT_EQ(boxes.shown, QStringList{"error: Error al envíar el email"});
    EXPECT_FALSE(child<QLabel>(*dialog, "LblEnviando")->isVisible());
}

TEST_F(SettingsDialogTest, MainWindowOpensItOnGeneralAndSavesOnAceptar)
{
    TFPrincipal window(core);
    ui.setMainWindow(&window);
    window.startUpDone();
    window.show();
    ASSERT_FALSE(window.action("actionEjecutarAlInicio")->isChecked());
    QString pageShown;
    // trigger() does not return until the modal dialog closes, so the work on the dialog is queued
    // first and runs inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFConfiguracion*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        pageShown = dialog->pages()->currentWidget()->objectName();
        check(*dialog, "CBEjecutarAlInicio", true);
        QTest::mouseClick(child<QPushButton>(*dialog, "BtnAceptar"), Qt::LeftButton);
    });

    window.action("actionConfiguracion")->trigger();

    EXPECT_EQ(pageShown, "TabGeneral");
    EXPECT_TRUE(window.action("actionEjecutarAlInicio")->isChecked());
    // The test does not call saveSettings() here: the main window stores the accepted record
    // itself.
    EXPECT_TRUE(storedSettings().EjecutarAlInicio);
    // The window is a local and is destroyed before the fixture's port, so the port has to let go
    // of its pointer first.
    ui.setMainWindow(nullptr);
}

// --- the error report's mail command --------------------------------------------------------------

class ErrorReportMailTest : public SettingsDialogTest
{
protected:
    void configureSupport(int port)
    {
        using namespace MachineSettings;
        fake.hklm.writeValue(ProgramKey, SoporteServidor, "127.0.0.1");
        fake.hklm.writeValue(ProgramKey, SoportePuerto, QString::number(port));
        fake.hklm.writeValue(ProgramKey, SoporteUsuario, User);
        // The support password is kept scrambled with the mail key, the same key that send() gives
        // to SupportMail to read it back.
        fake.hklm.writeValue(ProgramKey, SoportePass,
                             scrambleCredential(Password, CredentialKey::Correo,
                                                CredentialKeys(fake.hklm).text(CredentialKey::Correo)));
        fake.hklm.writeValue(ProgramKey, SoporteRemitente, "errores@example.com");
        fake.hklm.writeValue(ProgramKey, SoporteDestinatario, "desarrollo@example.com");
    }

    void send()
    {
        TFrmGM_Error window("EAccessViolation", {"Class: EAccessViolation", "Message = Acceso inválido"});
        // The mail object is made at each call, after the test has written its settings, and the
        // window takes ownership of it. The click returns once the attempt is over, so the local
        // window may then go.
        window.setSupportMail(
            std::make_unique<SupportMail>(fake.hklm, CredentialKeys(fake.hklm).text(CredentialKey::Correo)));
        window.show();
        QTest::mouseClick(child<QPushButton>(window, "BtnEnviar"), Qt::LeftButton);
    }
};

TEST_F(ErrorReportMailTest, SendsTheReportToTheConfiguredSupportMailbox)
{
    configureSupport(secure->server().port());
    send();
    EXPECT_EQ(boxes.shown, QStringList{"information: El mensaje se envío correctamente"});
    const QList<QJsonObject> messages = secure->server().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0]["subject"].toString(), "Error del Sistema Corvellan");
    // The text is a heading, an empty line and then the report's lines joined by line breaks, with
    // the accented letters intact.
    EXPECT_EQ(messages[0]["text"].toString(),
              "Reporte de Error:\n\nClass: EAccessViolation\nMessage = Acceso inválido");
    EXPECT_EQ(messages[0]["from_name"].toString(), "Corvellan Error");
    EXPECT_EQ(messages[0]["from_address"].toString(), "errores@example.com");
    EXPECT_EQ(strings(messages[0]["rcpt_tos"]), QStringList{"desarrollo@example.com"});
    EXPECT_EQ(messages[0]["importance"].toString(), "High");
    EXPECT_TRUE(messages[0]["tls"].toBool());
    // The server wants a log-in, so this also shows that the scrambled password was turned back
    // into the right one.
    EXPECT_TRUE(messages[0]["authenticated"].toBool());
}

TEST_F(ErrorReportMailTest, SaysSoWhenNothingIsConfiguredOrTheServerIsDown)
{
    // The set-up writes no support settings, so this first call finds none and must say so instead
    // of trying to connect.
    send();
    EXPECT_EQ(boxes.shown,
              QStringList{"information: No hay un servidor de correo de soporte técnico configurado: el "
                          "error no se puede enviar por eMail."});
    // The recorder keeps adding, so without clearing it the next comparison would see both boxes.
    boxes.shown.clear();
    configureSupport(SmtpTestServer::unusedPort());
    send();
    EXPECT_EQ(boxes.shown,
              QStringList{"error: No se pudo enviar la Noticiación, verifique la conexión a internet "
                          "y vuelva a intentarlo"});
    // The private server is running, but neither call was pointed at it, so it must have received
    // nothing.
    EXPECT_TRUE(secure->server().messages().isEmpty());
}

} // namespace
