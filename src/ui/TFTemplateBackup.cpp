#include "ui/TFTemplateBackup.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"
#include "engine/TaskEditorRules.h"
#include "engine/TaskEditorStore.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "process/ProcessState.h"
#include "copies/CopyFolder.h"
#include "remote/FtpConnectionTest.h"
#include "ui/Icons.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/MessageBoxes.h"
#include "ui/ShutdownGuard.h"
#include "ui/TFFichaMotorDB.h"
#include "ui/TFOpcionesDeCarpeta.h"
#include "ui/TFSeleccionTipoBackup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvellan {

namespace {

namespace Rules = TaskEditorRules;

const QString Uno = QStringLiteral("1");

enum ItemColumn
{
    ItemPath,
    ItemInfo,
    ItemId
};

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLineEdit* passwordEdit(const char* name, QWidget* parent)
{
    QLineEdit* edit = lineEdit(name, parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

QStringList numbers(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return texts;
}

} // namespace

TFTemplateBackup::TFTemplateBackup(CorvellanCore& core, QWidget* parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("FTemplateBackup"));
    setModal(true);

    chooseKind = [this]() -> std::optional<Task::Kind> {
        TFSeleccionTipoBackup chooser(this);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.selectedIndex() == 1 ? Task::Kind::Databases : Task::Kind::Files;
    };
    pickFiles = [this]() -> std::optional<PickerResult> {
        TFTemplateArchivosYCarpetas picker(this);
        picker.setWindowTitle(tr("Selección de Archivos y/o Carpetas"));
        picker.setFolderOptionsVisible(true);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return picker.pickerResult();
    };
    editFolderOptions = [this](const QString& path,
                               const PickerFolderOptions& current) -> std::optional<PickerFolderOptions> {
        TFOpcionesDeCarpeta options(path, current, this);
        if (options.exec() != QDialog::Accepted)
            return std::nullopt;
        return options.options();
    };
    chooseFolder = [this] { return QFileDialog::getExistingDirectory(this, tr("Seleccionar Carpeta")); };
    editDatabase = [this](QVariantMap& row) {
        TFFichaMotorDB sheet(row, CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos),
                             m_core.isService(), this);
        if (sheet.exec() != QDialog::Accepted)
            return false;
        row = sheet.row();
        return true;
    };

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_pageGeneral = buildGeneralPage();
    m_pageArchivos = buildArchivosPage();
    m_pageBaseDeDatos = buildBaseDeDatosPage();
    m_pageProgramacion = buildProgramacionPage();
    m_pageDestino = buildDestinoPage();
    m_pageTamano = buildTamanoPage();
    m_pageSeguridad = buildSeguridadPage();
    m_pages->addTab(m_pageGeneral, tr("General"));
    m_pages->addTab(m_pageArchivos, tr("Archivos"));
    m_pages->addTab(m_pageBaseDeDatos, tr("Base de Datos"));
    m_pages->addTab(m_pageProgramacion, tr("Programación de Tareas"));
    m_pages->addTab(m_pageDestino, tr("Destino"));
    m_pages->addTab(m_pageTamano, tr("Tamaño"));
    m_pages->addTab(m_pageSeguridad, tr("Seguridad"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        if (m_pages->currentWidget() == m_pageTamano)
            applyVolumeRule();
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* aceptar = buttons->addButton(tr("Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    QPushButton* cancelar = buttons->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(aceptar, &QPushButton::clicked, this, &TFTemplateBackup::BtnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &TFTemplateBackup::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    resize(620, 460);
}

TFTemplateBackup::~TFTemplateBackup() = default;

// ----- Pages -----

QWidget* TFTemplateBackup::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabGeneral"));
    m_nombre = lineEdit("EditNombre", page);
    m_filename = lineEdit("EditFilename", page);
    m_nroFull = lineEdit("EditNroFull", page);
    m_nroFull->setToolTip(tr("Valores entre 1 y 99 (Predeterminado 2)"));
    m_nroFull->setMaxLength(4);

    m_incrementalGroup = new QGroupBox(page);
    m_incrementalGroup->setObjectName(QStringLiteral("GrpIncremental"));
    m_incremental = new QCheckBox(tr("Activar \"Copias Incrementales\""), m_incrementalGroup);
    m_incremental->setObjectName(QStringLiteral("ChkIncremental"));
    m_cicloFullLabel = new QLabel(tr("Ciclo de \"Copias de Seguridad\" Completas:"), m_incrementalGroup);
    m_cicloFull = lineEdit("EditCicloFull", m_incrementalGroup);
    m_cicloFull->setMaxLength(4);
    m_cicloFull->setToolTip(
        tr("Cantidad de \"Copias de Seguridad\" Incrementales antes de volver a hacer una "
           "\"Copia de Seguridad\" Completa (Predeterminado 6)"));
    auto* incremental = new QGridLayout(m_incrementalGroup);
    incremental->addWidget(m_incremental, 0, 0, 1, 2);
    incremental->addWidget(m_cicloFullLabel, 1, 0);
    incremental->addWidget(m_cicloFull, 1, 1);
    connect(m_incremental, &QCheckBox::toggled, this, [this] {
        if (isVisible())
            applyIncrementalRule();
    });

    m_reiniciarAppl = new QCheckBox(tr("Reiniciar Corvellan al Finalizar esta Copia de Seguridad"), page);
    m_reiniciarAppl->setObjectName(QStringLiteral("ChkReiniciarAppl"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("Nombre de la Copia de Seguridad:"), page));
    layout->addWidget(m_nombre);
    layout->addWidget(new QLabel(tr("Nombre del Archivo de la Copia de Seguridad:"), page));
    layout->addWidget(m_filename);
    layout->addWidget(
        new QLabel(tr("Cantidad de \"Copias de Seguridad\" completas que se desea mantener:"), page));
    layout->addWidget(m_nroFull);
    layout->addWidget(m_incrementalGroup);
    layout->addWidget(m_reiniciarAppl);
    layout->addStretch();
    return page;
}

QWidget* TFTemplateBackup::buildArchivosPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabArchivos"));
    m_itemList = new QTreeWidget(page);
    m_itemList->setObjectName(QStringLiteral("ListViewArchivos"));
    m_itemList->setColumnCount(3);
    m_itemList->setHeaderLabels({tr("Archivos"), tr("Información"), tr("Id")});
    m_itemList->setColumnHidden(ItemId, true);
    m_itemList->setRootIsDecorated(false);
    m_itemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemList->header()->resizeSection(ItemPath, 340);
    connect(m_itemList, &QTreeWidget::itemSelectionChanged, this, &TFTemplateBackup::updateItemButtons);

    m_btnAgregar = new QPushButton(tr("Agregar Archivos y/o Carpetas"), page);
    m_btnAgregar->setObjectName(QStringLiteral("BtnAgregar"));
    m_btnQuitar = new QPushButton(tr("Quitar"), page);
    m_btnQuitar->setObjectName(QStringLiteral("BtnQuitar"));
    m_btnOpciones = new QPushButton(tr("Opciones de Carpeta"), page);
    m_btnOpciones->setObjectName(QStringLiteral("BtnOpcionesDeCarpeta"));
    m_btnOpciones->setToolTip(tr("Opciónes de Archivos de la Carpeta"));
    m_btnOpciones->setEnabled(false);
    connect(m_btnAgregar, &QPushButton::clicked, this, &TFTemplateBackup::AgregarArchivosClick);
    connect(m_btnQuitar, &QPushButton::clicked, this, &TFTemplateBackup::QuitarClick);
    connect(m_btnOpciones, &QPushButton::clicked, this, &TFTemplateBackup::OpcionesDeCarpetaClick);

    m_itemMenu = new QMenu(m_itemList);
    m_itemMenu->setObjectName(QStringLiteral("PopupMenuArchivos"));
    m_itemMenu->addAction(tr("Agregar Archivos y/o Carpetas"), this, &TFTemplateBackup::AgregarArchivosClick);
    m_itemMenu->addAction(tr("Quitar"), this, &TFTemplateBackup::QuitarClick);
    m_actOpciones =
        m_itemMenu->addAction(tr("Opciones de Carpeta"), this, &TFTemplateBackup::OpcionesDeCarpetaClick);
    m_actOpciones->setToolTip(tr("Opciónes de Archivos de la Carpeta"));
    m_actOpciones->setEnabled(false);
    m_itemMenu->addSeparator();
    m_itemMenu->addAction(tr("Seleccionar Todo"), this, &TFTemplateBackup::SeleccionarTodoClick)
        ->setToolTip(tr("Selecciona todos los items"));
    m_itemMenu->addAction(tr("Quitar Selección"), this, &TFTemplateBackup::QuitarSeleccionClick)
        ->setToolTip(tr("Limpia las selección de los items"));
    m_itemMenu->setToolTipsVisible(true);
    m_itemList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_itemList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_itemMenu->popup(m_itemList->viewport()->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnAgregar);
    buttons->addWidget(m_btnQuitar);
    buttons->addWidget(m_btnOpciones);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_itemList);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFTemplateBackup::buildBaseDeDatosPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabBaseDeDatos"));
    m_databaseGrid = new QTableWidget(0, 3, page);
    m_databaseGrid->setObjectName(QStringLiteral("GridBasesDeDatos"));
    m_databaseGrid->setHorizontalHeaderLabels({tr("Motor DB"), tr("Servidor"), tr("Base de Datos")});
    m_databaseGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_databaseGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_databaseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_databaseGrid->horizontalHeader()->setStretchLastSection(true);
    connect(m_databaseGrid, &QTableWidget::cellDoubleClicked, this,
            &TFTemplateBackup::ModificarBaseDeDatosClick);

    auto* agregar = new QPushButton(tr("Agregar"), page);
    agregar->setObjectName(QStringLiteral("BtnAgregarDB"));
    auto* modificar = new QPushButton(tr("Modificar"), page);
    modificar->setObjectName(QStringLiteral("BtnModificarDB"));
    auto* quitar = new QPushButton(tr("Quitar"), page);
    quitar->setObjectName(QStringLiteral("BtnQuitarDB"));
    connect(agregar, &QPushButton::clicked, this, &TFTemplateBackup::AgregarBaseDeDatosClick);
    connect(modificar, &QPushButton::clicked, this, &TFTemplateBackup::ModificarBaseDeDatosClick);
    connect(quitar, &QPushButton::clicked, this, &TFTemplateBackup::QuitarBaseDeDatosClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(agregar);
    buttons->addWidget(modificar);
    buttons->addWidget(quitar);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_databaseGrid);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFTemplateBackup::buildProgramacionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabProgramacion"));
    m_activado = new QCheckBox(tr("Agendar Copia de Seguridad (Backup)"), page);
    m_activado->setObjectName(QStringLiteral("ChkActivado"));
    connect(m_activado, &QCheckBox::toggled, this, &TFTemplateBackup::applyScheduleRule);

    m_scheduleGroup = new QGroupBox(tr(" Programación de la Tarea "), page);
    m_scheduleGroup->setObjectName(QStringLiteral("GrpProgramacion"));
    m_programacion = comboBox("CmbProgramacion", Rules::programaciones(), m_scheduleGroup);
    m_cadaDia = comboBox("CmbCadaDia", {}, m_scheduleGroup);
    m_cadaDiaLabel = new QLabel(tr("Cada..."), m_scheduleGroup);
    m_aLasLabel = new QLabel(tr("A las.."), m_scheduleGroup);
    m_hora = comboBox("CmbHora", numbers(1, 12), m_scheduleGroup);
    m_minuto = comboBox("CmbMinuto", numbers(0, 59), m_scheduleGroup);
    m_ampm = comboBox("CmbAMPM", {QStringLiteral("a.m."), QStringLiteral("p.m.")}, m_scheduleGroup);
    connect(m_programacion, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            programacionChanged();
    });
    auto* time = new QHBoxLayout;
    time->addWidget(m_hora);
    time->addWidget(new QLabel(QStringLiteral(":"), m_scheduleGroup));
    time->addWidget(m_minuto);
    time->addWidget(m_ampm);
    time->addStretch();
    auto* grid = new QGridLayout(m_scheduleGroup);
    grid->addWidget(new QLabel(tr("Programación..."), m_scheduleGroup), 0, 0);
    grid->addWidget(m_programacion, 0, 1);
    grid->addWidget(m_cadaDiaLabel, 1, 0);
    grid->addWidget(m_cadaDia, 1, 1);
    grid->addWidget(m_aLasLabel, 2, 0);
    grid->addLayout(time, 2, 1);

