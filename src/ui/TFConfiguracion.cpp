#include "ui/TFConfiguracion.h"

#include "catalogue/MachineSettings.h"
#include "engine/CorvellanCore.h"
#include "notify/TestMail.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "process/TraceLog.h"
#include "ui/DialogButtons.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/ShutdownGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace corvellan {

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TFConfiguracion::TFConfiguracion(CorvellanCore& core, QWidget* parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("FConfiguracion"));
    setWindowTitle(tr("Configuración"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pageGeneral = buildGeneralPage();
    m_pageCorreo = buildCorreoPage();
    m_pageRegistro = buildRegistroPage();
    m_pages->addTab(m_pageGeneral, tr("General"));
    m_pages->addTab(m_pageCorreo, tr("Correo electrónico"));
    m_pages->addTab(m_pageRegistro, tr("Registro de Sucesos"));

    const DialogButtons buttons(this, DialogButtons::Order::AceptarFirst, [this] { BtnAceptarClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons.row());

    chooseFolder = [this] {
        return FileDialogs::existingFolder(this, tr("Seleccionar Carpeta"), m_directorioLogs->text());
    };
    cargar();
    m_pages->setCurrentWidget(m_pageGeneral);
}

QCheckBox* TFConfiguracion::checkBox(const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    return box;
}

QLineEdit* TFConfiguracion::lineEdit(const QString& name, int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* TFConfiguracion::label(const QString& name, const QString& text)
{
    auto* caption = new QLabel(text);
    caption->setObjectName(name);
    return caption;
}

QWidget* TFConfiguracion::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabGeneral"));

    auto* inicio = new QGroupBox(tr(" Inicio Automático "));
    m_ejecutarAlInicio =
        checkBox(QStringLiteral("CBEjecutarAlInicio"), tr("Ejecutar la Aplicación al Iniciar la Sesión"));
    m_iniciarComoServicio = checkBox(QStringLiteral("CBIniciarComoServicio"), tr("Iniciar como servicio"));
    m_iniciarComoServicio->setVisible(false);
    m_ejecutarMinimizado = checkBox(QStringLiteral("CBEjecutarMinimizado"), tr("Ejecutar minimizado"));
    auto* inicioLayout = new QVBoxLayout(inicio);
    inicioLayout->addWidget(m_ejecutarAlInicio);
    inicioLayout->addWidget(m_iniciarComoServicio);
    inicioLayout->addWidget(m_ejecutarMinimizado);

    auto* apagado = new QGroupBox(tr(" Apagado Automático "));
    m_apagar = checkBox(QStringLiteral("CBApagar"),
                        tr("Apagar el equipo después de la siguiente copia de seguridad"));
    m_tareas = new QComboBox;
    m_tareas->setObjectName(QStringLiteral("CmbTareas"));
    m_apagarSoloAutomatico =
        checkBox(QStringLiteral("CBApagarSoloAutomatico"), tr("Solo apagar si se hace en forma automática"));
    connect(m_apagar, &QCheckBox::clicked, this, &TFConfiguracion::CBApagarClick);
    auto* apagadoLayout = new QVBoxLayout(apagado);
    apagadoLayout->addWidget(m_apagar);
    apagadoLayout->addWidget(m_tareas);
    apagadoLayout->addWidget(m_apagarSoloAutomatico);

    auto* mensajes = new QGroupBox(tr(" Mensajes "));
    m_mostrarMensajes = checkBox(QStringLiteral("CBMostrarMensajes"), tr("Mostrar Mensajes de Error"));
    (new QVBoxLayout(mensajes))->addWidget(m_mostrarMensajes);

    auto* actualizacion = new QGroupBox(tr(" Actualización "));
    m_activarActualizador =
        checkBox(QStringLiteral("CBActivarActualizador"), tr("Buscar actualizaciones en forma automática"));
    m_wizardUpdate = checkBox(QStringLiteral("CBWizardUpdate"), tr("Usar Asistente"));
    auto* actualizacionLayout = new QVBoxLayout(actualizacion);
    actualizacionLayout->addWidget(m_activarActualizador);
    actualizacionLayout->addWidget(m_wizardUpdate);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(inicio);
    layout->addWidget(apagado);
    layout->addWidget(mensajes);
    layout->addWidget(actualizacion);
    layout->addStretch();
    return page;
}

QWidget* TFConfiguracion::buildCorreoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabCorreo"));
    m_notificar = checkBox(QStringLiteral("CBNotificar"),
                           tr("Notificar a esta dirección una vez finalizada la copia de seguridad:"));
    m_emails = lineEdit(QStringLiteral("EdEmails"), MaxEmails);
    m_emails->setToolTip(tr("Para especificar mas de una dirección de Email, separar por punto y copma (;)"));
    m_lblServidor = label(QStringLiteral("LblServidor"), tr("Servidor de salida (SMTP):"));
    m_servidor = lineEdit(QStringLiteral("EdServidor"), MaxServidor);
    m_lblPuerto = label(QStringLiteral("LblPuerto"), tr("Puerto:"));
    m_puerto = new QSpinBox;
    m_puerto->setObjectName(QStringLiteral("SpPuerto"));
    // Any whole number is taken; the server's answer is the check.
    m_puerto->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_lblPrioridad = label(QStringLiteral("LblPrioridad"), tr("Prioridad del mensaje:"));
    m_prioridad = new QComboBox;
    m_prioridad->setObjectName(QStringLiteral("CmbPrioridad"));
    m_prioridad->addItems({tr("Alta"), tr("Normal"), tr("Baja")});
    m_lblRemitente = label(QStringLiteral("LblRemitente"), tr("Email del remitente:"));
    m_remitente = lineEdit(QStringLiteral("EdRemitente"), MaxRemitente);
    m_ssl = checkBox(QStringLiteral("CBSSL"), tr("Este servidor precisa una conexión cifrada (SSL)"));
    m_autenticacion = checkBox(QStringLiteral("CBAutenticacion"),
                               tr("Mi servidor de salida (SMTP) requiere autenticación"));

    m_grpAutenticacion = new QGroupBox(tr(" Autenticación SMTP "));
    m_grpAutenticacion->setObjectName(QStringLiteral("GrpAutenticacion"));
    m_usuario = lineEdit(QStringLiteral("EdUsuario"), MaxUsuario);
    m_password1 = lineEdit(QStringLiteral("EdPassword1"), MaxPassword);
    m_password2 = lineEdit(QStringLiteral("EdPassword2"), MaxPassword);
    m_password1->setEchoMode(QLineEdit::Password);
    m_password2->setEchoMode(QLineEdit::Password);
    auto* passwords = new QHBoxLayout;
    passwords->addWidget(m_password1);
    passwords->addWidget(m_password2);
    auto* authLayout = new QFormLayout(m_grpAutenticacion);
    authLayout->addRow(label(QStringLiteral("LblUsuario"), tr("Usuario:")), m_usuario);
    authLayout->addRow(label(QStringLiteral("LblPassword"), tr("Contraseña:")), passwords);

    m_enviarPrueba = new QPushButton(tr("Envíar Email de Prueba"));
    m_enviarPrueba->setObjectName(QStringLiteral("BtnEnviarEmailPrueba"));
    m_enviando = label(QStringLiteral("LblEnviando"), tr("Enviando"));
    m_enviando->setVisible(false);

    connect(m_notificar, &QCheckBox::clicked, this, &TFConfiguracion::CBNotificarClick);
    connect(m_autenticacion, &QCheckBox::clicked, this, &TFConfiguracion::CBAutenticacionClick);
    connect(m_ssl, &QCheckBox::clicked, this, &TFConfiguracion::CBSSLClick);
    connect(m_enviarPrueba, &QPushButton::clicked, this, &TFConfiguracion::BtnEnviarEmailPruebaClick);

    auto* form = new QFormLayout;
    form->addRow(m_lblServidor, m_servidor);
    form->addRow(m_lblPuerto, m_puerto);
    form->addRow(m_lblPrioridad, m_prioridad);
    form->addRow(m_lblRemitente, m_remitente);
    auto* test = new QHBoxLayout;
    test->addWidget(m_enviarPrueba);
    test->addWidget(m_enviando);
    test->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_notificar);
    layout->addWidget(m_emails);
    layout->addLayout(form);
    layout->addWidget(m_ssl);
    layout->addWidget(m_autenticacion);
    layout->addWidget(m_grpAutenticacion);
    layout->addLayout(test);
    layout->addStretch();
    return page;
}

