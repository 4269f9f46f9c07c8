/*
 * Finds the status-box wording of an event code by scanning both wordings of every table row, and
 * writes the line into the status box. The line reads " TQV s", then " Sensor n" when the row's
 * word names a sensor, then the box text.
 */
#include "monitor/status_event.h"

#include <string>

#include "logging/status_box.h"
#include "monitor/status_event_table.h"

namespace tqv {

std::optional<EventText> event_text(int code)
{
    // Every fault row's OFF wording has code 0. Without this check, the scan would match code 0
    // and return that fault's ON text.
    if (code == 0)
        return std::nullopt;  // "no event" in the table
    for (const StatusCondition& c : kStatusConditions) {
        // The search is linear, and the first row whose ON or OFF code matches wins.
        for (const EventWording& e : {c.on, c.off}) {
            if (e.code == code)
                return EventText{e.box, names_sensor(c.word)};
        }
    }
    return std::nullopt;
}

void status_event(StatusBox& box, const DateTime& now, int code, int sensor_number, int system_index)
{
    // The limit is applied and the caret is moved even when the code is unknown and nothing is
    // appended.
    box.apply_limit();
    if (const auto t = event_text(code)) {
        std::string text = " TQV " + std::to_string(system_index + 1);
        if (t->names_sensor)
            text += " Sensor " + std::to_string(sensor_number);
        text += t->text;
        box.append(StatusBox::line(now, text));
    }
    box.caret_to_end();
}

}  // namespace tqv
