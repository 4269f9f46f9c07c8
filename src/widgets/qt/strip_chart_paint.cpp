// Drawing of the strip chart: layout, axes with date-time labels, and the
// channels reduced per pixel column.
#include <QDateTime>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "widgets/column_trace.h"
#include "widgets/plotted_columns.h"
#include "widgets/qt/column_canvas.h"
#include "widgets/qt/plot_axes.h"
#include "widgets/qt/strip_chart.h"
#include "widgets/qt/tick_label.h"
#include "widgets/scale_ticks.h"

namespace tqv {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGrid(96, 96, 96);
const QColor kToolbar(232, 232, 232);

constexpr std::array<Qt::PenStyle, 5> kLineStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                     Qt::DashDotDotLine};

// A repaint that would shift more than this share of the width, or redraw
// more than that share, plots all lines afresh instead.
constexpr double kMaxShiftShare = 0.25;
constexpr double kMaxRedrawShare = 0.5;

// Label distances on the time axis, from one second to one week.
constexpr std::array<qint64, 20> kTimeSteps = {1000,     2000,     5000,     10000,    15000,     30000,    60000,
                                               120000,   300000,   600000,   900000,   1800000,   3600000,  7200000,
                                               10800000, 21600000, 43200000, 86400000, 172800000, 604800000};

qint64 floor_div(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

struct StripChart::Layout {
    QRectF area;
    QRectF toolbar;
    QRectF plot;
    double unit = 1.0;  // device pixels per screen pixel (printers have many)
    double text_height = 0.0;
    double x_label_width = 0.0;
    qint64 first = 0;
    qint64 last = 0;
    int columns = 1;
    qint64 origin = 0;  // the column grid, see window_for
};

StripChart::Layout StripChart::layout_for(const QRectF& area, const QPaintDevice* device) const
{
    Layout l;
    l.area = area;
    l.unit = device ? std::max(1.0, device->logicalDpiX() / 96.0) : 1.0;
    const QFontMetricsF metrics(font(), device);
    l.text_height = metrics.height();
    // Fixed-width Y labels keep the plots of all charts aligned.
    const double y_label_width = metrics.horizontalAdvance(QStringLiteral("-0000.0"));
    const QDateTime widest(QDate(2000, 12, 28), QTime(23, 58, 58));
    l.x_label_width = metrics.horizontalAdvance(widest.toString(qt_label_format_));

    const double toolbar_height = toolbar_visible_ ? l.text_height + 4 * l.unit : 0.0;
    l.toolbar = QRectF(area.left(), area.top(), area.width(), toolbar_height);
    const double left = area.left() + y_label_width + 10 * l.unit;
    const double right = area.right() - std::max(l.x_label_width / 2, 8 * l.unit);
    const double top = area.top() + toolbar_height + l.text_height / 2 + 4 * l.unit;
    const double bottom = area.bottom() - l.text_height - 10 * l.unit;
    // Whole pixels, so that the plotted lines sit on the pixel grid.
    l.plot = QRectF(QPointF(std::round(left), std::round(top)),
                    QPointF(std::round(std::max(right, left + 1)), std::round(std::max(bottom, top + 1))));

    l.columns = std::max(1, static_cast<int>(l.plot.width() / l.unit));
    std::tie(l.first, l.last) = window_for(l.columns, &l.origin);
    return l;
}

QRectF StripChart::plot_area(const QRectF& area, const QPaintDevice* device) const
{
    return layout_for(area, device).plot;
}

void StripChart::paint_chart(QPainter& painter, const QRectF& area) const
{
    paint_chart(painter, area, nullptr);
}

void StripChart::paint_chart(QPainter& painter, const QRectF& area, const ChartBackdrop* backdrop) const
{
    painter.save();
    painter.setFont(font());
    const Layout layout = layout_for(area, painter.device());
    // On screen the strip left of the plot, with the value labels, comes
    // from the backdrop; the rest is painted as always, without the labels.
    const QRectF strip(area.left(), area.top(), layout.plot.left() - area.left(), area.height());
    const ChartBackdrop::Scene scene{layout.plot.toRect(), font(), y_min_, y_max_, y_major_, y_minor_};
    if (backdrop && backdrop->paint(painter, strip, scene, [&](QPainter& p) { paint_backdrop(p, layout, true); })) {
        painter.save();
        painter.setClipRect(QRectF(strip.right(), area.top(), area.right() - strip.right(), area.height()),
                            Qt::IntersectClip);
        paint_backdrop(painter, layout, false);
        painter.restore();
    } else {
        paint_backdrop(painter, layout, true);
    }
    paint_time_axis(painter, layout);
    paint_channels(painter, layout);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.plot);
    if (!marks_.empty())
        paint_marks(painter, layout);
    if (toolbar_visible_)
        paint_toolbar(painter, layout);
    painter.restore();
}

