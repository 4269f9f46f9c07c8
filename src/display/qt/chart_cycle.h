// The heartbeat of the live display: every tick of `Timer_chart_upd` charts
// the running systems, runs their status evaluation, refreshes the extended
// view and the tabs, and greys the gauges of missing sensors once. A failing
// step is ignored and the cycle goes on with the next one.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "base/station_state.h"

namespace tqv {

class Station;
class SystemTab;

class ChartCycle : public QObject {
    Q_OBJECT
public:
    ChartCycle(Station& station, std::array<SystemTab*, kSystems> tabs, QObject* parent = nullptr);

    void Timer_chart_upd_Timer();

    // Refresh of the extended view, run right after the status evaluation of
    // the system it shows (`ext_sys`).
    void set_display_extended_chart(std::function<void()> refresh) { display_extended_chart_ = std::move(refresh); }

    // `mgrey_gauges` has run for the system (once, after its first parameter block).
    bool gauges_greyed(int s) const { return gauges_greyed_.at(static_cast<std::size_t>(s)); }

private:
    void tick_system(int s);

    Station& station_;
    std::array<SystemTab*, kSystems> tabs_;
    std::function<void()> display_extended_chart_;
    std::array<bool, kSystems> gauges_greyed_{};
    bool in_tick_ = false;
};

}  // namespace tqv
