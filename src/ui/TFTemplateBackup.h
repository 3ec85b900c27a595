#pragma once

#include "catalogue/Task.h"
#include "ui/PickerFolderOptions.h"
#include "ui/TFTemplateArchivosYCarpetas.h"

#include <QDialog>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace corvellan {

class CorvellanCore;

/// The task editor: creates or changes one task of `backups`. Items are written to the catalogue as soon
/// as they are added or removed; the task row itself only when "Aceptar" passes every check.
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
    /// "Probar": logs on to the FTP site of the destination page and says whether that worked.
    void BtnProbarFtpClick();
    /// "Cancelar": a new task leaves nothing behind.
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
    QTreeWidget* itemList() const { return m_itemList; }
    QTableWidget* databaseGrid() const { return m_databaseGrid; }
    QMenu* itemMenu() const { return m_itemMenu; }

private:
    /// Waits with the windows kept alive, on the program's clock.
    void waitShowing(int milliseconds);
    QWidget* buildGeneralPage();
    QWidget* buildArchivosPage();
    QWidget* buildBaseDeDatosPage();
    QWidget* buildProgramacionPage();
    QWidget* buildDestinoPage();
    QWidget* buildTamanoPage();
    QWidget* buildSeguridadPage();

    void showKindPages();
    void loadControls();
    void fillCadaDia(const QString& programacion);
    void selectText(QComboBox* combo, const QString& text);
    void applyScheduleRule();
    void programacionChanged();
    void applyIncrementalRule();
    void showDestinationGroup();
    void applyVolumeRule();
    void applyEncryptionRule();
    void reloadItems();
    void updateItemButtons();
    void reloadDatabases();
    void examinarClick();

    /// The checks of "Aceptar"; false after showing the first failure.
    bool checksPass();
    /// Asks before keeping copies inside a folder the task copies; false when the user says no.
    bool destinationOutsideTheItemsAccepted();
    void refuse(const QString& message, QWidget* page, QWidget* focus = nullptr);
    /// The task as the controls hold it, with the steps that follow the checks applied.
    Task taskFromControls() const;
    bool guardar();
    void reportDatabaseError(const QString& error);

    CorvellanCore& m_core;
    QString m_idBackup;
    bool m_isNew = false;
    bool m_loading = false;
    Task m_task;

    QTabWidget* m_pages = nullptr;
    QWidget* m_pageGeneral = nullptr;
    QWidget* m_pageArchivos = nullptr;
    QWidget* m_pageBaseDeDatos = nullptr;
    QWidget* m_pageProgramacion = nullptr;
    QWidget* m_pageDestino = nullptr;
    QWidget* m_pageTamano = nullptr;
    QWidget* m_pageSeguridad = nullptr;

    QLineEdit* m_nombre = nullptr;
    QLineEdit* m_filename = nullptr;
    QLineEdit* m_nroFull = nullptr;
    QGroupBox* m_incrementalGroup = nullptr;
    QCheckBox* m_incremental = nullptr;
    QLabel* m_cicloFullLabel = nullptr;
    QLabel* m_ftpOk = nullptr;
    QLabel* m_ftpFailed = nullptr;
    QLineEdit* m_cicloFull = nullptr;
    QCheckBox* m_reiniciarAppl = nullptr;

    QTreeWidget* m_itemList = nullptr;
    QMenu* m_itemMenu = nullptr;
    QPushButton* m_btnAgregar = nullptr;
    QPushButton* m_btnQuitar = nullptr;
    QPushButton* m_btnOpciones = nullptr;
    QAction* m_actOpciones = nullptr;

    QTableWidget* m_databaseGrid = nullptr;
    QList<QVariantMap> m_databases;

    QCheckBox* m_activado = nullptr;
    QGroupBox* m_scheduleGroup = nullptr;
    QComboBox* m_programacion = nullptr;
    QComboBox* m_cadaDia = nullptr;
    QLabel* m_cadaDiaLabel = nullptr;
    QLabel* m_aLasLabel = nullptr;
    QComboBox* m_hora = nullptr;
    QComboBox* m_minuto = nullptr;
    QComboBox* m_ampm = nullptr;
    QSpinBox* m_monitorearHs = nullptr;

    QRadioButton* m_destinoLocal = nullptr;
    QRadioButton* m_destinoFtp = nullptr;
    QRadioButton* m_destinoEmail = nullptr;
    QGroupBox* m_localGroup = nullptr;
    QLineEdit* m_carpeta = nullptr;
    QGroupBox* m_ftpGroup = nullptr;
    QLineEdit* m_servidorFtp = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_pass1 = nullptr;
    QLineEdit* m_pass2 = nullptr;
    QLineEdit* m_rutaFtp = nullptr;
    QLineEdit* m_puerto = nullptr;
    QGroupBox* m_emailGroup = nullptr;

    QCheckBox* m_split = nullptr;
    QLabel* m_tamanoLabel = nullptr;
    QComboBox* m_tamano = nullptr;
    QLabel* m_personalizadoLabel = nullptr;
    QLineEdit* m_personalizado = nullptr;
    QLabel* m_mbLabel = nullptr;

    QCheckBox* m_encriptar = nullptr;
    QLabel* m_llave1Label = nullptr;
    QLineEdit* m_llave1 = nullptr;
    QLabel* m_llave2Label = nullptr;
    QLineEdit* m_llave2 = nullptr;
};

} // namespace corvellan
