#include "widgets/column_trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tqv {

namespace {

std::int16_t row_of(double y, const TraceGeometry& g)
{
    return static_cast<std::int16_t>(std::clamp(pixel_row(y, g), INT16_MIN + 1, INT16_MAX));
}

}  // namespace

ColumnStroke column_stroke(const SampleHistory::Extent& e, std::int16_t from, const TraceGeometry& g)
{
    if (e.max == SampleHistory::kNoSample)
        return {};
    const double y_min = trace_y(e.min, g);
    if (e.min == e.max)
        return {e.min, SampleHistory::kNoSample, row_of(y_min, g), 0};
    const double y_max = trace_y(e.max, g);
    const double y_from = trace_y(from, g);
    // Selected without a branch: which end comes first follows the data,
    // which the processor cannot guess.
    const bool min_first =
        (from == SampleHistory::kNoSample) | (std::fabs(y_from - y_min) <= std::fabs(y_from - y_max));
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
                   std::vector<TracePoint>& out)
{
    out.clear();
    std::int16_t from = SampleHistory::kNoSample;
    for (int k = 0; k < columns; ++k) {
        const ColumnStroke stroke = column_stroke(extents[static_cast<std::size_t>(k)], from, g);
        if (stroke.empty())
            continue;
        const double x = g.left + (k + 0.5) * g.column_width;
        out.push_back({x, trace_y(stroke.first, g)});
        if (!stroke.is_point())
            out.push_back({x, trace_y(stroke.second, g)});
        from = stroke.last();
    }
}

}  // namespace tqv
