// The station's domain objects in one place: the shared state, the
// configuration file, the logs, the status box and the six receive
// assemblies with their line counters, with the view that carries effects to the windows. The
// operations on the whole station (receive path, link supervision, status
// reporting, logging control) sit next to it in station/ and take a Station&;
// the areas below know only the parts they need.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/station_state.h"
#include "link/line_counters.h"
#include "link/receive_assembly.h"
#include "logging/event_log.h"
#include "logging/measurement_log.h"
#include "logging/status_box.h"
#include "monitor/alert_journal.h"
#include "monitor/alert_model.h"
#include "station/station_view.h"

namespace tqv {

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
    // Each line's health counters for the technician, from the station's start.
    std::array<LineCounters, kSystems> line_counters;
    // The alert list and its journal (station/alert_reporting).
    AlertModel alerts;
    AlertJournal alert_journal;
    bool alert_journal_started = false;

    StationView& view() { return *view_; }
    void set_view(StationView* v) { view_ = v ? v : &no_view_; }

    // A line for the status box, stamped now.
    std::string status_line(std::string_view text) const { return StatusBox::line(clock.now(), text); }

private:
    StationView no_view_;
    StationView* view_ = &no_view_;
};

}  // namespace tqv
