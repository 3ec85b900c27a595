#include "ui/TFFichaMotorDB.h"

#include "catalogue/ConnectionString.h"
#include "dbdump/CadenaConexion.h"
#include "dbdump/PruebaConexion.h"
#include "ui/DialogButtons.h"
#include "ui/EngineTexts.h"
#include "ui/MessageBoxes.h"
#include "ui/TFAsistenteCadenaConexion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvellan {

namespace {

const QString Firebird = QStringLiteral("Firebird");
const QString InterBase = QStringLiteral("InterBase");
const QString MsSql = QStringLiteral("MS SQL");
const QString MySql = QStringLiteral("MySQL");
const QString PostgreSql = QStringLiteral("PostgreSQL");

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* passwordEdit(const char* name, QWidget* parent)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TFFichaMotorDB::TFFichaMotorDB(const QVariantMap& row, QString databaseKeyText, bool service, QWidget* parent)
    : QDialog(parent), m_databaseKeyText(std::move(databaseKeyText)), m_service(service), m_row(row)
{
    setObjectName(QStringLiteral("FFichaMotorDB"));
    setWindowTitle(tr("Configuración de Base de Datos"));
    setModal(true);
    editConnectionString = [this](const QString& plain) {
        TFAsistenteCadenaConexion wizard(plain, this);
        return wizard.exec() == QDialog::Accepted ? wizard.connectionString() : plain;
    };

    auto* group = new QGroupBox(tr(" Configuracion de la Base de Datos a Resguardar "), this);
    m_motor = named(new QComboBox(group), "RzMotorDB");
    m_motor->addItems({Firebird, InterBase, MsSql, MySql});
    if (!service)
        m_motor->addItem(PostgreSql);
    auto* motorRow = new QFormLayout;
    motorRow->addRow(tr("Motor de Base de datos:"), m_motor);

    m_panelTipo = buildTipoConexionPanel();
    m_panelDatos = buildDatosPanel();
    m_panelCadena = buildCadenaPanel();
    m_panelAuth = buildAuthPanel();
    m_panelUsuario = buildUsuarioPanel();
    m_panels = new QVBoxLayout;
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(motorRow);
    groupLayout->addLayout(m_panels);

    auto* probar = named(new QPushButton(tr("Probar Conexión"), this), "RzBitBtn1");
    const DialogButtons buttons(this, DialogButtons::Order::AceptarFirst, [this] { BtnAceptarClick(); });
    buttons.row()->insertWidget(0, probar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row());

    loadRow(row);
    arrangePanels();
    RGTipoConexionClick();
    cbAuthWindowsClick();

    connect(m_motor, &QComboBox::currentTextChanged, this, &TFFichaMotorDB::RzMotorDBChange);
    connect(m_authWindows, &QCheckBox::clicked, this, &TFFichaMotorDB::cbAuthWindowsClick);
    connect(probar, &QPushButton::clicked, this, &TFFichaMotorDB::RzBitBtn1Click);
}

QWidget* TFFichaMotorDB::buildTipoConexionPanel()
{
    auto* panel = named(new QWidget(this), "PanelTipoConexion");
    auto* box = named(new QGroupBox(panel), "RGTipoConexion");
    auto* local = named(new QRadioButton(tr("Local"), box), "RGTipoConexionLocal");
    auto* tcp = named(new QRadioButton(tr("TCP/IP"), box), "RGTipoConexionTCP");
    m_tipo = new QButtonGroup(panel);
    m_tipo->addButton(local, 1);
    m_tipo->addButton(tcp, 2);
    // The type follows the engine; the user never picks it.
    box->setEnabled(false);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(local);
    boxLayout->addWidget(tcp);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    return panel;
}

QWidget* TFFichaMotorDB::buildDatosPanel()
{
    auto* panel = named(new QWidget(this), "PanelDatosConexion");
    m_lblServidor = named(new QLabel(tr("Servidor / Puerto TCP:"), panel), "LblServidorDB");
    m_servidor = named(new QLineEdit(panel), "RzServidorDB");
    m_puerto = named(new QSpinBox(panel), "RzPuertoDB");
    m_puerto->setRange(1, 65535);
    m_nombre = named(new QLineEdit(panel), "RzNombreDB");
    auto* server = new QHBoxLayout;
    server->addWidget(m_servidor, 1);
    server->addWidget(m_puerto);
    auto* layout = new QFormLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(m_lblServidor, server);
    layout->addRow(tr("Nombre de la Base de Datos:"), m_nombre);
    return panel;
}

QWidget* TFFichaMotorDB::buildCadenaPanel()
{
    auto* panel = named(new QWidget(this), "PanelCadenaConexion");
    m_cadena = named(new QLineEdit(panel), "edConecctionString");
    m_cadena->setReadOnly(true);
    auto* asistente = named(new QPushButton(QStringLiteral("..."), panel), "BtnAsistente");
    asistente->setToolTip(tr("Asistente Configuración"));
    connect(asistente, &QPushButton::clicked, this, &TFFichaMotorDB::BtnAsistenteClick);
    auto* row = new QHBoxLayout;
    row->addWidget(m_cadena, 1);
    row->addWidget(asistente);
    auto* layout = new QFormLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Cadena de Conexión:"), row);
    return panel;
}

QWidget* TFFichaMotorDB::buildAuthPanel()
{
    auto* panel = named(new QWidget(this), "PanelAuthWindows");
    m_authWindows = named(new QCheckBox(tr("Autenticación de Windows"), panel), "cbAuthWindows");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_authWindows);
    return panel;
}