QWidget* TFConfiguracion::buildRegistroPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabRegistro"));
    m_grabarLogs = checkBox(QStringLiteral("CBGrabarLogs"),
                            tr("Grabar los Registros de Sucesos en el siguiente directorio:"));
    m_directorioLogs = lineEdit(QStringLiteral("EdDirectorioLogs"), MaxDirectorio);
    m_examinar = new QPushButton(tr("Examinar..."));
    m_examinar->setObjectName(QStringLiteral("BtnExaminar"));
    m_anexarAlEmail = checkBox(QStringLiteral("CBAnexarAlEmail"), tr("Anexar al Correo Electrónico"));
    m_guardarHistorico =
        checkBox(QStringLiteral("CBGuardarHistorico"), tr("Grabar Histórico de Copias de Seguridad"));
    m_monitorear = checkBox(QStringLiteral("CBMonitorear"), tr("Monitorear"));
    m_verificarCopias =
        checkBox(QStringLiteral("CBVerificarCopias"), tr("Verificar la copia después de entregarla"));
    // Each language by its own name, whatever the window's language.
    m_idiomaRegistros = new QComboBox;
    m_idiomaRegistros->setObjectName(QStringLiteral("CmbIdiomaRegistros"));
    m_idiomaRegistros->addItem(QStringLiteral("Español"), QStringLiteral("es"));
    m_idiomaRegistros->addItem(QStringLiteral("English"), QStringLiteral("en"));
    connect(m_grabarLogs, &QCheckBox::clicked, this, &TFConfiguracion::CBGrabarLogsClick);
    connect(m_examinar, &QPushButton::clicked, this, &TFConfiguracion::BtnExaminarClick);

    auto* folder = new QHBoxLayout;
    folder->addWidget(m_directorioLogs);
    folder->addWidget(m_examinar);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_grabarLogs);
    layout->addLayout(folder);
    layout->addWidget(m_anexarAlEmail);
    layout->addWidget(m_guardarHistorico);
    layout->addWidget(m_monitorear);
    layout->addWidget(m_verificarCopias);
    auto* language = new QHBoxLayout;
    auto* languageLabel = new QLabel(tr("Idioma de los registros y avisos:"));
    languageLabel->setBuddy(m_idiomaRegistros);
    language->addWidget(languageLabel);
    language->addWidget(m_idiomaRegistros);
    language->addStretch();
    layout->addLayout(language);
    layout->addStretch();
    return page;
}