    auto* monitoring = new QGroupBox(tr("Ciclo de Monitoreo"), page);
    m_monitorearHs = new QSpinBox(monitoring);
    m_monitorearHs->setObjectName(QStringLiteral("SpinMonitorearHs"));
    m_monitorearHs->setRange(0, 8760);
    m_monitorearHs->setToolTip(tr("Entre 0 y 8760 (0 = Deshabilitado)"));
    auto* monitoringLayout = new QHBoxLayout(monitoring);
    monitoringLayout->addWidget(m_monitorearHs);
    monitoringLayout->addWidget(new QLabel(tr("(En Horas)"), monitoring));
    monitoringLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_activado);
    layout->addWidget(m_scheduleGroup);
    layout->addWidget(monitoring);
    layout->addStretch();
    return page;
}

QWidget* TFTemplateBackup::buildDestinoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabDestino"));
    m_destinoLocal = new QRadioButton(tr("Almacenar en un disco local o una unidad de red"), page);
    m_destinoLocal->setObjectName(QStringLiteral("RadioDestinoLocal"));
    m_destinoFtp = new QRadioButton(tr("Almacenar en un sitio FTP"), page);
    m_destinoFtp->setObjectName(QStringLiteral("RadioDestinoFtp"));
    // Destination "3" (e-mail) is recognised when a task is opened but never offered.
    m_destinoEmail = new QRadioButton(page);
    m_destinoEmail->setObjectName(QStringLiteral("RadioDestinoEmail"));
    m_destinoEmail->hide();
    for (QRadioButton* radio : {m_destinoLocal, m_destinoFtp})
        connect(radio, &QRadioButton::clicked, this, &TFTemplateBackup::showDestinationGroup);

    m_localGroup = new QGroupBox(tr(" Ruta de destino "), page);
    m_localGroup->setObjectName(QStringLiteral("GrpRutaDestino"));
    m_carpeta = lineEdit("EditCarpetaDestino", m_localGroup);
    auto* examinar = new QPushButton(tr("Examinar..."), m_localGroup);
    examinar->setObjectName(QStringLiteral("BtnExaminar"));
    connect(examinar, &QPushButton::clicked, this, &TFTemplateBackup::examinarClick);
    auto* local = new QHBoxLayout(m_localGroup);
    local->addWidget(new QLabel(tr("Ruta:"), m_localGroup));
    local->addWidget(m_carpeta);
    local->addWidget(examinar);

    m_ftpGroup = new QGroupBox(tr(" Configuración Ftp "), page);
    m_ftpGroup->setObjectName(QStringLiteral("GrpFtp"));
    m_servidorFtp = lineEdit("EditServidorFtp", m_ftpGroup);
    m_usuario = lineEdit("EditUsuarioFtp", m_ftpGroup);
    m_pass1 = passwordEdit("EditPassFtp1", m_ftpGroup);
    m_pass2 = passwordEdit("EditPassFtp2", m_ftpGroup);
    m_rutaFtp = lineEdit("EditRutaFtp", m_ftpGroup);
    m_rutaFtp->setPlaceholderText(tr("Ejemplo: /ruta/destino/"));
    m_rutaFtp->setToolTip(tr("Ejemplo: /ruta/destino/"));
    m_puerto = lineEdit("EditPuertoFtp", m_ftpGroup);
    m_puerto->setValidator(new QIntValidator(1, 65535, m_puerto));
    m_puerto->setMaxLength(5);
    auto* probar = new QPushButton(tr("Probar"), m_ftpGroup);
    probar->setObjectName(QStringLiteral("BtnProbarFtp"));
    connect(probar, &QPushButton::clicked, this, &TFTemplateBackup::BtnProbarFtpClick);
    m_ftpOk = new QLabel(m_ftpGroup);
    m_ftpOk->setObjectName(QStringLiteral("ImgFtpOk"));
    m_ftpOk->setPixmap(Icons::tick().pixmap(16, 16));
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
    ftp->addRow(QString(), probarRow);

    m_emailGroup = new QGroupBox(page);
    m_emailGroup->setObjectName(QStringLiteral("GrpEmail"));
    m_emailGroup->hide();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_destinoLocal);
    layout->addWidget(m_destinoFtp);
    layout->addWidget(m_destinoEmail);
    layout->addWidget(m_localGroup);
    layout->addWidget(m_ftpGroup);
    layout->addWidget(m_emailGroup);
    layout->addStretch();
    return page;
}