void StripChart::paint_backdrop(QPainter& painter, const Layout& l, bool value_labels) const
{
    const QRectF& area = l.area;
    const QRectF& plot = l.plot;
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
        // On screen each pixel is filled once: the margins white, the plot
        // silver.
        painter.fillRect(QRectF(area.left(), area.top(), area.width(), plot.top() - area.top()), Qt::white);
        painter.fillRect(QRectF(area.left(), plot.bottom(), area.width(), area.bottom() - plot.bottom()), Qt::white);
        painter.fillRect(QRectF(area.left(), plot.top(), plot.left() - area.left(), plot.height()), Qt::white);
        painter.fillRect(QRectF(plot.right(), plot.top(), area.right() - plot.right(), plot.height()), Qt::white);
    } else {
        painter.fillRect(area, Qt::white);
    }
    painter.fillRect(plot, kSilver);

    // Y axis: major ticks from minimum to maximum, labels where they fit; the
    // first and last major are the plot's border.
    ValueAxis y_axis;
    y_axis.minimum = y_min_;
    y_axis.span = y_max_ - y_min_;
    y_axis.majors = even_ticks(y_min_, y_max_, y_major_);
    y_axis.minors = minor_ticks(y_axis.majors, y_minor_);
    y_axis.resolution = (y_max_ - y_min_) / (y_major_ - 1);
    y_axis.stride = static_cast<std::size_t>(label_stride(plot.height() / (y_major_ - 1), l.text_height));
    y_axis.label_extent = plot.left() - 8 * l.unit - l.area.left();
    y_axis.grid = kGrid;
    y_axis.grid_at_ends = false;
    y_axis.labels = value_labels;
    paint_value_axis(painter, plot, AxisSide::Left, y_axis, l.unit);
}

void StripChart::paint_time_axis(QPainter& painter, const Layout& l) const
{
    const QRectF& plot = l.plot;
    const double u = l.unit;
    const QPen grid_pen(kGrid, 0, Qt::DotLine);
    const QPen tick_pen(Qt::black, 0);

    // Date-time labels on round local times, as many as fit.
    const qint64 span = l.last - l.first;
    const double label_pitch = l.x_label_width + 16 * u;
    qint64 step = 0;
    for (qint64 s : kTimeSteps) {
        if (plot.width() * static_cast<double>(s) / static_cast<double>(span) >= label_pitch) {
            step = s;
            break;
        }
    }
    if (step == 0) {
        const double needed = label_pitch * static_cast<double>(span) / plot.width();
        step = static_cast<qint64>(std::ceil(needed / 86400000.0)) * 86400000;
    }
    const qint64 offset = static_cast<qint64>(QDateTime::fromMSecsSinceEpoch(l.last).offsetFromUtc()) * 1000;
    const double x_per_ms = plot.width() / static_cast<double>(span);
    for (qint64 t = (floor_div(l.first + offset - 1, step) + 1) * step - offset; t <= l.last; t += step) {
        const double x = plot.left() + static_cast<double>(t - l.first) * x_per_ms;
        painter.setPen(grid_pen);
        if (x > plot.left() + 1 && x < plot.right() - 1)
            paint_grid_line(painter, plot, AxisSide::Bottom, x);
        painter.setPen(tick_pen);
        paint_tick(painter, plot, AxisSide::Bottom, x, 5 * u);
        const QRectF box(x - l.x_label_width / 2 - 4 * u, plot.bottom() + 6 * u, l.x_label_width + 8 * u,
                         l.text_height);
        if (x - l.x_label_width / 2 >= l.area.left() && x + l.x_label_width / 2 <= l.area.right() + 1) {
            painter.drawText(box, Qt::AlignCenter, QDateTime::fromMSecsSinceEpoch(t).toString(qt_label_format_));
        }
    }
}

