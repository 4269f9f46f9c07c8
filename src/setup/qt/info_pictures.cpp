/*
 * Paints two square pixmaps of the requested side length with QPainter. Every coordinate is a
 * fraction of size, so the shapes keep their proportions at any size; the About window draws both
 * at 72.
 */
#include "setup/qt/info_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace tqv {

QPixmap sensor_picture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(80, 80, 80), s / 16));
    p.setBrush(QColor(230, 230, 230));
    // The ring is inset by 6% of the side, with a pen one sixteenth wide: at 72 the circle spans
    // 4.32 to 67.68 with a 4.5-wide outline.
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    QPainterPath drop;
    drop.moveTo(s * 0.5, s * 0.2);
    drop.cubicTo(s * 0.62, s * 0.4, s * 0.72, s * 0.5, s * 0.72, s * 0.6);
    // The arc sweeps 180 degrees clockwise from the right edge through the bottom of a circle
    // centred at 0.5, 0.6, which rounds the drop's base down to 0.82 of the side.
    drop.arcTo(QRectF(s * 0.28, s * 0.38, s * 0.44, s * 0.44), 0, -180);
    drop.cubicTo(s * 0.28, s * 0.5, s * 0.38, s * 0.4, s * 0.5, s * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 0, 0));
    p.drawPath(drop);
    return pm;
}

QPixmap chart_picture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // The border is drawn one pixel inside each edge, so a pen of width 1 stays within the pixmap.
    p.drawRect(QRectF(1, 1, s - 2, s - 2));
    const QPointF trend[] = {
        {s * 0.1, s * 0.8}, {s * 0.3, s * 0.6}, {s * 0.45, s * 0.7}, {s * 0.65, s * 0.35}, {s * 0.9, s * 0.2}};
    p.setPen(QPen(QColor(0, 128, 0), s / 20));
    p.drawPolyline(trend, 5);
    p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
    p.drawLine(QPointF(s * 0.05, s * 0.3), QPointF(s * 0.95, s * 0.3));
    return pm;
}

}  // namespace tqv
