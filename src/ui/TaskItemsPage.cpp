#include "ui/TaskItemsPage.h"

#include "engine/TaskEditorRules.h"
#include "ui/MessageBoxes.h"
#include "ui/StoredValueTexts.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvellan {

namespace {

namespace Rules = TaskEditorRules;

enum ItemColumn
{
    ItemPath,
    ItemInfo,
    ItemId
};

/// The order the catalogue lists items in: by `ArchivoOCarpeta`, then `Path`.
bool listedBefore(const TaskEditorStore::Item& a, const TaskEditorStore::Item& b)
{
    if (a.values.archivoOCarpeta != b.values.archivoOCarpeta)
        return a.values.archivoOCarpeta < b.values.archivoOCarpeta;
    return a.values.path < b.values.path;
}

QString shownInfo(const Rules::ItemRow& values)
{
    return StoredValueTexts::folderInfo(values.archivoOCarpeta, values.opcionesDeCarpeta,
                                        values.filtroDeCarpeta, values.info);
}

} // namespace

TaskItemsPage::TaskItemsPage(const PickFiles& pickFiles, const EditFolderOptions& editFolderOptions,
                             QWidget* parent)
    : QWidget(parent), m_pickFiles(pickFiles), m_editFolderOptions(editFolderOptions)
{
    setObjectName(QStringLiteral("TabArchivos"));
    m_itemList = new QTreeWidget(this);
    m_itemList->setObjectName(QStringLiteral("ListViewArchivos"));
    m_itemList->setColumnCount(3);
    m_itemList->setHeaderLabels({tr("Archivos"), tr("Información"), tr("Id")});
    m_itemList->setColumnHidden(ItemId, true);
    m_itemList->setRootIsDecorated(false);
    m_itemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemList->header()->resizeSection(ItemPath, 340);
    connect(m_itemList, &QTreeWidget::itemSelectionChanged, this, &TaskItemsPage::updateItemButtons);

    m_btnAgregar = new QPushButton(tr("Agregar Archivos y/o Carpetas"), this);
    m_btnAgregar->setObjectName(QStringLiteral("BtnAgregar"));
    m_btnQuitar = new QPushButton(tr("Quitar"), this);
    m_btnQuitar->setObjectName(QStringLiteral("BtnQuitar"));
    m_btnOpciones = new QPushButton(tr("Opciones de Carpeta"), this);
    m_btnOpciones->setObjectName(QStringLiteral("BtnOpcionesDeCarpeta"));
    m_btnOpciones->setToolTip(tr("Opciónes de Archivos de la Carpeta"));
    m_btnOpciones->setEnabled(false);
    connect(m_btnAgregar, &QPushButton::clicked, this, &TaskItemsPage::AgregarArchivosClick);
    connect(m_btnQuitar, &QPushButton::clicked, this, &TaskItemsPage::QuitarClick);
    connect(m_btnOpciones, &QPushButton::clicked, this, &TaskItemsPage::OpcionesDeCarpetaClick);
    buildMenu();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnAgregar);
    buttons->addWidget(m_btnQuitar);
    buttons->addWidget(m_btnOpciones);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_itemList);
    layout->addLayout(buttons);
}

void TaskItemsPage::buildMenu()
{
    m_itemMenu = new QMenu(m_itemList);
    m_itemMenu->setObjectName(QStringLiteral("PopupMenuArchivos"));
    m_itemMenu->addAction(tr("Agregar Archivos y/o Carpetas"), this, &TaskItemsPage::AgregarArchivosClick);
    m_itemMenu->addAction(tr("Quitar"), this, &TaskItemsPage::QuitarClick);
    m_actOpciones =
        m_itemMenu->addAction(tr("Opciones de Carpeta"), this, &TaskItemsPage::OpcionesDeCarpetaClick);
    m_actOpciones->setToolTip(tr("Opciónes de Archivos de la Carpeta"));
    m_actOpciones->setEnabled(false);
    m_itemMenu->addSeparator();
    m_itemMenu->addAction(tr("Seleccionar Todo"), this, &TaskItemsPage::SeleccionarTodoClick)
        ->setToolTip(tr("Selecciona todos los items"));
    m_itemMenu->addAction(tr("Quitar Selección"), this, &TaskItemsPage::QuitarSeleccionClick)
        ->setToolTip(tr("Limpia las selección de los items"));
    m_itemMenu->setToolTipsVisible(true);
    m_itemList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_itemList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_itemMenu->popup(m_itemList->viewport()->mapToGlobal(at)); });
}

