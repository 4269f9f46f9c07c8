// The topics and JSON payloads the station publishes. Every payload but the
// last will carries "seq", its topic's counter, and "time", ISO 8601 local
// time with its offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/station_state.h"

namespace tqv {

// "2026-12-13T11:37:07+01:00": the local time with the offset it had then.
std::string iso_time(const DateTime& local);

// "<prefix>/<station>/tqv<N>/record" and the other topics (N is 1-based).
std::string record_topic(std::string_view prefix, std::string_view station, int system_index);
std::string parameters_topic(std::string_view prefix, std::string_view station, int system_index);
std::string events_topic(std::string_view prefix, std::string_view station);
std::string status_topic(std::string_view prefix, std::string_view station);

// One system's record: location, connected flag, relay states, evaluator
// error word and per configured sensor its location, the six values, status
// and error words.
std::string record_payload(const StationState& st, int system_index, long long seq, std::string_view time);

// One system's parameter set, by the names of the parameter frame.
std::string parameters_payload(const SystemRecord& r, int system_index, long long seq, std::string_view time);

// What the station sees of a system's parameters; a change means a new
// parameter frame changed them.
std::string parameters_signature(const SystemRecord& r);
// The alarm, relay and connection state of a system; a change sends a record
// at once.
std::string alarm_state_signature(const SystemRecord& r);

// The fields an event-log line names: system and sensor (0 when none) and
// the kind of event, without the trailing " !".
struct EventFields {
    int system = 0;
    int sensor = 0;
    std::string kind;
};
EventFields event_fields(std::string_view line);

// An event-log line (as passed to the event log, with or without its
// leading ';').
std::string event_payload(std::string_view line, long long seq, std::string_view time);

struct StatusFigures {
    std::string version;
    int systems = 0;
    std::uint64_t spool_bytes = 0;
    std::uint64_t spool_limit = 0;
    std::uint64_t spool_messages = 0;
    std::uint64_t dropped_records = 0;
    std::uint64_t dropped_events = 0;
};
std::string online_payload(const StatusFigures& f, long long seq, std::string_view time);
// The last will: a plain object without seq.
std::string offline_payload();

}  // namespace tqv
