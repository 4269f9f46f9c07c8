// Turning the status words of a system record into events. Each change of a
// sensor condition, a sensor fault, an evaluator fault or a relay is reported
// once, in three places in this order: status box, the system's measurement
// log, the event log. Relays also switch the relay LEDs, and a closing alarm
// relay raises the alarm window. The conditions with their bits, codes and
// texts are the rows of monitor/status_event_table.h.
#pragma once

#include <string_view>

#include "base/station_state.h"

namespace tqv {

enum class RelayLed { Ready, Alarm1, Alarm2 };  // LED_RDY, LED_Alarm, LED_Prealarm
enum class AlarmKind { Main, Pre };

// Where the evaluation reports. `sync` marks alarm and relay lines, which are
// forced to the disk when written.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void status_event(int code, int sensor_number, int system_index) = 0;
    virtual void log_write(int system_index, std::string_view text, bool sync) = 0;
    virtual void event_write(std::string_view text, bool sync) = 0;
    virtual void relay_led(int system_index, RelayLed led, bool on) = 0;
    virtual void alarm_raise(int system_index, AlarmKind kind) = 0;
};

// Compares the status words of system `system_index` with its event memory
// and reports every difference. Each flag is set before its event is
// reported, so a nested call (while a message box waits) reports nothing twice.
void evaluate_status(StationState& st, int system_index, StatusSink& sink);

}  // namespace tqv