QString TFConfiguracion::servidorIngresado() const
{
    if (m_servidorPorDefecto && m_servidor->text().isEmpty())
        return Configuracion().SMTP_Servidor;
    return m_servidor->text();
}

void TFConfiguracion::cargar()
{
    const Configuracion& c = m_core.configuracion();
    m_ejecutarAlInicio->setChecked(c.EjecutarAlInicio);
    m_iniciarComoServicio->setChecked(c.EjecutarComoServicio);
    m_ejecutarMinimizado->setChecked(c.EjecutarMinimizado);
    m_apagar->setChecked(c.ApagarAlFinlizar);
    fillTaskList(c.ApagarDespuesDe_IdBackup);
    m_apagarSoloAutomatico->setChecked(c.ApagarSoloAutomatico);
    m_mostrarMensajes->setChecked(c.MostrarMensajesDeError);

    m_notificar->setChecked(c.SMTP_NotificarPorEmail);
    m_emails->setText(c.SMTP_EmailsDeNotificaciones);
    m_servidorPorDefecto = c.SMTP_Servidor == Configuracion().SMTP_Servidor;
    m_servidor->setText(m_servidorPorDefecto ? QString() : c.SMTP_Servidor);
    m_servidor->setPlaceholderText(tr("smtp.ingrese.su.servidor"));
    m_puerto->setValue(c.SMTP_Puerto);
    m_prioridad->setCurrentIndex(c.SMTP_Prioridad >= 1 && c.SMTP_Prioridad <= 3 ? c.SMTP_Prioridad - 1 : 1);
    m_remitente->setText(c.SMTP_EmailRemitente);
    m_ssl->setChecked(c.SMTP_RequiereSSL);
    m_autenticacion->setChecked(c.SMTP_Autenticacion);
    m_usuario->setText(c.SMTP_Usuario);
    m_password1->setText(c.SMTP_Pass);
    m_password2->setText(c.SMTP_Pass);

    m_grabarLogs->setChecked(c.LOG_GrabarLogs);
    m_directorioLogs->setText(c.LOG_DirectorioDeLosLogs);
    m_anexarAlEmail->setChecked(c.LOG_AnexarAlEmail);
    m_guardarHistorico->setChecked(c.LOG_GuardarHistorico);
    m_monitorear->setChecked(c.LOG_MonitorearBackup);
    m_verificarCopias->setChecked(c.Verificar_copias);
    m_idiomaRegistros->setCurrentIndex(c.LOG_Idioma == QLatin1String("en") ? 1 : 0);

    const Registry& hklm = m_core.platform().hklm;
    m_activarActualizador->setChecked(
        hklm.readYesNo(MachineSettings::ProgramKey, MachineSettings::ActivarActualizador, true));
    m_wizardUpdate->setChecked(
        hklm.readYesNo(MachineSettings::ProgramKey, MachineSettings::WizardUpdate, true));

    applyNotificationRule();
    applyAuthenticationRule();
    applyLogRule();
    applyPowerOffRule();
}

