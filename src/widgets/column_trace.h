// The line a strip chart draws for one channel, from the channel's smallest
// and largest sample per pixel column: one vertical stroke per column that
// holds samples, drawn from the end nearer to where the line comes from, so
// the line runs on without a jump; a column with one value is a point.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "widgets/sample_history.h"

namespace tqv {

struct TracePoint {
    double x;
    double y;
};

// Where the columns and values fall on the plot.
struct TraceGeometry {
    double left = 0;          // x of the plot's left edge
    double column_width = 1;  // the columns split the plot's width evenly
    double bottom = 0;        // y of the value `y_min`
    double y_min = 0;
    double y_scale = 1;  // pixels per unit of value, upwards
    // Values far outside the range are pulled into [y_low, y_high] (still
    // outside the plot), so that no coordinate grows without bound.
    double y_low = 0;
    double y_high = 0;
    // Device pixel rows: counted from y `top`, `ratio` rows per unit.
    double top = 0;
    double ratio = 1;

    bool operator==(const TraceGeometry&) const = default;
};

// The y coordinate of a raw sample, pulled into [y_low, y_high].
inline double trace_y(std::int16_t raw, const TraceGeometry& g)
{
    // Tenths times 0.1 rather than divided by ten: a division here would be
    // most of what a repaint of a long window costs.
    const double y = g.bottom - (raw * 0.1 - g.y_min) * g.y_scale;
    // min and max rather than comparisons: no branch to guess wrong.
    return std::max(g.y_low, std::min(y, g.y_high));
}

// The device pixel row of a y coordinate (std::floor, without a library
// call: the rows of a plot lie well inside the int range).
inline int pixel_row(double y, const TraceGeometry& g)
{
    const double v = (y - g.top) * g.ratio;
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

// The device pixel rows of raw samples. A redraw turns hundreds of
// thousands of samples into rows, and the float arithmetic of each would be
// much of its cost: the rows of the values around the plot are worked out
// once per geometry and looked up; any other value is worked out.
class RowScale {
public:
    RowScale() : RowScale(TraceGeometry{}) {}
    explicit RowScale(const TraceGeometry& g);
    const TraceGeometry& geometry() const { return g_; }
    std::int16_t row(std::int16_t raw) const
    {
        const auto i = static_cast<std::size_t>(static_cast<unsigned>(raw - lo_));
        return i < rows_.size() ? rows_[i] : worked_out(raw);
    }

private:
    std::int16_t worked_out(std::int16_t raw) const;

    TraceGeometry g_;
    int lo_ = 0;                      // the raw value of rows_[0]
    std::vector<std::int16_t> rows_;  // of lo_, lo_ + 1, ...
};

// What the line draws in one pixel column: no value, one (a point), or two
// (a stroke from the first to the second), as raw samples in drawing order,
// with the device pixel rows they fall on.
struct ColumnStroke {
    std::int16_t first = SampleHistory::kNoSample;
    std::int16_t second = SampleHistory::kNoSample;
    std::int16_t first_row = 0;
    std::int16_t second_row = 0;

    bool empty() const { return first == SampleHistory::kNoSample; }
    bool is_point() const { return second == SampleHistory::kNoSample; }
    bool same_values(const ColumnStroke& other) const { return first == other.first && second == other.second; }
};

// The stroke of one column's extent. It begins at the end nearer to the
// middle of the column before it (`before`; the smaller end when that
// column holds no sample), so that the line runs on without a jump. It
// depends on these two columns only: a column keeps its stroke wherever
// the window lies.
ColumnStroke column_stroke(const SampleHistory::Extent& extent, const SampleHistory::Extent& before,
                           const RowScale& rows);

// Replaces `out` with the points of the first `columns` extents; `before`
// is the extent of the column left of the first.
void trace_columns(const std::vector<SampleHistory::Extent>& extents, int columns, const TraceGeometry& g,
                   std::vector<TracePoint>& out, const SampleHistory::Extent& before);

}  // namespace tqv
