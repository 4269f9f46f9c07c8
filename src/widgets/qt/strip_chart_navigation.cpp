// Scroll-back, zoom and the value cursor of the strip chart: mouse and key
// events turned into a held window (x_start) and span, and the cursor drawn
// over the painted chart.
#include <QDateTime>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// The window start and span are held in days, so each millisecond value is divided by this before
// it is stored.
constexpr double kMsPerDay = 86400000.0;
// The narrowest span zooming allows. Also the least history a held window keeps in view past the
// oldest row.
constexpr qint64 kShortestSpanMs = 1000;
// The widest span zooming allows, in days; it is converted to milliseconds when clamping.
constexpr double kLongestSpanDays = 3660.0;
// One wheel notch (120 eighths of a degree) zooms by this factor.
constexpr double kWheelZoom = 0.8;
// The keys pan by a tenth of the span and zoom by two.
constexpr double kKeyPanShare = 0.1;
// Plus divides the span by this and minus multiplies it, so a 60 s window becomes 30 s or 120 s.
constexpr double kKeyZoom = 2.0;
const QColor kCursorLine(0, 0, 128);
const QColor kCursorBox(255, 255, 225, 235);

}  // namespace

// The newest row's stamp, or the clock while there is no history. This is what a window must reach
// to count as live.
qint64 StripChart::live_edge() const
{
    return history_.rows() > 0 ? history_.time(history_.rows() - 1) : now_ms_();
}

// Every change of the window passes through here, so the live button is updated before listeners
// hear of the move.
void StripChart::window_changed()
{
    place_live_button();
    emit window_moved();
}

// The button shows only while the window is held. It is sized first so its width is known, then
// set 2 px inside the plot's top-right corner.
void StripChart::place_live_button()
{
    if (!live_button_)
        return;
    const bool held = !following_live();
    if (held) {
        live_button_->adjustSize();
        const QRectF plot = plot_area(QRectF(rect()), this);
        live_button_->move(static_cast<int>(plot.right()) - live_button_->width() - 2,
                           static_cast<int>(plot.top()) + 2);
    }
    live_button_->setVisible(held);
}

// An x_start of 0 means following the present. Returning early while already live avoids a
// needless signal.
void StripChart::go_live()
{
    if (following_live())
        return;
    set_x_start(0);
    window_changed();
}

// For example, with a span of 60000 and an edge of 1000000, a first_ms of 950000 ends at or past
// the edge, so the window goes live instead of being held.
void StripChart::show_window_from(qint64 first_ms)
{
    const qint64 span = span_ms();
    const qint64 edge = live_edge();
    if (first_ms + span >= edge) {
        go_live();
        return;
    }
    // Some history stays in view: the window ends at the oldest row at least.
    if (history_.rows() > 0)
        first_ms = std::max(first_ms, history_.time(0) - span + kShortestSpanMs);
    // 0 means "follow the present"; a held window never starts at the epoch.
    if (first_ms == 0)
        first_ms = 1;
    // With the oldest row at 500000 and a span of 60000, a first_ms of 100000 is raised to 441000,
    // so the window ends 1 s past that row.
    set_x_start(static_cast<double>(first_ms) / kMsPerDay);
    window_changed();
}

void StripChart::pan_by_ms(qint64 delta_ms)
{
    // Moves relative to the start currently shown; a positive delta moves toward the present.
    show_window_from(visible_window().first + delta_ms);
}

// The anchor keeps its share of the width. Window 0..60000, anchor 45000, factor 0.5 gives share
// 0.75 and span 30000, so the start becomes 45000 - 22500 = 22500.
void StripChart::zoom_by(double factor, qint64 anchor_ms)
{
    if (!std::isfinite(factor) || factor <= 0)
        return;
    const auto [first, last] = visible_window();
    const double old_span = static_cast<double>(last - first);
    const double new_span = std::clamp(old_span * factor, static_cast<double>(kShortestSpanMs),
                                       kLongestSpanDays * kMsPerDay);
    // Already at a clamp bound: nothing changes and no signal is sent.
    if (new_span == old_span)
        return;
    // Clamped, so an anchor outside the window pins the window's nearer edge instead.
    const double share = std::clamp(static_cast<double>(anchor_ms - first) / old_span, 0.0, 1.0);
    const bool live = following_live();
    set_x_span_days(new_span / kMsPerDay);
    // Zooming about the newest instant of a live window stays live.
    if (live && share >= 1.0) {
        window_changed();
        return;
    }
    show_window_from(anchor_ms - std::llround(share * new_span));
}

