#include "ui/PickerFolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

namespace corvellan {

PickerFolderTree::PickerFolderTree(QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The model fetches nothing until it has a root path; the root keeps the whole tree reachable.
    m_model->setRootPath(QDir::rootPath());
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Q_EMIT folderChanged(m_model->filePath(current)); });
    // The branches above a folder set by code fill in later, on the model's thread, and their rows (sorted
    // later still) push it out of sight.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PickerFolderTree::revealLater);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &PickerFolderTree::revealLater);
}

bool PickerFolderTree::setFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QModelIndex index = m_model->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!index.isValid())
        return false;
    m_revealing = true;
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

QString PickerFolderTree::folder() const
{
    return currentIndex().isValid() ? m_model->filePath(currentIndex()) : QString();
}

void PickerFolderTree::revealLater()
{
    if (!m_revealing)
        return;
    // Queued, so the view has taken in the change before it scrolls.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_revealing)
                scrollTo(currentIndex());
        },
        Qt::QueuedConnection);
}

void PickerFolderTree::mousePressEvent(QMouseEvent* event)
{
    m_revealing = false;
    QTreeView::mousePressEvent(event);
}

void PickerFolderTree::keyPressEvent(QKeyEvent* event)
{
    m_revealing = false;
    QTreeView::keyPressEvent(event);
}

void PickerFolderTree::wheelEvent(QWheelEvent* event)
{
    m_revealing = false;
    QTreeView::wheelEvent(event);
}

} // namespace corvellan