QWidget* TFTemplateBackup::buildTamanoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabTamano"));
    m_split = new QCheckBox(tr("Separar en archivos"), page);
    m_split->setObjectName(QStringLiteral("ChkSplit"));
    connect(m_split, &QCheckBox::toggled, this, &TFTemplateBackup::applyVolumeRule);

    auto* group = new QGroupBox(tr(" Tamaño máximo de Archivo comprimido"), page);
    m_tamanoLabel = new QLabel(tr("Tamaño del Archivo:"), group);
    m_tamano = new QComboBox(group);
    m_tamano->setObjectName(QStringLiteral("CmbTamano"));
    const QStringList captions = {tr("CD-ROM (650MB)"), tr("CD-ROM (700MB)"), tr("PEN-DRIVE (1GB)"),
                                  tr("DVD-ROM (4.7GB)"), tr("Personalizado")};
    m_tamano->addItems(captions);
    connect(m_tamano, &QComboBox::currentIndexChanged, this, &TFTemplateBackup::applyVolumeRule);
    m_personalizadoLabel = new QLabel(tr("Tamaño personalizado:"), group);
    m_personalizado = lineEdit("EditTamanoPersonalizado", group);
    // Whole megabytes only; the check on "Aceptar" refuses zero.
    m_personalizado->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_personalizado));
    m_mbLabel = new QLabel(tr("Mb."), group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_tamanoLabel, 0, 0);
    grid->addWidget(m_tamano, 0, 1, 1, 2);
    grid->addWidget(m_personalizadoLabel, 1, 0);
    grid->addWidget(m_personalizado, 1, 1);
    grid->addWidget(m_mbLabel, 1, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_split);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TFTemplateBackup::buildSeguridadPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSeguridad"));
    m_encriptar = new QCheckBox(tr("Encriptar copia de seguridad (Backup)"), page);
    m_encriptar->setObjectName(QStringLiteral("ChkEncriptar"));
    connect(m_encriptar, &QCheckBox::toggled, this, &TFTemplateBackup::applyEncryptionRule);
    m_llave1Label = new QLabel(tr("Llave de Seguridad:"), page);
    m_llave1 = passwordEdit("EditLlave1", page);
    m_llave2Label = new QLabel(tr("Llave de Seguridad:"), page);
    m_llave2 = passwordEdit("EditLlave2", page);
    auto* form = new QFormLayout;
    form->addRow(m_llave1Label, m_llave1);
    form->addRow(m_llave2Label, m_llave2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_encriptar);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

