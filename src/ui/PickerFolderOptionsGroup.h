#pragma once

#include "ui/PickerFolderOptions.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace corvellan {

/// The group " Opciones de Carpeta " shared by the picker and the folder options dialog: a radio for all
/// files, one for include masks and one for exclude masks, each mask field enabled only while its radio
/// is chosen (the others emptied), and "Incluir Subcarpetas".
class PickerFolderOptionsGroup : public QGroupBox
{
    Q_OBJECT

public:
    /// includeSubfolders: the initial state of "Incluir Subcarpetas", which differs between the dialogs.
    explicit PickerFolderOptionsGroup(bool includeSubfolders, QWidget* parent = nullptr);

    void setOptions(const PickerFolderOptions& options);
    PickerFolderOptions options() const;

    QRadioButton* allFilesRadio() const { return m_allFiles; }
    QRadioButton* includeRadio() const { return m_include; }
    QRadioButton* excludeRadio() const { return m_exclude; }
    QLineEdit* includeMasks() const { return m_includeMasks; }
    QLineEdit* excludeMasks() const { return m_excludeMasks; }
    QCheckBox* subfoldersBox() const { return m_subfolders; }

private:
    void applyRule();

    QRadioButton* m_allFiles;
    QRadioButton* m_include;
    QLineEdit* m_includeMasks;
    QRadioButton* m_exclude;
    QLineEdit* m_excludeMasks;
    QCheckBox* m_subfolders;
};

} // namespace corvellan
