// The line a strip chart draws for one channel, from the channel's smallest
// and largest sample per pixel column: one vertical stroke per column that
// holds samples, drawn from the end nearer to where the line comes from, so
// the line runs on without a jump; a column with one value is a point.
#pragma once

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

// Replaces `out` with the points of the first `columns` extents.
void trace_columns(const std::vector<SampleHistory::Extent>& extents, int columns, const TraceGeometry& g,
                   std::vector<TracePoint>& out);

}  // namespace tqv