// ----- Opening -----

int TFTemplateBackup::NuevaTarea()
{
    if (!prepararNuevaTarea())
        return 0;
    return exec() == QDialog::Accepted ? m_idBackup.toInt() : 0;
}

bool TFTemplateBackup::ModificarTarea(const QString& idBackup)
{
    if (!cargarTarea(idBackup))
        return false;
    return exec() == QDialog::Accepted;
}

bool TFTemplateBackup::prepararNuevaTarea()
{
    const std::optional<Task::Kind> kind = chooseKind();
    if (!kind)
        return false;
    QString error;
    const std::optional<int> id = TaskEditorStore::nuevoIdBackup(m_core.catalogue(), &error);
    if (!id) {
        reportDatabaseError(error);
        return false;
    }
    m_isNew = true;
    m_idBackup = QString::number(*id);
    setWindowTitle(tr("Nueva Copia de Seguridad"));
    m_task = Task{};
    m_task.idBackup = m_idBackup;
    m_task.tipoBackup = *kind;
    m_task.programacion = Rules::Diaria;
    m_task.cadaDia = QStringLiteral("Todos los días");
    m_task.aLasHora = QStringLiteral("12");
    m_task.aLasMin = QStringLiteral("00");
    m_task.aLasAmPm = QStringLiteral("a.m.");
    m_task.monitorearHs = 24;
    m_task.nroFull = QStringLiteral("2");
    m_task.cicloFull = QStringLiteral("6");
    loadControls();
    m_destinoFtp->setChecked(true);
    m_puerto->setText(QStringLiteral("21"));
    m_rutaFtp->setText(QStringLiteral("/"));
    m_tamano->setCurrentIndex(1);
    showDestinationGroup();
    applyVolumeRule();
    m_pages->setCurrentWidget(m_pageGeneral);
    return true;
}

bool TFTemplateBackup::cargarTarea(const QString& idBackup)
{
    QString error;
    const std::optional<Task> task = TaskEditorStore::leerTarea(m_core.catalogue(), idBackup, &error);
    if (!task) {
        if (!error.isEmpty())
            reportDatabaseError(error);
        return false;
    }
    m_task = *task;
    m_isNew = false;
    m_idBackup = idBackup;
    setWindowTitle(tr("Modificar Copia de Seguridad"));
    loadControls();

    const CredentialKeys keys(m_core.platform().hklm);
    if (m_task.destino == Task::Destination::Folder) {
        m_destinoLocal->setChecked(true);
        m_carpeta->setText(m_task.ruta);
    } else if (m_task.destino == Task::Destination::Ftp) {
        m_destinoFtp->setChecked(true);
        m_usuario->setText(m_task.usuario);
        const std::optional<QString> pass = Desencriptar(m_task.pass, keys.text(CredentialKey::Ftp), &error);
        if (!pass)
            m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
        m_pass1->setText(pass.value_or(QString()));
        m_pass2->setText(pass.value_or(QString()));
        m_rutaFtp->setText(m_task.ruta);
    } else if (m_task.destino == Task::Destination::Email) {
        m_destinoEmail->setChecked(true);
    }
    m_puerto->setText(QStringLiteral("21"));
    if (!m_task.llave.isEmpty()) {
        const std::optional<QString> plain =
            Desencriptar(m_task.llave, keys.text(CredentialKey::Archivo), &error);
        if (!plain)
            m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
        m_llave1->setText(plain.value_or(QString()));
    }
    m_llave2->setText(m_llave1->text());

    m_tamano->setCurrentIndex(Rules::volumeIndexFor(m_task.splitTamano));
    if (m_tamano->currentIndex() == m_tamano->count() - 1)
        m_personalizado->setText(QString::number(Rules::customMegabytesFor(m_task.splitTamano)));
    showDestinationGroup();
    applyVolumeRule();
    m_pages->setCurrentWidget(m_pageGeneral);
    return true;
}

void TFTemplateBackup::showKindPages()
{
    const bool files = m_task.tipoBackup == Task::Kind::Files;
    m_pages->setTabVisible(m_pages->indexOf(m_pageArchivos), files);
    m_pages->setTabVisible(m_pages->indexOf(m_pageBaseDeDatos), !files);
    // Database tasks have no incremental copies.
    m_incrementalGroup->setVisible(files);
    if (files)
        reloadItems();
    else
        reloadDatabases();
}

