// The alert list of the station, kept as alarm practice asks: every alarm,
// fault, alarm relay and lost evaluator link the status evaluation tracks is
// an alert with one of four states, from the moment its condition appears
// until it has both cleared and been acknowledged. The model reads the
// evaluation's event memory after each evaluation, so a fault that clears
// without an event line still shows as rectified. Each change is handed to
// `on_transition` (the alert journal writes it down) and `on_change` (the
// windows show it).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/clock.h"
#include "base/station_state.h"
#include "monitor/status_evaluation.h"

namespace tqv {

using AlertId = std::uint64_t;

enum class AlertState {
    ActiveUnacknowledged,     // flashing
    ActiveAcknowledged,       // steady
    RectifiedUnacknowledged,  // flashing, dimmed
    Normal,                   // off the active list, kept in the history
};

// What happened to an alert: the kinds of line in the alert journal.
enum class AlertTransitionKind { Raised, Acknowledged, Rectified, Cleared, Closed };

// What can happen to an alert.
enum class AlertEvent { ConditionOn, ConditionOff, Acknowledge };

// The code of the lost evaluator link: not a code of the status-event table,
// whose codes stay below 100.
inline constexpr int kNotConnectedCode = 100;

struct AlertStep {
    AlertState state;
    std::optional<AlertTransitionKind> kind;  // nullopt: nothing changes
};

// The state machine of one alert. An alert in Normal takes only
// ConditionOn (a new alert).
AlertStep next_alert_state(AlertState state, AlertEvent event);

struct Alert {
    AlertId id = 0;  // order of occurrence, continued across restarts
    int system_index = 0;
    int sensor = 0;  // 1..16; 0 for the evaluator, its relays and its link
    int code = 0;    // the raising event's code, or kNotConnectedCode
    // The raising event line's text as the event log has it, for example
    // ";TQV 1 Sensor 3 Oilmist Mainalarm ON !".
    std::string text;
    AlarmKind sound = AlarmKind::Pre;  // the alarm sound of its kind
    AlertState state = AlertState::ActiveUnacknowledged;
    DateTime raised;
    std::uint64_t sequence = 0;  // order of the last raise in this run
    bool escalated = false;      // escalated since its last raise
    std::optional<DateTime> acknowledged;
    std::optional<DateTime> rectified;

    bool unacknowledged() const
    {
        return state == AlertState::ActiveUnacknowledged || state == AlertState::RectifiedUnacknowledged;
    }
};

struct AlertTransition {
    AlertTransitionKind kind;
    DateTime time;
    Alert alert;  // after the transition
};

// The event-log line of an operator's acknowledgement: the raising line
// without its trailing " ON !" or " !", then " acknowledged by operator!".
std::string acknowledgement_text(std::string_view raising_text);

// The status box's form of an event-log text: a blank in place of the
// leading ";".
std::string status_box_text(std::string_view event_text);

const char* alert_state_name(AlertState state);
const char* alert_transition_name(AlertTransitionKind kind);
std::optional<AlertState> alert_state_from_name(std::string_view name);
std::optional<AlertTransitionKind> alert_transition_from_name(std::string_view name);

class AlertModel {
public:
    // Compares the event memory of system `system_index` (and its link) with
    // the alerts and applies every difference, stamped `now`.
    void observe(const SystemRecord& r, int system_index, const DateTime& now);
    // The station reported the evaluator not connected (its link was there
    // and went silent).
    void link_lost(int system_index, const DateTime& now);

    // The operator acknowledged the alert; false when it is gone or was
    // acknowledged already.
    bool acknowledge(AlertId id, const DateTime& now);
    // Acknowledges every unacknowledged alert of the system; returns their
    // ids (in the order of the list).
    std::vector<AlertId> acknowledge_system(int system_index, const DateTime& now);

    // The systems of the open alarm window: noted at each raise, taken at its
    // confirmation.
    void note_alarm_window(int system_index);
    std::vector<int> take_alarm_window_systems();

    // The unacknowledged alerts raised at least `after_seconds` before `now`
    // that were not escalated since their raise, newest first; they count as
    // escalated from now on.
    std::vector<Alert> escalate(const DateTime& now, int after_seconds);

    // The alerts not in Normal, newest first.
    std::vector<Alert> active() const;
    const Alert* find(AlertId id) const;
    int unacknowledged_count() const;

    // Ids continue after those of the previous run's journal.
    void set_next_id(AlertId id) { next_id_ = id; }
    AlertId next_id() const { return next_id_; }

    std::function<void(const AlertTransition&)> on_transition;
    std::function<void()> on_change;

private:
    using Key = std::tuple<int, int, int>;  // system, sensor, code
    void raise(const Key& key, std::string text, AlarmKind sound, const DateTime& now);
    void apply(Alert& a, AlertEvent event, const DateTime& now);
    void changed();

    std::map<Key, Alert> alerts_;  // the alerts not in Normal
    std::vector<int> alarm_window_systems_;
    AlertId next_id_ = 1;
    std::uint64_t next_sequence_ = 1;
    bool dirty_ = false;
};

}  // namespace tqv
