/*
 * Builds the fixed-size waiting window by nesting a sunken panel with the text inside a raised
 * edge, and centres it anew whenever it is shown. It has no button and no timer of its own, so
 * whoever shows it also has to hide it.
 */
#include "ui/TFMensaje.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace corvellan {

TFMensaje::TFMensaje(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Without a window frame, a raised edge keeps the window apart from what lies behind it.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Raised);
    edge->setLineWidth(2);

    auto* panel = new QFrame(edge);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);

    auto* text = new QLabel(tr("Actualizando Agenda, Espere..."), panel);
    text->setObjectName(QStringLiteral("Mensaje"));
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(24, 14, 24, 14);
    inner->addWidget(text);

    auto* edgeLayout = new QVBoxLayout(edge);
    edgeLayout->setContentsMargins(6, 6, 6, 6);
    edgeLayout->addWidget(panel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(edge);
    setFixedSize(sizeHint().expandedTo(QSize(280, 56)));
}

// The position is worked out at showing, from the screen the window is on: with a free area of
// 1920 by 1040 at the origin, a 280 by 56 window moves to (820, 492).
void TFMensaje::showEvent(QShowEvent* event)
{
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

} // namespace corvellan
