#include "widgets/column_trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace tqv {

namespace {

std::int16_t row_of(double y, const TraceGeometry& g)
{
    return static_cast<std::int16_t>(std::clamp(pixel_row(y, g), INT16_MIN + 1, INT16_MAX));
}

}  // namespace

ColumnStroke column_stroke(const SampleHistory::Extent& e, const SampleHistory::Extent& before, const TraceGeometry& g)
{
    if (e.max == SampleHistory::kNoSample)
        return {};
    const double y_min = trace_y(e.min, g);
    if (e.min == e.max)
        return {e.min, SampleHistory::kNoSample, row_of(y_min, g), 0};
    const double y_max = trace_y(e.max, g);
    // Compared in tenths, twice over so that the middle stays whole: the
    // same as in pixels, where the value scale is linear. Selected without a
    // branch, as the data decides it.
    const int middle = before.min + before.max;
    const bool min_first = (before.max == SampleHistory::kNoSample) |
                           (std::abs(2 * e.min - middle) <= std::abs(2 * e.max - middle));
    const std::int16_t row_min = row_of(y_min, g);
    const std::int16_t row_max = row_of(y_max, g);
    ColumnStroke stroke;
    stroke.first = min_first ? e.min : e.max;
    stroke.second = min_first ? e.max : e.min;
    stroke.first_row = min_first ? row_min : row_max;
    stroke.second_row = min_first ? row_max : row_min;
    return stroke;
}

void trace_columns(const std::vector<SampleHistory::Extent>& extents, int columns, const TraceGeometry& g,
                   std::vector<TracePoint>& out, const SampleHistory::Extent& before)
{
    out.clear();
    for (int k = 0; k < columns; ++k) {
        const SampleHistory::Extent& e = extents[static_cast<std::size_t>(k)];
        const ColumnStroke stroke = column_stroke(e, k == 0 ? before : extents[static_cast<std::size_t>(k) - 1], g);
        if (stroke.empty())
            continue;
        const double x = g.left + (k + 0.5) * g.column_width;
        out.push_back({x, trace_y(stroke.first, g)});
        if (!stroke.is_point())
            out.push_back({x, trace_y(stroke.second, g)});
    }
}

}  // namespace tqv
