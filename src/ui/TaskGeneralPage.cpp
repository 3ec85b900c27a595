/*
 * Edits a task's names, copy counts and incremental settings as plain text and check boxes. load()
 * copies the task into the widgets and store() copies them back without converting or checking
 * anything; the cycle field is enabled only while incremental copies are switched on.
 */
#include "ui/TaskGeneralPage.h"

#include "ui/TaskPages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvellan {

using TaskPages::lineEdit;

TaskGeneralPage::TaskGeneralPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabGeneral"));
    m_nombre = lineEdit("EditNombre", this);
    m_filename = lineEdit("EditFilename", this);
    m_nroFull = lineEdit("EditNroFull", this);
    m_nroFull->setToolTip(tr("Valores entre 1 y 99 (Predeterminado 2)"));
    // The limit applies to setText() as well, so a longer stored value is cut to four characters
    // when loaded.
    m_nroFull->setMaxLength(4);

    m_incrementalGroup = new QGroupBox(this);
    m_incrementalGroup->setObjectName(QStringLiteral("GrpIncremental"));
    m_incremental = new QCheckBox(tr("Activar \"Copias Incrementales\""), m_incrementalGroup);
    m_incremental->setObjectName(QStringLiteral("ChkIncremental"));
    m_cicloFullLabel = new QLabel(tr("Ciclo de \"Copias de Seguridad\" Completas:"), m_incrementalGroup);
    m_cicloFull = lineEdit("EditCicloFull", m_incrementalGroup);
    m_cicloFull->setMaxLength(4);
    m_cicloFull->setToolTip(
        tr("Cantidad de \"Copias de Seguridad\" Incrementales antes de volver a hacer una "
           "\"Copia de Seguridad\" Completa (Predeterminado 6)"));
    auto* incremental = new QGridLayout(m_incrementalGroup);
    incremental->addWidget(m_incremental, 0, 0, 1, 2);
    incremental->addWidget(m_cicloFullLabel, 1, 0);
    incremental->addWidget(m_cicloFull, 1, 1);
    // While the editor is still hidden, load() applies the rule once all fields are in.
    connect(m_incremental, &QCheckBox::toggled, this, [this] {
        // window() is the top-level window holding this page, so the rule also applies while
        // another page of a visible editor is in front.
        if (window()->isVisible())
            applyIncrementalRule();
    });

    m_reiniciarAppl = new QCheckBox(tr("Reiniciar Corvellan al Finalizar esta Copia de Seguridad"), this);
    m_reiniciarAppl->setObjectName(QStringLiteral("ChkReiniciarAppl"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Nombre de la Copia de Seguridad:"), this));
    layout->addWidget(m_nombre);
    layout->addWidget(new QLabel(tr("Nombre del Archivo de la Copia de Seguridad:"), this));
    layout->addWidget(m_filename);
    layout->addWidget(
        new QLabel(tr("Cantidad de \"Copias de Seguridad\" completas que se desea mantener:"), this));
    layout->addWidget(m_nroFull);
    layout->addWidget(m_incrementalGroup);
    layout->addWidget(m_reiniciarAppl);
    layout->addStretch();
}

void TaskGeneralPage::load(const Task& task)
{
    m_nombre->setText(task.nombre);
    m_filename->setText(task.filename);
    m_nroFull->setText(task.nroFull);
    m_cicloFull->setText(task.cicloFull);
    m_incremental->setChecked(task.incremental);
    m_reiniciarAppl->setChecked(task.reiniciarAppl);
    // Needed even though the check box was just set: the toggled() handler does nothing while the
    // editor is hidden, and no signal comes at all when the value did not change.
    applyIncrementalRule();
}

void TaskGeneralPage::store(Task& task) const
{
    // The counts travel as the text typed, so an empty field is stored as an empty string.
    task.filename = m_filename->text();
    task.nroFull = m_nroFull->text();
    task.cicloFull = m_cicloFull->text();
    task.incremental = m_incremental->isChecked();
    task.reiniciarAppl = m_reiniciarAppl->isChecked();
    task.nombre = m_nombre->text();
}

void TaskGeneralPage::setIncrementalShown(bool shown)
{
    // Hiding the group changes no value; store() still reads the check box and the cycle inside
    // it.
    m_incrementalGroup->setVisible(shown);
}

void TaskGeneralPage::applyIncrementalRule()
{
    // The cycle only has meaning between incremental copies. Its text is kept while disabled, so
    // it comes back when the box is checked again.
    m_cicloFullLabel->setEnabled(m_incremental->isChecked());
    m_cicloFull->setEnabled(m_incremental->isChecked());
}

} // namespace corvellan
