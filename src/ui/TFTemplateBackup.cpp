#include "ui/TFTemplateBackup.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"
#include "engine/TaskAcceptance.h"
#include "engine/TaskEditorRules.h"
#include "engine/TaskEditorStore.h"
#include "platform/Platform.h"
#include "process/ProcessState.h"
#include "ui/DialogButtons.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/ShutdownGuard.h"
#include "ui/TFFichaMotorDB.h"
#include "ui/TFOpcionesDeCarpeta.h"
#include "ui/TFSeleccionTipoBackup.h"
#include "ui/TaskDatabasesPage.h"
#include "ui/TaskDestinationPage.h"
#include "ui/TaskEncryptionPage.h"
#include "ui/TaskGeneralPage.h"
#include "ui/TaskItemsPage.h"
#include "ui/TaskPages.h"
#include "ui/TaskSchedulePage.h"
#include "ui/TaskSizePage.h"

#include <QHash>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvellan {

namespace {

namespace Rules = TaskEditorRules;

} // namespace

TFTemplateBackup::TFTemplateBackup(CorvellanCore& core, QWidget* parent) : QDialog(parent), m_core(core)
{
    setObjectName(QStringLiteral("FTemplateBackup"));
    setModal(true);

    chooseKind = [this]() -> std::optional<Task::Kind> {
        // The editor is not shown yet: the chooser goes over the window the user is looking at.
        TFSeleccionTipoBackup chooser(parentWidget() ? parentWidget() : this);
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
    chooseFolder = [this] { return FileDialogs::existingFolder(this, tr("Seleccionar Carpeta")); };
    editDatabase = [this](QVariantMap& row) {
        TFFichaMotorDB sheet(row, CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos),
                             m_core.isService(), this);
        if (sheet.exec() != QDialog::Accepted)
            return false;
        row = sheet.row();
        return true;
    };

    buildPages();
    const DialogButtons buttons(this, DialogButtons::Order::AceptarFirst, [this] { BtnAceptarClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons.row());
    resize(620, 460);
    // Enter in a field must not save a task half typed: no button of the editor answers Enter.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

TFTemplateBackup::~TFTemplateBackup() = default;

void TFTemplateBackup::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    // The pages read the replaceable dialogs above when they open one, so tests may set them at any time.
    m_general = new TaskGeneralPage;
    m_items = new TaskItemsPage(pickFiles, editFolderOptions);
    m_databases = new TaskDatabasesPage(m_core, editDatabase);
    m_schedule = new TaskSchedulePage;
    m_destination = new TaskDestinationPage(m_core, chooseFolder);
    m_size = new TaskSizePage;
    m_encryption = new TaskEncryptionPage(m_core);
    m_pages->addTab(m_general, tr("General"));
    m_pages->addTab(m_items, tr("Archivos"));
    m_pages->addTab(m_databases, tr("Base de Datos"));
    m_pages->addTab(m_schedule, tr("Programación de Tareas"));
    m_pages->addTab(m_destination, tr("Destino"));
    m_pages->addTab(m_size, tr("Tamaño"));
    m_pages->addTab(m_encryption, tr("Seguridad"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        if (m_pages->currentWidget() == m_size)
            m_size->applyVolumeRule();
    });
}

QTreeWidget* TFTemplateBackup::itemList() const
{
    return m_items->itemList();
}

QTableWidget* TFTemplateBackup::databaseGrid() const
{
    return m_databases->databaseGrid();
}

QMenu* TFTemplateBackup::itemMenu() const
{
    return m_items->itemMenu();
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
    m_pages->setCurrentWidget(m_general);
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
    m_pages->setCurrentWidget(m_general);
    return true;
}

void TFTemplateBackup::loadControls()
{
    m_general->load(m_task);
    m_schedule->load(m_task, m_isNew);
    showKindPages();
    // The FTP password and the key are read after the items, so their errors come in the order they did.
    m_destination->load(m_task, m_isNew);
    m_size->load(m_task, m_isNew);
    m_encryption->load(m_task, m_isNew);
}

void TFTemplateBackup::showKindPages()
{
    const bool files = m_task.tipoBackup == Task::Kind::Files;
    m_pages->setTabVisible(m_pages->indexOf(m_items), files);
    m_pages->setTabVisible(m_pages->indexOf(m_databases), !files);
    // Database tasks have no incremental copies.
    m_general->setIncrementalShown(files);
    // A new task starts empty, even where a cancelled task of an older version left rows under its id:
    // saving it replaces them.
    QString error;
    if (files)
        m_items->load(m_isNew ? QList<TaskEditorStore::Item>()
                              : TaskEditorStore::leerItems(m_core.catalogue(), m_idBackup, &error));
    else
        m_databases->load(m_isNew
                              ? QList<QVariantMap>()
                              : TaskEditorStore::leerBasesDeDatos(m_core.catalogue(), m_idBackup, &error));
    if (!error.isEmpty())
        reportDatabaseError(error);
}

// ----- The pages' commands -----

void TFTemplateBackup::AgregarArchivosClick()
{
    m_items->AgregarArchivosClick();
}

void TFTemplateBackup::QuitarClick()
{
    m_items->QuitarClick();
}

void TFTemplateBackup::OpcionesDeCarpetaClick()
{
    m_items->OpcionesDeCarpetaClick();
}

void TFTemplateBackup::SeleccionarTodoClick()
{
    m_items->SeleccionarTodoClick();
}

void TFTemplateBackup::QuitarSeleccionClick()
{
    m_items->QuitarSeleccionClick();
}

void TFTemplateBackup::AgregarBaseDeDatosClick()
{
    m_databases->AgregarBaseDeDatosClick();
}

void TFTemplateBackup::ModificarBaseDeDatosClick()
{
    m_databases->ModificarBaseDeDatosClick();
}

void TFTemplateBackup::QuitarBaseDeDatosClick()
{
    m_databases->QuitarBaseDeDatosClick();
}

// ----- Acceptance -----

TaskAcceptance::Draft TFTemplateBackup::draftFromControls() const
{
    TaskAcceptance::Draft draft;
    draft.task.idBackup = m_idBackup;
    draft.task.tipoBackup = m_task.tipoBackup;
    m_general->store(draft.task);
    m_schedule->store(draft.task);
    m_destination->store(draft.task);
    m_size->store(draft.task);
    m_encryption->store(draft.task);
    for (const TaskEditorStore::Item& item : m_items->items())
        draft.items << item.values;
    draft.databaseCount = int(m_databases->databases().size());
    draft.ftpPassword = m_destination->ftpPassword();
    draft.ftpPasswordAgain = m_destination->ftpPasswordAgain();
    draft.ftpPort = m_destination->ftpPort();
    draft.llave = m_encryption->llave();
    draft.llaveAgain = m_encryption->llaveAgain();
    return draft;
}

QWidget* TFTemplateBackup::page(TaskAcceptance::Page page) const
{
    using Page = TaskAcceptance::Page;
    switch (page) {
    case Page::General:
        return m_general;
    case Page::Archivos:
        return m_items;
    case Page::BaseDeDatos:
        return m_databases;
    case Page::Destino:
        return m_destination;
    case Page::Seguridad:
        return m_encryption;
    case Page::Tamano:
        return m_size;
    }
    return m_general;
}

QWidget* TFTemplateBackup::field(TaskAcceptance::Field field) const
{
    using Field = TaskAcceptance::Field;
    static const QHash<Field, QString> names = {
        {Field::Nombre, QStringLiteral("EditNombre")},
        {Field::Filename, QStringLiteral("EditFilename")},
        {Field::ServidorFtp, QStringLiteral("EditServidorFtp")},
        {Field::UsuarioFtp, QStringLiteral("EditUsuarioFtp")},
        {Field::PassFtp1, QStringLiteral("EditPassFtp1")},
        {Field::PassFtp2, QStringLiteral("EditPassFtp2")},
        {Field::PuertoFtp, QStringLiteral("EditPuertoFtp")},
        {Field::CarpetaDestino, QStringLiteral("EditCarpetaDestino")},
        {Field::Llave1, QStringLiteral("EditLlave1")},
        {Field::TamanoPersonalizado, QStringLiteral("EditTamanoPersonalizado")},
    };
    const auto name = names.constFind(field);
    return name == names.cend() ? nullptr : m_pages->findChild<QWidget*>(*name);
}

std::optional<Task> TFTemplateBackup::acceptedTask()
{
    const TaskAcceptance::Draft draft = draftFromControls();
    const std::optional<TaskAcceptance::Refusal> refusal = TaskAcceptance::firstRefusal(
        draft, [this](const QString& question) { return messageBoxes().question(this, question); });
    if (!refusal)
        return TaskAcceptance::accepted(draft.task);
    // A question answered No has said what there was to say.
    if (!refusal->message.isEmpty())
        messageBoxes().information(this, refusal->message);
    m_pages->setCurrentWidget(page(refusal->page));
    if (QWidget* focus = field(refusal->field))
        focus->setFocus();
    return std::nullopt;
}

bool TFTemplateBackup::guardar(const Task& task)
{
    const CredentialKeys keys(m_core.platform().hklm);
    TaskEditorStore::TaskSave save;
    save.idBackup = m_idBackup;
    save.isNew = m_isNew;
    save.task = task;
    save.ftpPassword = m_destination->ftpPassword();
    save.llave = m_encryption->llave();
    save.ftpKeyText = keys.text(CredentialKey::Ftp);
    save.archiveKeyText = keys.text(CredentialKey::Archivo);
    save.items = m_items->items();
    save.databases = m_databases->databases();
    SqliteDatabase& db = m_core.catalogue();
    QString error;
    if (!TaskEditorStore::guardarTarea(db, save, &error)) {
        reportDatabaseError(error);
        return false;
    }
    const bool activado = m_schedule->activado();
    if (!TaskEditorStore::actualizarProximaTarea(db, m_core.scheduledRuns().scheduler().nextRunTimes(),
                                                 m_idBackup, activado, &error))
        m_core.errorHandler().AppException(QStringLiteral("EConvertError"), error);
    if (activado && Rules::intervalMode(m_schedule->programacion()) == 0)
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
    const std::optional<Task> task = acceptedTask();
    if (task && guardar(*task))
        accept();
}

void TFTemplateBackup::reject()
{
    // Nothing was written to the catalogue, so only the files a new task may have left go.
    if (m_isNew && !m_idBackup.isEmpty())
        TaskEditorStore::descartarTareaNueva(m_idBackup, m_core.state().workingDirectory);
    QDialog::reject();
}

void TFTemplateBackup::reportDatabaseError(const QString& error)
{
    TaskPages::reportDatabaseError(m_core, error);
}

} // namespace corvellan
