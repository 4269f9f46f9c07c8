/*
 * Turns a link timeout into the not-connected state of one system and reports it. The panel text
 * and the dark relay LEDs are set on every tick, but the change from connected to not connected is
 * reported only once, guarded by the connected flag.
 */
#include "station/link_supervision.h"

#include <string>

#include "station/alert_reporting.h"
#include "station/station.h"

namespace tqv {

void on_timeout_tick(Station& station, int system_index)
{
    const std::string sys = std::to_string(system_index + 1);
    station.view().set_status_panel("Sensor " + sys + " not connected");
    SystemRecord& r = station.state.system(system_index);
    // Only a connected system is reported, so repeated ticks add no further lines or alerts.
    if (r.connected == kTrue) {
        r.connected = kFalse;
        report_link_state(station, system_index);
        alert_link_lost(station, system_index);
    }
    station.view().relay_led(system_index, RelayLed::Alarm1, false);
    station.view().relay_led(system_index, RelayLed::Alarm2, false);
    station.view().relay_led(system_index, RelayLed::Ready, false);
}

void report_link_state(Station& station, int system_index)
{
    station.status.apply_limit();
    if (station.state.system(system_index).connected == kFalse) {
        const std::string sys = std::to_string(system_index + 1);
        station.status.append(station.status_line(" Evaluator " + sys + " not connected"));
        station.logs.log_write(system_index, "Evaluator not connected");
        station.events.event_write(";Evaluator " + sys + " not connected");
    }
    station.status.caret_to_end();
}

}  // namespace tqv
