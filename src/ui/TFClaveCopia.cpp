#include "ui/TFClaveCopia.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvellan {

TFClaveCopia::TFClaveCopia(const QString& message, QWidget* parent)
    : QDialog(parent), m_message(new QLabel(message, this)), m_key(new QLineEdit(this)), m_buttons(this)
{
    setWindowTitle(tr("Llave de la copia"));
    m_message->setObjectName(QStringLiteral("LabelMensaje"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_key->setObjectName(QStringLiteral("EditLlave"));
    m_key->setEchoMode(QLineEdit::Password);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_key);
    layout->addLayout(m_buttons.row());
    setMinimumWidth(380);
}

QString TFClaveCopia::key() const
{
    return m_key->text();
}

QString TFClaveCopia::message() const
{
    return m_message->text();
}

} // namespace corvellan
