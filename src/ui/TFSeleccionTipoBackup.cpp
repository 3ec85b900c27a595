#include "ui/TFSeleccionTipoBackup.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvellan {

TFSeleccionTipoBackup::TFSeleccionTipoBackup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Tipo de Backup"));

    auto* group = new QGroupBox(tr(" Tipo de Backup "), this);
    group->setObjectName(QStringLiteral("RzRadioGroup1"));
    group->setMinimumWidth(260);
    m_archivos = new QRadioButton(tr("Archivos y/o Carpetas"), group);
    m_archivos->setObjectName(QStringLiteral("Archivos"));
    m_baseDeDatos = new QRadioButton(tr("Base de datos"), group);
    m_baseDeDatos->setObjectName(QStringLiteral("BaseDeDatos"));
    m_archivos->setChecked(true);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(m_archivos);
    choices->addWidget(m_baseDeDatos);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* aceptar = buttons->addButton(tr("Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    QPushButton* cancelar = buttons->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TFSeleccionTipoBackup::selectedIndex() const
{
    return m_baseDeDatos->isChecked() ? 1 : 0;
}

} // namespace corvellan
