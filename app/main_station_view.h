// Carries the domain's effects to the main window: the message box, the
// status bar panel, the link timeout timers, the relay LEDs and the alarm
// window.
#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "station/station.h"

namespace tqv {

class mainfrm;

class MainStationView final : public StationView {
public:
    // The message box shows the latest frame at this rate at most: six
    // lines at full speed bring hundreds of frames a second, each a new
    // text layout costing more than the frame's decoding and logging, while
    // the eye follows a few changes a second.
    static constexpr int kMessageRefreshMs = 200;

    explicit MainStationView(mainfrm& window);

    void show_frame(int system_index, std::string_view text) override;
    void set_status_panel(std::string_view text) override;
    void restart_link_timeout(int system_index) override;
    void relay_led(int system_index, RelayLed led, bool on) override;
    void alarm_raise(int system_index, AlarmKind kind) override;

    // Plugged in by the windows that own these effects.
    std::function<void(int, std::string_view)> capture_frame;  // raw message window
    std::function<void(int, AlarmKind)> raise_alarm_window;

private:
    void show_latest_frame();

    mainfrm& window_;
    // Kept as received; the text for the box is made only when shown.
    int latest_system_ = 0;
    std::string latest_frame_;
    std::string status_panel_text_;  // what the panel shows (it starts empty)
    QTimer message_refresh_;
};

}  // namespace tqv
