#include "ui/Icons.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <utility>

namespace corvellan::Icons {

namespace {

// All drawings are made on a 16 × 16 design grid; the engine scales it to whatever is asked for.
constexpr qreal kGrid = 16.0;

using Drawing = std::function<void(QPainter&)>;

class PaintedIconEngine : public QIconEngine
{
public:
    explicit PaintedIconEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / kGrid, side / kGrid);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        m_drawing(*painter);
        painter->restore();
    }

    // The base class hands out an uninitialised pixmap; ours must start transparent.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // Window managers and tray hosts only take the sizes an icon claims to have; an engine without
    // sizes would leave windows without an icon on X11.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(22, 22), QSize(24, 24),  QSize(32, 32),
                QSize(48, 48), QSize(64, 64), QSize(128, 128)};
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(m_drawing); }
    QString key() const override { return QStringLiteral("corvellan-painted"); }

private:
    Drawing m_drawing;
};

QIcon painted(Drawing drawing)
{
    return QIcon(new PaintedIconEngine(std::move(drawing)));
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QPen roundPen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawClock(QPainter& p)
{
    p.setPen(roundPen(QColor(0x3b, 0x4a, 0x5a), 1.2));
    p.setBrush(vertical(1.5, 14.5, Qt::white, QColor(0xdd, 0xe6, 0xf0)));
    p.drawEllipse(QPointF(8, 8), 6.4, 6.4);
    p.setPen(roundPen(QColor(0x7a, 0x88, 0x96), 0.8));
    p.drawLine(QPointF(8, 2.6), QPointF(8, 3.6));
    p.drawLine(QPointF(13.4, 8), QPointF(12.4, 8));
    p.drawLine(QPointF(8, 13.4), QPointF(8, 12.4));
    p.drawLine(QPointF(2.6, 8), QPointF(3.6, 8));
    p.setPen(roundPen(QColor(0x1f, 0x2a, 0x36), 1.4));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.4));
    p.setPen(roundPen(QColor(0x1f, 0x2a, 0x36), 1.1));
    p.drawLine(QPointF(8, 8), QPointF(10.9, 9.7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    p.drawEllipse(QPointF(8, 8), 0.9, 0.9);
}

void drawPlayBadge(QPainter& p, const QPointF& centre, qreal radius)
{
    p.setPen(roundPen(QColor(0x15, 0x6b, 0x2d), radius / 8));
    p.setBrush(vertical(centre.y() - radius, centre.y() + radius, QColor(0x5c, 0xcf, 0x74),
                        QColor(0x1e, 0x8a, 0x3a)));
    p.drawEllipse(centre, radius, radius);
    const qreal s = radius / 7;
    QPainterPath triangle;
    triangle.moveTo(centre + QPointF(-1.9 * s, -3.4 * s));
    triangle.lineTo(centre + QPointF(3.7 * s, 0));
    triangle.lineTo(centre + QPointF(-1.9 * s, 3.4 * s));
    triangle.closeSubpath();
    p.setPen(roundPen(Qt::white, 0.6 * s));
    p.setBrush(Qt::white);
    p.drawPath(triangle);
}

void drawRunning(QPainter& p)
{
    drawPlayBadge(p, QPointF(8, 8), 7);
}

/// A bold stroke: the path drawn wide in the dark colour, then narrower in the light one over it.
void drawOutlinedStroke(QPainter& p, const QPainterPath& path, const QColor& dark, const QColor& light)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(dark, 3.4));
    p.drawPath(path);
    p.setPen(roundPen(light, 2.0));
    p.drawPath(path);
}

void drawTick(QPainter& p)
{
    QPainterPath tick;
    tick.moveTo(2.6, 8.6);
    tick.lineTo(6.3, 12.2);
    tick.lineTo(13.4, 3.9);
    drawOutlinedStroke(p, tick, QColor(0x13, 0x73, 0x2b), QColor(0x3c, 0xb8, 0x58));
}

void drawCross(QPainter& p)
{
    QPainterPath cross;
    cross.moveTo(3.5, 3.5);
    cross.lineTo(12.5, 12.5);
    cross.moveTo(12.5, 3.5);
    cross.lineTo(3.5, 12.5);
    drawOutlinedStroke(p, cross, QColor(0x8e, 0x15, 0x15), QColor(0xe0, 0x3b, 0x3b));
}

void drawStopped(QPainter& p)
{
    p.setPen(roundPen(QColor(0x4a, 0x52, 0x5a), 0.9));
    p.setBrush(vertical(1, 15, QColor(0xb4, 0xbc, 0xc4), QColor(0x6c, 0x76, 0x80)));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(5.2, 5.2, 5.6, 5.6), 0.6, 0.6);
}

void drawExclamation(QPainter& p, const QPointF& top, qreal length, qreal width, const QColor& colour)
{
    p.setPen(roundPen(colour, width));
    p.drawLine(top, top + QPointF(0, length));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(top + QPointF(0, length + width * 1.35), width * 0.58, width * 0.58);
}

