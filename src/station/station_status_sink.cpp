/*
 * Connects the shared status evaluation to one station. The sink forwards each report to the
 * station's status box, measurement logs, event log or view. The free functions run an evaluation
 * or record an operator's alarm confirmation, then bring the alert list up to date.
 */
#include "station/station_status_sink.h"

#include "monitor/status_event.h"
#include "station/alert_reporting.h"
#include "station/station.h"

namespace tqv {

void StationStatusSink::status_event(int code, int sensor_number, int system_index)
{
    tqv::status_event(station_.status, station_.clock.now(), code, sensor_number, system_index);
}

void StationStatusSink::log_write(int system_index, std::string_view text, bool sync)
{
    station_.logs.log_write(system_index, text, sync);
}

void StationStatusSink::event_write(std::string_view text, bool sync)
{
    station_.events.event_write(text, sync);
}

void StationStatusSink::relay_led(int system_index, RelayLed led, bool on)
{
    station_.view().relay_led(system_index, led, on);
}

void StationStatusSink::alarm_raise(int system_index, AlarmKind kind)
{
    // The alert model notes the alarm window before the view shows it.
    station_.alerts.note_alarm_window(system_index);
    station_.view().alarm_raise(system_index, kind);
}

void evaluate_status(Station& station, int system_index)
{
    StationStatusSink sink(station);
    evaluate_status(station.state, system_index, sink);
    // Runs only once the evaluation has finished reporting through the sink.
    update_alerts(station, system_index);
}

void alarm_confirmed(Station& station, AlarmKind kind)
{
    const bool main = kind == AlarmKind::Main;
    station.status.append(
        station.status_line(main ? " Mainalarm confirmed by operator!" : " Pre-Alarm confirmed by operator!"));
    station.status.caret_to_end();
    station.events.event_write(main ? ";Mainalarm confirmed by operator!" : ";Pre-Alarm confirmed by operator!", true);
    // A confirmation of either kind acknowledges the alarm-window alerts.
    acknowledge_alarm_window_alerts(station);
}

}  // namespace tqv
