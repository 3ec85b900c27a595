#pragma once

#include "engine/TaskEditorStore.h"
#include "ui/PickerFolderOptions.h"
#include "ui/TFTemplateArchivosYCarpetas.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvellan {

/// The task editor's "Archivos" page: the files and folders a task copies. It works on the editor's
/// copy of the items; the editor writes them to the catalogue when the task is accepted.
class TaskItemsPage : public QWidget
{
    Q_OBJECT

public:
    using PickFiles = std::function<std::optional<PickerResult>()>;
    using EditFolderOptions = std::function<std::optional<PickerFolderOptions>(
        const QString& path, const PickerFolderOptions& current)>;

    /// The dialogs are the editor's replaceable functions, read each time one opens.
    TaskItemsPage(const PickFiles& pickFiles, const EditFolderOptions& editFolderOptions,
                  QWidget* parent = nullptr);

    /// Lists the task's items, which the commands then change.
    void load(const QList<TaskEditorStore::Item>& items);
    /// The items as the user has left them, in the order of the list.
    const QList<TaskEditorStore::Item>& items() const { return m_items; }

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
    /// The position in items() of a row of the list.
    static int itemIndex(const QTreeWidgetItem* row);

    const PickFiles& m_pickFiles;
    const EditFolderOptions& m_editFolderOptions;
    QList<TaskEditorStore::Item> m_items;

    QTreeWidget* m_itemList = nullptr;
    QMenu* m_itemMenu = nullptr;
    QPushButton* m_btnAgregar = nullptr;
    QPushButton* m_btnQuitar = nullptr;
    QPushButton* m_btnOpciones = nullptr;
    QAction* m_actOpciones = nullptr;
};

} // namespace corvellan
