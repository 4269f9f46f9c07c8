// The time chart of one system: up to 96 channels drawn against the time
// their samples arrived, the newest sample at the right edge.
//
// Samples live in a SampleHistory (preallocated rings, one shared time stamp
// per row). A repaint reads only the rows of the visible time window and
// reduces each channel to the smallest and largest value per pixel column,
// so a six-hour window costs about as much as a two-minute one.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "widgets/column_trace.h"
#include "widgets/history_rows.h"
#include "widgets/plotted_columns.h"
#include "widgets/qt/chart_backdrop.h"
#include "widgets/qt/column_canvas.h"
#include "widgets/qt/update_bracket.h"
#include "widgets/sample_history.h"

class QToolButton;

namespace tqv {

class StripChart : public QWidget {
    Q_OBJECT
public:
    explicit StripChart(QWidget* parent = nullptr, std::size_t capacity = SampleHistory::kDefaultCapacity);

    // Channels, numbered from 0 in the order they were added.
    void remove_all_channels();
    // Line styles 0..4: solid, dash, dot, dash-dot, dash-dot-dot. Returns the
    // new channel's number.
    int add_channel(const QString& title, const QColor& colour, int line_style, int line_width);
    int channel_count() const { return static_cast<int>(channels_.size()); }
    QString channel_title(int channel) const;
    QColor channel_colour(int channel) const;
    int channel_line_style(int channel) const;
    int channel_line_width(int channel) const;
    bool channel_visible(int channel) const;
    void set_channel_visible(int channel, bool visible);

    // Samples added inside an `UpdateScope` of the chart share one time stamp
    // and one row, and the chart repaints once, at the end of the scope. A
    // sample added outside a scope asks for a repaint itself (Qt merges the
    // requests).

    // Stamped with the current time. The middle argument is not used (the
    // callers pass -1). An unknown channel or a value that is not a number
    // is ignored.
    void add_sample(int channel, int unused, double value);

    // Rows of history kept; changing it drops the history.
    std::size_t capacity() const { return history_.capacity(); }
    void set_capacity(std::size_t rows);
    // The bytes held by the history (allocated in full up front).
    std::size_t history_bytes() const { return history_.bytes(); }
    void clear_history();
    // Lays rows made elsewhere (the history read back from the logs) behind
    // the rows the chart holds; false when their channels differ.
    bool merge_older_rows(const HistoryRows& rows);
    std::size_t row_count() const { return history_.rows(); }
    // Rows counted from the oldest (0); times in ms since the epoch.
    qint64 row_time(std::size_t row) const;
    std::optional<double> sample(int channel, std::size_t row) const;

    double y_min() const { return y_min_; }
    double y_max() const { return y_max_; }
    // A range with min >= max or a bound that is not finite is refused.
    void set_y_range(double minimum, double maximum);
    int y_major_ticks() const { return y_major_; }
    int y_minor_ticks() const { return y_minor_; }
    void set_y_ticks(int major, int minor);

    // The visible time span in days (1/720 is two minutes).
    double x_span_days() const { return x_span_days_; }
    void set_x_span_days(double days);
    // The left edge of the window in days since 1970-01-01 UTC; 0 makes the
    // window follow the newest sample.
    double x_start() const { return x_start_days_; }
    void set_x_start(double days);
    // The label format in the station's notation ("d/m hh:nn:ss": m is the
    // month, nn the minutes).
    QString x_label_format() const { return x_label_format_; }
    void set_x_label_format(const QString& format);
    static QString to_qt_date_time_format(const QString& format);

    // The tool strip above the plot: the visible time range and a key of the
    // visible channels. Hidden by default; a double click asks to toggle it.
    bool toolbar_visible() const { return toolbar_visible_; }
    void set_toolbar_visible(bool visible);

    // Where "now" comes from; tests pass a fixed clock.
    using TimeSource = std::function<qint64()>;
    void set_time_source(TimeSource source);

    // First and last instant shown, ms since the epoch. While following the
    // present, the window ends on a fixed grid of pixel columns (the column
    // that holds the newest sample is the last one), so that the columns
    // keep their instants from tick to tick.
    std::pair<qint64, qint64> visible_window() const;

