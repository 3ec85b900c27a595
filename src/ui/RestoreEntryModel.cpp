#include "ui/RestoreEntryModel.h"

#include "restore/RestoreSet.h"
#include "ui/WorkProgressText.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QStyle>

#include <algorithm>

namespace corvellan {

RestoreEntryModel::RestoreEntryModel(const RestoreSet& set, QObject* parent)
    : QAbstractItemModel(parent), m_folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
{
    m_nodes.emplace_back();
    m_root = &m_nodes.back();
    m_root->folder = true;
    build(set);
}

void RestoreEntryModel::build(const RestoreSet& set)
{
    QHash<QString, Node*> folders;
    folders.insert(QString(), m_root);
    const std::vector<RestoreEntry>& entries = set.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RestoreEntry& entry = entries[i];
        Node* node = nullptr;
        if (entry.entry->isDirectory) {
            node = folderNode(entry.path, folders);
        } else {
            const qsizetype slash = entry.path.lastIndexOf(QLatin1Char('/'));
            Node* parent = folderNode(slash < 0 ? QString() : entry.path.left(slash), folders);
            node = addChild(parent, entry.path.mid(slash + 1));
            addSizeUpwards(node, entry.entry->uncompressedSize);
        }
        node->entry = static_cast<long long>(i);
        node->mtimeUtc = entry.entry->mtimeUtc;
        node->note = entry.note;
    }
    sortChildren(m_root);
}

RestoreEntryModel::Node* RestoreEntryModel::folderNode(const QString& path, QHash<QString, Node*>& folders)
{
    if (Node* known = folders.value(path))
        return known;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    Node* parent = folderNode(slash < 0 ? QString() : path.left(slash), folders);
    Node* node = addChild(parent, path.mid(slash + 1));
    node->folder = true;
    folders.insert(path, node);
    return node;
}

RestoreEntryModel::Node* RestoreEntryModel::addChild(Node* parent, const QString& name)
{
    m_nodes.emplace_back();
    Node* node = &m_nodes.back();
    node->name = name;
    node->parent = parent;
    parent->children.push_back(node);
    return node;
}

void RestoreEntryModel::addSizeUpwards(Node* node, quint64 size)
{
    for (; node; node = node->parent)
        node->size += size;
}

/// Folders first, then files, each by name, as file managers show them.
void RestoreEntryModel::sortChildren(Node* node)
{
    std::sort(node->children.begin(), node->children.end(), [](const Node* a, const Node* b) {
        if (a->folder != b->folder)
            return a->folder;
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    for (std::size_t row = 0; row < node->children.size(); ++row) {
        node->children[row]->row = static_cast<int>(row);
        sortChildren(node->children[row]);
    }
}

RestoreEntryModel::Node* RestoreEntryModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root;
}

QModelIndex RestoreEntryModel::indexOf(Node* node, int column) const
{
    return node == m_root ? QModelIndex() : createIndex(node->row, column, node);
}

QModelIndex RestoreEntryModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (row < 0 || column < 0 || column >= ColumnCount || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)]);
}

QModelIndex RestoreEntryModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int RestoreEntryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(nodeOf(parent)->children.size());
}

int RestoreEntryModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant RestoreEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node& node = *nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(node, index.column());
    case Qt::CheckStateRole:
        return index.column() == NameColumn ? QVariant(node.check) : QVariant();
    case Qt::ToolTipRole:
        return node.note.isEmpty() ? QVariant() : QVariant(node.note);
    case Qt::DecorationRole:
        return index.column() == NameColumn ? (node.folder ? m_folderIcon : m_fileIcon) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant RestoreEntryModel::displayText(const Node& node, int column) const
{
    switch (column) {
    case NameColumn:
        return node.name;
    case SizeColumn:
        return WorkProgressText::size(static_cast<qint64>(node.size));
    case DateColumn:
        // A folder the archive only implies has no time of its own.
        if (node.entry < 0)
            return QString();
        return QDateTime::fromSecsSinceEpoch(node.mtimeUtc)
            .toLocalTime()
            .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return {};
    }
}

bool RestoreEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != NameColumn)
        return false;
    Node* node = nodeOf(index);
    // A click on a partly checked folder checks all of it.
    const auto state = static_cast<Qt::CheckState>(value.toInt());
    checkSubtree(node, state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
    updateAncestors(node->parent);
    return true;
}

void RestoreEntryModel::checkSubtree(Node* node, Qt::CheckState state)
{
    node->check = state;
    if (node != m_root)
        Q_EMIT dataChanged(indexOf(node), indexOf(node), {Qt::CheckStateRole});
    checkChildren(node, state);
}

/// One signal per folder, not per item: checking a folder of thousands of files stays immediate.
void RestoreEntryModel::checkChildren(Node* node, Qt::CheckState state)
{
    if (node->children.empty())
        return;
    for (Node* child : node->children) {
        child->check = state;
        checkChildren(child, state);
    }
    Q_EMIT dataChanged(indexOf(node->children.front()), indexOf(node->children.back()), {Qt::CheckStateRole});
}

void RestoreEntryModel::updateAncestors(Node* node)
{
    for (; node; node = node->parent) {
        const auto sameAsFirst = [&](const Node* child) { return child->check == node->children[0]->check; };
        const Qt::CheckState state = std::all_of(node->children.begin(), node->children.end(), sameAsFirst)
                                         ? node->children[0]->check
                                         : Qt::PartiallyChecked;
        if (state == node->check)
            return;
        node->check = state;
        if (node != m_root)
            Q_EMIT dataChanged(indexOf(node), indexOf(node), {Qt::CheckStateRole});
    }
}

Qt::ItemFlags RestoreEntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NameColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant RestoreEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Nombre");
    case SizeColumn:
        return tr("Tamaño");
    case DateColumn:
        return tr("Fecha");
    default:
        return {};
    }
}

QModelIndex RestoreEntryModel::indexOfPath(const QString& path) const
{
    Node* node = m_root;
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const auto found = std::find_if(node->children.begin(), node->children.end(),
                                        [&name](const Node* child) { return child->name == name; });
        if (found == node->children.end())
            return {};
        node = *found;
    }
    return indexOf(node);
}

void RestoreEntryModel::setAllChecked(bool checked)
{
    checkSubtree(m_root, checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::size_t> RestoreEntryModel::checkedEntries() const
{
    std::vector<std::size_t> entries;
    collectChecked(m_root, &entries);
    std::sort(entries.begin(), entries.end());
    return entries;
}

void RestoreEntryModel::collectChecked(const Node* node, std::vector<std::size_t>* out) const
{
    if (node->check == Qt::Unchecked)
        return;
    if (node->entry >= 0)
        out->push_back(static_cast<std::size_t>(node->entry));
    for (const Node* child : node->children)
        collectChecked(child, out);
}

int RestoreEntryModel::checkedFileCount() const
{
    return countCheckedFiles(m_root);
}

int RestoreEntryModel::countCheckedFiles(const Node* node)
{
    if (node->check == Qt::Unchecked)
        return 0;
    int count = node->folder ? 0 : 1;
    for (const Node* child : node->children)
        count += countCheckedFiles(child);
    return count;
}

} // namespace corvellan
