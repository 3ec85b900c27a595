#include "ui/TFSplashScreen.h"

#include "ui/Icons.h"
#include "ui/TFAcercaDe.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace corvellan {

namespace {

constexpr QSize kSize(283, 173);
constexpr QPoint kMessagePosition(24, 76);
constexpr int kBandTop = 133;

// Pixel sizes rather than points: the picture has fixed pixel dimensions, and point sizes would
// grow out of it on a screen with a high logical DPI.
QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font(base);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A large, faint shield on the right, echoing the program icon.
void paintWatermark(QPainter& p)
{
    QPainterPath shield;
    shield.moveTo(230, 56);
    shield.lineTo(262, 66);
    shield.lineTo(262, 88);
    shield.cubicTo(262, 108, 248, 120, 230, 128);
    shield.cubicTo(212, 120, 198, 108, 198, 88);
    shield.lineTo(198, 66);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xee, 0xf3, 0xfa));
    p.drawPath(shield);
}

} // namespace

TFSplashScreen::TFSplashScreen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(kSize);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_mensajeCargando = new QLabel(tr("Cargando..."), this);
    m_mensajeCargando->setObjectName(QStringLiteral("MensajeCargando"));
    m_mensajeCargando->setTextFormat(Qt::PlainText);
    m_mensajeCargando->setAutoFillBackground(false);
    m_mensajeCargando->setAttribute(Qt::WA_TranslucentBackground);
    m_mensajeCargando->setFont(pixelFont(font(), 12, false));
    QPalette palette = m_mensajeCargando->palette();
    palette.setColor(QPalette::WindowText, QColor(0x33, 0x3d, 0x4a));
    m_mensajeCargando->setPalette(palette);
    m_mensajeCargando->setGeometry(
        QRect(kMessagePosition, QSize(kSize.width() - 2 * kMessagePosition.x(), 18)));
}

void TFSplashScreen::setMessage(const QString& text)
{
    m_mensajeCargando->setText(text);
    if (!isVisible())
        return;
    repaint();
    // The window may not even be mapped yet when start-up names its first step; letting the
    // windowing system's events in (never the user's) gets it on screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TFSplashScreen::message() const
{
    return m_mensajeCargando->text();
}

void TFSplashScreen::showEvent(QShowEvent* event)
{
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TFSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), Qt::white);

    paintWatermark(p);

    Icons::program().paint(&p, QRect(24, 20, 44, 44));

    p.setPen(QColor(0x17, 0x31, 0x5e));
    p.setFont(pixelFont(font(), 26, true));
    p.drawText(QRect(78, 18, 180, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvellan"));
    p.setPen(QColor(0x5a, 0x6b, 0x80));
    p.setFont(pixelFont(font(), 12, false));
    p.drawText(QRect(79, 46, 180, 16), Qt::AlignLeft | Qt::AlignVCenter, tr("Resguardo de Datos"));

    QLinearGradient band(0, kBandTop, 0, height());
    band.setColorAt(0, QColor(0x2a, 0x55, 0x9a));
    band.setColorAt(1, QColor(0x14, 0x2b, 0x52));
    p.fillRect(QRect(0, kBandTop, width(), height() - kBandTop), band);
    p.fillRect(QRect(0, kBandTop, width(), 2), QColor(0x5b, 0x8f, 0xd8));

    p.setPen(QColor(0xdc, 0xe6, 0xf5));
    p.setFont(pixelFont(font(), 11, false));
    p.drawText(QRect(0, kBandTop + 2, width() - 14, height() - kBandTop - 2),
               Qt::AlignRight | Qt::AlignVCenter, tr("Versión %1").arg(TFAcercaDe::programVersion()));

    // A hairline edge keeps the white picture apart from a white desktop behind it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0xa9, 0xb7, 0xcb));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace corvellan