    // One channel reduced to `columns` equal time slices of the visible
    // window: what a repaint draws in each pixel column.
    struct ColumnExtent {
        bool has_samples = false;
        double min = 0, max = 0;
    };
    std::vector<ColumnExtent> column_extents(int channel, int columns) const;
    // The first row of each of those columns, and the end of the last.
    std::vector<std::size_t> column_rows(int columns) const;

    // The plot rectangle inside `area` for the given paint device.
    QRectF plot_area(const QRectF& area, const QPaintDevice* device) const;
    // Draws the whole chart into any painter: the widget, an image, a
    // printer (text stays text).
    void paint_chart(QPainter& painter, const QRectF& area) const;

    // Scroll-back and zoom (strip_chart_navigation.cpp). The wheel zooms the
    // time axis around the pointer, dragging pans, the keys Left/Right pan,
    // +/- zoom and End follows the present again, as does the "Live" button
    // that shows while the window is held. Samples keep arriving while it
    // is held; the window stays where it was put.
    bool following_live() const { return x_start_days_ == 0.0; }
    void go_live();
    // Moves the window by `delta_ms` (negative: back in time). Reaching the
    // newest sample follows it again; the window never leaves the oldest.
    void pan_by_ms(qint64 delta_ms);
    // Multiplies the span by `factor` (below 1 zooms in), keeping the
    // instant `anchor_ms` at its place on the axis.
    void zoom_by(double factor, qint64 anchor_ms);
    // Shows the window that starts at `first_ms`, as pan_by_ms bounds it.
    void show_window_from(qint64 first_ms);
    QToolButton* live_button() const { return live_button_; }

    // The value cursor: hovering the plot draws a vertical line and the
    // values of the visible channels at that instant, under a heading (the
    // place the chart shows, say). The namer names each channel there when
    // the cursor is drawn, so renamed sensors show at once; without one,
    // the channel titles stand.
    using ChannelNamer = std::function<QString(int channel)>;
    void set_cursor_namer(ChannelNamer namer) { cursor_namer_ = std::move(namer); }
    QString cursor_name(int channel) const;
    void set_cursor_heading(const QString& text) { cursor_heading_ = text; }
    // The instant under widget position x (clamped to the plot).
    qint64 time_at_x(double x) const;
    // The cursor's instant and text lines, empty when it is not shown.
    std::optional<qint64> cursor_time() const;
    QStringList cursor_lines() const;

    // Marks on the time axis (events of a log), each a coloured notch with a
    // text the value cursor shows when it is near. In time order.
    struct TimeMark {
        qint64 time_ms = 0;
        QColor colour;
        QString text;
    };
    void set_time_marks(std::vector<TimeMark> marks);
    const std::vector<TimeMark>& time_marks() const { return marks_; }

    int update_requests() const { return bracket_.requests(); }
    int paint_count() const { return paint_count_; }
    // Repaints that kept the plotted lines and drew only what changed.
    int incremental_paints() const { return incremental_paints_; }
    // Value label strips painted for the screen, each kept until size, font
    // or value scale change.
    int backdrop_images() const { return backdrop_.images_made(); }
    // Off: every repaint plots all lines afresh (to compare both ways).
    void set_incremental_repaint(bool on);

    QSize sizeHint() const override { return {640, 300}; }
    QSize minimumSizeHint() const override { return {160, 80}; }

signals:
    // Raised by a double click; the owner decides what it toggles.
    void double_clicked();
    // The window was moved or zoomed, or follows the present again.
    void window_moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Opened and closed only by `UpdateScope`.
    template <class>
    friend class UpdateScope;
    void begin_update();
    void end_update() { bracket_.end(); }

    struct Channel {
        QString title;
        QColor colour;
        int line_style = 0;
        int line_width = 1;
        bool visible = true;
    };
    struct Layout;

    const Channel* channel_at(int channel) const;
    qint64 next_stamp();
    qint64 span_ms() const;
    // The window for a plot of `columns` pixel columns. Column k holds the
    // instants [floor((origin + k * span) / columns), floor((origin + (k + 1)
    // * span) / columns)); `origin` is returned through the pointer.
    std::pair<qint64, qint64> window_for(int columns, qint64* origin = nullptr) const;
    int widget_columns() const;
    // The origin of `columns` slices of the visible window.
    qint64 visible_origin(int columns) const;
    // Fills column_rows_ with the first row of every column (and the end),
    // and lead_row_ with the first row of the column before them.
    void find_column_rows(qint64 origin, qint64 span, int columns) const;
    // Anything but a new sample changed what the plotted lines show.
    void restyled();

