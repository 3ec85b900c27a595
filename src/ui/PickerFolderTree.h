#pragma once

#include <QTreeView>

class QFileSystemModel;

namespace corvellan {

/// The folder tree of the picker and of the folder chooser: the file system from its root, folders only,
/// loaded branch by branch as they open. Hidden folders (names starting with ".") are shown, because
/// the picker's list shows hidden entries and the user must be able to open any folder it lists.
class PickerFolderTree : public QTreeView
{
    Q_OBJECT

public:
    explicit PickerFolderTree(QWidget* parent = nullptr);

    /// Makes path the current folder, opening the branches above it; false when it is no folder.
    bool setFolder(const QString& path);
    /// The full path of the current folder; empty while there is none.
    QString folder() const;
    QFileSystemModel* folderModel() const { return m_model; }

Q_SIGNALS:
    void folderChanged(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QFileSystemModel* m_model;
    void revealLater();

    /// A folder set by setFolder stays in view until the user takes over the tree.
    bool m_revealing = false;
};

} // namespace corvellan