void TFTemplateBackup::loadControls()
{
    m_loading = true;
    m_nombre->setText(m_task.nombre);
    m_filename->setText(m_task.filename);
    m_nroFull->setText(m_task.nroFull);
    m_cicloFull->setText(m_task.cicloFull);
    m_incremental->setChecked(m_task.incremental);
    m_reiniciarAppl->setChecked(m_task.reiniciarAppl);
    m_activado->setChecked(m_task.activado);
    selectText(m_programacion, m_task.programacion);
    fillCadaDia(m_task.programacion);
    selectText(m_cadaDia, m_task.cadaDia);
    selectText(m_hora, m_task.aLasHora);
    selectText(m_minuto, m_task.aLasMin);
    selectText(m_ampm, m_task.aLasAmPm);
    m_monitorearHs->setValue(m_task.monitorearHs);
    m_servidorFtp->setText(m_task.servidorFtp);
    m_split->setChecked(m_task.split);
    m_encriptar->setChecked(m_task.encriptar);
    m_loading = false;
    showKindPages();
    applyScheduleRule();
    applyIncrementalRule();
    applyEncryptionRule();
}

// ----- Control rules -----

void TFTemplateBackup::selectText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

void TFTemplateBackup::fillCadaDia(const QString& programacion)
{
    m_cadaDia->clear();
    m_cadaDia->addItems(Rules::cadaDiaEntries(programacion));
    m_cadaDia->setCurrentIndex(-1);
}

void TFTemplateBackup::applyScheduleRule()
{
    const bool on = m_activado->isChecked();
    const bool timed = m_programacion->currentText() != Rules::Horaria;
    m_scheduleGroup->setEnabled(on);
    for (QWidget* widget : {static_cast<QWidget*>(m_cadaDia), static_cast<QWidget*>(m_cadaDiaLabel),
                            static_cast<QWidget*>(m_hora), static_cast<QWidget*>(m_ampm)})
        widget->setEnabled(on && timed);
    if (on && !timed) {
        m_cadaDia->setCurrentIndex(-1);
        m_hora->setCurrentIndex(-1);
        m_ampm->setCurrentIndex(-1);
    }
}

void TFTemplateBackup::programacionChanged()
{
    const QString programacion = m_programacion->currentText();
    fillCadaDia(programacion);
    if (programacion == Rules::Horaria) {
        m_hora->setCurrentIndex(-1);
        m_ampm->setCurrentIndex(-1);
    } else {
        m_cadaDia->setCurrentIndex(0);
        selectText(m_hora, QStringLiteral("12"));
        selectText(m_minuto, QStringLiteral("00"));
        selectText(m_ampm, QStringLiteral("a.m."));
    }
    if (m_isNew)
        m_monitorearHs->setValue(Rules::monitorearHs(programacion));
    applyScheduleRule();
}

void TFTemplateBackup::applyIncrementalRule()
{
    m_cicloFullLabel->setEnabled(m_incremental->isChecked());
    m_cicloFull->setEnabled(m_incremental->isChecked());
}

void TFTemplateBackup::showDestinationGroup()
{
    m_localGroup->setVisible(m_destinoLocal->isChecked());
    m_ftpGroup->setVisible(m_destinoFtp->isChecked());
    m_emailGroup->setVisible(m_destinoEmail->isChecked());
}

void TFTemplateBackup::applyVolumeRule()
{
    const bool split = m_split->isChecked();
    const bool custom = split && m_tamano->currentIndex() == m_tamano->count() - 1;
    m_tamano->setEnabled(split);
    m_tamanoLabel->setEnabled(split);
    m_personalizado->setEnabled(custom);
    m_personalizadoLabel->setEnabled(custom);
    m_mbLabel->setEnabled(custom);
}

void TFTemplateBackup::applyEncryptionRule()
{
    const bool on = m_encriptar->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(m_llave1Label), static_cast<QWidget*>(m_llave1),
                            static_cast<QWidget*>(m_llave2Label), static_cast<QWidget*>(m_llave2)})
        widget->setEnabled(on);
}

void TFTemplateBackup::examinarClick()
{
    const QString folder = chooseFolder();
    if (!folder.isEmpty())
        m_carpeta->setText(folder);
}

// ----- "Archivos" page -----

void TFTemplateBackup::reloadItems()
{
    QString error;
    const QList<TaskEditorStore::Item> items =
        TaskEditorStore::leerItems(m_core.catalogue(), m_idBackup, &error);
    if (!error.isEmpty())
        reportDatabaseError(error);
    m_itemList->clear();
    QFileIconProvider icons;
    for (const TaskEditorStore::Item& item : items) {
        auto* row = new QTreeWidgetItem(m_itemList);
        row->setText(ItemPath, item.values.path);
        row->setText(ItemInfo, item.values.info);
        row->setText(ItemId, item.idFileAndFolder);
        row->setIcon(ItemPath, icons.icon(QFileInfo(item.values.path)));
    }
    updateItemButtons();
}

void TFTemplateBackup::updateItemButtons()
{
    const QList<QTreeWidgetItem*> selected = m_itemList->selectedItems();
    bool folder = false;
    if (selected.size() == 1) {
        const QFileInfo info(selected.first()->text(ItemPath));
        // A path whose attributes cannot be read counts as a folder, as it always has.
        folder = info.isDir() || !info.exists();
    }
    m_btnOpciones->setEnabled(folder);
    m_actOpciones->setEnabled(folder);
}

void TFTemplateBackup::AgregarArchivosClick()
{
    const std::optional<PickerResult> picked = pickFiles();
    if (!picked)
        return;
    QStringList listed;
    for (int i = 0; i < m_itemList->topLevelItemCount(); ++i)
        listed << m_itemList->topLevelItem(i)->text(ItemPath);
    for (const PickerEntry& entry : picked->entries) {
        const QString path = Rules::itemPath(entry.ruta);
        if (listed.contains(path, Qt::CaseSensitive)) {
            if (entry.isFolder())
                messageBoxes().error(this,
                                     tr("La Carpeta \"%1\", \rya esta dentro del listado para hacer la Copia "
                                        "de Seguridad\"")
                                         .arg(path));
            else
                messageBoxes().error(
                    this,
                    tr("El Archivo \"%1\", ya esta dentro del listado para hacer la Copia de Seguridad\"")
                        .arg(path));
            continue;
        }
        const Rules::ItemRow row =
            entry.isFolder() ? Rules::folderItem(path, picked->options.code(), picked->options.masks,
                                                 picked->options.includeSubfolders)
                             : Rules::fileItem(path, entry.item);
        QString error;
        if (!TaskEditorStore::agregarItem(m_core.catalogue(), m_idBackup, row, &error)) {
            reportDatabaseError(error);
            break;
        }
    }
    reloadItems();
}

