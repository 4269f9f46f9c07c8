#include "monitor/status_event.h"

#include <string>

#include "logging/status_box.h"

namespace tqv {

std::optional<EventText> event_text(int code)
{
    switch (code) {
    case 3: return EventText{" Ready Relay ON", false};
    case 4: return EventText{" Ready Relay OFF", false};
    case 5: return EventText{" Alarm Relay 1 ON", false};
    case 6: return EventText{" Alarm Relay 1 OFF", false};
    case 7: return EventText{" Alarm Relay 2 ON", false};
    case 8: return EventText{" Alarm Relay 2 OFF", false};
    case 9: return EventText{" Ready", true};
    case 10: return EventText{" ERROR", true};
    case 11: return EventText{" Oilmist Prealarm ON", true};
    case 12: return EventText{" Oilmist Prealarm OFF", true};
    case 13: return EventText{" Oilmist Mainalarm ON", true};
    case 14: return EventText{" Oilmist Mainalarm OFF", true};
    case 15: return EventText{" Temperature Prealarm ON", true};
    case 16: return EventText{" Temperature Prealarm OFF", true};
    case 17: return EventText{" Temperature Mainalarm ON", true};
    case 18: return EventText{" Temperature Mainalarm OFF", true};
    case 19: return EventText{" EvaError no sensor detected", false};
    case 20: return EventText{" EvaError clock", false};
    case 21: return EventText{" EvaError LOG EEPROM", false};
    case 22: return EventText{" EvaError CPU EEPROM", false};
    case 23: return EventText{" ERROR DAC HIGH", true};
    case 24: return EventText{" ERROR DAC LOW", true};
    case 25: return EventText{" ERROR DAC calibration", true};
    case 26: return EventText{" ERROR TRS HIGH", true};
    case 27: return EventText{" ERROR TRS DIRTY", true};
    case 28: return EventText{" ERROR TRS too high at DAC OFF", true};
    case 29: return EventText{" ERROR TEMPERATURE HIGH", true};
    case 30: return EventText{" ERROR TEMPERATURE LOW", true};
    case 31: return EventText{" ERROR CPU TEMPERATURE HIGH", true};
    case 32: return EventText{" ERROR CPU TEMPERATURE LOW", true};
    case 33: return EventText{" POWERUP BUSY", true};
    case 35: return EventText{" ALARM INHIBITED", true};
    case 36: return EventText{" ALARM ACTIVE", true};
    case 37: return EventText{" UNREQUESTED sensor type", true};
    case 38: return EventText{" Temp. diff. Prealarm ON", true};
    case 39: return EventText{" Temp. diff. Prealarm OFF", true};
    case 40: return EventText{" Temp. diff. Mainalarm ON", true};
    case 41: return EventText{" Temp. diff. Mainalarm OFF", true};
    default: return std::nullopt;
    }
}

void status_event(StatusBox& box, const DateTime& now, int code, int sensor_number, int system_index)
{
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