void drawWarning(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.6);
    triangle.lineTo(15, 14.2);
    triangle.lineTo(1, 14.2);
    triangle.closeSubpath();
    p.setPen(roundPen(QColor(0xa8, 0x6e, 0x00), 1.0));
    p.setBrush(vertical(1.6, 14.2, QColor(0xff, 0xdb, 0x5c), QColor(0xf2, 0xa5, 0x0c)));
    p.drawPath(triangle);
    drawExclamation(p, QPointF(8, 5.7), 3.7, 1.7, QColor(0x3a, 0x2a, 0x00));
}

void drawKey(QPainter& p)
{
    QPainterPath key;
    key.addEllipse(QPointF(4.8, 8), 3.5, 3.5);
    key.addRect(QRectF(7.5, 6.9, 7.6, 2.3));
    key.addRect(QRectF(11.4, 8.5, 1.4, 2.7));
    key.addRect(QRectF(13.7, 8.5, 1.4, 2.0));
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(QPointF(3.7, 8), 1.2, 1.2);
    key = key.subtracted(hole);
    p.setPen(roundPen(QColor(0x86, 0x5e, 0x00), 0.8));
    p.setBrush(vertical(4, 12, QColor(0xff, 0xd8, 0x5a), QColor(0xc9, 0x8f, 0x12)));
    p.drawPath(key);
}

void drawProgram(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(0.5, 15.5, QColor(0x35, 0x6a, 0xb8), QColor(0x14, 0x2d, 0x57)));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.2, 3.2);

    QPainterPath shield;
    shield.moveTo(8, 2.4);
    shield.lineTo(12.9, 4.0);
    shield.lineTo(12.9, 7.5);
    shield.cubicTo(12.9, 10.6, 10.7, 12.6, 8, 13.7);
    shield.cubicTo(5.3, 12.6, 3.1, 10.6, 3.1, 7.5);
    shield.lineTo(3.1, 4.0);
    shield.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(shield);

    // A downward arrow into the shield: data going into safe keeping.
    const QColor arrow(0x1d, 0x47, 0x8a);
    p.setPen(roundPen(arrow, 1.5));
    p.drawLine(QPointF(8, 4.9), QPointF(8, 8.6));
    QPainterPath head;
    head.moveTo(5.6, 8.0);
    head.lineTo(10.4, 8.0);
    head.lineTo(8, 11.0);
    head.closeSubpath();
    p.setPen(roundPen(arrow, 0.6));
    p.setBrush(arrow);
    p.drawPath(head);
}

void drawBadge(QPainter& p, int image)
{
    const QPointF centre(11.6, 11.6);
    const qreal radius = 4.1;
    if (image == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(centre, radius + 0.7, radius + 0.7);
        drawPlayBadge(p, centre, radius);
        return;
    }
    const bool error = image == 3;
    p.setPen(roundPen(Qt::white, 0.9));
    p.setBrush(error ? QColor(0xd9, 0x30, 0x25) : QColor(0xf2, 0xa5, 0x0c));
    p.drawEllipse(centre, radius, radius);
    if (error) {
        p.setPen(roundPen(Qt::white, 1.3));
        p.drawLine(centre + QPointF(-1.6, -1.6), centre + QPointF(1.6, 1.6));
        p.drawLine(centre + QPointF(-1.6, 1.6), centre + QPointF(1.6, -1.6));
    } else {
        drawExclamation(p, centre + QPointF(0, -2.3), 2.1, 1.2, QColor(0x3a, 0x2a, 0x00));
    }
}

/// A grey gear with eight teeth around a hole.
void drawGear(QPainter& p)
{
    const QPointF centre(8, 8);
    QPainterPath gear;
    for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath box;
        box.addRoundedRect(QRectF(6.6, 0.6, 2.8, 3.4), 0.6, 0.6);
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(tooth * 45.0);
        turn.translate(-centre.x(), -centre.y());
        gear = gear.united(turn.map(box));
    }
    QPainterPath ring;
    ring.addEllipse(centre, 5.6, 5.6);
    gear = gear.united(ring);
    QPainterPath hole;
    hole.addEllipse(centre, 2.2, 2.2);
    gear = gear.subtracted(hole);
    QLinearGradient shade(0, 0, 0, 16);
    shade.setColorAt(0, QColor(0x9a, 0xa5, 0xb1));
    shade.setColorAt(1, QColor(0x5d, 0x6b, 0x78));
    p.setPen(QPen(QColor(0x3f, 0x4a, 0x55), 0.6));
    p.setBrush(shade);
    p.drawPath(gear);
}

} // namespace

QIcon settings()
{
    return painted(drawGear);
}

QIcon clock()
{
    return painted(drawClock);
}

QIcon running()
{
    return painted(drawRunning);
}

QIcon tick()
{
    return painted(drawTick);
}

QIcon cross()
{
    return painted(drawCross);
}

QIcon warning()
{
    return painted(drawWarning);
}

QIcon stopped()
{
    return painted(drawStopped);
}

QIcon key()
{
    return painted(drawKey);
}

QIcon program()
{
    return painted(drawProgram);
}

QIcon tray(int image)
{
    if (image < 1 || image > 3)
        return program();
    return painted([image](QPainter& p) {
        drawProgram(p);
        drawBadge(p, image);
    });
}

} // namespace corvellan::Icons
