#pragma once

#include "catalogue/Task.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace corvellan {

/// The task editor's "Tamaño" page: whether the archive is split into volumes, and their size.
class TaskSizePage : public QWidget
{
    Q_OBJECT

public:
    explicit TaskSizePage(QWidget* parent = nullptr);

    /// A new task offers the 700 MB CD-ROM size; a stored one shows its own.
    void load(const Task& task, bool isNew);
    /// Writes the page's fields into `task`, the volume size in bytes.
    void store(Task& task) const;
    /// Enables the size fields that apply to the split and the size chosen.
    void applyVolumeRule();

private:
    bool customChosen() const;

    QCheckBox* m_split = nullptr;
    QLabel* m_tamanoLabel = nullptr;
    QComboBox* m_tamano = nullptr;
    QLabel* m_personalizadoLabel = nullptr;
    QLineEdit* m_personalizado = nullptr;
    QLabel* m_mbLabel = nullptr;
};

} // namespace corvellan
