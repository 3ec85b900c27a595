/*
 * Builds the page where a backup task gets its destination, moves those settings between widgets
 * and a Task, and tries out an FTP logon. The constructor creates the widgets, load() fills them,
 * and store() writes back the settings of the chosen destination, while the FTP password leaves
 * through its own getters. The checked radio button is the shared state: it decides which group is
 * visible and which fields store() reads. BtnProbarFtpClick() works on what is typed at that
 * moment, with no need to store it first, and runs on the interface thread while pumping events so
 * its progress window keeps painting.
 */
#include "ui/EngineTexts.h"
#include "ui/TaskDestinationPage.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "remote/FtpConnectionTest.h"
#include "ui/Icons.h"
#include "ui/MessageBoxes.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TaskPages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvellan {

namespace {

// The texts go through TaskDestinationPage::tr() because a free function has no translation
// context of its own. There is no default branch, so a compiler can warn when a step is added
// without a text; a value outside the list gives an empty string.
QString ftpStepText(FtpConnectionTest::Step step)
{
    switch (step) {
    case FtpConnectionTest::Resolving:
        return TaskDestinationPage::tr("Resolviendo Nombre del Servidor...");
    case FtpConnectionTest::Connecting:
        return TaskDestinationPage::tr("Conectando...");
    case FtpConnectionTest::Connected:
        return TaskDestinationPage::tr("Conectado.");
    case FtpConnectionTest::Disconnecting:
        return TaskDestinationPage::tr("Desconectando...");
    case FtpConnectionTest::Disconnected:
        return TaskDestinationPage::tr("Desconectado.");
    }
    return {};
}

} // namespace

using TaskPages::lineEdit;
using TaskPages::passwordEdit;

// The page keeps references to `core` and `chooseFolder`, not copies, so both must outlive it. The
// three build methods run before the layout is filled, since it adds the widgets they create.
TaskDestinationPage::TaskDestinationPage(CorvellanCore& core, const ChooseFolder& chooseFolder,
                                         QWidget* parent)
    : QWidget(parent), m_core(core), m_chooseFolder(chooseFolder)
{
    setObjectName(QStringLiteral("TabDestino"));
    m_destinoLocal = new QRadioButton(tr("Almacenar en un disco local o una unidad de red"), this);
    m_destinoLocal->setObjectName(QStringLiteral("RadioDestinoLocal"));
    m_destinoFtp = new QRadioButton(tr("Almacenar en un sitio FTP"), this);
    m_destinoFtp->setObjectName(QStringLiteral("RadioDestinoFtp"));
    // Destination "3" (e-mail) is recognised when a task is opened but never offered.
    m_destinoEmail = new QRadioButton(this);
    m_destinoEmail->setObjectName(QStringLiteral("RadioDestinoEmail"));
    // Radio buttons with the same parent exclude each other, the hidden one included. Checking it
    // for an e-mail task therefore leaves both visible buttons unchecked.
    m_destinoEmail->hide();
    // clicked() fires for the user's clicks but not for setChecked(), so code that checks a button
    // must call showDestinationGroup() itself, as load() does.
    for (QRadioButton* radio : {m_destinoLocal, m_destinoFtp})
        connect(radio, &QRadioButton::clicked, this, &TaskDestinationPage::showDestinationGroup);

    buildLocalGroup();
    buildFtpGroup();
    buildVerification();
    m_emailGroup = new QGroupBox(this);
    m_emailGroup->setObjectName(QStringLiteral("GrpEmail"));
    m_emailGroup->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_destinoLocal);
    layout->addWidget(m_destinoFtp);
    layout->addWidget(m_destinoEmail);
    layout->addWidget(m_localGroup);
    layout->addWidget(m_ftpGroup);
    layout->addWidget(m_emailGroup);
    auto* verification = new QHBoxLayout;
    verification->addWidget(new QLabel(tr("Verificar la copia después de entregarla:"), this));
    verification->addWidget(m_verificar);
    verification->addStretch();
    layout->addLayout(verification);
    layout->addStretch();
}

void TaskDestinationPage::buildVerification()
{
    m_verificar = new QComboBox(this);
    m_verificar->setObjectName(QStringLiteral("CmbVerificar"));
    // This entry carries no data on purpose: store() reads the missing value as "no choice made in
    // the task". The order of the three entries matters too, because load() selects them by index.
    m_verificar->addItem(tr("Como indique la configuración"));
    m_verificar->addItem(tr("Siempre"), true);
    m_verificar->addItem(tr("Nunca"), false);
    m_verificar->setToolTip(tr("Lee la copia entregada completa, sin escribir nada, para comprobar que se "
                               "puede restaurar."));
}

