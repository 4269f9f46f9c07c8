#include "widgets/column_trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tqv {

void trace_columns(const std::vector<SampleHistory::Extent>& extents, int columns, const TraceGeometry& g,
                   std::vector<TracePoint>& out)
{
    out.clear();
    auto y_of = [&](std::int16_t raw) {
        const double y = g.bottom - (SampleHistory::decode(raw) - g.y_min) * g.y_scale;
        return std::clamp(y, g.y_low, g.y_high);
    };
    for (int k = 0; k < columns; ++k) {
        const SampleHistory::Extent& e = extents[static_cast<std::size_t>(k)];
        if (e.max == SampleHistory::kNoSample)
            continue;
        const double x = g.left + (k + 0.5) * g.column_width;
        const double y_min = y_of(e.min);
        if (e.min == e.max) {
            out.push_back({x, y_min});
            continue;
        }
        const double y_max = y_of(e.max);
        const bool min_first = out.empty() || std::fabs(out.back().y - y_min) <= std::fabs(out.back().y - y_max);
        out.push_back({x, min_first ? y_min : y_max});
        out.push_back({x, min_first ? y_max : y_min});
    }
}

}  // namespace tqv
