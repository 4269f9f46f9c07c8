// Carries the domain's effects to the main window: the message box, the
// status bar panel, the link timeout timers, the relay LEDs and the alarm
// window.
#pragma once

#include <functional>

#include "core/station.h"

namespace tqv {

class mainfrm;

class MainStationView final : public StationView {
public:
    explicit MainStationView(mainfrm& window) : window_(window) {}

    void show_frame(int system_index, std::string_view text) override;
    void set_status_panel(std::string_view text) override;
    void restart_link_timeout(int system_index) override;
    void relay_led(int system_index, RelayLed led, bool on) override;
    void alarm_raise(int system_index, AlarmKind kind) override;

    // Plugged in by the windows that own these effects.
    std::function<void(int, std::string_view)> capture_frame;  // raw message window
    std::function<void(int, AlarmKind)> raise_alarm_window;

private:
    mainfrm& window_;
};

}  // namespace tqv
