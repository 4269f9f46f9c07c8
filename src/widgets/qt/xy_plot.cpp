/*
 * Keeps an XY plot's channels of points and its axis settings, and paints them. Every setter that
 * alters what is drawn reports to the update bracket, which asks Qt for a repaint at once or,
 * inside an open UpdateScope, once at its end. Setters return early on equal values, so no request
 * is made for nothing. Painting runs through paint_plot: it takes the plot rectangle from text
 * metrics (plot_area), draws the title and both axes, then the clipped channel lines and markers,
 * the frame and a key of titled channels. Lengths scale by a device unit, so a high-resolution
 * printer keeps the screen's proportions.
 */
#include "widgets/qt/xy_plot.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/debug_trace.h"
#include "widgets/qt/plot_axes.h"
#include "widgets/qt/tick_label.h"
#include "widgets/scale_ticks.h"

namespace tqv {

namespace {

// One pixel at 96 logical dpi, never below 1; e.g. a 600 dpi printer gives 6.25, so margins and
// pen widths keep their size on paper.
double device_unit(const QPaintDevice* device)
{
    return device ? std::max(1.0, device->logicalDpiX() / 96.0) : 1.0;
}

// A set major_step wins; otherwise nice_step picks a round step for about five intervals across
// [minimum, minimum + span].
std::vector<double> axis_majors(const XYPlot::AxisSettings& axis)
{
    const double step = axis.major_step > 0 ? axis.major_step : nice_step(axis.span, 5);
    return stepped_ticks(axis.minimum, axis.minimum + axis.span, step);
}

// Must choose the same step as axis_majors; tick_label uses it to print near-zero rounding noise
// as 0.
double axis_resolution(const XYPlot::AxisSettings& axis)
{
    return axis.major_step > 0 ? axis.major_step : nice_step(axis.span, 5);
}

// e.g. a 10 pt widget font becomes an 11.5 pt bold title.
QFont title_font(QFont font)
{
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    return font;
}

}  // namespace

XYPlot::XYPlot(QWidget* parent) : QWidget(parent)
{
    // paint_plot fills the whole rectangle white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Null for any number outside [0, channel_count()); every per-channel getter and setter relies on
// this to ignore bad numbers.
XYPlot::Channel* XYPlot::channel_at(int channel)
{
    if (channel < 0 || channel >= channel_count())
        return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

const XYPlot::Channel* XYPlot::channel_at(int channel) const
{
    if (channel < 0 || channel >= channel_count())
        return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

// Returns early when there is nothing to remove, so no repaint is requested.
void XYPlot::remove_all_channels()
{
    if (channels_.empty())
        return;
    channels_.clear();
    bracket_.changed();
}

int XYPlot::add_channel()
{
    channels_.emplace_back();
    bracket_.changed();
    return channel_count() - 1;
}

QString XYPlot::channel_title(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->title : QString();
}

void XYPlot::set_channel_title(int channel, const QString& title)
{
    Channel* c = channel_at(channel);
    if (!c || c->title == title)
        return;
    c->title = title;
    bracket_.changed();
}

QColor XYPlot::channel_colour(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->colour : QColor();
}

void XYPlot::set_channel_colour(int channel, const QColor& colour)
{
    Channel* c = channel_at(channel);
    if (!c || c->colour == colour)
        return;
    c->colour = colour;
    bracket_.changed();
}

int XYPlot::channel_line_width(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->line_width : 0;
}

void XYPlot::set_channel_line_width(int channel, int width)
{
    Channel* c = channel_at(channel);
    // Clamped before the comparison, so 15 stores 10, and 0 on a channel already 1 wide changes
    // nothing.
    width = std::clamp(width, 1, 10);
    if (!c || c->line_width == width)
        return;
    c->line_width = width;
    bracket_.changed();
}

bool XYPlot::channel_markers(int channel) const
{
    const Channel* c = channel_at(channel);
    return c && c->markers;
}

void XYPlot::set_channel_markers(int channel, bool on)
{
    Channel* c = channel_at(channel);
    if (!c || c->markers == on)
        return;
    c->markers = on;
    bracket_.changed();
}

int XYPlot::add_point(int channel, double x, double y)
{
    Channel* c = channel_at(channel);
    // Non-finite coordinates are refused with -1 and no trace.
    if (!c || !std::isfinite(x) || !std::isfinite(y))
        return -1;
    if (c->points.size() >= kMaxPoints) {
        // One flag for all channels, reset only by clear_data, so a feed into a full channel
        // traces once rather than on every point.
        if (!overflow_reported_)
            debug_trace("XYPlot: channel " + std::to_string(channel) + " full, points refused");
        overflow_reported_ = true;
        return -1;
    }
    c->points.emplace_back(x, y);
    // values grows with points, so a point's number indexes both; each new value starts at 0.
    c->values.push_back(0.0);
    bracket_.changed();
    return static_cast<int>(c->points.size()) - 1;
}

void XYPlot::set_point_value(int channel, int point, double value)
{
    Channel* c = channel_at(channel);
    // No repaint request: these values are not drawn.
    if (c && point >= 0 && static_cast<std::size_t>(point) < c->values.size())
        c->values[static_cast<std::size_t>(point)] = value;
}

double XYPlot::point_value(int channel, int point) const
{
    const Channel* c = channel_at(channel);
    if (c && point >= 0 && static_cast<std::size_t>(point) < c->values.size())
        return c->values[static_cast<std::size_t>(point)];
    // An unknown channel or point also gives 0.0, which cannot be told apart from a stored 0.
    return 0.0;
}

std::vector<QPointF> XYPlot::points(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->points : std::vector<QPointF>();
}

void XYPlot::clear_data()
{
    bool had_points = false;
    for (Channel& c : channels_) {
        // A repaint is requested only when some channel had points; the overflow flag is reset
        // regardless.
        had_points = had_points || !c.points.empty();
        c.points.clear();
        c.values.clear();
    }
    overflow_reported_ = false;
    if (had_points)
        bracket_.changed();
}

void XYPlot::set_title(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    bracket_.changed();
}

void XYPlot::set_axis_minimum(Axis which, double minimum)
{
    if (!std::isfinite(minimum)) {
        debug_trace("XYPlot: axis minimum refused: not finite");
        return;
    }
    AxisSettings& a = axis_ref(which);
    if (a.minimum == minimum)
        return;
    a.minimum = minimum;
    bracket_.changed();
}

void XYPlot::set_axis_span(Axis which, double span)
{
    // Painting divides by the span when mapping points, so zero or negative spans must never be
    // stored.
    if (!std::isfinite(span) || span <= 0) {
        debug_trace("XYPlot: axis span refused: " + std::to_string(span));
        return;
    }
    AxisSettings& a = axis_ref(which);
    if (a.span == span)
        return;
    a.span = span;
    bracket_.changed();
}

void XYPlot::set_axis_title(Axis which, const QString& title)
{
    AxisSettings& a = axis_ref(which);
    if (a.title == title)
        return;
    a.title = title;
    bracket_.changed();
}

void XYPlot::set_axis_major_step(Axis which, double step)
{
    // A bad step becomes 0, which selects an automatic round step instead of being refused; e.g.
    // -2 or NaN.
    if (!std::isfinite(step) || step < 0)
        step = 0;
    AxisSettings& a = axis_ref(which);
    if (a.major_step == step)
        return;
    a.major_step = step;
    bracket_.changed();
}

void XYPlot::set_axis_minor_count(Axis which, int count)
{
    count = std::clamp(count, 0, 20);
    AxisSettings& a = axis_ref(which);
    if (a.minor_count == count)
        return;
    a.minor_count = count;
    bracket_.changed();
}

// Reserves margins from text metrics: the title (or half a line) on top, the y title, widest y
// label and 10 units on the left, the x labels and title below, and on the right half the last x
// label or 10 units, whichever is wider.
QRectF XYPlot::plot_area(const QRectF& area, const QPaintDevice* device) const
{
    const double u = device_unit(device);
    const QFontMetricsF metrics(font(), device);
    const double text_height = metrics.height();
    double y_label_width = 0;
    for (double v : axis_majors(y_axis_))
        y_label_width = std::max(y_label_width, metrics.horizontalAdvance(tick_label(v, axis_resolution(y_axis_))));
    // The label of the x axis end overhangs the plot's right edge by half its width when centred
    // on its tick.
    const double x_label_half = metrics.horizontalAdvance(tick_label(x_axis_.minimum + x_axis_.span, 1)) / 2;

    const double top = area.top() +
                       (title_.isEmpty() ? text_height / 2 : QFontMetricsF(title_font(font()), device).height()) +
                       6 * u;
    const double left = area.left() + (y_axis_.title.isEmpty() ? 0 : text_height + 4 * u) + y_label_width + 10 * u;
    const double bottom = area.bottom() - text_height - 10 * u - (x_axis_.title.isEmpty() ? 0 : text_height + 2 * u);
    const double right = area.right() - std::max(x_label_half, 10 * u);
    // Keeps the rectangle at least 1 wide and high when the area is too small for the margins, so
    // mapping never sees a zero or inverted size.
    return QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), std::max(bottom, top + 1)));
}

void XYPlot::paint_axis(QPainter& painter, const QRectF& plot, Axis which, double u) const
{
    const AxisSettings& a = axis(which);
    const bool is_x = which == Axis::X;
    const AxisSide side = is_x ? AxisSide::Bottom : AxisSide::Left;
    const QFontMetricsF metrics(painter.font(), painter.device());

    ValueAxis scale;
    scale.minimum = a.minimum;
    scale.span = a.span;
    scale.majors = axis_majors(a);
    scale.minors = minor_ticks(scale.majors, a.minor_count);
    scale.resolution = axis_resolution(a);
    scale.grid = QColor(160, 160, 160);
    double widest = 0;
    for (double v : scale.majors)
        widest = std::max(widest, metrics.horizontalAdvance(tick_label(v, scale.resolution)));
    scale.label_extent = widest;
    // Distance between the first two majors; with one major there is no neighbour, so a huge pitch
    // lets its label show.
    const double pitch = scale.majors.size() > 1 ? std::fabs(axis_position(plot, side, scale, scale.majors[1]) -
                                                             axis_position(plot, side, scale, scale.majors[0]))
                                                 : 1e9;
    // The room a label needs along the axis: its width plus a 6-unit gap for x, one text height
    // for y.
    scale.stride = static_cast<std::size_t>(label_stride(pitch, is_x ? widest + 6 * u : metrics.height()));
    paint_value_axis(painter, plot, side, scale, u);

    if (a.title.isEmpty())
        return;
    if (is_x) {
        painter.drawText(QRectF(plot.left(), plot.bottom() + 9 * u + metrics.height(), plot.width(), metrics.height()),
                         Qt::AlignCenter, a.title);
    } else {
        painter.save();
        // Centres the rotated y title left of the widest tick label, within the room plot_area
        // reserved for it.
        painter.translate(plot.left() - 12 * u - widest - metrics.height() / 2, plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-plot.height() / 2, -metrics.height() / 2, plot.height(), metrics.height()),
                         Qt::AlignCenter, a.title);
        painter.restore();
    }
}

