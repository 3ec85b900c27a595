#pragma once

#include "catalogue/Task.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace corvellan {

/// The task editor's "Programación de Tareas" page: whether and when the task runs by itself, and how
/// many hours the monitoring waits for a copy.
class TaskSchedulePage : public QWidget
{
    Q_OBJECT

public:
    explicit TaskSchedulePage(QWidget* parent = nullptr);

    /// `isNew`: a new task takes the monitoring cycle that suits each schedule chosen.
    void load(const Task& task, bool isNew);
    /// Writes the page's fields into `task`; the acceptance adds the schedule's detail text.
    void store(Task& task) const;

    bool activado() const;
    QString programacion() const;

private:
    void selectText(QComboBox* combo, const QString& text);
    void fillCadaDia(const QString& programacion);
    void applyScheduleRule();
    void programacionChanged();

    bool m_isNew = false;
    bool m_loading = false;
    QCheckBox* m_activado = nullptr;
    QGroupBox* m_scheduleGroup = nullptr;
    QComboBox* m_programacion = nullptr;
    QComboBox* m_cadaDia = nullptr;
    QLabel* m_cadaDiaLabel = nullptr;
    QLabel* m_aLasLabel = nullptr;
    QComboBox* m_hora = nullptr;
    QComboBox* m_minuto = nullptr;
    QComboBox* m_ampm = nullptr;
    QSpinBox* m_monitorearHs = nullptr;
};

} // namespace corvellan