void TFTemplateBackup::QuitarClick()
{
    const QList<QTreeWidgetItem*> selected = m_itemList->selectedItems();
    for (QTreeWidgetItem* row : selected) {
        QString error;
        if (!TaskEditorStore::quitarItem(m_core.catalogue(), row->text(ItemId), &error)) {
            reportDatabaseError(error);
            break;
        }
    }
    qDeleteAll(selected);
    m_btnOpciones->setEnabled(false);
    m_actOpciones->setEnabled(false);
}

void TFTemplateBackup::OpcionesDeCarpetaClick()
{
    const QList<QTreeWidgetItem*> selected = m_itemList->selectedItems();
    if (selected.size() != 1 || !m_btnOpciones->isEnabled())
        return;
    QTreeWidgetItem* row = selected.first();
    const QString id = row->text(ItemId);
    QString error;
    std::optional<TaskEditorStore::Item> stored;
    for (const TaskEditorStore::Item& item :
         TaskEditorStore::leerItems(m_core.catalogue(), m_idBackup, &error))
        if (item.idFileAndFolder == id)
            stored = item;
    if (!stored) {
        if (!error.isEmpty())
            reportDatabaseError(error);
        return;
    }
    PickerFolderOptions current;
    current.option = PickerFolderOptions::optionFromCode(stored->values.opcionesDeCarpeta);
    if (current.option != PickerFolderOptions::Option::AllFiles)
        current.masks = stored->values.filtroDeCarpeta;
    current.includeSubfolders = stored->values.incluirSubcarpetas == Uno;
    const std::optional<PickerFolderOptions> chosen = editFolderOptions(stored->values.path, current);
    if (chosen) {
        if (TaskEditorStore::actualizarOpcionesDeCarpeta(m_core.catalogue(), id, chosen->code(),
                                                         chosen->masks, chosen->includeSubfolders, &error))
            row->setText(ItemInfo, Rules::folderInfo(chosen->code(), chosen->masks));
        else
            reportDatabaseError(error);
    }
    m_itemList->setFocus();
}

void TFTemplateBackup::SeleccionarTodoClick()
{
    m_itemList->selectAll();
}

void TFTemplateBackup::QuitarSeleccionClick()
{
    m_itemList->clearSelection();
}

// ----- "Base de Datos" page -----

void TFTemplateBackup::reloadDatabases()
{
    QString error;
    m_databases = TaskEditorStore::leerBasesDeDatos(m_core.catalogue(), m_idBackup, &error);
    if (!error.isEmpty())
        reportDatabaseError(error);
    m_databaseGrid->setRowCount(int(m_databases.size()));
    for (int row = 0; row < m_databases.size(); ++row) {
        const QVariantMap& database = m_databases[row];
        int column = 0;
        for (const char* name : {"MotorDB", "ServidorDB", "NombreDB"})
            m_databaseGrid->setItem(row, column++,
                                    new QTableWidgetItem(database.value(QLatin1String(name)).toString()));
    }
    if (!m_databases.isEmpty())
        m_databaseGrid->selectRow(0);
}

void TFTemplateBackup::AgregarBaseDeDatosClick()
{
    QVariantMap row;
    if (!editDatabase(row))
        return;
    const QString pass = row.value(QStringLiteral("PassDB")).toString();
    row.insert(QStringLiteral("PassDB"),
               pass.isEmpty()
                   ? QString()
                   : Encriptar(pass, CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos)));
    QString error;
    if (!TaskEditorStore::agregarBaseDeDatos(m_core.catalogue(), m_idBackup, row, &error))
        reportDatabaseError(error);
    reloadDatabases();
}

void TFTemplateBackup::ModificarBaseDeDatosClick()
{
    if (m_databases.isEmpty())
        return;
    const int current = m_databaseGrid->currentRow() < 0 ? 0 : m_databaseGrid->currentRow();
    QVariantMap row = m_databases.value(current);
    const QString id = row.value(QStringLiteral("Id_motordb")).toString();
    if (id.isEmpty()) {
        messageBoxes().error(this, tr("No se Pudo Identificar el Indice de la Tabla"));
        return;
    }
    const QString key = CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos);
    QString error;
    const std::optional<QString> plain =
        Desencriptar(row.value(QStringLiteral("PassDB")).toString(), key, &error);
    if (!plain)
        m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
    row.insert(QStringLiteral("PassDB"), plain.value_or(QString()));
    if (!editDatabase(row))
        return;
    const QString pass = row.value(QStringLiteral("PassDB")).toString();
    row.insert(QStringLiteral("PassDB"), pass.isEmpty() ? QString() : Encriptar(pass, key));
    if (!TaskEditorStore::modificarBaseDeDatos(m_core.catalogue(), id, row, &error))
        reportDatabaseError(error);
    reloadDatabases();
}

void TFTemplateBackup::QuitarBaseDeDatosClick()
{
    if (m_databases.isEmpty())
        return;
    const int current = m_databaseGrid->currentRow() < 0 ? 0 : m_databaseGrid->currentRow();
    const QVariantMap& row = m_databases.value(current);
    if (!messageBoxes().question(this,
                                 tr("¿ Quiere Quitar la Base de Datos \"%1\" de la Copia de Seguridad ?")
                                     .arg(row.value(QStringLiteral("NombreDB")).toString())))
        return;
    QString error;
    if (!TaskEditorStore::quitarBaseDeDatos(m_core.catalogue(),
                                            row.value(QStringLiteral("Id_motordb")).toString(), &error))
        reportDatabaseError(error);
    reloadDatabases();
}