QWidget* TFFichaMotorDB::buildUsuarioPanel()
{
    auto* panel = named(new QWidget(this), "PanelUsuario");
    m_user = named(new QLineEdit(panel), "RzUserDB");
    m_pass1 = passwordEdit("RzPass1DB", panel);
    m_pass2 = passwordEdit("RzPass2DB", panel);
    auto* layout = new QFormLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Usuario:"), m_user);
    layout->addRow(tr("Contraseña:"), m_pass1);
    layout->addRow(tr("Repetir Contraseña:"), m_pass2);
    return panel;
}

void TFFichaMotorDB::arrangePanels()
{
    const QString motor = m_motor->currentText();
    const bool service = motor == Firebird || motor == InterBase;
    const bool mssql = motor == MsSql;
    // MS SQL reads top-down as "how to log in, then with what": authentication right under the server.
    const QList<QWidget*> order =
        mssql ? QList<QWidget*>{m_panelTipo, m_panelDatos, m_panelAuth, m_panelUsuario, m_panelCadena}
              : QList<QWidget*>{m_panelTipo, m_panelDatos, m_panelCadena, m_panelAuth, m_panelUsuario};
    for (QWidget* panel : order) {
        m_panels->removeWidget(panel);
        m_panels->addWidget(panel);
    }
    m_panelTipo->setVisible(service);
    m_panelDatos->setVisible(true);
    m_panelCadena->setVisible(mssql);
    m_panelAuth->setVisible(mssql);
    if (!mssql)
        m_authWindows->setChecked(false);
    cbAuthWindowsClick();
}

void TFFichaMotorDB::loadRow(const QVariantMap& row)
{
    auto text = [&](const char* column) { return row.value(QLatin1String(column)).toString(); };
    // A new row has no engine yet: the user's choice brings the engine's defaults.
    m_motor->setCurrentIndex(m_motor->findText(text("MotorDB")));
    setTipoConexion(row.value(QStringLiteral("TipoConexion"), 2).toInt() == 1 ? 1 : 2);
    m_servidor->setText(text("ServidorDB"));
    m_puerto->setValue(text("PuertoDB").toInt());
    m_nombre->setText(text("NombreDB"));
    m_cadena->setText(text("ConnectionString"));
    m_authWindows->setChecked(text("AuthWindows") == QLatin1String("1"));
    m_user->setText(text("UserDB"));
    m_pass1->setText(text("PassDB"));
    m_pass2->setText(text("PassDB"));
}

QVariantMap TFFichaMotorDB::row() const
{
    QVariantMap row = m_row;
    row.insert(QStringLiteral("MotorDB"), m_motor->currentText());
    row.insert(QStringLiteral("TipoConexion"), tipoConexion());
    row.insert(QStringLiteral("ServidorDB"), m_servidor->text());
    row.insert(QStringLiteral("PuertoDB"), QString::number(m_puerto->value()));
    row.insert(QStringLiteral("NombreDB"), m_nombre->text());
    row.insert(QStringLiteral("ConnectionString"), m_cadena->text());
    row.insert(QStringLiteral("AuthWindows"), m_authWindows->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("UserDB"), m_user->text());
    row.insert(QStringLiteral("PassDB"), m_pass1->text());
    return row;
}

