#include "ui/TaskSizePage.h"

#include "engine/TaskEditorRules.h"
#include "ui/TaskPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace corvellan {

namespace Rules = TaskEditorRules;
using TaskPages::lineEdit;

TaskSizePage::TaskSizePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabTamano"));
    m_split = new QCheckBox(tr("Separar en archivos"), this);
    m_split->setObjectName(QStringLiteral("ChkSplit"));
    connect(m_split, &QCheckBox::toggled, this, &TaskSizePage::applyVolumeRule);

    auto* group = new QGroupBox(tr(" Tamaño máximo de Archivo comprimido"), this);
    m_tamanoLabel = new QLabel(tr("Tamaño del Archivo:"), group);
    m_tamano = new QComboBox(group);
    m_tamano->setObjectName(QStringLiteral("CmbTamano"));
    const QStringList captions = {tr("CD-ROM (650MB)"), tr("CD-ROM (700MB)"), tr("PEN-DRIVE (1GB)"),
                                  tr("DVD-ROM (4.7GB)"), tr("Personalizado")};
    m_tamano->addItems(captions);
    connect(m_tamano, &QComboBox::currentIndexChanged, this, &TaskSizePage::applyVolumeRule);
    m_personalizadoLabel = new QLabel(tr("Tamaño personalizado:"), group);
    m_personalizado = lineEdit("EditTamanoPersonalizado", group);
    // Whole megabytes only; the check on "Aceptar" refuses zero.
    m_personalizado->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_personalizado));
    m_mbLabel = new QLabel(tr("Mb."), group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_tamanoLabel, 0, 0);
    grid->addWidget(m_tamano, 0, 1, 1, 2);
    grid->addWidget(m_personalizadoLabel, 1, 0);
    grid->addWidget(m_personalizado, 1, 1);
    grid->addWidget(m_mbLabel, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_split);
    layout->addWidget(group);
    layout->addStretch();
}

void TaskSizePage::load(const Task& task, bool isNew)
{
    m_split->setChecked(task.split);
    if (isNew) {
        m_tamano->setCurrentIndex(1);
    } else {
        m_tamano->setCurrentIndex(Rules::volumeIndexFor(task.splitTamano));
        if (customChosen())
            m_personalizado->setText(QString::number(Rules::customMegabytesFor(task.splitTamano)));
    }
    applyVolumeRule();
}

void TaskSizePage::store(Task& task) const
{
    task.split = m_split->isChecked();
    task.splitTamano = Rules::splitTamano(m_tamano->currentIndex(), m_personalizado->text().toLongLong());
}

bool TaskSizePage::customChosen() const
{
    return m_tamano->currentIndex() == m_tamano->count() - 1;
}

void TaskSizePage::applyVolumeRule()
{
    const bool split = m_split->isChecked();
    const bool custom = split && customChosen();
    m_tamano->setEnabled(split);
    m_tamanoLabel->setEnabled(split);
    m_personalizado->setEnabled(custom);
    m_personalizadoLabel->setEnabled(custom);
    m_mbLabel->setEnabled(custom);
}

} // namespace corvellan