void TaskDestinationPage::buildLocalGroup()
{
    m_localGroup = new QGroupBox(tr(" Ruta de destino "), this);
    m_localGroup->setObjectName(QStringLiteral("GrpRutaDestino"));
    m_carpeta = lineEdit("EditCarpetaDestino", m_localGroup);
    auto* examinar = new QPushButton(tr("Examinar..."), m_localGroup);
    examinar->setObjectName(QStringLiteral("BtnExaminar"));
    connect(examinar, &QPushButton::clicked, this, &TaskDestinationPage::examinarClick);
    auto* local = new QHBoxLayout(m_localGroup);
    local->addWidget(new QLabel(tr("Ruta:"), m_localGroup));
    local->addWidget(m_carpeta);
    local->addWidget(examinar);
}

void TaskDestinationPage::buildFtpGroup()
{
    m_ftpGroup = new QGroupBox(tr(" Configuración Ftp "), this);
    m_ftpGroup->setObjectName(QStringLiteral("GrpFtp"));
    m_servidorFtp = lineEdit("EditServidorFtp", m_ftpGroup);
    m_usuario = lineEdit("EditUsuarioFtp", m_ftpGroup);
    m_pass1 = passwordEdit("EditPassFtp1", m_ftpGroup);
    m_pass2 = passwordEdit("EditPassFtp2", m_ftpGroup);
    m_rutaFtp = lineEdit("EditRutaFtp", m_ftpGroup);
    m_rutaFtp->setPlaceholderText(tr("Ejemplo: /ruta/destino/"));
    m_rutaFtp->setToolTip(tr("Ejemplo: /ruta/destino/"));
    m_puerto = lineEdit("EditPuertoFtp", m_ftpGroup);
    // The validator restricts typing, but an empty field can still be read, so BtnProbarFtpClick()
    // checks the range again before it connects.
    m_puerto->setValidator(new QIntValidator(1, 65535, m_puerto));
    m_puerto->setMaxLength(5);
    m_protocoloFtp = new QComboBox(m_ftpGroup);
    m_protocoloFtp->setObjectName(QStringLiteral("CmbProtocoloFtp"));
    // Position is meaning here: index 0 is plain FTP and index 1 is TLS, and load(), store() and
    // the connection test all rely on it.
    m_protocoloFtp->addItems({tr("FTP"), tr("FTP con TLS")});
    m_protocoloFtp->setToolTip(tr("FTP con TLS cifra la contraseña y las copias en el camino y verifica el "
                                  "certificado del servidor"));
    auto* probar = new QPushButton(tr("Probar"), m_ftpGroup);
    probar->setObjectName(QStringLiteral("BtnProbarFtp"));
    connect(probar, &QPushButton::clicked, this, &TaskDestinationPage::BtnProbarFtpClick);
    m_ftpOk = new QLabel(m_ftpGroup);
    m_ftpOk->setObjectName(QStringLiteral("ImgFtpOk"));
    m_ftpOk->setPixmap(Icons::tick().pixmap(16, 16));
    // Both result marks start hidden, because neither applies until a test has reached its result.
    m_ftpOk->hide();
    m_ftpFailed = new QLabel(m_ftpGroup);
    m_ftpFailed->setObjectName(QStringLiteral("ImgFtpError"));
    m_ftpFailed->setPixmap(Icons::cross().pixmap(16, 16));
    m_ftpFailed->hide();
    auto* probarRow = new QHBoxLayout;
    probarRow->addWidget(probar);
    probarRow->addWidget(m_ftpOk);
    probarRow->addWidget(m_ftpFailed);
    probarRow->addStretch();
    auto* ftp = new QFormLayout(m_ftpGroup);
    ftp->addRow(tr("Servidor FTP:"), m_servidorFtp);
    ftp->addRow(tr("Usuario:"), m_usuario);
    ftp->addRow(tr("Contraseña:"), m_pass1);
    ftp->addRow(tr("Contraseña:"), m_pass2);
    ftp->addRow(tr("Ruta:"), m_rutaFtp);
    ftp->addRow(tr("Puerto:"), m_puerto);
    ftp->addRow(tr("Protocolo:"), m_protocoloFtp);
    ftp->addRow(QString(), probarRow);
}

