// Prepares the six system tabs once at start-up: configured systems get their
// charts, gauges, plots, captions and relay labels; the others are disabled
// and marked "  not connected!".
#pragma once

#include "display/qt/display_parts.h"

namespace tqv {

class Station;

void display_setup(Station& station, const DisplayParts& parts);

}  // namespace tqv
