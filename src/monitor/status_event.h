// The status-box line of a monitoring event: its wording (from the
// status-event table) differs from the logs' (no "!" and partly other
// capitals).
#pragma once

#include <optional>
#include <string_view>

namespace tqv {

class StatusBox;
struct DateTime;

// The code's text and whether it names a sensor; nullopt for unknown codes.
struct EventText {
    std::string_view text;
    bool names_sensor;
};
std::optional<EventText> event_text(int code);

// Applies the box limit, appends the line of the event (nothing for an
// unknown code) and puts the caret at the end.
void status_event(StatusBox& box, const DateTime& now, int code, int sensor_number, int system_index);

}  // namespace tqv
