/*
 * Builds a small two-way chooser whose radio buttons share one group box, which makes them exclude
 * each other. The caller runs the dialog and, once it is accepted, reads the choice back as an
 * index.
 */
#include "ui/TFSeleccionTipoBackup.h"

#include "ui/DialogButtons.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvellan {

TFSeleccionTipoBackup::TFSeleccionTipoBackup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Tipo de Backup"));

    auto* group = new QGroupBox(tr(" Tipo de Backup "), this);
    group->setObjectName(QStringLiteral("RzRadioGroup1"));
    // A title bar cuts a title wider than the window; leave room for it beside the title bar's buttons.
    group->setMinimumWidth(std::max(260, fontMetrics().horizontalAdvance(windowTitle()) + 160));
    m_archivos = new QRadioButton(tr("Archivos y/o Carpetas"), group);
    m_archivos->setObjectName(QStringLiteral("Archivos"));
    m_baseDeDatos = new QRadioButton(tr("Base de datos"), group);
    m_baseDeDatos->setObjectName(QStringLiteral("BaseDeDatos"));
    // One button starts checked, so accepting without touching anything still gives a definite
    // answer, index 0.
    m_archivos->setChecked(true);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(m_archivos);
    choices->addWidget(m_baseDeDatos);

    const DialogButtons buttons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row());
    // The layout keeps the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TFSeleccionTipoBackup::selectedIndex() const
{
    return m_baseDeDatos->isChecked() ? 1 : 0;
}

} // namespace corvellan
