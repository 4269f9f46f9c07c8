// The one event log of the station, "TQV_all_events.txt": opened, appended
// and closed for every line, so it is always complete on disk. Written only
// when "eventfile_ena" is 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/station_state.h"

namespace tqv {

inline constexpr const char* kEventFileName = "TQV_all_events.txt";
inline constexpr const char* kEventFailureMessage = "Directory for Eventfile doesn't exist, start setup Installation !";

class EventLog {
public:
    EventLog(const StationState& st, const IniFile& ini, const Clock& clock);

    // Takes the directory from "evtpath" when the event log is enabled.
    void event_init();
    // Appends one line. A failure shows the operator one message per run
    // (through on_failure); later events keep trying, so once the directory
    // exists again nothing more is lost. `sync` forces the line to the disk.
    void event_write(std::string_view text, bool sync = false);

    const std::string& event_path() const { return event_path_; }
    bool failure_shown() const { return failure_shown_; }

    // Shows the failure message; the station's box returns at once, a test's
    // may re-enter event_write.
    std::function<void(const std::string& message)> on_failure;
    // Sees every event line as it is written (also while the file is off),
    // for those that forward the events elsewhere.
    std::function<void(std::string_view text)> on_line;

private:
    const StationState& st_;
    const IniFile& ini_;
    const Clock& clock_;
    std::string event_path_;
    bool failure_shown_ = false;
};

}  // namespace tqv
