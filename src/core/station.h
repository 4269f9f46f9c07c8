// The station's domain objects in one place: the shared state, the
// configuration file, the logs, the status box and the six receive
// assemblies, with the view that carries effects to the windows. Operations
// of the areas (receive path, link supervision, status evaluation, logging
// control) take a Station&.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/station_state.h"
#include "link/receive_assembly.h"
#include "logging/event_log.h"
#include "logging/measurement_log.h"
#include "logging/status_box.h"
#include "monitor/status_evaluation.h"

namespace tqv {

// What the domain asks of the windows. Every operation has a do-nothing
// default, so tests and tools implement only what they look at.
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

class Station {
public:
    Station(std::string ini_path, const Clock& clock);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    StationState state;
    IniFile ini;
    const Clock& clock;
    MeasurementLogs logs;
    EventLog events;
    StatusBox status;
    std::array<ReceiveAssembly, kSystems> assembly;

    StationView& view() { return *view_; }
    void set_view(StationView* v) { view_ = v ? v : &no_view_; }

    // A line for the status box, stamped now.
    std::string status_line(std::string_view text) const { return StatusBox::line(clock.now(), text); }

private:
    StationView no_view_;
    StationView* view_ = &no_view_;
};

}  // namespace tqv