int TFFichaMotorDB::tipoConexion() const
{
    return m_tipo->checkedId() == 1 ? 1 : 2;
}

void TFFichaMotorDB::setTipoConexion(int tipo)
{
    m_tipo->button(tipo == 1 ? 1 : 2)->setChecked(true);
    RGTipoConexionClick();
}

SheetFields TFFichaMotorDB::fields() const
{
    SheetFields f;
    f.motorDB = m_motor->currentText();
    f.tipoConexion = tipoConexion();
    f.servidorDB = m_servidor->text();
    f.puertoDB = m_puerto->value();
    f.nombreDB = m_nombre->text();
    f.userDB = m_user->text();
    f.pass1 = m_pass1->text();
    f.pass2 = m_pass2->text();
    f.authWindows = m_authWindows->isChecked();
    f.connectionString = m_cadena->text();
    return f;
}

void TFFichaMotorDB::showFields(const SheetFields& f)
{
    m_servidor->setText(f.servidorDB);
    m_nombre->setText(f.nombreDB);
    m_user->setText(f.userDB);
    m_pass1->setText(f.pass1);
    m_pass2->setText(f.pass2);
    m_authWindows->setChecked(f.authWindows);
    cbAuthWindowsClick();
}

void TFFichaMotorDB::RzMotorDBChange()
{
    // Loading a stored row must not overwrite its values with the defaults.
    if (!isVisible())
        return;
    const QString motor = m_motor->currentText();
    if (motor == InterBase) {
        m_puerto->setValue(3050);
        setTipoConexion(1);
        m_servidor->setText(QStringLiteral("localhost"));
    } else if (motor == Firebird) {
        m_puerto->setValue(3050);
        setTipoConexion(2);
    } else {
        m_puerto->setValue(motor == MsSql ? 1433 : motor == MySql ? 3306 : 5432);
        setTipoConexion(2);
    }
    arrangePanels();
}

void TFFichaMotorDB::RGTipoConexionClick()
{
    const bool tcp = tipoConexion() == 2;
    m_lblServidor->setEnabled(tcp);
    m_servidor->setEnabled(tcp);
    if (tcp)
        m_puerto->setEnabled(true);
}

void TFFichaMotorDB::cbAuthWindowsClick()
{
    m_panelUsuario->setEnabled(!m_authWindows->isChecked());
}

void TFFichaMotorDB::BtnAceptarClick()
{
    if (m_pass1->text() != m_pass2->text()) {
        messageBoxes().information(this,
                                   tr("Las contraseñas de la Base de datos a Resguardar NO coinciden."));
        m_pass1->setFocus();
        return;
    }
    const QString motor = m_motor->currentText();
    if (motor == InterBase || motor == Firebird)
        setTipoConexion(1);
    accept();
}

void TFFichaMotorDB::BtnAsistenteClick()
{
    if (m_pass1->text() != m_pass2->text()) {
        messageBoxes().error(this, tr("Las Contraseñas No Coinciden"));
        m_pass1->setFocus();
        return;
    }
    SheetFields f = fields();
    m_cadena->setText(CadenaConexion::ArmarCadenaConexion(m_cadena->text(), f, m_databaseKeyText));
    const QString plain =
        ConvertirPasswordConexion(m_cadena->text(), QStringLiteral("Desencriptar"), m_databaseKeyText)
            .value_or(QString());
    const QString edited = editConnectionString(plain);
    m_cadena->setText(ConvertirPasswordConexion(edited, QStringLiteral("Encriptar"), m_databaseKeyText)
                          .value_or(QString()));
    CadenaConexion::LeerCadenaConexion(edited, f);
    showFields(f);
}

void TFFichaMotorDB::RzBitBtn1Click()
{
    SheetFields f = fields();
    setCursor(Qt::WaitCursor);
    const QList<PruebaConexion::Box> boxes = PruebaConexion::probar(f, m_databaseKeyText, m_service);
    unsetCursor();
    m_cadena->setText(f.connectionString);
    for (const PruebaConexion::Box& box : boxes) {
        const QString text = EngineTexts::translated(box.text);
        if (box.error)
            messageBoxes().error(this, text);
        else
            messageBoxes().information(this, text);
    }
}

} // namespace corvellan