// A non-empty name from the namer takes precedence over the channel title.
QString StripChart::cursor_name(int channel) const
{
    if (cursor_namer_) {
        QString name = cursor_namer_(channel);
        if (!name.isEmpty())
            return name;
    }
    return channel_title(channel);
}

void StripChart::set_time_marks(std::vector<TimeMark> marks)
{
    // The lower_bound searches over marks_ need time order. The stable sort keeps marks with equal
    // times in the order given.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const TimeMark& a, const TimeMark& b) { return a.time_ms < b.time_ms; });
    marks_ = std::move(marks);
    bracket_.changed();
}

qint64 StripChart::time_at_x(double x) const
{
    const QRectF plot = plot_area(QRectF(rect()), this);
    const auto [first, last] = visible_window();
    // The width is taken as at least 1 so an empty plot cannot divide by zero. With plot left 50
    // and width 500, x 300 gives share 0.5, the middle of the window.
    const double share = std::clamp((x - plot.left()) / std::max(1.0, plot.width()), 0.0, 1.0);
    return first + std::llround(share * static_cast<double>(last - first));
}

std::optional<qint64> StripChart::cursor_time() const
{
    // hover_x_ is empty unless the pointer is over the plot or a drag is under way.
    if (!hover_x_)
        return std::nullopt;
    return time_at_x(*hover_x_);
}

QStringList StripChart::cursor_lines() const
{
    QStringList lines;
    const std::optional<qint64> t = cursor_time();
    if (!t)
        return lines;
    QString heading = QDateTime::fromMSecsSinceEpoch(*t).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!cursor_heading_.isEmpty())
        heading = cursor_heading_ + QStringLiteral("  ") + heading;
    lines << heading;
    // Marks within a few pixels of the pointer.
    const QRectF area = plot_area(QRectF(rect()), this);
    // Four pixels expressed in time: a 600000 ms span over 600 px gives 4000 ms either side.
    const qint64 near_ms = std::llround(4.0 * static_cast<double>(span_ms()) / std::max(1.0, area.width()));
    auto mark = std::lower_bound(marks_.begin(), marks_.end(), *t - near_ms,
                                 [](const TimeMark& m, qint64 time) { return m.time_ms < time; });
    // At most five marks are listed; a sixth match adds "..." and stops.
    for (int shown = 0; mark != marks_.end() && mark->time_ms <= *t + near_ms; ++mark, ++shown) {
        if (shown == 5) {
            lines << QStringLiteral("...");
            break;
        }
        lines << QDateTime::fromMSecsSinceEpoch(mark->time_ms).toString(QStringLiteral("hh:mm:ss ")) + mark->text;
    }
    // The row as it stood at that instant: the last one stamped at or before
    // it, unless that is older than a few pixel columns (a gap).
    const std::size_t after = history_.first_row_after(*t);
    // No row is stamped at or before the cursor time, so no values are listed.
    if (after == 0)
        return lines;
    const std::size_t row = after - 1;
    const QRectF plot = plot_area(QRectF(rect()), this);
    const qint64 column_ms = static_cast<qint64>(static_cast<double>(span_ms()) / std::max(1.0, plot.width()));
    // The threshold is at least 2 s. At 1000 ms per column it is 3000 ms, so a row 3500 ms old
    // counts as a gap.
    if (*t - history_.time(row) > std::max<qint64>(3 * column_ms, 2000))
        return lines;
    for (int c = 0; c < channel_count(); ++c) {
        if (!channels_[static_cast<std::size_t>(c)].visible)
            continue;
        // Channels with no sample in that row are left out.
        if (const std::optional<double> v = sample(c, row))
            lines << cursor_name(c) + QStringLiteral(": ") + QString::number(*v, 'f', 1);
    }
    return lines;
}