// ----- Acceptance -----

void TFTemplateBackup::refuse(const QString& message, QWidget* page, QWidget* focus)
{
    messageBoxes().information(this, message);
    m_pages->setCurrentWidget(page);
    if (focus)
        focus->setFocus();
}

bool TFTemplateBackup::checksPass()
{
    if (m_nombre->text().isEmpty()) {
        refuse(tr("Debe ingresar un nombre para la Copia de Seguridad"), m_pageGeneral, m_nombre);
        return false;
    }
    QString nombre = m_nombre->text();
    while (nombre.endsWith(QLatin1Char(' ')))
        nombre.chop(1);
    // The name and the file name become a folder and a file of every copy's path.
    if (!CopyFolder::reasonNotPlainName(QStringLiteral("Nombre"), nombre).isEmpty()) {
        refuse(tr("El nombre de la Copia de Seguridad se usa como nombre de carpeta en el destino: no puede "
                  "quedar "
                  "en blanco, ser \".\" o \"..\", ni contener \"/\"."),
               m_pageGeneral, m_nombre);
        return false;
    }
    if (m_filename->text().isEmpty()) {
        refuse(tr("Debe ingresar un nombre para el archivo de Copia de Seguridad"), m_pageGeneral,
               m_filename);
        return false;
    }
    if (!CopyFolder::reasonNotPlainName(QStringLiteral("Filename"), m_filename->text()).isEmpty() ||
        !CopyFolder::reasonNotArchiveName(Rules::filenameConZip(m_filename->text())).isEmpty()) {
        refuse(tr("El nombre del archivo de la Copia de Seguridad debe ser un nombre de archivo simple: no "
                  "puede "
                  "quedar en blanco, ser \".\" o \"..\", ni contener \"/\"."),
               m_pageGeneral, m_filename);
        return false;
    }
    if (m_task.tipoBackup == Task::Kind::Databases) {
        if (m_databases.isEmpty()) {
            refuse(tr("No se han agregado Base de Datos a Resguardar"), m_pageBaseDeDatos);
            return false;
        }
    } else if (TaskEditorStore::leerItems(m_core.catalogue(), m_idBackup).isEmpty()) {
        refuse(tr("No ha seleccionado ni Archivos ni Carpetas para hacer la Copia de Seguridad"),
               m_pageArchivos);
        return false;
    }
    if (m_destinoFtp->isChecked()) {
        if (m_servidorFtp->text().isEmpty()) {
            refuse(tr("Debe ingresar el Servifor FTP"), m_pageDestino, m_servidorFtp);
            return false;
        }
        if (m_usuario->text().isEmpty()) {
            refuse(tr("Debe ingresar el Usuario FTP"), m_pageDestino, m_usuario);
            return false;
        }
        if (m_pass1->text() != m_pass2->text()) {
            refuse(tr("Las contraseñas del servidor Ftp No coinciden"), m_pageDestino, m_pass2);
            return false;
        }
        // The validator lets through what could still become a port while typing, such as 0 or 70000.
        const int port = m_puerto->text().toInt();
        if (port < 1 || port > 65535) {
            refuse(tr("El puerto del servidor FTP debe ser un número entre 1 y 65535."), m_pageDestino,
                   m_puerto);
            return false;
        }
        if (m_pass1->text().isEmpty() &&
            !messageBoxes().question(this, tr("La contraseña FTP está en blanco. ¿ Desea Continuar ?"))) {
            m_pages->setCurrentWidget(m_pageDestino);
            m_pass1->setFocus();
            return false;
        }
    } else if (m_destinoLocal->isChecked() && m_carpeta->text().isEmpty()) {
        refuse(tr("Debe ingresar la carpeta de destino"), m_pageDestino, m_carpeta);
        return false;
    }
    if (m_destinoLocal->isChecked() && !destinationOutsideTheItemsAccepted())
        return false;
    if (m_encriptar->isChecked() && m_llave1->text() != m_llave2->text()) {
        refuse(tr("Las llaves de encriptación No coinciden"), m_pageSeguridad, m_llave1);
        return false;
    }
    if (m_split->isChecked() && m_tamano->currentIndex() == m_tamano->count() - 1 &&
        m_personalizado->text().toLongLong() <= 0) {
        refuse(tr("El tamaño personalizado debe ser un número entero de megabytes mayor que cero."),
               m_pageTamano, m_personalizado);
        return false;
    }
    return true;
}

bool TFTemplateBackup::destinationOutsideTheItemsAccepted()
{
    QList<Rules::ItemRow> rows;
    for (const TaskEditorStore::Item& item : TaskEditorStore::leerItems(m_core.catalogue(), m_idBackup))
        rows << item.values;
    const QString holder = Rules::folderHoldingDestination(rows, m_carpeta->text());
    if (holder.isEmpty() ||
        messageBoxes().question(this, tr("La carpeta de destino está dentro de la carpeta \"%1\", que se copia: "
                                         "las copias guardadas allí no se incluirán en las copias siguientes. "
                                         "¿ Desea Continuar ?")
                                          .arg(holder)))
        return true;
    m_pages->setCurrentWidget(m_pageDestino);
    m_carpeta->setFocus();
    return false;
}

