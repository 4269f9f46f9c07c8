// A vertical bar gauge with a scale from 0 to a settable maximum: the bar
// rises from 0 to the position. A position outside the scale draws as the
// nearest end of the scale.
#pragma once

#include <QColor>
#include <QWidget>

#include "widgets/qt/update_bracket.h"

namespace tqv {

class LinearGauge : public QWidget {
    Q_OBJECT
public:
    explicit LinearGauge(QWidget* parent = nullptr);

    double scale_max() const { return scale_max_; }
    // A maximum that is not a positive finite number is refused (debug trace).
    void set_scale_max(double maximum);

    // Major ticks include both ends of the scale; minor ticks are the count
    // between two neighbouring majors.
    int major_ticks() const { return major_ticks_; }
    int minor_ticks() const { return minor_ticks_; }
    void set_ticks(int major, int minor);

    QColor bar_colour() const { return bar_colour_; }
    void set_bar_colour(const QColor& colour);
    QColor background_colour() const { return background_colour_; }
    void set_background_colour(const QColor& colour);

    // The three scale elements: tick marks, tick labels, axis line.
    QColor tick_colour() const { return tick_colour_; }
    QColor label_colour() const { return label_colour_; }
    QColor axis_colour() const { return axis_colour_; }
    void set_scale_colours(const QColor& ticks, const QColor& labels, const QColor& axis);

    // Changes made inside an `UpdateScope` of the gauge repaint once, at its end.

    double position() const { return position_; }
    // A position that is not a number is refused (debug trace).
    void set_position(double position);

    // The drawn part of the scale, 0..1: the position clamped to the scale.
    double bar_fraction() const;

    int update_requests() const { return bracket_.requests(); }

    QSize sizeHint() const override { return {44, 200}; }
    QSize minimumSizeHint() const override { return {20, 40}; }

    // The full-scale bar area inside `area`, for a painter of the given font.
    QRectF bar_area(const QRectF& area, const QFont& font, const QPaintDevice* device) const;
    // Draws the gauge into any rectangle of any painter.
    void paint_gauge(QPainter& painter, const QRectF& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Opened and closed only by `UpdateScope`.
    template <class>
    friend class UpdateScope;
    void begin_update() { bracket_.begin(); }
    void end_update() { bracket_.end(); }

    double scale_max_ = 100.0;
    int major_ticks_ = 11;
    int minor_ticks_ = 4;
    double position_ = 0.0;
    QColor bar_colour_{0, 0, 255};
    QColor background_colour_{224, 224, 224};
    QColor tick_colour_{0, 0, 0};
    QColor label_colour_{0, 0, 0};
    QColor axis_colour_{0, 0, 0};
    UpdateBracket bracket_{this};
};

}  // namespace tqv