void TFConfiguracion::fillTaskList(const QString& selectedIdBackup)
{
    m_tareas->clear();
    // The identifier of each name rides along as the entry's data: the two lists can never disagree.
    auto rows =
        m_core.catalogue().query(QStringLiteral("SELECT Id_backup, Nombre FROM backups ORDER BY Nombre"));
    while (rows && rows->next())
        m_tareas->addItem(rows->value(QStringLiteral("Nombre")).toString(),
                          rows->value(QStringLiteral("Id_backup")).toString());
    m_tareas->setCurrentIndex(selectedIdBackup.isEmpty() ? -1 : m_tareas->findData(selectedIdBackup));
}

bool TFConfiguracion::onPage(QWidget* page) const
{
    return m_pages->currentWidget() == page;
}

void TFConfiguracion::applyNotificationRule()
{
    const bool on = m_notificar->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_emails, m_lblServidor, m_servidor, m_lblPuerto, m_puerto, m_lblPrioridad, m_prioridad,
             m_lblRemitente, m_remitente, m_ssl, m_autenticacion, m_enviarPrueba})
        control->setEnabled(on);
    m_grpAutenticacion->setEnabled(on && m_autenticacion->isChecked());
}

void TFConfiguracion::applyAuthenticationRule()
{
    m_grpAutenticacion->setEnabled(m_notificar->isChecked() && m_autenticacion->isChecked());
}

void TFConfiguracion::applyLogRule()
{
    m_directorioLogs->setEnabled(m_grabarLogs->isChecked());
    m_examinar->setEnabled(m_grabarLogs->isChecked());
}

void TFConfiguracion::applyPowerOffRule()
{
    m_tareas->setEnabled(m_apagar->isChecked());
    m_apagarSoloAutomatico->setEnabled(m_apagar->isChecked());
}

void TFConfiguracion::CBNotificarClick()
{
    if (onPage(m_pageCorreo))
        applyNotificationRule();
}

void TFConfiguracion::CBAutenticacionClick()
{
    if (onPage(m_pageCorreo))
        applyAuthenticationRule();
}

void TFConfiguracion::CBSSLClick()
{
    if (onPage(m_pageCorreo))
        applyAuthenticationRule();
}

void TFConfiguracion::CBApagarClick()
{
    if (onPage(m_pageGeneral))
        applyPowerOffRule();
}

void TFConfiguracion::CBGrabarLogsClick()
{
    applyLogRule();
}

void TFConfiguracion::BtnExaminarClick()
{
    const QString folder = chooseFolder ? chooseFolder() : QString();
    if (!folder.isEmpty())
        m_directorioLogs->setText(folder);
}

void TFConfiguracion::BtnAceptarClick()
{
    if (ShutdownGuard::refuses(m_core, this))
        return;
    if (m_apagar->isChecked() && m_tareas->currentIndex() < 0) {
        messageBoxes().information(
            this, tr("Debe seleccionar después de que \"Copia de seguridad\" se apagará el equipo"));
        return;
    }
    guardar();
    accept();
}

