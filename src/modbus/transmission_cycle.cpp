/*
 * Decides, on each timer tick, whether one block goes out and which one. It reads the options that
 * cycle_options copies from the station state. The cycle keeps its position between ticks:
 * tcp_step_ picks the block kind and tcp_sys_ picks the system within that kind.
 */
#include "modbus/transmission_cycle.h"

#include "modbus/register_map.h"

namespace tqv {

CycleOptions cycle_options(const StationState& st)
{
    return CycleOptions{st.ip_autoc, st.ip_ena_trs, st.ip_sysstat, st.ip_polar, st.ip_parameter};
}

std::optional<SendOrder> TransmissionCycle::tick(const CycleInput& in)
{
    // A skipped tick leaves step and system untouched, so the cycle resumes exactly where it
    // stopped.
    if (in.options.autoc != 1 || in.busy)
        return std::nullopt;

    struct Step {
        int kind;
        int option;
    };
    const Step steps[4] = {{kKindLinearData, in.options.ena_trs},
                           {kKindSystemStatus, in.options.sysstat},
                           {kKindLinearDataAdvanced, in.options.polar},
                           {kKindParameterData, in.options.parameter}};
    const Step step = steps[tcp_step_];
    tcp_kind_ = step.kind;

    // A disabled kind uses up this tick and moves to the next step, even while disconnected.
    if (step.option != 1) {
        advance_step();
        return std::nullopt;
    }
    // While disconnected, an enabled step stays at the same system and is tried again on the next
    // tick.
    if (!in.connected)
        return std::nullopt;

    const SendOrder order{tcp_sys_, tcp_kind_};
    // With no systems configured, system 1 is still written once per cycle;
    // more than six is never indexed.
    const int systems = in.systems > kSystems ? kSystems : in.systems;
    // With two systems, the ticks send system 0 and then system 1, and only then does the step
    // advance. A count of zero or less still sends system 0 once, because 1 >= 0 at once.
    if (++tcp_sys_ >= systems) {
        tcp_sys_ = 0;
        advance_step();
    }
    return order;
}

}  // namespace tqv
