#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <deque>
#include <vector>

namespace corvellan {

class RestoreSet;

/// The entries of a restore set as a tree of folders and files with check boxes: checking a folder checks
/// everything below it, and a folder shows whether all, some or none of its contents are checked. Built
/// in one pass over the set's entries, so a copy of many thousand files opens at once.
class RestoreEntryModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column
    {
        NameColumn,
        SizeColumn,
        DateColumn,
        ColumnCount
    };

    /// `set` must outlive the model.
    explicit RestoreEntryModel(const RestoreSet& set, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The index of the item at `path` ("a/b/c.txt"); invalid when there is none.
    QModelIndex indexOfPath(const QString& path) const;
    /// Checks or unchecks everything.
    void setAllChecked(bool checked);
    /// Indexes into the set's entries of what is to be restored: every checked entry, and the folder
    /// entries above a checked one, so that those folders get their own times back.
    std::vector<std::size_t> checkedEntries() const;
    /// Files and links checked (folders not counted): what the user counts as checked.
    int checkedFileCount() const;

private:
    struct Node
    {
        QString name;
        Node* parent = nullptr;
        int row = 0;
        std::vector<Node*> children;
        /// Index into the set's entries; -1 for a folder the archive only implies.
        long long entry = -1;
        bool folder = false;
        quint64 size = 0;
        qint64 mtimeUtc = 0;
        /// What was cleaned in the entry's name, shown as its tip.
        QString note;
        Qt::CheckState check = Qt::Unchecked;
    };

    void build(const RestoreSet& set);
    Node* folderNode(const QString& path, QHash<QString, Node*>& folders);
    Node* addChild(Node* parent, const QString& name);
    void addSizeUpwards(Node* node, quint64 size);
    static void sortChildren(Node* node);
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node, int column = NameColumn) const;
    QVariant displayText(const Node& node, int column) const;
    void checkSubtree(Node* node, Qt::CheckState state);
    void checkChildren(Node* node, Qt::CheckState state);
    void updateAncestors(Node* node);
    void collectChecked(const Node* node, std::vector<std::size_t>* out) const;
    static int countCheckedFiles(const Node* node);

    std::deque<Node> m_nodes;
    Node* m_root = nullptr;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};

} // namespace corvellan