void TFConfiguracion::guardar()
{
    Configuracion& c = m_core.configuracion();
    c.EjecutarAlInicio = m_ejecutarAlInicio->isChecked();
    c.EjecutarComoServicio = m_iniciarComoServicio->isChecked();
    c.EjecutarMinimizado = m_ejecutarMinimizado->isChecked();
    c.ApagarAlFinlizar = m_apagar->isChecked();
    c.ApagarDespuesDe_IdBackup = m_tareas->currentData().toString().left(MaxIdBackup);
    c.ApagarSoloAutomatico = m_apagarSoloAutomatico->isChecked();
    c.MostrarMensajesDeError = m_mostrarMensajes->isChecked();

    c.SMTP_NotificarPorEmail = m_notificar->isChecked();
    c.SMTP_EmailsDeNotificaciones = m_emails->text().left(MaxEmails);
    c.SMTP_Servidor = servidorIngresado().left(MaxServidor);
    c.SMTP_Puerto = m_puerto->value();
    c.SMTP_Prioridad = m_prioridad->currentIndex() + 1;
    c.SMTP_EmailRemitente = m_remitente->text().left(MaxRemitente);
    c.SMTP_RequiereSSL = m_ssl->isChecked();
    c.SMTP_Autenticacion = m_autenticacion->isChecked();
    c.SMTP_Usuario = m_usuario->text().left(MaxUsuario);
    // The two fields are compared only by the test mail; the second one is what is kept.
    c.SMTP_Pass = m_password2->text().left(MaxPassword);

    c.LOG_GrabarLogs = m_grabarLogs->isChecked();
    c.LOG_DirectorioDeLosLogs = m_directorioLogs->text().left(MaxDirectorio);
    c.LOG_AnexarAlEmail = m_anexarAlEmail->isChecked();
    c.LOG_GuardarHistorico = m_guardarHistorico->isChecked();
    c.LOG_MonitorearBackup = m_monitorear->isChecked();
    c.Verificar_copias = m_verificarCopias->isChecked();
    c.LOG_Idioma = m_idiomaRegistros->currentData().toString();

    // A machine setting that cannot be written keeps its old value (the file is replaced whole or not at
    // all); the trace says which one.
    Registry& hklm = m_core.platform().hklm;
    const auto write = [&](const QString& name, const QString& value) {
        if (!hklm.writeValue(MachineSettings::ProgramKey, name, value))
            m_core.traceLog().trace(1, QStringLiteral("No se pudo grabar el ajuste ") + name);
    };
    write(MachineSettings::ActivarActualizador, flag(m_activarActualizador->isChecked()));
    write(MachineSettings::WizardUpdate, flag(m_wizardUpdate->isChecked()));
}

void TFConfiguracion::BtnEnviarEmailPruebaClick()
{
    if (m_autenticacion->isChecked()) {
        QString problem;
        if (m_password1->text().isEmpty())
            problem = tr("La contraseña no puede estar en Blanco");
        else if (m_password1->text() != m_password2->text())
            problem = tr("No coinciden las contraseñas");
        if (!problem.isEmpty()) {
            messageBoxes().error(this, problem);
            m_password1->setFocus();
            return;
        }
    }
    m_enviando->setText(tr("Enviando"));
    m_enviando->setVisible(true);
    QCoreApplication::processEvents();

    TestMail::Fields fields;
    fields.servidor = servidorIngresado();
    fields.puerto = m_puerto->value();
    fields.usuario = m_usuario->text();
    fields.password = m_password1->text();
    fields.requiereSsl = m_ssl->isChecked();
    fields.remitente = m_remitente->text();
    fields.destinatarios = m_emails->text();
    fields.prioridad = m_prioridad->currentIndex() + 1;
    const bool sent = TestMail::send(fields, m_core.platform().hklm, m_core.platform().clock.now(), [this] {
        m_enviando->setText(m_enviando->text() + QLatin1Char('.'));
        QCoreApplication::processEvents();
    });
    if (sent)
        messageBoxes().information(this, tr("En email se envío Correctamente."));
    else
        messageBoxes().error(this, tr("Error al envíar el email"));
    m_enviando->setVisible(false);
}

} // namespace corvellan