void StripChart::paint_channels(QPainter& painter, const Layout& l) const
{
    const QRectF& plot = l.plot;
    const int columns = l.columns;
    // Screens and images get the lines plotted into a layer image; printers
    // and other vector devices get QPainter lines, so the output stays
    // vector graphics.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
                        painter.transform().type() <= QTransform::TxTranslate;
    const double ratio = raster ? painter.device()->devicePixelRatioF() : 1.0;
    // The grid column at the layer's left edge, whole while following live.
    const qint64 grid_column = following_live() ? floor_div(l.origin, span_ms()) : 0;

    find_column_rows(l.origin, span_ms(), columns);
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (raster) {
        if (ratio != 1.0 || !update_layer_in_place(plot, columns, grid_column))
            draw_layer_afresh(plot, ratio, grid_column);
        layer_.draw(painter, plot.topLeft(), ratio);
        painter.restore();
        return;
    }
    if (column_rows_.front() != column_rows_.back()) {
        TraceGeometry geometry = trace_geometry(plot, columns);
        for (int c = 0; c < channel_count(); ++c) {
            const Channel& channel = channels_[static_cast<std::size_t>(c)];
            if (!channel.visible)
                continue;
            history_.extents(c, column_rows_, column_extents_);
            SampleHistory::Extent before{INT16_MAX, SampleHistory::kNoSample};
            history_.extent(c, lead_row_, column_rows_.front(), before);
            trace_columns(column_extents_, columns, geometry, trace_, before);
            if (!trace_.empty())
                draw_trace(painter, channel, l.unit);
        }
    }
    painter.restore();
}

TraceGeometry StripChart::trace_geometry(const QRectF& plot, int columns, double ratio) const
{
    TraceGeometry geometry;
    geometry.left = plot.left();
    geometry.column_width = plot.width() / columns;
    geometry.bottom = plot.bottom();
    geometry.y_min = y_min_;
    geometry.y_scale = plot.height() / (y_max_ - y_min_);
    geometry.y_low = plot.top() - plot.height();
    geometry.y_high = plot.bottom() + plot.height();
    geometry.top = plot.top();
    geometry.ratio = ratio;
    return geometry;
}

void StripChart::stroke_points(int channel, int from_column, int to_column, bool from_last, const QRectF& plot,
                               double ratio, std::vector<QPoint>& out) const
{
    // The same arithmetic as the printed trace, in device pixels.
    const int columns = plotted_.columns();
    const double column_width = plot.width() / columns;
    const bool one_per_column = ratio == 1.0 && plot.width() == columns;
    out.clear();
    for (int k = std::max(0, from_column); k < to_column; ++k) {
        const ColumnStroke& stroke = plotted_.stroke(channel, k);
        if (stroke.empty())
            continue;
        const int x = one_per_column ? k
                                     : static_cast<int>(
                                           std::floor((plot.left() + (k + 0.5) * column_width - plot.left()) * ratio));
        if (!(from_last && k == from_column && !stroke.is_point()))
            out.emplace_back(x, stroke.first_row);
        if (!stroke.is_point())
            out.emplace_back(x, stroke.second_row);
    }
}

