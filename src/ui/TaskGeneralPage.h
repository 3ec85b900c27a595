#pragma once

#include "catalogue/Task.h"
#include "ui/FieldRefusal.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace corvellan {

/// The task editor's "General" page: the task's name, its archive's file name, how many full copies are
/// kept and the incremental cycle.
class TaskGeneralPage : public QWidget
{
    Q_OBJECT

public:
    explicit TaskGeneralPage(QWidget* parent = nullptr);

    void load(const Task& task);
    /// Writes the page's fields into `task`, in the form they are saved.
    void store(Task& task) const;
    /// Database tasks have no incremental copies.
    void setIncrementalShown(bool shown);
    /// The first reason the name or the file name cannot be saved; nothing when both can.
    std::optional<FieldRefusal> refusal() const;

private:
    /// The name as saved: trailing blanks are dropped.
    QString nombre() const;
    void applyIncrementalRule();

    QLineEdit* m_nombre = nullptr;
    QLineEdit* m_filename = nullptr;
    QLineEdit* m_nroFull = nullptr;
    QGroupBox* m_incrementalGroup = nullptr;
    QCheckBox* m_incremental = nullptr;
    QLabel* m_cicloFullLabel = nullptr;
    QLineEdit* m_cicloFull = nullptr;
    QCheckBox* m_reiniciarAppl = nullptr;
};

} // namespace corvellan
