/*
 * Stacks a message, a folder tree and the button row, and passes the folder to and from the tree;
 * the dialog keeps no copy of the path itself.
 */
#include "ui/TFSeleccionarCarpeta.h"

#include "ui/PickerFolderTree.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvellan {

TFSeleccionarCarpeta::TFSeleccionarCarpeta(QWidget* parent)
    : QDialog(parent), m_message(new QLabel(this)), m_folderTree(new PickerFolderTree(this)),
      m_buttons(this, DialogButtons::Order::CancelarFirst)
{
    setWindowTitle(tr("Seleccionar Carpeta"));
    m_message->setObjectName(QStringLiteral("message"));
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_message->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_folderTree, 1);
    layout->addLayout(m_buttons.row());
    resize(420, 480);

    setFolder(QDir::homePath());
}

void TFSeleccionarCarpeta::setMessage(const QString& text)
{
    m_message->setText(text);
}

QString TFSeleccionarCarpeta::message() const
{
    return m_message->text();
}

void TFSeleccionarCarpeta::setFolder(const QString& path)
{
    m_folderTree->setFolder(path);
}

QString TFSeleccionarCarpeta::chosenFolder() const
{
    // Until the dialog is accepted, result() is not Accepted, so this is empty both before an
    // answer and after a cancel. The path is read from the tree at the time of the call.
    return result() == QDialog::Accepted ? m_folderTree->folder() : QString();
}

} // namespace corvellan
