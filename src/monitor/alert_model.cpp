/*
 * Holds the open alerts, keyed by system index, sensor and ON code, and moves them through the
 * state machine of next_alert_state. observe turns a system record's event memories into condition
 * events for each key, and link_lost raises the lost link. raise adds an entry, and apply changes
 * one and removes it when it reaches normal. Both report to on_transition and set dirty_, and
 * changed then calls on_change once for a whole batch. Name tables convert states and transition
 * kinds to and from the journal's words.
 */
#include "monitor/alert_model.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "logging/log_file_periods.h"
#include "monitor/status_event_table.h"

namespace tqv {
namespace {

// The sensor conditions that are alarms, by the code of their ON event, with
// the event memory the evaluation keeps for them. Ready and alarm inhibit are
// operating states, not alerts.
struct SensorAlarm {
    // Each entry pairs a condition's ON code with a member pointer to its per-sensor flag array in
    // SystemRecord and its alarm kind.
    int code;
    PerSensor<Flag> SystemRecord::*memory;
    AlarmKind sound;
};
constexpr std::array<SensorAlarm, 6> kSensorAlarms{{
    {11, &SystemRecord::ev_oil_pre, AlarmKind::Pre},
    {13, &SystemRecord::ev_oil_main, AlarmKind::Main},
    {15, &SystemRecord::ev_temp_pre, AlarmKind::Pre},
    {17, &SystemRecord::ev_temp_main, AlarmKind::Main},
    {38, &SystemRecord::ev_tdiff_pre, AlarmKind::Pre},
    {40, &SystemRecord::ev_tdiff_main, AlarmKind::Main},
}};

struct RelayAlarm {
    int code;
    Flag SystemRecord::*memory;
    AlarmKind sound;
};
constexpr std::array<RelayAlarm, 2> kRelayAlarms{{
    {5, &SystemRecord::relay_alarm1, AlarmKind::Main},
    {7, &SystemRecord::relay_alarm2, AlarmKind::Pre},
}};

// Rows of the status table for sensor and evaluator faults. Their order is the first index of
// ev_fault and ev_eva_fault, and the static_asserts tie their count to those arrays' sizes.
constexpr auto kSensorFaultRows = status_conditions(EventWord::SensorError);
constexpr auto kEvaluatorFaultRows = status_conditions(EventWord::EvaluatorError);
static_assert(kSensorFaultRows.size() == kSensorFaults);
static_assert(kEvaluatorFaultRows.size() == kEvaluatorFaults);

// The callers below dereference the result without a check, so every code in kSensorAlarms and
// kRelayAlarms must have a row in kStatusConditions.
const StatusCondition* row_of(int on_code)
{
    for (const StatusCondition& c : kStatusConditions)
        if (c.on.code == on_code)
            return &c;
    return nullptr;
}

bool ends_with(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A name's position is the enumerator's value, through the casts below, so these lists must follow
// the order of AlertState and AlertTransitionKind.
constexpr std::array<const char*, 4> kStateNames{"active-unacknowledged", "active-acknowledged",
                                                 "rectified-unacknowledged", "normal"};
constexpr std::array<const char*, 5> kTransitionNames{"raised", "acknowledged", "rectified", "cleared", "closed"};

}  // namespace

AlertStep next_alert_state(AlertState state, AlertEvent event)
{
    using S = AlertState;
    using E = AlertEvent;
    using K = AlertTransitionKind;
    // Any pair not handled below returns the state unchanged with no kind, meaning no transition.
    // Acknowledging an alert that is already acknowledged is one such pair.
    switch (state) {
    case S::ActiveUnacknowledged:
        if (event == E::Acknowledge)
            return {S::ActiveAcknowledged, K::Acknowledged};
        if (event == E::ConditionOff)
            return {S::RectifiedUnacknowledged, K::Rectified};
        break;
    case S::ActiveAcknowledged:
        // When the condition ends after acknowledgement, the alert is over.
        if (event == E::ConditionOff)
            return {S::Normal, K::Cleared};
        break;
    case S::RectifiedUnacknowledged:
        // Acknowledging a rectified alert ends it; a condition that returns
        // before anyone looked makes it active again.
        if (event == E::Acknowledge)
            return {S::Normal, K::Acknowledged};
        if (event == E::ConditionOn)
            return {S::ActiveUnacknowledged, K::Raised};
        break;
    case S::Normal:
        if (event == E::ConditionOn)
            return {S::ActiveUnacknowledged, K::Raised};
        break;
    }
    return {state, std::nullopt};
}

std::string acknowledgement_text(std::string_view raising_text)
{
    std::string_view base = raising_text;
    // ";TQV 1 Sensor 3 Oilmist Mainalarm ON !" becomes ";TQV 1 Sensor 3 Oilmist Mainalarm
    // acknowledged by operator!".
    if (ends_with(base, " ON !"))
        base.remove_suffix(5);
    else if (ends_with(base, " !"))
        base.remove_suffix(2);
    return std::string(base) + " acknowledged by operator!";
}

std::string status_box_text(std::string_view event_text)
{
    std::string out(event_text);
    // Alert texts begin with ';', and the status box shows a space in its place.
    if (!out.empty() && out.front() == ';')
        out.front() = ' ';
    return out;
}

const char* alert_state_name(AlertState state)
{
    // at() throws for a value outside the table.
    return kStateNames.at(static_cast<std::size_t>(state));
}

const char* alert_transition_name(AlertTransitionKind kind)
{
    return kTransitionNames.at(static_cast<std::size_t>(kind));
}

std::optional<AlertState> alert_state_from_name(std::string_view name)
{
    // Names must match exactly, case included.
    for (std::size_t i = 0; i < kStateNames.size(); ++i)
        if (name == kStateNames[i])
            return static_cast<AlertState>(i);
    return std::nullopt;
}

std::optional<AlertTransitionKind> alert_transition_from_name(std::string_view name)
{
    for (std::size_t i = 0; i < kTransitionNames.size(); ++i)
        if (name == kTransitionNames[i])
            return static_cast<AlertTransitionKind>(i);
    return std::nullopt;
}

void AlertModel::observe(const SystemRecord& r, int system_index, const DateTime& now)
{
    if (system_index < 0 || system_index >= kSystems)
        return;
    // Runs at every chart tick for every system: the texts are made only
    // for a new alert.
    auto check = [&](const Key& key, bool on, AlarmKind sound, auto&& text) {
        const auto it = alerts_.find(key);
        if (it != alerts_.end())
            apply(it->second, on ? AlertEvent::ConditionOn : AlertEvent::ConditionOff, now);
        else if (on)
            raise(key, text(), sound, now);
    };
    const std::string sys = std::to_string(system_index + 1);
    auto sensor_text = [&](int n, std::string_view suffix) {
        return ";TQV " + sys + " Sensor " + std::to_string(n) + std::string(suffix);
    };
    auto system_text = [&](std::string_view text) { return ";TQV " + sys + " " + std::string(text); };

    // Sensors are 1-based in keys and texts. System-wide conditions use sensor 0.
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int n = i + 1;
        for (const SensorAlarm& a : kSensorAlarms)
            check({system_index, n, a.code}, is_true((r.*a.memory)[k]), a.sound,
                  [&] { return sensor_text(n, row_of(a.code)->on.log); });
        for (std::size_t row = 0; row < kSensorFaultRows.size(); ++row) {
            const StatusCondition& c = kSensorFaultRows[row];
            // Fault flags are indexed first by fault row, then by sensor.
            check({system_index, n, c.on.code}, is_true(r.ev_fault[row][k]), AlarmKind::Pre,
                  [&] { return sensor_text(n, c.on.log); });
        }
    }
    for (std::size_t row = 0; row < kEvaluatorFaultRows.size(); ++row) {
        const StatusCondition& c = kEvaluatorFaultRows[row];
        check({system_index, 0, c.on.code}, is_true(r.ev_eva_fault[row]), AlarmKind::Pre,
              [&] { return system_text(c.on.log); });
    }
    for (const RelayAlarm& a : kRelayAlarms)
        check({system_index, 0, a.code}, is_true(r.*a.memory), a.sound,
              [&] { return system_text(row_of(a.code)->on.log); });