Task TFTemplateBackup::taskFromControls() const
{
    Task task;
    task.idBackup = m_idBackup;
    task.tipoBackup = m_task.tipoBackup;
    task.filename = Rules::filenameConZip(m_filename->text());
    task.nroFull = m_nroFull->text();
    task.cicloFull = m_cicloFull->text();
    task.incremental = m_incremental->isChecked();
    task.reiniciarAppl = m_reiniciarAppl->isChecked();
    task.activado = m_activado->isChecked();
    task.programacion = m_programacion->currentText();
    task.cadaDia = m_cadaDia->currentText();
    task.aLasHora = m_hora->currentText();
    task.aLasMin = m_minuto->currentText();
    task.aLasAmPm = m_ampm->currentText();
    task.monitorearHs = m_monitorearHs->value();
    task.programacionDetalle =
        m_activado->isChecked() ? Rules::programacionDetalle(m_programacion->currentText(),
                                                             m_cadaDia->currentText(), m_hora->currentText(),
                                                             m_minuto->currentText(), m_ampm->currentText())
                                : QString();
    task.servidorFtp = m_servidorFtp->text();
    if (m_destinoLocal->isChecked()) {
        task.ruta = m_carpeta->text();
        task.destino = Task::Destination::Folder;
    } else if (m_destinoFtp->isChecked()) {
        task.usuario = m_usuario->text();
        task.ruta = m_rutaFtp->text();
        task.destino = Task::Destination::Ftp;
    }
    task.nombre = m_nombre->text();
    while (task.nombre.endsWith(QLatin1Char(' ')))
        task.nombre.chop(1);
    task.split = m_split->isChecked();
    task.encriptar = m_encriptar->isChecked();
    task.splitTamano = Rules::splitTamano(m_tamano->currentIndex(), m_personalizado->text().toLongLong());
    return task;
}

bool TFTemplateBackup::guardar()
{
    const CredentialKeys keys(m_core.platform().hklm);
    TaskEditorStore::TaskSave save;
    save.idBackup = m_idBackup;
    save.isNew = m_isNew;
    save.task = taskFromControls();
    save.ftpPassword = m_pass1->text();
    save.llave = m_llave1->text();
    save.ftpKeyText = keys.text(CredentialKey::Ftp);
    save.archiveKeyText = keys.text(CredentialKey::Archivo);
    SqliteDatabase& db = m_core.catalogue();
    QString error;
    if (!TaskEditorStore::guardarTarea(db, save, &error)) {
        reportDatabaseError(error);
        return false;
    }
    const bool activado = m_activado->isChecked();
    if (!TaskEditorStore::actualizarProximaTarea(db, m_core.scheduledRuns().scheduler().nextRunTimes(),
                                                 m_idBackup, activado, &error))
        m_core.errorHandler().AppException(QStringLiteral("EConvertError"), error);
    if (activado && Rules::intervalMode(m_programacion->currentText()) == 0)
        messageBoxes().error(this,
                             tr("No se pudo establecer el intervalo para programar la tarea agendada."));
    // The alarm list is rebuilt from the catalogue, which now holds the task's entry (or no longer does).
    m_core.scheduledRuns().rebuild(false);
    return true;
}

void TFTemplateBackup::BtnAceptarClick()
{
    // A save rebuilds the alarms, which must not happen while the program is about to go away.
    if (ShutdownGuard::refuses(m_core, this))
        return;
    if (!checksPass())
        return;
    if (guardar())
        accept();
}

void TFTemplateBackup::reject()
{
    if (m_isNew && !m_idBackup.isEmpty()) {
        QString error;
        if (!TaskEditorStore::descartarTareaNueva(m_core.catalogue(), m_idBackup,
                                                  m_core.state().workingDirectory, &error))
            reportDatabaseError(error);
    }
    QDialog::reject();
}

void TFTemplateBackup::reportDatabaseError(const QString& error)
{
    m_core.errorHandler().AppException(QStringLiteral("EDatabaseError"), error);
}

// ----- FTP connection test -----

namespace {

QString ftpStepText(FtpConnectionTest::Step step)
{
    switch (step) {
    case FtpConnectionTest::Resolving:
        return TFTemplateBackup::tr("Resolviendo Nombre del Servidor...");
    case FtpConnectionTest::Connecting:
        return TFTemplateBackup::tr("Conectando...");
    case FtpConnectionTest::Connected:
        return TFTemplateBackup::tr("Conectado.");
    case FtpConnectionTest::Disconnecting:
        return TFTemplateBackup::tr("Desconectando...");
    case FtpConnectionTest::Disconnected:
        return TFTemplateBackup::tr("Desconectado.");
    }
    return {};
}

} // namespace

void TFTemplateBackup::BtnProbarFtpClick()
{
    TFBarraDeProgreso window(this);
    window.reshapeForFtp(true);
    window.setGroupCaption(tr(" Prueba Servidor FTP "));
    window.setWindowTitle(tr("Prueba Servidor Ftp"));
    window.partialBar()->setRange(0, 5);
    window.partialBar()->setValue(0);
    window.setMessage(1, tr("Iniciando..."));
    window.show();
    QCoreApplication::processEvents();

    if (m_pass1->text() != m_pass2->text()) {
        messageBoxes().error(this, tr("Las Contraseñas No Coinciden"));
        window.hide();
        m_pass1->setFocus();
        return;
    }
    // A server written "host:port" names its own port, as the upload reads it; otherwise the port field.
    FtpAccount account = FtpAccount::fromServerText(m_servidorFtp->text());
    if (!m_servidorFtp->text().contains(QLatin1Char(':')))
        account.port = m_puerto->text().toInt();
    account.user = m_usuario->text();
    account.password = m_pass1->text();
    FtpConnectionTest test(account, [&window](FtpConnectionTest::Step step) {
        window.setMessage(1, ftpStepText(step));
        window.partialBar()->setValue(step);
        QCoreApplication::processEvents();
    });
    const bool connected = account.port > 0 && account.port < 65536 && test.connect();
    m_ftpOk->setVisible(connected);
    m_ftpFailed->setVisible(!connected);
    if (!connected)
        messageBoxes().error(
            this, tr("Error al Conectarse, revise la conexión a internet, el nombre de usuario y contraseña."));
    if (test.isConnected()) {
        window.setMessage(1, ftpStepText(FtpConnectionTest::Disconnecting));
        waitShowing(2000);
        test.disconnect();
    }
    waitShowing(2000);
    window.hide();
}

void TFTemplateBackup::waitShowing(int milliseconds)
{
    Clock& clock = m_core.platform().clock;
    const QDateTime until = clock.now().addMSecs(milliseconds);
    while (clock.now() < until) {
        QCoreApplication::processEvents();
        clock.sleep(std::chrono::milliseconds(50));
    }
}

} // namespace corvellan
