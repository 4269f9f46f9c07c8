// The label text of a scale tick, shared by the gauges, the strip chart and
// the XY plot.
#pragma once

#include <QString>

namespace tqv {

// The shortest text of a tick value; `resolution` (the tick distance) hides
// the rounding noise of sums such as 0.1 + 0.2.
QString tick_label(double value, double resolution);

}  // namespace tqv
