// The line a strip chart draws for one channel, from the channel's smallest
// and largest sample per pixel column: one vertical stroke per column that
// holds samples, drawn from the end nearer to where the line comes from, so
// the line runs on without a jump; a column with one value is a point.
#pragma once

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
};

// What the line draws in one pixel column: no value, one (a point), or two
// (a stroke from the first to the second), as raw samples in drawing order.
struct ColumnStroke {
    std::int16_t first = SampleHistory::kNoSample;
    std::int16_t second = SampleHistory::kNoSample;

    bool empty() const { return first == SampleHistory::kNoSample; }
    bool is_point() const { return second == SampleHistory::kNoSample; }
    // Where the line goes on from.
    std::int16_t last() const { return is_point() ? first : second; }
    friend bool operator==(const ColumnStroke&, const ColumnStroke&) = default;
};

// The y coordinate of a raw sample, pulled into [y_low, y_high].
double trace_y(std::int16_t raw, const TraceGeometry& g);

// The stroke of one column's extent. `from` is the raw sample the line
// comes from (kNoSample where the line starts in this column): the stroke
// begins at the end nearer to it.
ColumnStroke column_stroke(const SampleHistory::Extent& extent, std::int16_t from, const TraceGeometry& g);

// Replaces `out` with the points of the first `columns` extents.
void trace_columns(const std::vector<SampleHistory::Extent>& extents, int columns, const TraceGeometry& g,
                   std::vector<TracePoint>& out);

}  // namespace tqv
