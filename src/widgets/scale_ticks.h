// Tick positions shared by the gauges, the strip chart and the XY plot (their
// label texts are in qt/tick_label.h).
#pragma once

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

// Every how many ticks a label fits, when labels `label_extent` long sit on
// ticks `spacing` apart.
int label_stride(double spacing, double label_extent);

}  // namespace tqv
