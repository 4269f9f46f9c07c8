// What the station's domain asks of the windows: the frame for the message
// box, the status bar, the link timeout timers, the relay LEDs and the alarm
// window. Every operation has a do-nothing default, so tests and tools
// implement only what they look at.
#pragma once

#include <string_view>

#include "monitor/status_evaluation.h"

namespace tqv {

class StationView {
public:
    virtual ~StationView() = default;
    // The frame (with its CR LF) for the message box and, while it captures,
    // the raw message window.
    virtual void show_frame(int /*system_index*/, std::string_view /*text*/) {}
    virtual void set_status_panel(std::string_view /*text*/) {}
    // Stop the system's link timeout, set it to 3000 ms and start it again.
    virtual void restart_link_timeout(int /*system_index*/) {}
    virtual void relay_led(int /*system_index*/, RelayLed /*led*/, bool /*on*/) {}
    virtual void alarm_raise(int /*system_index*/, AlarmKind /*kind*/) {}
};

}  // namespace tqv
