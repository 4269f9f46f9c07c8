/*
 * On each chart timer tick, runs the status evaluation of every configured system whose channel is
 * on. An exception from one system is written to the debug trace, and the loop goes on with the
 * next system.
 */
#include "display/chart_cycle.h"

#include <exception>

#include "core/debug_trace.h"
#include "core/station.h"
#include "monitor/station_monitor.h"

namespace tqv {

ChartCycle::ChartCycle(Station& station, std::array<SystemTab*, kSystems> tabs, QObject* parent)
    : QObject(parent), station_(station), tabs_(tabs)
{
}

void ChartCycle::Timer_chart_upd_Timer()
{
    StationState& st = station_.state;
    for (int s = 0; s < st.configured(); ++s) {
        if (st.channel_on.at(static_cast<std::size_t>(s)) != kTrue)
            continue;
        try {
            evaluate_status(station_, s);
        } catch (const std::exception& e) {
            debug_trace("chart tick: status evaluation of system " + std::to_string(s + 1) + " failed: " + e.what());
        }
    }
}

}  // namespace tqv
