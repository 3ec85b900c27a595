/*
 * Lays out a dialog that shows a folder's path above its group of options. The widgets are the
 * only store: the setters write straight into the label and the group, and the getters read them
 * back. The values therefore stay as the user left them however the dialog closed, and the caller
 * has to check that before using them.
 */
#include "ui/TFOpcionesDeCarpeta.h"

#include "ui/PickerFolderOptionsGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvellan {

TFOpcionesDeCarpeta::TFOpcionesDeCarpeta(QWidget* parent)
    : QDialog(parent), m_folder(new QLabel(this)), m_optionsGroup(new PickerFolderOptionsGroup(false, this)),
      m_buttons(this, DialogButtons::Order::CancelarFirst)
{
    setWindowTitle(tr("Opciones de Carpeta"));
    m_folder->setObjectName(QStringLiteral("folder"));
    // Paths are long; the user may want to copy one, never to edit it here.
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folder->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Carpeta:"), this));
    layout->addWidget(m_folder);
    layout->addWidget(m_optionsGroup);
    layout->addLayout(m_buttons.row());
    resize(480, layout->sizeHint().height());
}

// Delegates the building to the first constructor, so the label and the group exist when the
// setters fill them.
TFOpcionesDeCarpeta::TFOpcionesDeCarpeta(const QString& folder, const PickerFolderOptions& options,
                                         QWidget* parent)
    : TFOpcionesDeCarpeta(parent)
{
    setFolder(folder);
    setOptions(options);
}

void TFOpcionesDeCarpeta::setFolder(const QString& path)
{
    m_folder->setText(path);
}

QString TFOpcionesDeCarpeta::folder() const
{
    return m_folder->text();
}

void TFOpcionesDeCarpeta::setOptions(const PickerFolderOptions& options)
{
    m_optionsGroup->setOptions(options);
}

PickerFolderOptions TFOpcionesDeCarpeta::options() const
{
    return m_optionsGroup->options();
}

} // namespace corvellan
