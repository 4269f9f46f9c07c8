// One measurement log per system: every frame received, the system's events,
// its connection changes and the start and stop of measuring. A new file is
// begun every hour (log_mode 1) or every day; all configured systems change
// files together, inside the first write of a new period. Every line reaches
// the operating system before log_write returns.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/station_state.h"

namespace tqv {

class MeasurementLogs {
public:
    MeasurementLogs(StationState& st, const IniFile& ini, const Clock& clock);
    ~MeasurementLogs();
    MeasurementLogs(const MeasurementLogs&) = delete;
    MeasurementLogs& operator=(const MeasurementLogs&) = delete;

    // Opens system i's file for the current period (continuing it when it
    // exists) and writes "Log Started". A handle the system still holds is
    // closed first, so no file ever has two handles.
    void log_open(int i);
    // One line, if the system is logging (log_state 2); may roll all
    // configured systems over first. `sync` also forces it to the disk.
    void log_write(int i, std::string_view text, bool sync = false);
    // "Measure Stopped", then close.
    void log_close(int i);
    // Program end: every file closed as it stands.
    void close_all();

    bool is_open(int i) const { return fds_.at(static_cast<std::size_t>(i)) >= 0; }
    // Path of the file system i has open, empty when none.
    const std::string& open_path(int i) const { return paths_.at(static_cast<std::size_t>(i)); }
    const std::string& roll_key() const { return log_roll_key_; }

    // The file a system would log to now; empty (with the reason) when its
    // location cannot name a file.
    struct Target {
        std::string directory;
        std::string file;
        std::string refusal;
    };
    Target target_for(int i, const DateTime& now) const;
    // The files of system i that exist for the periods overlapping
    // [from, to] (hourly or daily as configured), oldest first.
    std::vector<std::string> files_covering(int i, const DateTime& from, const DateTime& to) const;

private:
    // What a write does when the system's file is lost: try to open it again
    // (at most once a second), or leave it lost.
    enum class LostFile { reopen, leave };
    void write_line(int i, std::string_view text, bool sync, LostFile lost);
    void log_header(int i);
    std::string roll_key_for(const DateTime& t) const;
    // Every configured system closes its file and opens the one of `key`.
    void roll_over(const std::string& key);
    bool other_file_open(int i) const;
    void close_fd(int i);

    StationState& st_;
    const IniFile& ini_;
    const Clock& clock_;
    std::array<int, kSystems> fds_;
    std::array<std::string, kSystems> paths_;
    std::array<bool, kSystems> write_failure_traced_{};
    // A logging system whose file could not be opened or was removed tries
    // to open it again, at most once a second, until it succeeds.
    std::array<bool, kSystems> reopen_wanted_{};
    std::array<DateTime, kSystems> last_reopen_attempt_{};
    bool retrying_ = false;
    static bool file_removed(int fd);
    std::string log_roll_key_;
};

}  // namespace tqv
