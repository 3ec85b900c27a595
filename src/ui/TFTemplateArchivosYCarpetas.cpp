/*
 * Shows one folder at a time as a flat list with ticks and gathers the ticked entries across
 * folders. A change in the tree reaches listFolder(), which points the file system model and the
 * list at that folder; the model loads it in the background, and folderLoaded() then replaces the
 * loading text with the path. Double-clicking a folder goes back through the tree, so both ways of
 * moving share one route. Ticks from the context menu go through the check model, which is built
 * over the selection table that pickerResult() reads.
 */
#include "ui/TFTemplateArchivosYCarpetas.h"

#include "ui/PickerCheckModel.h"
#include "ui/PickerFolderOptionsGroup.h"
#include "ui/PickerFolderTree.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvellan {

// m_checkModel takes m_itemModel and m_selection, so both must stay declared before it in the
// class: members are initialised in declaration order.
TFTemplateArchivosYCarpetas::TFTemplateArchivosYCarpetas(QWidget* parent)
    : QDialog(parent), m_itemModel(new QFileSystemModel(this)),
      m_checkModel(new PickerCheckModel(m_itemModel, m_selection, this)),
      m_folderTree(new PickerFolderTree(this)), m_itemList(new QTreeView(this)), m_itemMenu(new QMenu(this)),
      m_optionsGroup(new PickerFolderOptionsGroup(true, this)),
      m_buttons(this, DialogButtons::Order::CancelarFirst), m_statusBar(new QStatusBar(this)),
      m_statusPane(new QLabel(this))
{
    setWindowTitle(tr("Selección de Archivos y/o Carpetas"));
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_itemList->setObjectName(QStringLiteral("itemList"));
    m_itemMenu->setObjectName(QStringLiteral("itemMenu"));
    m_statusPane->setObjectName(QStringLiteral("statusPane"));

    // Hidden entries are listed like any other; system entries (sockets, devices, broken links) are not,
    // since nothing in them can be backed up.
    m_itemModel->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    m_itemList->setModel(m_checkModel);
    m_itemList->setRootIsDecorated(false);
    // The tree view serves as a flat table with columns: folders do not unfold in place but are
    // opened by openEntry().
    m_itemList->setItemsExpandable(false);
    m_itemList->setUniformRowHeights(true);
    m_itemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // selectedRows() returns only rows selected in full, so the two menu commands on selected
    // entries rely on this.
    m_itemList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemList->setSortingEnabled(true);
    m_itemList->sortByColumn(0, Qt::AscendingOrder);
    m_itemList->header()->resizeSection(0, 240);
    m_itemList->setContextMenuPolicy(Qt::CustomContextMenu);

    const auto addCommand = [this](const QString& text, const QString& hint, const char* name, auto handler) {
        QAction* action = m_itemMenu->addAction(text, this, handler);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
    };
    // The rows are collected when the command runs, so it covers the folder listed at that moment
    // and leaves ticks made in other folders alone.
    addCommand(tr("Tildar Todos"), tr("Tilda todos los Archivos y Carpetas en el Listado"), "tildarTodos",
               [this] { setTicks(listedRows(), true); });
    addCommand(tr("Destildar Todos"), tr("Destilda todos los Archivos o Carpetas"), "destildarTodos",
               [this] { setTicks(listedRows(), false); });
    m_itemMenu->addSeparator();
    addCommand(tr("Tildar Seleccionados"), tr("Tilda los Archivos o Carpetas Seleccionados"),
               "tildarSeleccionados",
               [this] { setTicks(m_itemList->selectionModel()->selectedRows(), true); });
    addCommand(tr("Destildar Seleccionados"), tr("Destilda los Archivos y Carpetas Seleccionados"),
               "destildarSeleccionados",
               [this] { setTicks(m_itemList->selectionModel()->selectedRows(), false); });
    // A dialog has no main window to show status tips, so the hints go to our own status bar.
    connect(m_itemMenu, &QMenu::hovered, this,
            [this](QAction* action) { m_statusBar->showMessage(action->statusTip()); });
    // A temporary message hides the status pane, so it is cleared when the menu closes to bring
    // the folder text back.
    connect(m_itemMenu, &QMenu::aboutToHide, m_statusBar, &QStatusBar::clearMessage);
    // popup rather than exec: the list keeps running while the menu is open, as every other window does.
    connect(m_itemList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_itemMenu->popup(m_itemList->viewport()->mapToGlobal(pos)); });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_folderTree);
    splitter->addWidget(m_itemList);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 480});

    m_statusBar->addWidget(m_statusPane, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_optionsGroup);
    layout->addLayout(m_buttons.row());
    layout->addWidget(m_statusBar);
    resize(760, 560);

    connect(m_folderTree, &PickerFolderTree::folderChanged, this, &TFTemplateArchivosYCarpetas::listFolder);
    connect(m_itemModel, &QFileSystemModel::directoryLoaded, this,
            &TFTemplateArchivosYCarpetas::folderLoaded);
    connect(m_itemList, &QAbstractItemView::doubleClicked, this, &TFTemplateArchivosYCarpetas::openEntry);

    // Comes after the connections, so a folderChanged from the tree already reaches listFolder().
    setStartFolder(QDir::homePath());
}

void TFTemplateArchivosYCarpetas::setStartFolder(const QString& path)
{
    m_folderTree->setFolder(path);
}

void TFTemplateArchivosYCarpetas::setFolderOptionsVisible(bool visible)
{
    // Hiding the group does not reset it: pickerResult() still returns its options.
    m_optionsGroup->setVisible(visible);
}

PickerResult TFTemplateArchivosYCarpetas::pickerResult() const
{
    return {m_selection.rows(), m_optionsGroup->options()};
}

// Escape and closing the window end here too. The table is emptied before the base class announces
// the end, so a slot on rejected() or finished() already finds no entries; the folder options are
// left as they are.
void TFTemplateArchivosYCarpetas::reject()
{
    m_selection.clear();
    QDialog::reject();
}

void TFTemplateArchivosYCarpetas::listFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    m_statusPane->setText(tr("Cargando..."));
    const QModelIndex root = m_itemModel->setRootPath(path);
    // Read back from the model so that folderLoaded() compares like with like: for "/datos/" this
    // holds "/datos".
    m_folder = m_itemModel->filePath(root);
    m_itemList->setRootIndex(m_checkModel->mapFromSource(root));
}

void TFTemplateArchivosYCarpetas::folderLoaded(const QString& path)
{
    // The model also reports folders it loaded for an earlier visit or refreshed after a change on disk.
    if (QDir::cleanPath(path) == m_folder)
        m_statusPane->setText(QDir::toNativeSeparators(m_folder));
}

void TFTemplateArchivosYCarpetas::openEntry(const QModelIndex& index)
{
    const PickerEntry entry = m_checkModel->entry(index);
    // A double click on a file changes nothing.
    if (entry.isFolder())
        m_folderTree->setFolder(entry.ruta);
}

QModelIndexList TFTemplateArchivosYCarpetas::listedRows() const
{
    QModelIndexList rows;
    const QModelIndex root = m_itemList->rootIndex();
    for (int row = 0; row < m_checkModel->rowCount(root); ++row)
        rows << m_checkModel->index(row, 0, root);
    return rows;
}

// Writes through the check-state role, as a click on a tick box does, so menu and mouse take the
// same path into the model.
void TFTemplateArchivosYCarpetas::setTicks(const QModelIndexList& rows, bool ticked)
{
    for (const QModelIndex& row : rows)
        m_checkModel->setData(row, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace corvellan
