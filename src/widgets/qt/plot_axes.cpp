/*
 * Draws the axis pieces that the charts share, all through a QPainter: grid lines and outward
 * ticks at the plot's left or bottom edge, a value axis built from them, and one key entry.
 * `paint_value_axis` maps every value through `axis_position`. It draws the minor ticks first,
 * then switches for each major between the dotted grid pen and a black hairline tick pen, because
 * both line helpers draw in whatever pen is current. Label boxes are sized from the painter's own
 * font metrics, so printers and images lay them out for their device.
 */
#include "widgets/qt/plot_axes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include "widgets/qt/tick_label.h"

namespace tqv {

void paint_grid_line(QPainter& painter, const QRectF& plot, AxisSide side, double p)
{
    if (side == AxisSide::Bottom)
        painter.drawLine(QPointF(p, plot.top()), QPointF(p, plot.bottom()));
    else
        painter.drawLine(QPointF(plot.left(), p), QPointF(plot.right(), p));
}

void paint_tick(QPainter& painter, const QRectF& plot, AxisSide side, double p, double length)
{
    if (side == AxisSide::Bottom)
        painter.drawLine(QPointF(p, plot.bottom()), QPointF(p, plot.bottom() + length));
    else
        painter.drawLine(QPointF(plot.left() - length, p), QPointF(plot.left(), p));
}

double axis_position(const QRectF& plot, AxisSide side, const ValueAxis& axis, double value)
{
    // The fraction of the span from the minimum; values beyond the span give fractions outside
    // 0..1 and so positions past the plot's edges. Example: minimum 0, span 150, value 75 gives
    // 0.5.
    const double f = (value - axis.minimum) / axis.span;
    // The left axis grows upwards, so its fraction is measured up from the bottom edge.
    return side == AxisSide::Bottom ? plot.left() + f * plot.width() : plot.bottom() - f * plot.height();
}

void paint_value_axis(QPainter& painter, const QRectF& plot, AxisSide side, const ValueAxis& axis, double u)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QPen grid_pen(axis.grid, 0, Qt::DotLine);
    const QPen tick_pen(Qt::black, 0);
    painter.setPen(tick_pen);
    for (double v : axis.minors)
        paint_tick(painter, plot, side, axis_position(plot, side, axis, v), 3 * u);

    // A stride of 0 counts as 1, which labels every major and keeps the modulo below from dividing
    // by zero.
    const std::size_t stride = axis.stride > 0 ? axis.stride : 1;
    for (std::size_t i = 0; i < axis.majors.size(); ++i) {
        const double p = axis_position(plot, side, axis, axis.majors[i]);
        painter.setPen(grid_pen);
        // With `grid_at_ends` false, the first and last major get no grid line because they lie on
        // the plot's border; their ticks and labels are still drawn.
        if (axis.grid_at_ends || (i > 0 && i + 1 < axis.majors.size()))
            paint_grid_line(painter, plot, side, p);
        painter.setPen(tick_pen);
        paint_tick(painter, plot, side, p, 6 * u);
        // Example: stride 3 labels majors 0, 3, 6 and so on; the other majors keep their grid line
        // and tick.
        if (!axis.labels || i % stride != 0)
            continue;
        const QString text = tick_label(axis.majors[i], axis.resolution);
        if (side == AxisSide::Bottom) {
            painter.drawText(
                QRectF(p - axis.label_extent, plot.bottom() + 7 * u, 2 * axis.label_extent, metrics.height()),
                Qt::AlignHCenter | Qt::AlignTop, text);
        } else {
            // The box is `label_extent` wide and ends 8 units left of the plot. The text is
            // right-aligned in it and centred vertically on the tick.
            painter.drawText(QRectF(plot.left() - 8 * u - axis.label_extent, p - metrics.height() / 2,
                                    axis.label_extent, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
}

void paint_key_entry(QPainter& painter, double x, double middle, double line_length, const QColor& colour,
                     const QString& title, double text_width, double text_height, double u)
{
    painter.setPen(QPen(colour, 2 * u));
    painter.drawLine(QPointF(x, middle), QPointF(x + line_length, middle));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x + line_length + 4 * u, middle - text_height / 2, text_width + 2 * u, text_height),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
}

}  // namespace tqv
