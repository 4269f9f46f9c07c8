// Prepares the six system tabs once at start-up: configured systems get their
// charts, gauges, plots, captions and relay labels; the others are disabled
// and marked "  not connected!".
#pragma once

#include <array>

#include "core/station_state.h"

class QAction;

namespace tqv {

class Station;
class SystemTab;

void display_setup(Station& station, const std::array<SystemTab*, kSystems>& tabs,
                   const std::array<QAction*, kSystems>& start_channel);

}  // namespace tqv
