// Tick positions and tick label texts shared by the gauges, the strip chart
// and the XY plot.
#pragma once

#include <QString>

#include <vector>

namespace tqv {

// `count` values spread evenly from lo to hi, both ends included (at least 2).
std::vector<double> even_ticks(double lo, double hi, int count);

// The multiples of `step` that lie within [lo, hi].
std::vector<double> stepped_ticks(double lo, double hi, double step);

// A round step (1, 2 or 5 times a power of ten) that cuts `span` into about
// `intervals` parts.
double nice_step(double span, int intervals);

// The positions of `minor` ticks between each pair of neighbouring majors.
std::vector<double> minor_ticks(const std::vector<double>& majors, int minor);

// The shortest text of a tick value; `resolution` (the tick distance) hides
// the rounding noise of sums such as 0.1 + 0.2.
QString tick_label(double value, double resolution);

// Every how many ticks a label fits, when labels `label_extent` long sit on
// ticks `spacing` apart.
int label_stride(double spacing, double label_extent);

}  // namespace tqv
