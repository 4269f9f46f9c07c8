// Axis and key drawing shared by the strip chart and the XY plot: grid lines
// and ticks at the plot's left or bottom edge, a numeric value axis with its
// labels, and one entry of a channel key.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <vector>

class QPainter;

namespace tqv {

enum class AxisSide { Left, Bottom };

// A dotted grid line across the plot at `p` (a y on the left axis, an x on the
// bottom axis), in the painter's current pen.
void paint_grid_line(QPainter& painter, const QRectF& plot, AxisSide side, double p);
// A tick mark `length` long, outwards from the plot's edge at `p`.
void paint_tick(QPainter& painter, const QRectF& plot, AxisSide side, double p, double length);

struct ValueAxis {
    double minimum = 0;
    double span = 1;
    std::vector<double> majors;
    std::vector<double> minors;
    double resolution = 1;   // the tick distance, for the label texts
    std::size_t stride = 1;  // every how many majors a label stands
    // Left axis: the width of the label boxes, which end 8 units left of the
    // plot. Bottom axis: half the width of the label boxes, centred on their
    // tick.
    double label_extent = 0;
    QColor grid;               // the dotted grid lines
    bool grid_at_ends = true;  // false: the first and last major are the plot's border
    bool labels = true;        // false: ticks and grid only
};

// Where `value` lies on the axis.
double axis_position(const QRectF& plot, AxisSide side, const ValueAxis& axis, double value);

// Minor ticks, then for each major its grid line, its tick and (every
// stride-th) its label. `u` is one screen pixel in device units.
void paint_value_axis(QPainter& painter, const QRectF& plot, AxisSide side, const ValueAxis& axis, double u);

// One entry of a channel key: a short line of `line_length` in the channel's
// colour, then its title, both centred on the height `middle`.
void paint_key_entry(QPainter& painter, double x, double middle, double line_length, const QColor& colour,
                     const QString& title, double text_width, double text_height, double u);

}  // namespace tqv