void XYPlot::paint_plot(QPainter& painter, const QRectF& area) const
{
    painter.save();
    painter.setFont(font());
    const double u = device_unit(painter.device());
    const QRectF plot = plot_area(area, painter.device());
    // With WA_OpaquePaintEvent set, this fill is the widget's only background.
    painter.fillRect(area, Qt::white);

    if (!title_.isEmpty()) {
        painter.save();
        painter.setFont(title_font(font()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), area.top() + 2 * u, area.width(), plot.top() - area.top()),
                         Qt::AlignHCenter | Qt::AlignTop, title_);
        painter.restore();
    }
    paint_axis(painter, plot, Axis::X, u);
    paint_axis(painter, plot, Axis::Y, u);

    // Data to device coordinates, y growing upward; e.g. x = 5 on an axis from 0 spanning 10 lands
    // at plot.left() + 0.5 * plot.width().
    auto map = [&](const QPointF& p) {
        const double fx = (p.x() - x_axis_.minimum) / x_axis_.span;
        const double fy = (p.y() - y_axis_.minimum) / y_axis_.span;
        // Far-off points are pulled in, still outside the clip.
        return QPointF(plot.left() + std::clamp(fx, -1.0, 2.0) * plot.width(),
                       plot.bottom() - std::clamp(fy, -1.0, 2.0) * plot.height());
    };
    painter.save();
    // The clip extends 4 units past the plot so round caps and markers on the edge are not cut.
    painter.setClipRect(plot.adjusted(-4 * u, -4 * u, 4 * u, 4 * u));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // One buffer is reused for every channel instead of a new vector each time.
    std::vector<QPointF> mapped;
    for (const Channel& c : channels_) {
        mapped.clear();
        for (const QPointF& p : c.points)
            mapped.push_back(map(p));
        painter.setPen(QPen(c.colour, c.line_width * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // A channel with a single point draws no line and shows only when markers are on.
        if (mapped.size() > 1)
            painter.drawPolyline(mapped.data(), static_cast<int>(mapped.size()));
        if (c.markers) {
            painter.setPen(QPen(c.colour.darker(150), u));
            painter.setBrush(c.colour);
            for (const QPointF& p : mapped)
                painter.drawEllipse(p, 3.5 * u, 3.5 * u);
        }
    }
    painter.restore();

    // Pen width 0 is Qt's cosmetic one-pixel pen; the frame is drawn after the channels so their
    // lines do not cover it.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // A key of the titled channels in the upper right corner of the plot.
    const QFontMetricsF metrics(painter.font(), painter.device());
    double y = plot.top() + 4 * u;
    for (const Channel& c : channels_) {
        // Untitled channels take no row in the key.
        if (c.title.isEmpty())
            continue;
        const double w = metrics.horizontalAdvance(c.title);
        // The text starts its own width plus 24 units left of the plot's right edge, leaving room
        // for the colour sample.
        const double x = plot.right() - w - 24 * u;
        paint_key_entry(painter, x, y + metrics.height() / 2, 14 * u, c.colour, c.title, w, metrics.height(), u);
        y += metrics.height();
    }
    painter.restore();
}

void XYPlot::paintEvent(QPaintEvent*)
{
    // The widget paints through the same paint_plot a printer uses, over its whole rectangle.
    QPainter painter(this);
    paint_plot(painter, QRectF(rect()));
}

}  // namespace tqv
