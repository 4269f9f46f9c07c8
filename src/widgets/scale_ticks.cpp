/*
 * Turns a scale's range into tick values: evenly spaced ticks, multiples of a step, a rounded step
 * size, minor ticks between majors, and how many ticks apart labels must sit. Each function stands
 * alone and keeps no state. A nice_step result can be passed to stepped_ticks, and either tick
 * list can be passed to minor_ticks. Tick counts are capped at kMaxTicks.
 */
#include "widgets/scale_ticks.h"

#include <algorithm>
#include <cmath>

namespace tqv {

namespace {
// More ticks than this would only paint the axis black; it also bounds the
// work of a scale set from outside input.
constexpr int kMaxTicks = 1000;
}  // namespace

std::vector<double> even_ticks(double lo, double hi, int count)
{
    // A count of at least 2 keeps the divisor count - 1 nonzero. For example, lo 0, hi 10, count 3
    // gives 0, 5, 10.
    count = std::clamp(count, 2, kMaxTicks);
    std::vector<double> ticks;
    ticks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ticks.push_back(lo + (hi - lo) * i / (count - 1));
    return ticks;
}

std::vector<double> stepped_ticks(double lo, double hi, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return ticks;
    if ((hi - lo) / step > kMaxTicks)
        step = (hi - lo) / kMaxTicks;
    // The small tolerance stops rounding from skipping lo itself. For example, 1.1 / 0.1 is just
    // above 11, so a plain ceil would start at 12 and drop the tick at 1.1.
    const double first = std::ceil(lo / step - 1e-9);
    for (double k = first;; k += 1.0) {
        const double v = k * step;
        if (v > hi + step * 1e-9)
            break;
        ticks.push_back(v);
    }
    return ticks;
}

double nice_step(double span, int intervals)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1.0;
    const double raw = span / std::max(1, intervals);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // This takes the first of 1, 2 or 5 times power that reaches raw. For example, span 37 in 10
    // intervals gives raw 3.7 and power 1, which picks 5. A raw of 8 passes all three and returns
    // 10.
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    }
    return 10.0 * power;
}

std::vector<double> minor_ticks(const std::vector<double>& majors, int minor)
{
    std::vector<double> ticks;
    minor = std::clamp(minor, 0, 50);
    if (majors.size() < 2 || minor == 0)
        return ticks;
    ticks.reserve((majors.size() - 1) * static_cast<std::size_t>(minor));
    for (std::size_t i = 0; i + 1 < majors.size(); ++i) {
        for (int j = 1; j <= minor; ++j)
            ticks.push_back(majors[i] + (majors[i + 1] - majors[i]) * j / (minor + 1));
    }
    return ticks;
}

int label_stride(double spacing, double label_extent)
{
    if (!(spacing > 0))
        return 1;
    const double stride = std::ceil(label_extent / spacing);
    return stride > kMaxTicks ? kMaxTicks : std::max(1, static_cast<int>(stride));
}

}  // namespace tqv
