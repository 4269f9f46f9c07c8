/*
 * Compares the status words of one system record with the event flags kept beside them, and
 * reports each change once through a StatusSink. Each condition comes from a slice of the
 * status-event table, and the member-pointer arrays tie each row to the flag that remembers it.
 * The static_asserts keep the table rows and the flags in step. The walk goes sensor by sensor:
 * first the status conditions, then the faults. After that come the evaluator faults, then the
 * relays. The Reporter sends every event to the status box, the measurement log and the event log,
 * in that order.
 */
#include "monitor/status_evaluation.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "monitor/status_event_table.h"

namespace tqv {
namespace {

// system_index is zero-based but is written one-based, so index 0 appears as "TQV 1".
struct Reporter {
    StatusSink& sink;
    int system_index;

    // Example: system_index 2, n 3 and suffix " Ready !" give the log text "Sensor 3 Ready !" and
    // the event line ";TQV 3 Sensor 3 Ready !".
    void sensor(int code, int n, std::string_view suffix, bool sync)
    {
        const std::string s = std::to_string(system_index + 1);
        const std::string text = "Sensor " + std::to_string(n) + std::string(suffix);
        sink.status_event(code, n, system_index);
        sink.log_write(system_index, text, sync);
        sink.event_write(";TQV " + s + " " + text, sync);
    }

    // The status box gets sensor number 0, and the text stands alone without a "Sensor n" part.
    void system(int code, std::string_view text, bool sync)
    {
        sink.status_event(code, 0, system_index);
        sink.log_write(system_index, text, sync);
        sink.event_write(";TQV " + std::to_string(system_index + 1) + " " + std::string(text), sync);
    }
};

// Each span is the run of table rows with one EventWord, worked out at compile time; a word with
// no rows would give an empty span.
constexpr auto kSensorConditions = status_conditions(EventWord::SensorStatus);
constexpr auto kSensorFaultConditions = status_conditions(EventWord::SensorError);
constexpr auto kEvaluatorFaultConditions = status_conditions(EventWord::EvaluatorError);
constexpr auto kRelayConditions = status_conditions(EventWord::Relays);

// The event memory of each status condition, in table order.
constexpr PerSensor<Flag> SystemRecord::*kSensorMemory[] = {
    &SystemRecord::ev_ready,    &SystemRecord::ev_inhibit,   &SystemRecord::ev_oil_pre,   &SystemRecord::ev_oil_main,
    &SystemRecord::ev_temp_pre, &SystemRecord::ev_temp_main, &SystemRecord::ev_tdiff_pre, &SystemRecord::ev_tdiff_main,
};
// Adding a status row without a matching memory member, or adding a fault row without raising
// kSensorFaults or kEvaluatorFaults, stops the build here.
static_assert(std::size(kSensorMemory) == kSensorConditions.size());
static_assert(kSensorFaults == kSensorFaultConditions.size());
static_assert(kEvaluatorFaults == kEvaluatorFaultConditions.size());

// What each relay switches, in table order: its LED, its state flag and the
// alarm its closing raises.
struct RelayEffect {
    RelayLed led;
    Flag SystemRecord::*state;
    std::optional<AlarmKind> raises;
};
// Rows line up by index with kRelayConditions, so these three entries must follow the table's
// relay order.
constexpr RelayEffect kRelayEffects[] = {
    {RelayLed::Ready, &SystemRecord::relay_ready, std::nullopt},
    {RelayLed::Alarm1, &SystemRecord::relay_alarm1, AlarmKind::Main},
    {RelayLed::Alarm2, &SystemRecord::relay_alarm2, AlarmKind::Pre},
};
static_assert(std::size(kRelayEffects) == kRelayConditions.size());

// A status condition: an event on each edge, except that a pre-alarm is held
// on while its main alarm is active and reports OFF only once both bits are
// clear.
void status_condition(Reporter& rep, int n, const StatusCondition& c, int word, Flag& memory)
{
    // With held_by 0, the test (word & 0) == 0 always holds, so this is a plain edge. Oil
    // pre-alarm example (mask 0x0200, held_by 0x0100, memory on): a word of 0x0100 sends no OFF,
    // and only a word with both bits clear sends code 12.
    if ((word & c.mask) != 0) {
        if (memory == kFalse) {
            memory = kTrue;
            rep.sensor(c.on.code, n, c.on.log, c.synced);
        }
    } else if ((word & c.held_by) == 0 && memory == kTrue) {
        memory = kFalse;
        rep.sensor(c.off.code, n, c.off.log, c.synced);
    }
}

// A fault reports when it appears and clears silently.
template <class Report>
void fault(const StatusCondition& c, int word, Flag& memory, Report report)
{
    // c.off is never used. The memory is cleared without an event, so the next time the fault
    // appears it is reported again.
    if ((word & c.mask) != 0) {
        if (memory == kFalse) {
            memory = kTrue;
            report(c.on);
        }
    } else {
        memory = kFalse;
    }
}

}  // namespace

void evaluate_status(StationState& st, int system_index, StatusSink& sink)
{
    SystemRecord& r = st.system(system_index);
    Reporter rep{sink, system_index};

    // The loop index k is zero-based, while the sensor number n in the texts starts at 1.
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int n = i + 1;
        // Only the low 16 bits count, so a negative stored value becomes a plain bit pattern
        // rather than a negative int.
        const int w = static_cast<std::uint16_t>(r.sens_status[k]);
        const int f = static_cast<std::uint16_t>(r.sens_error[k]);

        for (std::size_t row = 0; row < kSensorConditions.size(); ++row)
            status_condition(rep, n, kSensorConditions[row], w, (r.*kSensorMemory[row])[k]);
        for (std::size_t row = 0; row < kSensorFaultConditions.size(); ++row) {
            const StatusCondition& c = kSensorFaultConditions[row];
            // Fault rows are numbered from 0 within the sensor-error slice, so ev_fault is indexed
            // by the row first and the sensor second.
            fault(c, f, r.ev_fault[row][k], [&](const EventWording& e) { rep.sensor(e.code, n, e.log, c.synced); });
        }
    }

