#pragma once

#include "ui/DialogButtons.h"
#include "ui/PickerFolderOptions.h"
#include "ui/PickerSelection.h"

#include <QDialog>
#include <QList>
#include <QModelIndexList>

class QFileSystemModel;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace corvellan {

class PickerCheckModel;
class PickerFolderOptionsGroup;
class PickerFolderTree;

/// What the picker hands to the task editor after "Aceptar".
struct PickerResult
{
    /// The ticked files and folders of every folder visited, in the order they were ticked.
    QList<PickerEntry> entries;
    /// The one set of options for every folder among the entries.
    PickerFolderOptions options;
};

/// The file and folder picker: a folder tree beside the list of the current folder's files and folders,
/// each with a tick. Ticks are kept in the selection table, so the user can tick entries in as many
/// folders as wanted. Only collects choices; the task editor turns them into item rows.
class TFTemplateArchivosYCarpetas : public QDialog
{
    Q_OBJECT

public:
    /// Opens at the user's home folder.
    explicit TFTemplateArchivosYCarpetas(QWidget* parent = nullptr);

    /// Shows path in the tree and lists it.
    void setStartFolder(const QString& path);
    /// The folder whose entries the list shows.
    QString currentFolder() const { return m_folder; }
    void setFolderOptionsVisible(bool visible);

    /// The selection table and the folder options; cancelling empties the table.
    PickerResult pickerResult() const;
    const PickerSelection& selection() const { return m_selection; }

    PickerFolderTree* folderTree() const { return m_folderTree; }
    QTreeView* itemList() const { return m_itemList; }
    QMenu* itemMenu() const { return m_itemMenu; }
    PickerFolderOptionsGroup* folderOptionsGroup() const { return m_optionsGroup; }
    QLabel* statusPane() const { return m_statusPane; }
    QPushButton* aceptarButton() const { return m_buttons.aceptar(); }
    QPushButton* cancelarButton() const { return m_buttons.cancelar(); }

public Q_SLOTS:
    void reject() override;

private:
    void listFolder(const QString& path);
    void folderLoaded(const QString& path);
    void openEntry(const QModelIndex& index);
    /// The rows of the current folder's list.
    QModelIndexList listedRows() const;
    void setTicks(const QModelIndexList& rows, bool ticked);

    PickerSelection m_selection;
    QString m_folder;
    QFileSystemModel* m_itemModel;
    PickerCheckModel* m_checkModel;
    PickerFolderTree* m_folderTree;
    QTreeView* m_itemList;
    QMenu* m_itemMenu;
    PickerFolderOptionsGroup* m_optionsGroup;
    DialogButtons m_buttons;
    QStatusBar* m_statusBar;
    QLabel* m_statusPane;
};

} // namespace corvellan
