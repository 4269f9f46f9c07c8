// The main window's controls that the live display works with: the six
// system tabs, the channel menu entries, the shared chart scale buttons and
// the print menu entry.
#pragma once

#include <array>

#include "base/station_state.h"

class QAction;
class QRadioButton;
class QWidget;

namespace tqv {

class SystemTab;

struct DisplayParts {
    QWidget* main_window = nullptr;
    std::array<SystemTab*, kSystems> tabs{};
    std::array<QAction*, kSystems> start_channel{};
    std::array<QRadioButton*, 3> option_scale_x{};      // "2 Min", "1 Hour", "6 Hours"
    std::array<QRadioButton*, 3> option_scale_chart{};  // 0..10, 0..50, 0..150
    QAction* prt = nullptr;                             // "&Print"

    SystemTab* tab(int s) const { return tabs.at(static_cast<std::size_t>(s)); }
};

}  // namespace tqv