    // Evaluator faults are read only from sensor 1's eva_error word.
    const int eva = static_cast<std::uint16_t>(r.eva_error[0]);
    for (std::size_t row = 0; row < kEvaluatorFaultConditions.size(); ++row) {
        const StatusCondition& c = kEvaluatorFaultConditions[row];
        fault(c, eva, r.ev_eva_fault[row], [&](const EventWording& e) { rep.system(e.code, e.log, c.synced); });
    }

    // The relay bits are the low byte of sensor 1's status word; bits above it are cut off here.
    const int relays = static_cast<std::uint16_t>(r.sens_status[0]) & 0xFF;
    for (std::size_t row = 0; row < kRelayConditions.size(); ++row) {
        const StatusCondition& c = kRelayConditions[row];
        const RelayEffect& effect = kRelayEffects[row];
        Flag& memory = r.*effect.state;
        if ((relays & c.mask) != 0) {
            // The LED is refreshed on every call, not only on an edge. It is switched on only
            // while the system is connected, but it is switched off whatever the connection.
            if (r.connected == kTrue)
                sink.relay_led(system_index, effect.led, true);
            if (memory == kFalse) {
                memory = kTrue;
                rep.system(c.on.code, c.on.log, c.synced);
                // The alarm window is raised only on the closing edge; the Ready relay has no
                // alarm to raise.
                if (effect.raises)
                    sink.alarm_raise(system_index, *effect.raises);
            }
        } else {
            sink.relay_led(system_index, effect.led, false);
            if (memory == kTrue) {
                memory = kFalse;
                rep.system(c.off.code, c.off.log, c.synced);
            }
        }
    }
}

}  // namespace tqv
