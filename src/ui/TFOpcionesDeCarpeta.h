#pragma once

#include "ui/DialogButtons.h"
#include "ui/PickerFolderOptions.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvellan {

class PickerFolderOptionsGroup;

/// Edits the options of one folder item of a task: shows the folder's path above the group
/// " Opciones de Carpeta ". The task editor sets the current values and reads them back after "Aceptar".
class TFOpcionesDeCarpeta : public QDialog
{
    Q_OBJECT

public:
    /// Starts with all files and "Incluir Subcarpetas" off.
    explicit TFOpcionesDeCarpeta(QWidget* parent = nullptr);
    TFOpcionesDeCarpeta(const QString& folder, const PickerFolderOptions& options, QWidget* parent = nullptr);

    /// The path shown under "Carpeta:".
    void setFolder(const QString& path);
    QString folder() const;
    void setOptions(const PickerFolderOptions& options);
    PickerFolderOptions options() const;

    PickerFolderOptionsGroup* folderOptionsGroup() const { return m_optionsGroup; }
    QPushButton* aceptarButton() const { return m_buttons.aceptar(); }
    QPushButton* cancelarButton() const { return m_buttons.cancelar(); }

private:
    QLabel* m_folder;
    PickerFolderOptionsGroup* m_optionsGroup;
    DialogButtons m_buttons;
};

} // namespace corvellan
