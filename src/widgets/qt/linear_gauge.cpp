/*
 * Draws a vertical bar gauge: a bar filled upwards to position over scale maximum, an axis just
 * left of it, minor and major ticks, and right-aligned labels for the majors. Setters refuse
 * invalid values with a trace, ignore unchanged ones and otherwise report to bracket_. bar_area
 * sets aside room on the left for the label of the scale maximum, used as the widest label, and
 * half a text height at the top and bottom so the end labels fit. paint_gauge draws into any
 * painter and rectangle, and paintEvent uses it for the widget.
 */
#include "widgets/qt/linear_gauge.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/debug_trace.h"
#include "widgets/qt/tick_label.h"
#include "widgets/scale_ticks.h"

namespace tqv {

namespace {
// Lengths in painter units: the tick marks, and the gap between labels, ticks, axis and bar.
constexpr double kMajorTickLength = 5.0;
constexpr double kMinorTickLength = 3.0;
constexpr double kGap = 2.0;
}  // namespace

LinearGauge::LinearGauge(QWidget* parent) : QWidget(parent)
{
    QFont small = font();
    small.setPointSizeF(7.0);
    setFont(small);
}

void LinearGauge::set_scale_max(double maximum)
{
    // The maximum divides both bar_fraction and y_of, so zero, negative or non-finite values are
    // refused.
    if (!std::isfinite(maximum) || maximum <= 0) {
        debug_trace("LinearGauge: scale maximum refused: " + std::to_string(maximum));
        return;
    }
    if (maximum == scale_max_)
        return;
    scale_max_ = maximum;
    bracket_.changed();
}

void LinearGauge::set_ticks(int major, int minor)
{
    // At least two majors keeps the label step scale_max_ / (major_ticks_ - 1) finite.
    major = std::clamp(major, 2, 101);
    minor = std::clamp(minor, 0, 20);
    if (major == major_ticks_ && minor == minor_ticks_)
        return;
    major_ticks_ = major;
    minor_ticks_ = minor;
    bracket_.changed();
}

void LinearGauge::set_bar_colour(const QColor& colour)
{
    if (colour == bar_colour_)
        return;
    bar_colour_ = colour;
    bracket_.changed();
}

void LinearGauge::set_background_colour(const QColor& colour)
{
    if (colour == background_colour_)
        return;
    background_colour_ = colour;
    bracket_.changed();
}

void LinearGauge::set_scale_colours(const QColor& ticks, const QColor& labels, const QColor& axis)
{
    if (ticks == tick_colour_ && labels == label_colour_ && axis == axis_colour_)
        return;
    tick_colour_ = ticks;
    label_colour_ = labels;
    axis_colour_ = axis;
    bracket_.changed();
}

void LinearGauge::set_position(double position)
{
    // Infinities are taken and bar_fraction clamps them to an empty or full bar.
    if (std::isnan(position)) {
        debug_trace("LinearGauge: position refused: not a number");
        return;
    }
    if (position == position_)
        return;
    position_ = position;
    bracket_.changed();
}

double LinearGauge::bar_fraction() const
{
    // Clamped to [0, 1]: with a maximum of 100, a position of 150 gives 1 and -5 gives 0.
    return std::clamp(position_ / scale_max_, 0.0, 1.0);
}

QRectF LinearGauge::bar_area(const QRectF& area, const QFont& font, const QPaintDevice* device) const
{
    const QFontMetricsF metrics(font, device);
    const double label_width = metrics.horizontalAdvance(tick_label(scale_max_, scale_max_));
    const double half_text = metrics.height() / 2;
    const double left = area.left() + label_width + kGap + kMajorTickLength + kGap;
    const double right = area.right() - kGap;
    // Keeps the bar at least 4 wide when labels would fill the area: with an area 0 to 20, right
    // is 18 and a left of 30 becomes 14.
    return QRectF(QPointF(std::min(left, right - 4), area.top() + half_text),
                  QPointF(right, area.bottom() - half_text));
}

void LinearGauge::paint_gauge(QPainter& painter, const QRectF& area) const
{
    painter.save();
    painter.setFont(font());
    painter.fillRect(area, background_colour_);

    const QRectF bar = bar_area(area, painter.font(), painter.device());
    const double axis_x = bar.left() - kGap;
    // Maps 0 to the bar bottom and scale_max_ to its top: for a bar from 10 to 110 and a maximum
    // of 50, 25 lands at 60.
    auto y_of = [&](double v) { return bar.bottom() - v / scale_max_ * bar.height(); };

    const double filled = bar_fraction() * bar.height();
    if (filled > 0)
        painter.fillRect(QRectF(bar.left(), bar.bottom() - filled, bar.width(), filled), bar_colour_);

    // A pen width of 0 is Qt's cosmetic one-pixel line.
    painter.setPen(QPen(axis_colour_, 0));
    painter.drawLine(QPointF(axis_x, bar.top()), QPointF(axis_x, bar.bottom()));

    const std::vector<double> majors = even_ticks(0.0, scale_max_, major_ticks_);
    painter.setPen(QPen(tick_colour_, 0));
    // Minor ticks are drawn first, so a major tick at the same height is drawn over it.
    for (double v : tqv::minor_ticks(majors, minor_ticks_))
        painter.drawLine(QPointF(axis_x - kMinorTickLength, y_of(v)), QPointF(axis_x, y_of(v)));
    for (double v : majors)
        painter.drawLine(QPointF(axis_x - kMajorTickLength, y_of(v)), QPointF(axis_x, y_of(v)));

    const QFontMetricsF metrics(painter.font(), painter.device());
    // The height between neighbouring majors, taking them as evenly spread over the bar.
    const double spacing = bar.height() / (static_cast<double>(majors.size()) - 1);
    const int stride = label_stride(spacing, metrics.height() * 0.9);
    painter.setPen(label_colour_);
    const double text_right = axis_x - kMajorTickLength - kGap;
    // Only every stride-th major, counted from the first, gets a label, so labels closer than
    // about 0.9 text heights are thinned.
    for (std::size_t i = 0; i < majors.size(); i += static_cast<std::size_t>(stride)) {
        // A text-high box centred on the tick, running from the area's left edge to just left of
        // the major tick.
        const QRectF box(area.left(), y_of(majors[i]) - metrics.height() / 2, text_right - area.left(),
                         metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         tick_label(majors[i], scale_max_ / (major_ticks_ - 1)));
    }
    painter.restore();
}

void LinearGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_gauge(painter, QRectF(rect()));
}

}  // namespace tqv
