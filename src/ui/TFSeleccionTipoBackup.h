#pragma once

#include <QDialog>

class QRadioButton;

namespace corvellan {

/// Asks which kind of task to create; the task editor shows it modally and reads selectedIndex()
/// after "Aceptar".
class TFSeleccionTipoBackup : public QDialog
{
    Q_OBJECT

public:
    explicit TFSeleccionTipoBackup(QWidget* parent = nullptr);

    /// 0 for "Archivos y/o Carpetas", 1 for "Base de datos".
    int selectedIndex() const;

private:
    QRadioButton* m_archivos = nullptr;
    QRadioButton* m_baseDeDatos = nullptr;
};

} // namespace corvellan
