// An XY plot: channels of points, each channel's points joined by a line in
// the order they were added, optional point markers, a title and two axes
// with minimum, span, title and ticks.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

#include "widgets/qt/update_bracket.h"

namespace tqv {

class XYPlot : public QWidget {
    Q_OBJECT
public:
    enum class Axis { X, Y };
    struct AxisSettings {
        double minimum = 0.0;
        double span = 10.0;
        QString title;
        double major_step = 0.0;  // 0: a round step chosen to fit
        int minor_count = 0;      // minor ticks between two majors
    };

    // A channel keeps at most this many points; more are refused (debug trace).
    static constexpr std::size_t kMaxPoints = 65536;

    explicit XYPlot(QWidget* parent = nullptr);

    void remove_all_channels();
    // Returns the new channel's number (from 0 in order of addition).
    int add_channel();
    int channel_count() const { return static_cast<int>(channels_.size()); }

    QString channel_title(int channel) const;
    void set_channel_title(int channel, const QString& title);
    QColor channel_colour(int channel) const;
    void set_channel_colour(int channel, const QColor& colour);
    // Line width in pixels, 1..10.
    int channel_line_width(int channel) const;
    void set_channel_line_width(int channel, int width);
    bool channel_markers(int channel) const;
    void set_channel_markers(int channel, bool on);

    // Returns the new point's number, or -1 when refused.
    int add_point(int channel, double x, double y);
    // A value kept with a point (not drawn).
    void set_point_value(int channel, int point, double value);
    double point_value(int channel, int point) const;
    std::vector<QPointF> points(int channel) const;
    // Removes the points of every channel; the channels stay.
    void clear_data();

    // Changes made inside an `UpdateScope` of the plot repaint once, at its end.

    QString title() const { return title_; }
    void set_title(const QString& title);

    const AxisSettings& axis(Axis which) const { return which == Axis::X ? x_axis_ : y_axis_; }
    // A span that is not a positive finite number, or a minimum that is not
    // finite, is refused (debug trace).
    void set_axis_minimum(Axis which, double minimum);
    void set_axis_span(Axis which, double span);
    void set_axis_title(Axis which, const QString& title);
    void set_axis_major_step(Axis which, double step);
    void set_axis_minor_count(Axis which, int count);

    int update_requests() const { return bracket_.requests(); }

    QSize sizeHint() const override { return {400, 300}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

    // The plot rectangle inside `area` for the given paint device.
    QRectF plot_area(const QRectF& area, const QPaintDevice* device) const;
    // Draws the plot into any painter; text stays text on a printer.
    void paint_plot(QPainter& painter, const QRectF& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Opened and closed only by `UpdateScope`.
    template <class>
    friend class UpdateScope;
    void begin_update() { bracket_.begin(); }
    void end_update() { bracket_.end(); }

    struct Channel {
        QString title;
        QColor colour{255, 0, 0};
        int line_width = 1;
        bool markers = false;
        std::vector<QPointF> points;
        std::vector<double> values;
    };

    Channel* channel_at(int channel);
    const Channel* channel_at(int channel) const;
    AxisSettings& axis_ref(Axis which) { return which == Axis::X ? x_axis_ : y_axis_; }
    void paint_axis(QPainter& painter, const QRectF& plot, Axis which, double unit) const;

    std::vector<Channel> channels_;
    QString title_;
    AxisSettings x_axis_;
    AxisSettings y_axis_;
    bool overflow_reported_ = false;
    UpdateBracket bracket_{this};
};

}  // namespace tqv