    // The lost link is raised by link_lost(); an answer rectifies it.
    if (r.connected == kTrue)
        check({system_index, 0, kNotConnectedCode}, false, AlarmKind::Main, [] { return std::string(); });
    changed();
}

void AlertModel::link_lost(int system_index, const DateTime& now)
{
    if (system_index < 0 || system_index >= kSystems)
        return;
    // If the entry exists, ConditionOn re-raises it only when it is rectified-unacknowledged; in
    // an active state nothing changes.
    const Key key{system_index, 0, kNotConnectedCode};
    const auto it = alerts_.find(key);
    if (it != alerts_.end())
        apply(it->second, AlertEvent::ConditionOn, now);
    else
        raise(key, ";Evaluator " + std::to_string(system_index + 1) + " not connected", AlarmKind::Main, now);
    changed();
}

void AlertModel::raise(const Key& key, std::string text, AlarmKind sound, const DateTime& now)
{
    Alert a;
    // The id stays with the alert for life. The sequence is renewed on every raising, including a
    // re-raise in apply, and sets the newest-first order.
    a.id = next_id_++;
    a.system_index = std::get<0>(key);
    a.sensor = std::get<1>(key);
    a.code = std::get<2>(key);
    a.text = std::move(text);
    a.sound = sound;
    a.state = AlertState::ActiveUnacknowledged;
    a.raised = now;
    a.sequence = next_sequence_++;
    // raise is only called after find missed, so emplace always inserts.
    const Alert& stored = alerts_.emplace(key, std::move(a)).first->second;
    dirty_ = true;
    if (on_transition)
        on_transition({AlertTransitionKind::Raised, now, stored});
}

void AlertModel::apply(Alert& a, AlertEvent event, const DateTime& now)
{
    const AlertStep step = next_alert_state(a.state, event);
    if (!step.kind)
        return;
    a.state = step.state;
    switch (*step.kind) {
    // A re-raised alert starts again: its acknowledgement and rectification times and its
    // escalation are cleared, so escalation counts from the new raising.
    case AlertTransitionKind::Raised:
        a.raised = now;
        a.sequence = next_sequence_++;
        a.escalated = false;
        a.acknowledged.reset();
        a.rectified.reset();
        break;
    case AlertTransitionKind::Acknowledged: a.acknowledged = now; break;
    case AlertTransitionKind::Rectified:
    // Both kinds record when the condition ended.
    case AlertTransitionKind::Cleared: a.rectified = now; break;
    case AlertTransitionKind::Closed: break;
    }
    dirty_ = true;
    // Copied before the entry goes, so the journal hears of its last state.
    const AlertTransition t{*step.kind, now, a};
    // A normal alert leaves the map. The next ConditionOn for the same key then raises a new alert
    // with a new id.
    if (a.state == AlertState::Normal)
        alerts_.erase(std::tuple{a.system_index, a.sensor, a.code});
    if (on_transition)
        on_transition(t);
}

// Returns false for an unknown id or an alert that unacknowledged() does not report. Otherwise it
// acknowledges and fires on_change.
bool AlertModel::acknowledge(AlertId id, const DateTime& now)
{
    for (auto& [key, a] : alerts_)
        if (a.id == id) {
            if (!a.unacknowledged())
                return false;
            apply(a, AlertEvent::Acknowledge, now);
            changed();
            return true;
        }
    return false;
}

std::vector<AlertId> AlertModel::acknowledge_system(int system_index, const DateTime& now)
{
    std::vector<AlertId> ids;
    // The ids are gathered first because acknowledging a rectified alert erases it from alerts_
    // during the loop. The ids come back newest first, as active() orders them.
    for (const Alert& a : active())
        if (a.system_index == system_index && a.unacknowledged())
            ids.push_back(a.id);
    for (AlertId id : ids)
        acknowledge(id, now);
    return ids;
}

void AlertModel::note_alarm_window(int system_index)
{
    // Each system is noted once, in the order of first notice.
    if (std::find(alarm_window_systems_.begin(), alarm_window_systems_.end(), system_index) ==
        alarm_window_systems_.end())
        alarm_window_systems_.push_back(system_index);
}

std::vector<int> AlertModel::take_alarm_window_systems()
{
    // Hands out the noted systems and leaves the list empty.
    return std::exchange(alarm_window_systems_, {});
}

std::vector<Alert> AlertModel::escalate(const DateTime& now, int after_seconds)
{
    std::vector<Alert> due;
    // Zero or a negative delay turns escalation off.
    if (after_seconds <= 0)
        return due;
    // With 60 seconds and now at 10:05:00, an alert raised at 10:04:00 or earlier is due. The flag
    // makes each raising escalate only once.
    const std::int64_t limit = local_seconds(now) - after_seconds;
    for (auto& [key, a] : alerts_)
        if (a.unacknowledged() && !a.escalated && local_seconds(a.raised) <= limit) {
            a.escalated = true;
            due.push_back(a);
        }
    // Due alerts are returned newest raising first.
    std::sort(due.begin(), due.end(), [](const Alert& x, const Alert& y) { return x.sequence > y.sequence; });
    return due;
}

std::vector<Alert> AlertModel::active() const
{
    std::vector<Alert> out;
    out.reserve(alerts_.size());
    for (const auto& [key, a] : alerts_)
        out.push_back(a);
    std::sort(out.begin(), out.end(), [](const Alert& x, const Alert& y) { return x.sequence > y.sequence; });
    return out;
}

const Alert* AlertModel::find(AlertId id) const
{
    for (const auto& [key, a] : alerts_)
        if (a.id == id)
            return &a;
    return nullptr;
}

int AlertModel::unacknowledged_count() const
{
    return static_cast<int>(
        std::count_if(alerts_.begin(), alerts_.end(), [](const auto& e) { return e.second.unacknowledged(); }));
}

void AlertModel::changed()
{
    // dirty_ is set only by raise and apply, so observe fires on_change only when something
    // changed, however many transitions it made.
    if (!dirty_)
        return;
    dirty_ = false;
    if (on_change)
        on_change();
}

}  // namespace tqv