// The server is filled in for every task, whatever its destination, just as store() always writes
// it back. The other destination fields depend on whether the task is new and on its stored kind.
void TaskDestinationPage::load(const Task& task, bool isNew)
{
    m_servidorFtp->setText(task.servidorFtp);
    if (isNew) {
        // Most copies go to a disk or a network folder; the FTP fields keep their start values for a
        // user who switches.
        m_destinoLocal->setChecked(true);
        m_rutaFtp->setText(QStringLiteral("/"));
        m_protocoloFtp->setCurrentIndex(0);
    } else {
        loadStoredDestination(task);
    }
    // Turns the optional into an index of the combo box: no value gives 0, true gives 1 and false
    // gives 2, matching the order in buildVerification().
    m_verificar->setCurrentIndex(!task.verificar ? 0 : (*task.verificar ? 1 : 2));
    // The port is not stored: a server that needs another one is written "host:port".
    m_puerto->setText(QStringLiteral("21"));
    // Needed after the buttons are set from code, which emits no clicked(); without it the visible
    // group could belong to another destination.
    showDestinationGroup();
}

void TaskDestinationPage::loadStoredDestination(const Task& task)
{
    // `ruta` holds a folder or a path on the server depending on `destino`, so it goes only into
    // the field of the matching kind.
    if (task.destino == Task::Destination::Folder) {
        m_destinoLocal->setChecked(true);
        m_carpeta->setText(task.ruta);
    } else if (task.destino == Task::Destination::Ftp) {
        m_destinoFtp->setChecked(true);
        m_usuario->setText(task.usuario);
        QString error;
        // A password that cannot be unscrambled does not stop the page from loading. The error
        // goes to the error handler, both password fields end up empty, and the remaining FTP
        // fields are still filled.
        const std::optional<QString> pass =
            unscrambleCredential(task.pass, CredentialKey::Ftp,
                                 CredentialKeys(m_core.platform().hklm).text(CredentialKey::Ftp), &error);
        if (!pass)
            m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
        m_pass1->setText(pass.value_or(QString()));
        // The repeat field gets the same text, so a password the user leaves alone passes the
        // comparison of the two fields.
        m_pass2->setText(pass.value_or(QString()));
        m_rutaFtp->setText(task.ruta);
        m_protocoloFtp->setCurrentIndex(task.ftpTls ? 1 : 0);
    } else if (task.destino == Task::Destination::Email) {
        // Only the hidden button is checked; no field is filled for this kind.
        m_destinoEmail->setChecked(true);
    }
}

void TaskDestinationPage::store(Task& task) const
{
    task.servidorFtp = m_servidorFtp->text();
    // currentData() is an invalid QVariant for the first entry, which becomes nullopt. "Siempre"
    // gives true and "Nunca" gives false, so an explicit "never" stays distinct from no choice.
    const QVariant verificar = m_verificar->currentData();
    task.verificar = verificar.isValid() ? std::optional<bool>(verificar.toBool()) : std::nullopt;
    // Only the chosen destination's settings are written. With a folder chosen, `usuario` and
    // `ftpTls` keep what `task` already had; with the hidden e-mail button checked, `destino` and
    // `ruta` also stay as they were.
    if (m_destinoLocal->isChecked()) {
        task.ruta = m_carpeta->text();
        task.destino = Task::Destination::Folder;
    } else if (m_destinoFtp->isChecked()) {
        task.usuario = m_usuario->text();
        task.ruta = m_rutaFtp->text();
        task.ftpTls = m_protocoloFtp->currentIndex() == 1;
        task.destino = Task::Destination::Ftp;
    }
}

QString TaskDestinationPage::ftpPassword() const
{
    return m_pass1->text();
}

QString TaskDestinationPage::ftpPasswordAgain() const
{
    return m_pass2->text();
}

int TaskDestinationPage::ftpPort() const
{
    // toInt() gives 0 for an empty field, so 0 means that no usable port was typed.
    return m_puerto->text().toInt();
}

void TaskDestinationPage::showDestinationGroup()
{
    // As the buttons exclude each other, at most one group is visible; with none checked, all
    // three are hidden.
    m_localGroup->setVisible(m_destinoLocal->isChecked());
    m_ftpGroup->setVisible(m_destinoFtp->isChecked());
    m_emailGroup->setVisible(m_destinoEmail->isChecked());
}