RasterPen StripChart::raster_pen(const Channel& channel, double ratio, qint64 grid_column) const
{
    RasterPen pen{qPremultiply(channel.colour.rgba()),
                  std::max(1, static_cast<int>(std::lround(channel.line_width * ratio))),
                  kLineStyles[static_cast<std::size_t>(channel.line_style)]};
    pen.phase_origin = grid_column;
    return pen;
}

const std::vector<bool>& StripChart::drawn_channels() const
{
    drawn_.resize(channels_.size());
    for (std::size_t c = 0; c < channels_.size(); ++c)
        drawn_[c] = channels_[c].visible;
    return drawn_;
}

void StripChart::draw_layer_afresh(const QRectF& plot, double ratio, qint64 grid_column) const
{
    const QSize size(static_cast<int>(std::lround(plot.width() * ratio)),
                     static_cast<int>(std::lround(plot.height() * ratio)));
    layer_.reset(size);
    const int columns = static_cast<int>(column_rows_.size()) - 1;
    // Kept for the next repaint only where it can take over: on screen at
    // one device pixel per column, following live.
    kept_.valid = incremental_ && ratio == 1.0 && following_live() && size.width() == columns;
    plotted_.plot_all(history_, {lead_row_, &column_rows_}, grid_column, drawn_channels(),
                      trace_geometry(plot, columns, ratio));
    if (column_rows_.front() == column_rows_.back())
        return;  // no row in the window
    for (int c = 0; c < channel_count(); ++c) {
        const Channel& channel = channels_[static_cast<std::size_t>(c)];
        if (!channel.visible)
            continue;
        stroke_points(c, 0, columns, false, plot, ratio, layer_points_);
        layer_.polyline(layer_points_.data(), layer_points_.size(), raster_pen(channel, ratio, grid_column));
    }
}

int StripChart::pen_reach() const
{
    // A pen of width w covers the columns from x - (w - 1) / 2 to x + w / 2
    // beside a point, so a changed segment reaches w / 2 columns past the
    // last stroke it shares with the kept line (the ranges redrawn end
    // before their bound); one column more to spare.
    int widest = 1;
    for (const Channel& channel : channels_) {
        if (channel.visible)
            widest = std::max(widest, channel.line_width);
    }
    return widest / 2 + 2;
}

void StripChart::redraw_columns(int channel, int from, int to, int reach, const QRectF& plot,
                                const RasterPen& pen) const
{
    // From a stroke far enough left that no segment before it reaches the
    // columns, to one far enough right that every segment reaching them is
    // there.
    const int columns = plotted_.columns();
    const int before = plotted_.stroke_at_or_before(channel, from - reach - 1);
    int stop = to + reach;
    while (stop < columns && plotted_.stroke(channel, stop).empty())
        ++stop;
    // The line's first point starts its first segment, which moves that
    // segment's dash pattern on by one step.
    const bool from_line_start = before < 0 || (before == plotted_.first_stroke(channel) &&
                                                plotted_.stroke(channel, before).is_point());
    stroke_points(channel, std::max(0, before), std::min(columns, stop + 1), before >= 0, plot, 1.0, layer_points_);
    layer_.polyline(layer_points_.data(), layer_points_.size(), pen, from, to, from_line_start);
}

