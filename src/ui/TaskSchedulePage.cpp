#include "ui/TaskSchedulePage.h"

#include "engine/TaskEditorRules.h"
#include "ui/StoredValueTexts.h"
#include "ui/TaskPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvellan {

namespace {

namespace Rules = TaskEditorRules;

QStringList numbers(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return texts;
}

} // namespace

using TaskPages::comboBox;

TaskSchedulePage::TaskSchedulePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabProgramacion"));
    m_activado = new QCheckBox(tr("Agendar Copia de Seguridad (Backup)"), this);
    m_activado->setObjectName(QStringLiteral("ChkActivado"));
    connect(m_activado, &QCheckBox::toggled, this, &TaskSchedulePage::applyScheduleRule);

    m_scheduleGroup = new QGroupBox(tr(" Programación de la Tarea "), this);
    m_scheduleGroup->setObjectName(QStringLiteral("GrpProgramacion"));
    m_programacion = comboBox("CmbProgramacion", {}, m_scheduleGroup);
    StoredValueTexts::fill(m_programacion, Rules::programaciones());
    m_cadaDia = comboBox("CmbCadaDia", {}, m_scheduleGroup);
    m_cadaDiaLabel = new QLabel(tr("Cada..."), m_scheduleGroup);
    m_aLasLabel = new QLabel(tr("A las.."), m_scheduleGroup);
    m_hora = comboBox("CmbHora", numbers(1, 12), m_scheduleGroup);
    m_minuto = comboBox("CmbMinuto", numbers(0, 59), m_scheduleGroup);
    m_ampm = comboBox("CmbAMPM", {}, m_scheduleGroup);
    StoredValueTexts::fill(m_ampm, {QStringLiteral("a.m."), QStringLiteral("p.m.")});
    connect(m_programacion, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            programacionChanged();
    });
    auto* time = new QHBoxLayout;
    time->addWidget(m_hora);
    time->addWidget(new QLabel(QStringLiteral(":"), m_scheduleGroup));
    time->addWidget(m_minuto);
    time->addWidget(m_ampm);
    time->addStretch();
    auto* grid = new QGridLayout(m_scheduleGroup);
    grid->addWidget(new QLabel(tr("Programación..."), m_scheduleGroup), 0, 0);
    grid->addWidget(m_programacion, 0, 1);
    grid->addWidget(m_cadaDiaLabel, 1, 0);
    grid->addWidget(m_cadaDia, 1, 1);
    grid->addWidget(m_aLasLabel, 2, 0);
    grid->addLayout(time, 2, 1);

    auto* monitoring = new QGroupBox(tr("Ciclo de Monitoreo"), this);
    m_monitorearHs = new QSpinBox(monitoring);
    m_monitorearHs->setObjectName(QStringLiteral("SpinMonitorearHs"));
    m_monitorearHs->setRange(0, 8760);
    m_monitorearHs->setToolTip(tr("Entre 0 y 8760 (0 = Deshabilitado)"));
    auto* monitoringLayout = new QHBoxLayout(monitoring);
    monitoringLayout->addWidget(m_monitorearHs);
    monitoringLayout->addWidget(new QLabel(tr("(En Horas)"), monitoring));
    monitoringLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_activado);
    layout->addWidget(m_scheduleGroup);
    layout->addWidget(monitoring);
    layout->addStretch();
}

void TaskSchedulePage::load(const Task& task, bool isNew)
{
    m_isNew = isNew;
    m_loading = true;
    m_activado->setChecked(task.activado);
    StoredValueTexts::select(m_programacion, task.programacion);
    fillCadaDia(task.programacion);
    StoredValueTexts::select(m_cadaDia, task.cadaDia);
    selectText(m_hora, task.aLasHora);
    selectText(m_minuto, task.aLasMin);
    StoredValueTexts::select(m_ampm, task.aLasAmPm);
    m_monitorearHs->setValue(task.monitorearHs);
    m_loading = false;
    applyScheduleRule();
}

void TaskSchedulePage::store(Task& task) const
{
    task.activado = m_activado->isChecked();
    task.programacion = StoredValueTexts::storedValue(m_programacion);
    task.cadaDia = StoredValueTexts::storedValue(m_cadaDia);
    task.aLasHora = m_hora->currentText();
    task.aLasMin = m_minuto->currentText();
    task.aLasAmPm = StoredValueTexts::storedValue(m_ampm);
    task.monitorearHs = m_monitorearHs->value();
}

bool TaskSchedulePage::activado() const
{
    return m_activado->isChecked();
}

QString TaskSchedulePage::programacion() const
{
    return StoredValueTexts::storedValue(m_programacion);
}

void TaskSchedulePage::selectText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

void TaskSchedulePage::fillCadaDia(const QString& programacion)
{
    m_cadaDia->clear();
    StoredValueTexts::fill(m_cadaDia, Rules::cadaDiaEntries(programacion));
    m_cadaDia->setCurrentIndex(-1);
}

void TaskSchedulePage::applyScheduleRule()
{
    const bool on = m_activado->isChecked();
    const bool timed = programacion() != Rules::Horaria;
    m_scheduleGroup->setEnabled(on);
    for (QWidget* widget : {static_cast<QWidget*>(m_cadaDia), static_cast<QWidget*>(m_cadaDiaLabel),
                            static_cast<QWidget*>(m_hora), static_cast<QWidget*>(m_ampm)})
        widget->setEnabled(on && timed);
    if (on && !timed) {
        m_cadaDia->setCurrentIndex(-1);
        m_hora->setCurrentIndex(-1);
        m_ampm->setCurrentIndex(-1);
    }
}

void TaskSchedulePage::programacionChanged()
{
    const QString programacion = this->programacion();
    fillCadaDia(programacion);
    if (programacion == Rules::Horaria) {
        m_hora->setCurrentIndex(-1);
        m_ampm->setCurrentIndex(-1);
    } else {
        m_cadaDia->setCurrentIndex(0);
        selectText(m_hora, QStringLiteral("12"));
        selectText(m_minuto, QStringLiteral("00"));
        StoredValueTexts::select(m_ampm, QStringLiteral("a.m."));
    }
    if (m_isNew)
        m_monitorearHs->setValue(Rules::monitorearHs(programacion));
    applyScheduleRule();
}

} // namespace corvellan
