/*
 * Sets up and refreshes the two COT XY plots. cot_plots_init clears both plots and gives each one
 * signal channel styled from a look table; the difference plot also gets a second channel for the
 * alarm level. cot_plots_redraw applies the X span, then the range captions and COT points, and
 * only for a complete redraw the value texts and the difference plot. In the difference plot,
 * channel 0 holds the measured values and channel 1 a flat line at the alarm level.
 */
#include "display/qt/cot_controls.h"

#include <QLabel>

#include <vector>

#include "base/qt/changed_text.h"
#include "display/cot_redraw.h"
#include "widgets/qt/xy_plot.h"

namespace tqv {

namespace {

using Axis = XYPlot::Axis;

// Stored on each point of channel 0 through set_point_value.
constexpr double kPointValue = 0.5;  // kept with each measured point

struct PlotLook {
    const char* title;
    QColor signal_colour;
    double y_minimum, y_span, y_step;
    int y_minor;
};

// Fields in order: title, signal colour, Y minimum, Y span, major step, minor count. The COT plot
// runs 0..120 in steps of 30; the difference plot runs -10..15 in steps of 5.
const PlotLook kCotLook{"COT temperature diagram", QColor(255, 0, 0), 0, 120, 30, 2};
const PlotLook kDiffLook{"COT temperature difference", QColor(192, 0, 192), -10, 25, 5, 4};

void init_plot(XYPlot* plot, const PlotLook& look, const QString& y_title)
{
    // The scope holds all the changes below inside one update bracket of the plot.
    const UpdateScope scope(*plot);
    plot->remove_all_channels();
    const int signal = plot->add_channel();
    plot->set_channel_title(signal, QStringLiteral("Signal absolut"));
    plot->set_channel_colour(signal, look.signal_colour);
    plot->set_channel_line_width(signal, 2);
    plot->set_channel_markers(signal, true);
    plot->set_title(QLatin1String(look.title));
    plot->set_axis_minimum(Axis::X, 0);
    plot->set_axis_span(Axis::X, 2);
    plot->set_axis_major_step(Axis::X, 1);
    plot->set_axis_minimum(Axis::Y, look.y_minimum);
    plot->set_axis_span(Axis::Y, look.y_span);
    plot->set_axis_major_step(Axis::Y, look.y_step);
    plot->set_axis_minor_count(Axis::Y, look.y_minor);
    plot->set_axis_title(Axis::Y, y_title);
}

std::vector<QPointF> measured_points(const std::vector<double>& values)
{
    std::vector<QPointF> points;
    points.reserve(values.size());
    // Values go at x = 1, 2, ..., so three values give (1,a), (2,b), (3,c), and none sits on the Y
    // axis at x 0.
    for (std::size_t j = 0; j < values.size(); ++j)
        points.emplace_back(static_cast<double>(j + 1), values[j]);
    return points;
}

// Replaces all points of the plot (channel by channel) unless they are the
// same already.
void replace_points(XYPlot* plot, const std::vector<std::vector<QPointF>>& channels)
{
    bool same = true;
    // Channels are compared in order and the loop stops at the first one that differs; only as
    // many channels as are given are compared.
    for (std::size_t ch = 0; ch < channels.size() && same; ++ch)
        same = plot->points(static_cast<int>(ch)) == channels[ch];
    if (same)
        return;
    const UpdateScope scope(*plot);
    plot->clear_data();
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        for (const QPointF& p : channels[ch]) {
            const int n = plot->add_point(static_cast<int>(ch), p.x(), p.y());
            // Only points of channel 0 get kPointValue; the alarm-level line does not.
            if (ch == 0)
                plot->set_point_value(0, n, kPointValue);
        }
    }
}

void set_text(QLabel* label, const std::string& text)
{
    // lblsens is null in the extended view, so a null label is skipped.
    if (!label)
        return;
    set_changed_text(label, QString::fromStdString(text));
}

}  // namespace

void cot_plots_init(const CotControls& c, const QString& cot_y_title, const QString& diff_y_title)
{
    init_plot(c.cot, kCotLook, cot_y_title);
    init_plot(c.diff, kDiffLook, diff_y_title);
    // The difference plot also draws the group's alarm level.
    const int level = c.diff->add_channel();
    c.diff->set_channel_colour(level, QColor(255, 0, 0));
    c.diff->set_channel_line_width(level, 2);
    c.diff->set_channel_markers(level, false);
}

void cot_plots_redraw(const CotControls& c, const CotRedraw& redraw)
{
    // A span of 0 or less keeps the span the plots already have.
    if (redraw.x_span > 0) {
        c.cot->set_axis_span(Axis::X, redraw.x_span);
        c.diff->set_axis_span(Axis::X, redraw.x_span);
    }
    // Without draws, labels and points stay as they are; an incomplete redraw then updates only
    // the range captions and the COT plot.
    if (!redraw.draws)
        return;
    set_text(c.ztemp1, redraw.cot_range);
    set_text(c.tddiff1, redraw.diff_range);
    replace_points(c.cot, {measured_points(redraw.cot_values)});
    if (!redraw.complete)
        return;
    set_text(c.ztemp, redraw.cot_text);
    set_text(c.tddiff, redraw.diff_text);
    set_text(c.lblsens, redraw.location_text);
    std::vector<QPointF> level;
    // One level point per whole X unit from 0 to x_span inclusive: a span of 4 gives five points
    // at x 0..4, all at alarm_level.
    for (int l = 0; l <= redraw.x_span; ++l)
        level.emplace_back(l, redraw.alarm_level);
    replace_points(c.diff, {measured_points(redraw.diff_values), level});
}

}  // namespace tqv