void TaskDestinationPage::examinarClick()
{
    const QString folder = m_chooseFolder();
    // An empty answer means no folder was chosen, and the path already in the field is kept.
    if (!folder.isEmpty())
        m_carpeta->setText(folder);
}

// Runs in a fixed order: compare the passwords, build the account from the fields, connect, show
// the result, then disconnect if a session is open. The method returns only when the test and its
// pauses are over.
void TaskDestinationPage::BtnProbarFtpClick()
{
    TFBarraDeProgreso window(this);
    window.reshapeForFtp(true);
    window.setGroupCaption(tr(" Prueba Servidor FTP "));
    window.setWindowTitle(tr("Prueba Servidor Ftp"));
    window.partialBar()->setRange(0, 5);
    window.partialBar()->setValue(0);
    window.setMessage(1, tr("Iniciando..."));
    window.show();
    // Lets the new window paint before the work below occupies this thread.
    QCoreApplication::processEvents();

    // Checked before any connection is tried. The early return leaves the marks of a previous test
    // as they were and puts the cursor in the first password field.
    if (m_pass1->text() != m_pass2->text()) {
        messageBoxes().error(this, tr("Las Contraseñas No Coinciden"));
        window.hide();
        m_pass1->setFocus();
        return;
    }
    // A server written "host:port" names its own port, as the upload reads it; otherwise the port field.
    FtpAccount account = FtpAccount::fromServerText(m_servidorFtp->text());
    // Any colon in the server text keeps the port that fromServerText() set. With "servidor:2121"
    // the port field is ignored; with "servidor" and 21 in the field, port 21 is used.
    if (!m_servidorFtp->text().contains(QLatin1Char(':')))
        account.port = m_puerto->text().toInt();
    account.user = m_usuario->text();
    account.password = m_pass1->text();
    account.tls = m_protocoloFtp->currentIndex() == 1;
    // The callback holds `window` by reference. `test` is declared after `window` and so is
    // destroyed before it, which keeps that reference valid for the whole life of the test.
    FtpConnectionTest test(account, [&window](FtpConnectionTest::Step step) {
        window.setMessage(1, ftpStepText(step));
        window.partialBar()->setValue(step);
        // Without this, the new text and bar position would not be painted until the method
        // returned to the event loop.
        QCoreApplication::processEvents();
    });
    // The range is checked first, and && then skips connect() for a bad port. An empty port field
    // gives 0, so no connection is attempted and the test counts as failed.
    const bool connected = account.port > 0 && account.port < 65536 && test.connect();
    // Both marks are set on each result, so one left by an earlier test cannot stay beside the new
    // one.
    m_ftpOk->setVisible(connected);
    m_ftpFailed->setVisible(!connected);
    // A certificate that does not verify is no matter of the line or the password: say what it is.
    if (!connected && !test.tlsFailure().isEmpty())
        messageBoxes().error(this, EngineTexts::translated(test.tlsFailure()));
    else if (!connected)
        messageBoxes().error(
            this,
            tr("Error al Conectarse, revise la conexión a internet, el nombre de usuario y contraseña."));
    // Asks the test itself whether a session is open, so that disconnect() is called only when
    // there is one to close.
    if (test.isConnected()) {
        window.setMessage(1, ftpStepText(FtpConnectionTest::Disconnecting));
        // Holds the "disconnecting" text for two seconds before the session is really closed;
        // otherwise it could be replaced too quickly to read.
        waitShowing(2000);
        test.disconnect();
    }
    // Also runs after a failed test, so the last step stays readable before the window goes. A
    // successful test therefore spends at least four seconds in the two pauses.
    waitShowing(2000);
    window.hide();
}

void TaskDestinationPage::waitShowing(int milliseconds)
{
    Clock& clock = m_core.platform().clock;
    // The deadline is fixed once, so time spent handling events counts towards the wait. Zero or a
    // negative number returns at once.
    const QDateTime until = clock.now().addMSecs(milliseconds);
    while (clock.now() < until) {
        QCoreApplication::processEvents();
        // The short sleep keeps the loop from using a whole processor while events are still
        // handled about every 50 ms, roughly 40 rounds for a wait of 2000. The loop ends only when
        // this same clock reaches the deadline, so its now() must move on during sleep().
        clock.sleep(std::chrono::milliseconds(50));
    }
}

} // namespace corvellan
