#pragma once

#include "catalogue/Task.h"
#include "ui/FieldRefusal.h"

#include <QWidget>

#include <optional>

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
    /// A custom size must be a whole number of megabytes above zero; nothing when it is, or not chosen.
    std::optional<FieldRefusal> refusal() const;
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
