/*
 * Implements the strip chart's channel list, sample intake, axis settings and time-window
 * arithmetic. Every setter returns early on an unchanged value; otherwise it calls `restyled`,
 * which bumps `style_version_` so that a kept layer is redrawn, and asks the bracket for a
 * repaint. `add_sample` writes into the SampleHistory rings, sharing a row with samples of the
 * same bracket or millisecond, and `next_stamp` keeps the row stamps in time order. `window_for`
 * pins the visible window to a fixed grid of pixel columns, and `find_column_rows` maps that grid
 * onto history rows so that `extents` can reduce each column.
 */
#include "widgets/qt/strip_chart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/debug_trace.h"

namespace tqv {

namespace {
constexpr double kMsPerDay = 86400000.0;
// A clock step back by more than this starts the history afresh; smaller
// steps (time synchronisation) are absorbed by keeping the last stamp.
constexpr qint64 kClockStepBackLimitMs = 60000;

// Division that rounds towards minus infinity, where C++ truncates towards zero. Example:
// floor_div(-7, 2) gives q = -3 and remainder -1 with signs that differ, so it returns -4. This
// puts instants before a column edge into the column on the left.
qint64 floor_div(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

StripChart::StripChart(QWidget* parent, std::size_t capacity)
    : QWidget(parent), history_(capacity), now_ms_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Tells Qt that the paint event covers every pixel, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The value cursor follows the pointer; a click gives the keys.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // A child of the chart, so Qt deletes it together with the chart.
    live_button_ = new QToolButton(this);
    live_button_->setObjectName(QStringLiteral("chart_live"));
    live_button_->setText(QStringLiteral("Live"));
    live_button_->setToolTip(QStringLiteral("Follow the present again (End)"));
    live_button_->setFocusPolicy(Qt::NoFocus);
    live_button_->hide();  // shown while the window is held
    connect(live_button_, &QToolButton::clicked, this, &StripChart::go_live);
}

const StripChart::Channel* StripChart::channel_at(int channel) const
{
    if (channel < 0 || channel >= channel_count())
        return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

void StripChart::remove_all_channels()
{
    // With no channels and no rows there is nothing to drop, so the repaint and the style bump are
    // skipped.
    if (channels_.empty() && history_.rows() == 0)
        return;
    channels_.clear();
    // The history drops its channel columns too, which keeps channel k of `channels_` at column k
    // of the history.
    history_.remove_all_channels();
    restyled();
}

int StripChart::add_channel(const QString& title, const QColor& colour, int line_style, int line_width)
{
    // An unknown style falls back to solid with a trace. The width is clamped to 1..10, so 0
    // becomes 1 and 15 becomes 10.
    if (line_style < 0 || line_style > 4) {
        debug_trace("StripChart: line style " + std::to_string(line_style) + " drawn solid");
        line_style = 0;
    }
    channels_.push_back({title, colour, line_style, std::clamp(line_width, 1, 10), true});
    history_.add_channel();
    restyled();
    return channel_count() - 1;
}

QString StripChart::channel_title(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->title : QString();
}

QColor StripChart::channel_colour(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->colour : QColor();
}

int StripChart::channel_line_style(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->line_style : 0;
}

int StripChart::channel_line_width(int channel) const
{
    const Channel* c = channel_at(channel);
    return c ? c->line_width : 0;
}

bool StripChart::channel_visible(int channel) const
{
    const Channel* c = channel_at(channel);
    return c && c->visible;
}

void StripChart::set_channel_visible(int channel, bool visible)
{
    if (channel < 0 || channel >= channel_count())
        return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    if (c.visible == visible)
        return;
    c.visible = visible;
    restyled();
}

// Only the outermost begin clears `row_in_bracket_`, so a nested scope keeps sharing the outer
// scope's row.
void StripChart::begin_update()
{
    if (!bracket_.open())
        row_in_bracket_ = false;
    bracket_.begin();
}

// A stamp earlier than the newest row by more than a minute clears the rows; a smaller step back
// reuses the newest stamp. Example: with newest 100000, now 70000 is 30 s back and becomes 100000,
// while now 30000 is 70 s back, so the rows are cleared and 30000 is used.
qint64 StripChart::next_stamp()
{
    qint64 now = now_ms_();
    if (history_.rows() > 0) {
        const qint64 newest = history_.time(history_.rows() - 1);
        if (now < newest - kClockStepBackLimitMs) {
            debug_trace("StripChart: the clock went back, chart history restarted");
            history_.clear_rows();
            // The rows the kept layer was drawn from are gone, so the version changes without a
            // repaint request of its own; `add_sample` requests one afterwards.
            ++style_version_;
        } else if (now < newest) {
            now = newest;  // the ring stays in time order
        }
    }
    return now;
}

void StripChart::add_sample(int channel, int /*unused*/, double value)
{
    if (channel < 0 || channel >= channel_count())
        return;  // e.g. a system that has no channels
    // A value that encodes to the no-sample marker, such as one that is not a number, is dropped
    // before any row is opened.
    const std::int16_t raw = SampleHistory::encode(value);
    if (raw == SampleHistory::kNoSample)
        return;

    const std::size_t rows = history_.rows();
    bool join = false;
    // A row is joined only while it still has no sample for this channel, so a second sample of
    // one channel always opens a new row.
    if (rows > 0 && history_.raw(channel, rows - 1) == SampleHistory::kNoSample) {
        // Inside a bracket all samples share the bracket's row; outside, the
        // samples of one millisecond do.
        join = bracket_.open() ? row_in_bracket_ : history_.time(rows - 1) == now_ms_();
    }
    // A new row records whether it was opened inside the bracket, so that a later bracket does not
    // join it.
    if (!join) {
        history_.open_row(next_stamp());
        row_in_bracket_ = bracket_.open();
    }
    history_.put_raw(channel, raw);
    bracket_.changed();
}

void StripChart::set_capacity(std::size_t rows)
{
    if (rows == history_.capacity())
        return;
    history_.set_capacity(rows);
    restyled();
}

void StripChart::clear_history()
{
    if (history_.rows() == 0)
        return;
    history_.clear_rows();
    restyled();
}

bool StripChart::merge_older_rows(const HistoryRows& rows)
{
    const std::size_t before = history_.rows();
    // When the merge is refused, nothing is restyled; when it is accepted, a repaint is requested
    // only if rows were actually added.
    if (!merge_behind(history_, rows))
        return false;
    if (history_.rows() != before)
        restyled();
    return true;
}

qint64 StripChart::row_time(std::size_t row) const
{
    // An out-of-range row reads as time 0, not as an error.
    return row < history_.rows() ? history_.time(row) : 0;
}

std::optional<double> StripChart::sample(int channel, std::size_t row) const
{
    if (channel < 0 || channel >= channel_count() || row >= history_.rows())
        return std::nullopt;
    const std::int16_t raw = history_.raw(channel, row);
    if (raw == SampleHistory::kNoSample)
        return std::nullopt;
    return SampleHistory::decode(raw);
}

void StripChart::set_y_range(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum >= maximum) {
        debug_trace("StripChart: Y range refused: " + std::to_string(minimum) + " .. " + std::to_string(maximum));
        return;
    }
    if (minimum == y_min_ && maximum == y_max_)
        return;
    y_min_ = minimum;
    y_max_ = maximum;
    restyled();
}

void StripChart::set_y_ticks(int major, int minor)
{
    // Example: major 1 becomes 2, so both ends of the axis always have a tick; minor 30 becomes
    // 20.
    major = std::clamp(major, 2, 101);
    minor = std::clamp(minor, 0, 20);
    if (major == y_major_ && minor == y_minor_)
        return;
    y_major_ = major;
    y_minor_ = minor;
    restyled();
}

void StripChart::set_x_span_days(double days)
{
    // One second up to ten years.
    if (!std::isfinite(days) || days * kMsPerDay < 1000.0 || days > 3660.0) {
        debug_trace("StripChart: X span refused: " + std::to_string(days));
        return;
    }
    if (days == x_span_days_)
        return;
    x_span_days_ = days;
    restyled();
}

void StripChart::set_x_start(double days)
{
    // Starts beyond a million days either way are refused, along with values that are not finite.
    if (!std::isfinite(days) || std::fabs(days) > 1e6) {
        debug_trace("StripChart: X start refused: " + std::to_string(days));
        return;
    }
    if (days == x_start_days_)
        return;
    x_start_days_ = days;
    place_live_button();
    restyled();
}

void StripChart::set_x_label_format(const QString& format)
{
    if (format == x_label_format_)
        return;
    x_label_format_ = format;
    // The converted format is cached here so that repaints need not convert it again.
    qt_label_format_ = to_qt_date_time_format(format);
    restyled();
}

QString StripChart::to_qt_date_time_format(const QString& format)
{
    // Letters the station's notation knows become Qt's letters; other text
    // is quoted so that Qt shows it as it stands.
    static const QString known = QStringLiteral("dmyhnsz");
    QString out;
    // Each step consumes one run: a known letter repeated in any case, a run of unknown letters,
    // or a single other character. Example: "d/m hh:nn:ss" becomes "d/M hh:mm:ss".
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        if (known.contains(c)) {
            while (i + run < format.size() && format[i + run].toLower() == c)
                ++run;
        } else if (format[i].isLetter()) {
            while (i + run < format.size() && format[i + run].isLetter() && !known.contains(format[i + run].toLower()))
                ++run;
        }
        switch (c.unicode()) {
        case 'd': out += QString(std::min<qsizetype>(run, 4), 'd'); break;
        case 'm': out += QString(std::min<qsizetype>(run, 4), 'M'); break;
        // A year run of 1 or 2 letters gives two digits; 3 or more gives four.
        case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'h': out += QString(std::min<qsizetype>(run, 2), 'h'); break;
        case 'n': out += QString(std::min<qsizetype>(run, 2), 'm'); break;
        case 's': out += QString(std::min<qsizetype>(run, 2), 's'); break;
        case 'z': out += QStringLiteral("zzz"); break;
        // A quote in the format is doubled, which Qt shows as one literal quote.
        case '\'': out += QStringLiteral("''"); break;
        default:
            // Example: "at" becomes 'at', so Qt prints it as text and does not read it as a field.
            if (format[i].isLetter())
                out += '\'' + format.mid(i, run) + '\'';
            else
                out += format[i];
        }
        i += run;
    }
    return out;
}

void StripChart::set_toolbar_visible(bool visible)
{
    if (visible == toolbar_visible_)
        return;
    toolbar_visible_ = visible;
    restyled();
}

void StripChart::set_time_source(TimeSource source)
{
    // An empty function is ignored, and the previous clock stays in use.
    if (source)
        now_ms_ = std::move(source);
}

qint64 StripChart::span_ms() const
{
    // At least one second. The default of 1/720 day gives 120000 ms.
    return std::max<qint64>(1000, std::llround(x_span_days_ * kMsPerDay));
}

void StripChart::restyled()
{
    ++style_version_;
    bracket_.changed();
}

void StripChart::set_incremental_repaint(bool on)
{
    incremental_ = on;
    // The next paint draws the whole layer afresh, whichever mode is now set.
    kept_.valid = false;
}

std::pair<qint64, qint64> StripChart::visible_window() const
{
    return window_for(widget_columns());
}

qint64 StripChart::visible_origin(int columns) const
{
    // The widget's own column grid where it applies; otherwise the visible
    // window cut into equal slices.
    const int own = widget_columns();
    qint64 origin = 0;
    const qint64 first = window_for(own, &origin).first;
    // The widget's own column count uses its grid origin. Any other count uses first * columns, so
    // column k starts at first + k * span / columns.
    return columns == own ? origin : first * columns;
}

int StripChart::widget_columns() const
{
    // Example: at 192 dpi the unit is 2, so a plot 600 wide gives 300 columns. Below 96 dpi the
    // unit stays 1.
    const double unit = std::max(1.0, logicalDpiX() / 96.0);
    return std::max(1, static_cast<int>(plot_area(QRectF(rect()), this).width() / unit));
}

std::pair<qint64, qint64> StripChart::window_for(int columns, qint64* origin) const
{
    const qint64 span = span_ms();
    columns = std::max(1, columns);
    // A held window starts at `x_start` converted to ms, and its origin puts column 0 on that
    // instant.
    if (x_start_days_ != 0.0) {
        const qint64 first = std::llround(x_start_days_ * kMsPerDay);
        if (origin)
            *origin = first * columns;
        return {first, first + span};
    }
    const qint64 newest = history_.rows() > 0 ? history_.time(history_.rows() - 1) : now_ms_();
    // The grid column that holds the newest instant becomes the last one.
    qint64 column = floor_div(newest * columns, span);
    while (floor_div((column + 1) * span, columns) <= newest)
        ++column;
    while (column > 0 && floor_div(column * span, columns) > newest)
        --column;
    const qint64 o = (column + 1 - columns) * span;
    const qint64 first = floor_div(o, columns);
    if (origin)
        *origin = o;
    return {first, first + span};
}

void StripChart::find_column_rows(qint64 origin, qint64 span, int columns) const
{
    // Column k holds the instants [(origin + k * span) / columns, (origin +
    // (k + 1) * span) / columns), rounded down; the last column also holds
    // the window's last instant itself.
    column_rows_.resize(static_cast<std::size_t>(columns) + 1);
    // The column left of the window too: the first column's stroke starts
    // from it.
    lead_row_ = history_.first_row_from(floor_div(origin - span, columns));
    // Column starts never decrease, so each search is passed the row found for the column before
    // it.
    std::size_t found = history_.first_row_from(floor_div(origin, columns), lead_row_);
    column_rows_[0] = found;
    for (int k = 1; k < columns; ++k) {
        found = history_.first_row_from(floor_div(origin + span * k, columns), found);
        column_rows_[static_cast<std::size_t>(k)] = found;
    }
    column_rows_[static_cast<std::size_t>(columns)] = history_.first_row_after(floor_div(origin, columns) + span);

    // Columns of two blocks or more start on the history's block edges, so
    // that their extents come from block summaries; a column edge then
    // moves by half a block at most, a quarter of a column.
    const std::size_t rows = column_rows_.back() - column_rows_.front();
    // The snapping applies only when a column spans at least two history blocks on average.
    if (rows / static_cast<std::size_t>(columns) >= 2 * SampleHistory::kBlockRows) {
        for (int k = 0; k < columns; ++k) {
            std::size_t& row = column_rows_[static_cast<std::size_t>(k)];
            row = history_.nearest_block_edge(row);
        }
        // The lead row never lies after the first column's row, even after snapping.
        lead_row_ = std::min(history_.nearest_block_edge(lead_row_), column_rows_.front());
    }
}

std::vector<StripChart::ColumnExtent> StripChart::column_extents(int channel, int columns) const
{
    std::vector<ColumnExtent> out;
    // No columns or an unknown channel gives an empty vector.
    if (columns <= 0 || channel_at(channel) == nullptr)
        return out;
    find_column_rows(visible_origin(columns), span_ms(), columns);
    history_.extents(channel, column_rows_, column_extents_);
    out.resize(column_extents_.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        const SampleHistory::Extent& e = column_extents_[k];
        // A maximum equal to the no-sample marker means the column had no samples, so its entry
        // keeps `has_samples` false.
        if (e.max != SampleHistory::kNoSample)
            out[k] = {true, SampleHistory::decode(e.min), SampleHistory::decode(e.max)};
    }
    return out;
}

std::vector<std::size_t> StripChart::column_rows(int columns) const
{
    if (columns <= 0)
        return {};
    find_column_rows(visible_origin(columns), span_ms(), columns);
    return column_rows_;
}

void StripChart::paintEvent(QPaintEvent*)
{
    ++paint_count_;
    QPainter painter(this);
    // On screen the backdrop is passed in, so the value labels come from its kept images.
    paint_chart(painter, QRectF(rect()), &backdrop_);
    // The cursor is drawn last, on top of the chart, and only while the pointer hovers over it.
    if (hover_x_)
        paint_cursor(painter);
}

void StripChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepting the event keeps it from reaching the parent widget.
    event->accept();
    emit double_clicked();
}

}  // namespace tqv