void TaskItemsPage::load(const QList<TaskEditorStore::Item>& items)
{
    m_items = items;
    reloadItems();
}

int TaskItemsPage::itemIndex(const QTreeWidgetItem* row)
{
    return row->data(ItemPath, Qt::UserRole).toInt();
}

void TaskItemsPage::reloadItems()
{
    std::stable_sort(m_items.begin(), m_items.end(), listedBefore);
    m_itemList->clear();
    QFileIconProvider icons;
    for (int index = 0; index < m_items.size(); ++index) {
        const TaskEditorStore::Item& item = m_items.at(index);
        auto* row = new QTreeWidgetItem(m_itemList);
        row->setText(ItemPath, item.values.path);
        row->setText(ItemInfo, shownInfo(item.values));
        row->setText(ItemId, item.idFileAndFolder);
        row->setData(ItemPath, Qt::UserRole, index);
        row->setIcon(ItemPath, icons.icon(QFileInfo(item.values.path)));
    }
    updateItemButtons();
}

void TaskItemsPage::updateItemButtons()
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

void TaskItemsPage::AgregarArchivosClick()
{
    const std::optional<PickerResult> picked = m_pickFiles();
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
        // A new item has no identifier until the task is saved.
        m_items.append({QString(), entry.isFolder() ? Rules::folderItem(path, picked->options.code(),
                                                                        picked->options.masks,
                                                                        picked->options.includeSubfolders)
                                                    : Rules::fileItem(path, entry.item)});
    }
    reloadItems();
}

void TaskItemsPage::QuitarClick()
{
    QList<int> removed;
    for (const QTreeWidgetItem* row : m_itemList->selectedItems())
        removed << itemIndex(row);
    std::sort(removed.begin(), removed.end(), std::greater<>());
    for (const int index : removed)
        m_items.removeAt(index);
    reloadItems();
    m_btnOpciones->setEnabled(false);
    m_actOpciones->setEnabled(false);
}

void TaskItemsPage::OpcionesDeCarpetaClick()
{
    const QList<QTreeWidgetItem*> selected = m_itemList->selectedItems();
    if (selected.size() != 1 || !m_btnOpciones->isEnabled())
        return;
    QTreeWidgetItem* row = selected.first();
    TaskEditorStore::Item& item = m_items[itemIndex(row)];
    PickerFolderOptions current;
    current.option = PickerFolderOptions::optionFromCode(item.values.opcionesDeCarpeta);
    if (current.option != PickerFolderOptions::Option::AllFiles)
        current.masks = item.values.filtroDeCarpeta;
    current.includeSubfolders = item.values.incluirSubcarpetas == QLatin1String("1");
    if (const std::optional<PickerFolderOptions> chosen = m_editFolderOptions(item.values.path, current)) {
        // Only the options change; the item keeps its kind and path.
        const Rules::ItemRow options =
            Rules::folderItem(item.values.path, chosen->code(), chosen->masks, chosen->includeSubfolders);
        item.values.opcionesDeCarpeta = options.opcionesDeCarpeta;
        item.values.filtroDeCarpeta = options.filtroDeCarpeta;
        item.values.info = options.info;
        item.values.incluirSubcarpetas = options.incluirSubcarpetas;
        row->setText(ItemInfo, shownInfo(item.values));
    }
    m_itemList->setFocus();
}

void TaskItemsPage::SeleccionarTodoClick()
{
    m_itemList->selectAll();
}

void TaskItemsPage::QuitarSeleccionClick()
{
    m_itemList->clearSelection();
}

} // namespace corvellan
