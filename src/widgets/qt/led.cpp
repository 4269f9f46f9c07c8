/*
 * Draws a lamp in its active or inactive colour, either as an antialiased circle or as an
 * unantialiased rectangle, each with a rim darker than its fill. Each setter returns early on an
 * unchanged value and otherwise reports to bracket_. paintEvent and outside callers share
 * paint_led.
 */
#include "widgets/qt/led.h"

#include <QPainter>

#include <algorithm>

namespace tqv {

Led::Led(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape)
{
    // A round lamp leaves its corners unpainted, so the widget must not claim to paint every
    // pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Led::set_shape(Shape shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    bracket_.changed();
}

void Led::set_active(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    bracket_.changed();
}

void Led::set_active_colour(const QColor& colour)
{
    if (colour == active_colour_)
        return;
    active_colour_ = colour;
    // The active colour is only on screen while the lamp is on.
    if (active_)
        bracket_.changed();
}

void Led::set_inactive_colour(const QColor& colour)
{
    if (colour == inactive_colour_)
        return;
    inactive_colour_ = colour;
    if (!active_)
        bracket_.changed();
}

QSize Led::sizeHint() const
{
    return shape_ == Shape::Round ? QSize(16, 16) : QSize(18, 10);
}

void Led::paint_led(QPainter& painter, const QRectF& area) const
{
    // Saved and restored so the caller's painter is left as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, shape_ == Shape::Round);
    // A thin dark rim keeps a dark lamp visible on a dark background.
    painter.setPen(QPen(current_colour().darker(200), 1.0));
    painter.setBrush(current_colour());
    if (shape_ == Shape::Round) {
        // One less than the smaller side, so the 1-wide rim, centred on the outline, stays inside:
        // a 16 by 16 area gives a 15 circle whose stroke reaches 0 to 16.
        const qreal side = std::min(area.width(), area.height()) - 1.0;
        QRectF circle(0, 0, side, side);
        circle.moveCenter(area.center());
        painter.drawEllipse(circle);
    } else {
        // Inset by half a pixel so the unantialiased 1-wide rim falls on whole pixels inside the
        // area.
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

void Led::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_led(painter, QRectF(rect()));
}

}  // namespace tqv
