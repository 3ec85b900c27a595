#pragma once

#include "catalogue/Task.h"
#include "engine/TaskAcceptance.h"
#include "ui/PickerFolderOptions.h"
#include "ui/TFTemplateArchivosYCarpetas.h"

#include <QDialog>
#include <QVariantMap>

#include <functional>
#include <optional>

class QMenu;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace corvellan {

class CorvellanCore;
class TaskDatabasesPage;
class TaskDestinationPage;
class TaskEncryptionPage;
class TaskGeneralPage;
class TaskItemsPage;
class TaskSchedulePage;
class TaskSizePage;

/// The task editor: creates or changes one task of `backups`. Its pages hold the fields and a copy of the
/// task's items or databases; the editor assembles them, opens the task and runs the checks of "Aceptar".
/// Only when every check passes is anything written: the task row with its items or databases, in one
/// transaction. "Cancelar" leaves the catalogue as it was.
///
/// Tests drive it without a modal loop: prepararNuevaTarea() or cargarTarea(), then BtnAceptarClick() or
/// reject(); the dialogs it opens go through the replaceable functions below.
class TFTemplateBackup : public QDialog
{
    Q_OBJECT

public:
    explicit TFTemplateBackup(CorvellanCore& core, QWidget* parent = nullptr);
    ~TFTemplateBackup() override;

    /// The whole creation dialogue: the new task's Id_backup, or 0 when the user cancels.
    int NuevaTarea();
    /// Opens the task; true when the user accepted and the task was saved.
    bool ModificarTarea(const QString& idBackup);

    /// The task-type chooser, then a new task with its defaults; false when the chooser is cancelled.
    bool prepararNuevaTarea();
    /// Loads an existing task into the controls; false when it does not exist.
    bool cargarTarea(const QString& idBackup);

    /// "Aceptar": the checks in order; when all pass, the task is saved and the dialog accepted.
    void BtnAceptarClick();
    /// "Cancelar": nothing is written, and a new task leaves no files behind.
    void reject() override;

    // "Archivos" page.
    void AgregarArchivosClick();
    void QuitarClick();
    void OpcionesDeCarpetaClick();
    void SeleccionarTodoClick();
    void QuitarSeleccionClick();

    // "Base de Datos" page.
    void AgregarBaseDeDatosClick();
    void ModificarBaseDeDatosClick();
    void QuitarBaseDeDatosClick();

    QString idBackup() const { return m_idBackup; }
    Task::Kind tipoBackup() const { return m_task.tipoBackup; }
    bool isNew() const { return m_isNew; }

    /// The task-type chooser: nothing on cancel.
    std::function<std::optional<Task::Kind>()> chooseKind;
    /// The file and folder picker: its result after "Aceptar", nothing on cancel.
    std::function<std::optional<PickerResult>()> pickFiles;
    /// The folder options dialog for one folder item: the new options, nothing on cancel.
    std::function<std::optional<PickerFolderOptions>(const QString& path, const PickerFolderOptions& current)>
        editFolderOptions;
    /// The folder chooser of "Examinar...": the folder, empty on cancel.
    std::function<QString()> chooseFolder;
    /// The sheet of one database row: edits the row's fields in place; false on cancel.
    std::function<bool(QVariantMap& row)> editDatabase;

    QTabWidget* pages() const { return m_pages; }
    QTreeWidget* itemList() const;
    QTableWidget* databaseGrid() const;
    QMenu* itemMenu() const;

private:
    void buildPages();
    void showKindPages();
    void loadControls();

    /// The task as the pages hold it, as typed, with what the checks look at beside it.
    TaskAcceptance::Draft draftFromControls() const;
    /// The checks and questions of "Aceptar": the task to save, or nothing after the user was shown the
    /// first refusal and taken to its field.
    std::optional<Task> acceptedTask();
    QWidget* page(TaskAcceptance::Page page) const;
    /// The field a refusal puts the cursor in; nothing for a page at fault as a whole.
    QWidget* field(TaskAcceptance::Field field) const;
    bool guardar(const Task& task);
    void reportDatabaseError(const QString& error);

    CorvellanCore& m_core;
    QString m_idBackup;
    bool m_isNew = false;
    Task m_task;

    QTabWidget* m_pages = nullptr;
    TaskGeneralPage* m_general = nullptr;
    TaskItemsPage* m_items = nullptr;
    TaskDatabasesPage* m_databases = nullptr;
    TaskSchedulePage* m_schedule = nullptr;
    TaskDestinationPage* m_destination = nullptr;
    TaskSizePage* m_size = nullptr;
    TaskEncryptionPage* m_encryption = nullptr;
};

} // namespace corvellan
