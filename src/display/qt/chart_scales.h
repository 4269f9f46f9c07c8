// The X-axis and Y-axis scale buttons shared by all charts: they act on the
// charts of all configured systems at once.
#pragma once

#include "display/qt/display_parts.h"

namespace tqv {

// Y range and ticks by button: 1 = 0..10, 2 = 0..50, 3 = 0..150.
void OptionScaleChart_Click(const StationState& st, const DisplayParts& parts, int index);

// The X span of the selected button ("2 Min", "1 Hour", "6 Hours"); the
// window follows the newest sample again.
void OptionScaleX_Click(const StationState& st, const DisplayParts& parts);

// The span in days of X-scale button 1..3.
double x_span_days(int index);

}  // namespace tqv
