#include "widgets/column_trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tqv {

double trace_y(std::int16_t raw, const TraceGeometry& g)
{
    const double y = g.bottom - (SampleHistory::decode(raw) - g.y_min) * g.y_scale;
    return std::clamp(y, g.y_low, g.y_high);
}

ColumnStroke column_stroke(const SampleHistory::Extent& e, std::int16_t from, const TraceGeometry& g)
{
    if (e.max == SampleHistory::kNoSample)
        return {};
    if (e.min == e.max)
        return {e.min, SampleHistory::kNoSample};
    if (from == SampleHistory::kNoSample)
        return {e.min, e.max};
    const double y_from = trace_y(from, g);
    const bool min_first = std::fabs(y_from - trace_y(e.min, g)) <= std::fabs(y_from - trace_y(e.max, g));
    return min_first ? ColumnStroke{e.min, e.max} : ColumnStroke{e.max, e.min};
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
