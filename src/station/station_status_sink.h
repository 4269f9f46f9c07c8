// The status evaluation and the alarm acknowledgement of a whole station:
// reported into its own status box, measurement logs, event log and windows.
#pragma once

#include "monitor/status_evaluation.h"

namespace tqv {

class Station;

// Reports into the status box (status_event), the measurement log and the
// event log, and carries LEDs and alarm raises to the station's view.
class StationStatusSink final : public StatusSink {
public:
    explicit StationStatusSink(Station& station) : station_(station) {}
    void status_event(int code, int sensor_number, int system_index) override;
    void log_write(int system_index, std::string_view text, bool sync) override;
    void event_write(std::string_view text, bool sync) override;
    void relay_led(int system_index, RelayLed led, bool on) override;
    void alarm_raise(int system_index, AlarmKind kind) override;

private:
    Station& station_;
};

void evaluate_status(Station& station, int system_index);

// The operator confirmed the alarm window: a status line (without the length
// check) and an event-log line forced to the disk.
void alarm_confirmed(Station& station, AlarmKind kind);

}  // namespace tqv
