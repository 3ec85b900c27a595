#pragma once

#include "ui/PickerFolderOptions.h"
#include "ui/TFTemplateArchivosYCarpetas.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace corvellan {

class CorvellanCore;

/// The task editor's "Archivos" page: the files and folders a task copies. Each item is written to the
/// catalogue as soon as it is added, changed or removed.
class TaskItemsPage : public QWidget
{
    Q_OBJECT

public:
    using PickFiles = std::function<std::optional<PickerResult>()>;
    using EditFolderOptions = std::function<std::optional<PickerFolderOptions>(
        const QString& path, const PickerFolderOptions& current)>;

    /// The dialogs are the editor's replaceable functions, read each time one opens.
    TaskItemsPage(CorvellanCore& core, const PickFiles& pickFiles, const EditFolderOptions& editFolderOptions,
                  QWidget* parent = nullptr);

    /// Lists the items of the task `idBackup`, which the commands then act on.
    void load(const QString& idBackup);

    void AgregarArchivosClick();
    void QuitarClick();
    void OpcionesDeCarpetaClick();
    void SeleccionarTodoClick();
    void QuitarSeleccionClick();

    QTreeWidget* itemList() const { return m_itemList; }
    QMenu* itemMenu() const { return m_itemMenu; }

private:
    void buildMenu();
    void reloadItems();
    void updateItemButtons();

    CorvellanCore& m_core;
    const PickFiles& m_pickFiles;
    const EditFolderOptions& m_editFolderOptions;
    QString m_idBackup;

    QTreeWidget* m_itemList = nullptr;
    QMenu* m_itemMenu = nullptr;
    QPushButton* m_btnAgregar = nullptr;
    QPushButton* m_btnQuitar = nullptr;
    QPushButton* m_btnOpciones = nullptr;
    QAction* m_actOpciones = nullptr;
};

} // namespace corvellan