bool StripChart::update_layer_in_place(const QRectF& plot, int columns, qint64 grid_column) const
{
    const QSize size(static_cast<int>(std::lround(plot.width())), static_cast<int>(std::lround(plot.height())));
    const qint64 shift = grid_column - kept_.grid_column;
    const bool usable = kept_.valid && incremental_ && following_live() && kept_.style_version == style_version_ &&
                        kept_.size == size && kept_.columns == columns && layer_.size() == size &&
                        plotted_.columns() == columns && plotted_.channels() == channel_count() && shift >= 0 &&
                        static_cast<double>(shift) <= columns * kMaxShiftShare;
    kept_.style_version = style_version_;
    kept_.size = size;
    kept_.columns = columns;
    kept_.grid_column = grid_column;
    if (!usable)
        return false;

    // The strokes of the columns whose rows changed, and the columns whose
    // pixels may differ from the kept layer moved by the shift.
    // Redrawn ranges are widened by the columns the widest pen reaches.
    const int reach = pen_reach();
    const PlottedColumns::Changed changed = plotted_.move_to(
        history_, {lead_row_, &column_rows_}, grid_column, drawn_channels(), trace_geometry(plot, columns), reach);
    const int left_to = changed.left_to;
    const int right_from = changed.right_from;
    if (left_to >= right_from || left_to + (columns - right_from) > columns * kMaxRedrawShare)
        return false;

    layer_.scroll_left(static_cast<int>(shift));
    layer_.clear_columns(0, left_to);
    layer_.clear_columns(right_from, columns);
    for (int c = 0; c < channel_count(); ++c) {
        const Channel& channel = channels_[static_cast<std::size_t>(c)];
        if (!channel.visible)
            continue;
        const RasterPen pen = raster_pen(channel, 1.0, grid_column);
        if (left_to > 0)
            redraw_columns(c, 0, left_to, reach, plot, pen);
        redraw_columns(c, right_from, columns, reach, plot, pen);
    }
    ++incremental_paints_;
    return true;
}

void StripChart::draw_trace(QPainter& painter, const Channel& channel, double unit) const
{
    std::vector<QPointF> points;
    points.reserve(trace_.size());
    for (const TracePoint& p : trace_)
        points.emplace_back(p.x, p.y);
    QPen pen(channel.colour, channel.line_width * unit, kLineStyles[static_cast<std::size_t>(channel.line_style)]);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    if (points.size() == 1)
        painter.drawPoint(points.front());
    else
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void StripChart::paint_marks(QPainter& painter, const Layout& l) const
{
    const QRectF& plot = l.plot;
    const double x_per_ms = plot.width() / static_cast<double>(std::max<qint64>(1, l.last - l.first));
    const auto begin = std::lower_bound(marks_.begin(), marks_.end(), l.first,
                                        [](const TimeMark& m, qint64 t) { return m.time_ms < t; });
    // A notch at the bottom of the plot, over the axis.
    const double height = 7 * l.unit;
    for (auto m = begin; m != marks_.end() && m->time_ms <= l.last; ++m) {
        const double x = plot.left() + static_cast<double>(m->time_ms - l.first) * x_per_ms;
        painter.setPen(QPen(m->colour, 2 * l.unit));
        painter.drawLine(QPointF(x, plot.bottom() - height), QPointF(x, plot.bottom()));
    }
}

void StripChart::paint_toolbar(QPainter& painter, const Layout& l) const
{
    const double u = l.unit;
    painter.fillRect(l.toolbar, kToolbar);
    painter.setPen(Qt::black);
    QRectF text_box = l.toolbar.adjusted(4 * u, 0, -4 * u, 0);
    const QString range = QDateTime::fromMSecsSinceEpoch(l.first).toString(qt_label_format_) + QStringLiteral(" - ") +
                          QDateTime::fromMSecsSinceEpoch(l.last).toString(qt_label_format_);
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(text_box, Qt::AlignLeft | Qt::AlignVCenter, range);
    double x = text_box.left() + metrics.horizontalAdvance(range) + 16 * u;

    // A key of the visible channels, as many as the strip holds.
    const double y = l.toolbar.center().y();
    for (const Channel& channel : channels_) {
        if (!channel.visible)
            continue;
        const double needed = 16 * u + metrics.horizontalAdvance(channel.title) + 10 * u;
        if (x + needed > text_box.right()) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x, l.toolbar.top(), text_box.right() - x, l.toolbar.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("..."));
            break;
        }
        paint_key_entry(painter, x, y, 12 * u, channel.colour, channel.title, metrics.horizontalAdvance(channel.title),
                        metrics.height(), u);
        x += needed;
    }
}

}  // namespace tqv
