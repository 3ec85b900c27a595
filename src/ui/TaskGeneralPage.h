#pragma once

#include "catalogue/Task.h"

#include <QWidget>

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
    /// Writes the page's fields into `task` as typed; the acceptance trims the name and completes the file
    /// name.
    void store(Task& task) const;
    /// Database tasks have no incremental copies.
    void setIncrementalShown(bool shown);

private:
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