void StripChart::paint_cursor(QPainter& painter) const
{
    const QRectF plot = plot_area(QRectF(rect()), this);
    // The caller must have set hover_x_. The line is clamped so a drag past the plot keeps it on
    // the edge.
    const double x = std::clamp(*hover_x_, plot.left(), plot.right());
    painter.save();
    painter.setPen(QPen(kCursorLine, 0));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));

    QStringList lines = cursor_lines();
    const QFontMetricsF metrics(font(), this);
    const double line_height = metrics.height();
    // With a plot height of 108 and a line height of 20, fit is 5. Seven lines are cut to four
    // plus "...".
    const int fit = std::max(1, static_cast<int>((plot.height() - 8) / line_height));
    if (lines.size() > fit) {
        lines = lines.mid(0, fit - 1);
        lines << QStringLiteral("...");
    }
    double width = 0;
    for (const QString& l : lines)
        width = std::max(width, metrics.horizontalAdvance(l));
    QRectF box(0, plot.top() + 4, width + 8, line_height * static_cast<double>(lines.size()) + 4);
    // Beside the line, on the side with room.
    box.moveLeft(x + 6 + box.width() <= plot.right() ? x + 6 : std::max(plot.left(), x - 6 - box.width()));
    painter.fillRect(box, kCursorBox);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(box);
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(
            QRectF(box.left() + 4, box.top() + 2 + static_cast<double>(i) * line_height, width, line_height),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    painter.restore();
}

void StripChart::wheelEvent(QWheelEvent* event)
{
    // Deltas are in eighths of a degree. A purely horizontal scroll gives 0 and is ignored so the
    // parent can take it.
    const int eighths = event->angleDelta().y();
    if (eighths == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Wheel away from the operator zooms in.
    zoom_by(std::pow(kWheelZoom, eighths / 120.0), time_at_x(event->position().x()));
}

void StripChart::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class, and no drag starts.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    drag_x_ = event->position().x();
    // The drag is measured from these press values rather than step by step, so rounding does not
    // build up over moves.
    drag_first_ms_ = visible_window().first;
}

void StripChart::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    const std::optional<double> before = hover_x_;
    const bool over_plot = plot_area(QRectF(rect()), this).contains(event->position());
    // The cursor follows a drag even outside the plot.
    hover_x_ = over_plot || drag_x_ ? std::optional<double>(x) : std::nullopt;
    if (drag_x_ && (event->buttons() & Qt::LeftButton)) {
        const double width = std::max(1.0, plot_area(QRectF(rect()), this).width());
        const double moved = x - *drag_x_;
        if (moved != 0.0)
            show_window_from(drag_first_ms_ - std::llround(moved * static_cast<double>(span_ms()) / width));
    }
    // Only a cursor shown, moved or removed needs a new picture.
    if (before || hover_x_)
        update();
    event->accept();
}

void StripChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        drag_x_.reset();
    event->accept();
}

void StripChart::leaveEvent(QEvent* event)
{
    // The cursor is removed when the pointer leaves, and a repaint is requested only if one was
    // shown.
    if (hover_x_) {
        hover_x_.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void StripChart::keyPressEvent(QKeyEvent* event)
{
    const auto [first, last] = visible_window();
    const qint64 span = last - first;
    switch (event->key()) {
    case Qt::Key_Left: pan_by_ms(-std::llround(static_cast<double>(span) * kKeyPanShare)); break;
    case Qt::Key_Right: pan_by_ms(std::llround(static_cast<double>(span) * kKeyPanShare)); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // A live window zooms about the present and stays live.
        zoom_by(1.0 / kKeyZoom, following_live() ? last : first + span / 2);
        break;
    case Qt::Key_Minus: zoom_by(kKeyZoom, following_live() ? last : first + span / 2); break;
    case Qt::Key_End: go_live(); break;
    // Unhandled keys go to the base class unaccepted.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void StripChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The plot area depends on the widget size, so the live button is placed again.
    place_live_button();
}

}  // namespace tqv