    Layout layout_for(const QRectF& area, const QPaintDevice* device) const;
    // With a backdrop, the value labels come from it.
    void paint_chart(QPainter& painter, const QRectF& area, const ChartBackdrop* backdrop) const;
    void paint_toolbar(QPainter& painter, const Layout& layout) const;
    // The margins, the plot's background and the value axis.
    void paint_backdrop(QPainter& painter, const Layout& layout, bool value_labels) const;
    void paint_time_axis(QPainter& painter, const Layout& layout) const;
    // The visible channels reduced per pixel column, through one of the two
    // back ends below.
    void paint_channels(QPainter& painter, const Layout& layout) const;
    // Printers and other vector devices: the trace as QPainter lines.
    void draw_trace(QPainter& painter, const Channel& channel, double unit) const;
    // The cursor line and its box over the painted chart.
    void paint_cursor(QPainter& painter) const;
    void paint_marks(QPainter& painter, const Layout& layout) const;
    // The newest instant: the last row's stamp, "now" without rows.
    qint64 live_edge() const;
    void window_changed();
    void place_live_button();

    std::vector<Channel> channels_;
    SampleHistory history_;
    UpdateBracket bracket_{this};
    bool row_in_bracket_ = false;

    double y_min_ = 0.0;
    double y_max_ = 150.0;
    int y_major_ = 11;
    int y_minor_ = 4;
    double x_span_days_ = 1.0 / 720.0;
    double x_start_days_ = 0.0;
    QString x_label_format_ = QStringLiteral("hh:nn:ss");
    QString qt_label_format_ = QStringLiteral("hh:mm:ss");
    bool toolbar_visible_ = false;
    TimeSource now_ms_;
    int paint_count_ = 0;

    // Navigation state: the pointer over the plot, a drag in progress.
    std::optional<double> hover_x_;
    std::optional<double> drag_x_;
    qint64 drag_first_ms_ = 0;
    QString cursor_heading_;
    ChannelNamer cursor_namer_;
    std::vector<TimeMark> marks_;
    QToolButton* live_button_ = nullptr;

    // Scratch space of the repaint, kept to avoid allocating per paint.
    mutable std::vector<std::size_t> column_rows_;
    mutable std::size_t lead_row_ = 0;
    mutable std::vector<SampleHistory::Extent> column_extents_;
    mutable std::vector<TracePoint> trace_;
    mutable std::vector<QPoint> layer_points_;
    mutable ColumnCanvas layer_;
    ChartBackdrop backdrop_;  // of the repaints on screen

    // What the layer holds, for a repaint that keeps it (live, on screen):
    // the grid column at its left edge, the strokes of its columns, and the
    // state they were drawn in.
    struct KeptLayer {
        bool valid = false;
        unsigned style_version = 0;
        QSize size;
        int columns = 0;
        qint64 grid_column = 0;
    };
    // True when the layer was brought up to date from the kept one.
    bool update_layer_in_place(const QRectF& plot, int columns, qint64 grid_column) const;
    void draw_layer_afresh(const QRectF& plot, double ratio, qint64 grid_column) const;
    TraceGeometry trace_geometry(const QRectF& plot, int columns, double ratio = 1.0) const;
    RasterPen raster_pen(const Channel& channel, double ratio, qint64 grid_column) const;
    // The device pixels of one channel's strokes in the columns [from,
    // to); `from_last`: of the first of them only its last point.
    void stroke_points(int channel, int from_column, int to_column, bool from_last, const QRectF& plot, double ratio,
                       std::vector<QPoint>& out) const;
    // How many columns beside a point the widest visible line covers.
    int pen_reach() const;
    // Draws one channel's line into the layer's columns [from, to) (one
    // column per device pixel), taking the segments within `reach` of them.
    void redraw_columns(int channel, int from, int to, int reach, const QRectF& plot, const RasterPen& pen) const;
    const std::vector<bool>& drawn_channels() const;
    mutable KeptLayer kept_;
    mutable PlottedColumns plotted_;
    mutable std::vector<bool> drawn_;
    unsigned style_version_ = 0;
    bool incremental_ = true;
    mutable int incremental_paints_ = 0;
};

}  // namespace tqv
