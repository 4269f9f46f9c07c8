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

// At most this many values looked up: a scale of many thousand units
// gets a table around the plot's middle.
constexpr double kMostLookedUp = 16384;

}  // namespace

RowScale::RowScale(const TraceGeometry& g) : g_(g)
{
    // The values from the plot's height below it to its height above it,
    // where trace_y pulls them in, and a tenth more either side.
    const double value_low = g.y_min + (g.bottom - g.y_high) / g.y_scale;
    const double value_high = g.y_min + (g.bottom - g.y_low) / g.y_scale;
    double lo = std::floor(std::min(value_low, value_high) * 10.0) - 1.0;
    double hi = std::ceil(std::max(value_low, value_high) * 10.0) + 1.0;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return;
    if (hi - lo > kMostLookedUp) {
        const double middle = std::floor((lo + hi) / 2);
        lo = middle - kMostLookedUp / 2;
        hi = middle + kMostLookedUp / 2;
    }
    lo = std::max<double>(lo, INT16_MIN);
    hi = std::min<double>(hi, INT16_MAX);
    if (lo > hi)
        return;
    lo_ = static_cast<int>(lo);
    rows_.resize(static_cast<std::size_t>(hi - lo) + 1);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i] = worked_out(static_cast<std::int16_t>(lo_ + static_cast<int>(i)));
}

std::int16_t RowScale::worked_out(std::int16_t raw) const
{
    return row_of(trace_y(raw, g_), g_);
}

ColumnStroke column_stroke(const SampleHistory::Extent& e, const SampleHistory::Extent& before, const RowScale& rows)
{
    if (e.max == SampleHistory::kNoSample)
        return {};
    if (e.min == e.max)
        return {e.min, SampleHistory::kNoSample, rows.row(e.min), 0};
    // Compared in tenths, twice over so that the middle stays whole: the
    // same as in pixels, where the value scale is linear. Selected without a
    // branch, as the data decides it.
    const int middle = before.min + before.max;
    const bool min_first = (before.max == SampleHistory::kNoSample) |
                           (std::abs(2 * e.min - middle) <= std::abs(2 * e.max - middle));
    const std::int16_t row_min = rows.row(e.min);
    const std::int16_t row_max = rows.row(e.max);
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
    const RowScale rows(g);
    for (int k = 0; k < columns; ++k) {
        const SampleHistory::Extent& e = extents[static_cast<std::size_t>(k)];
        const ColumnStroke stroke = column_stroke(e, k == 0 ? before : extents[static_cast<std::size_t>(k) - 1], rows);
        if (stroke.empty())
            continue;
        const double x = g.left + (k + 0.5) * g.column_width;
        out.push_back({x, trace_y(stroke.first, g)});
        if (!stroke.is_point())
            out.push_back({x, trace_y(stroke.second, g)});
    }
}

}  // namespace tqv
