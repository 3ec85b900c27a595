#pragma once

#include "restore/HistoryCopy.h"
#include "ui/DialogButtons.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvellan {

/// Chooses what to restore: a copy of this installation's history (task, then its copies, newest first),
/// or any archive through a file chooser, such as one downloaded from an FTP site or brought from a
/// machine that lost its catalogue.
class TFElegirCopia : public QDialog
{
    Q_OBJECT

public:
    /// Asks for an archive file; empty when the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    /// `copies` newest first, as the catalogue gives them.
    explicit TFElegirCopia(const QList<HistoryCopy>& copies, QWidget* parent = nullptr);

    /// The copy chosen in the history; nothing when an archive file was chosen or the dialog cancelled.
    std::optional<HistoryCopy> chosenCopy() const;
    /// The archive file chosen with "Abrir archivo..."; empty otherwise.
    QString chosenArchive() const { return m_chosenArchive; }

    /// Replaces the file dialog (tests choose without a modal dialog).
    void setFileChooser(FileChooser chooser);

    QTreeWidget* copyTree() const { return m_tree; }
    QPushButton* aceptarButton() const { return m_buttons.aceptar(); }

private Q_SLOTS:
    void BtnAbrirArchivoClick();
    void BtnAceptarClick();

private:
    void fillTree(const QList<HistoryCopy>& copies);
    QTreeWidgetItem* copyItem(const HistoryCopy& copy, int index) const;
    /// The index into m_copies of the selected copy; -1 when a task or nothing is selected.
    int selectedCopy() const;
    static QString chooseWithDialog(QWidget* parent);

    QList<HistoryCopy> m_copies;
    QString m_chosenArchive;
    FileChooser m_chooseFile;
    QLabel* m_message;
    QTreeWidget* m_tree;
    QPushButton* m_abrirArchivo;
    DialogButtons m_buttons;
};

} // namespace corvellan
