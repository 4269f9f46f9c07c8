#include "display/qt/chart_cycle.h"

#include <exception>
#include <string>

#include "base/debug_trace.h"
#include "display/qt/chart_page.h"
#include "display/qt/system_tab.h"
#include "station/station.h"
#include "station/station_status_sink.h"

namespace tqv {

namespace {

// Runs one step of the tick; a failure goes to the debug trace and the tick
// goes on. Returns whether the step completed.
template <class Step>
bool run_step(const char* what, int s, Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        debug_trace(std::string("chart tick: ") + what + " of system " + std::to_string(s + 1) +
                    " failed: " + e.what());
    } catch (...) {
        debug_trace(std::string("chart tick: ") + what + " of system " + std::to_string(s + 1) + " failed");
    }
    return false;
}

}  // namespace

ChartCycle::ChartCycle(Station& station, std::array<SystemTab*, kSystems> tabs, QObject* parent)
    : QObject(parent), station_(station), tabs_(tabs)
{
}

// The tick returns to the event loop at its end, which lets the serial input
// and clicks queued meanwhile run before the next tick. A tick that falls due
// while a message box of this one waits is not started inside it.
void ChartCycle::Timer_chart_upd_Timer()
{
    if (in_tick_)
        return;
    in_tick_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{in_tick_};
    StationState& st = station_.state;
    for (int s = 0; s < st.configured(); ++s) {
        if (st.channel_on.at(static_cast<std::size_t>(s)) != kTrue)
            continue;
        tick_system(s);
    }
}

void ChartCycle::tick_system(int s)
{
    StationState& st = station_.state;
    SystemTab* tab = tabs_.at(static_cast<std::size_t>(s));
    run_step("chart samples", s, [&] {
        tab->chart_page()->add_samples(st.system(s), is_true(st.ext_frame.at(static_cast<std::size_t>(s))));
    });
    const bool evaluated = run_step("status evaluation", s, [&] { evaluate_status(station_, s); });
    // The evaluation may have run a message box; the state it leaves is read afresh.
    if (evaluated && s == st.ext_sys && display_extended_chart_)
        run_step("extended view", s, [&] { display_extended_chart_(); });
    run_step("tab refresh", s, [&] { tab->mDisplayExtendedtabChart(st); });
    const auto k = static_cast<std::size_t>(s);
    if (!gauges_greyed_[k] && is_true(st.system(s).para_loaded)) {
        run_step("gauge greying", s, [&] { tab->mgrey_gauges(st); });
        gauges_greyed_[k] = true;
    }
}

}  // namespace tqv
