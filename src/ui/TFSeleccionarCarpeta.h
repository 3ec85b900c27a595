#pragma once

#include "ui/DialogButtons.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvellan {

class PickerFolderTree;

/// The folder chooser: a message above a folder tree; gives the folder chosen, or nothing on cancel.
class TFSeleccionarCarpeta : public QDialog
{
    Q_OBJECT

public:
    /// Opens at the user's home folder, with no message.
    explicit TFSeleccionarCarpeta(QWidget* parent = nullptr);

    /// The text above the tree, such as "Seleccione la carpeta de destino:".
    void setMessage(const QString& text);
    QString message() const;
    /// Shows path in the tree as the current folder.
    void setFolder(const QString& path);
    /// The folder current in the tree when "Aceptar" was pressed; empty otherwise.
    QString chosenFolder() const;

    PickerFolderTree* folderTree() const { return m_folderTree; }
    QPushButton* aceptarButton() const { return m_buttons.aceptar(); }
    QPushButton* cancelarButton() const { return m_buttons.cancelar(); }

private:
    QLabel* m_message;
    PickerFolderTree* m_folderTree;
    DialogButtons m_buttons;
};

} // namespace corvellan
