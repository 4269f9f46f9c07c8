// The chart history of a system read back from its measurement logs, as the
// chart cycle would have drawn it: one row per update period, each row the
// chart values of the record as it stood after the last frame stamped at or
// before the row's second (log stamps are whole seconds). The frames are
// interpreted with interpret_frame, as the receive path does.
//
// Rows are laid only where the logs show the system measuring: from the
// first frame of a run to its last line, a run ending with "Measure
// Stopped" or the program's stop line, or silently (a crash) before the next
// "Log Started" or file header; after the last line of the logs the station
// was not running. A roll-over to the next file ends and starts a run in the
// same second and leaves no gap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/station_state.h"
#include "logging/log_file_scanner.h"
#include "widgets/history_rows.h"

namespace tqv {

// Where the rows lie: at end_ms - k * period_ms for k = count .. 1.
struct RefillGrid {
    std::int64_t end_ms = 0;
    std::int64_t period_ms = 250;
    std::size_t count = 0;
};

// A log stamp (local date and time on the count of stamp_seconds) as
// seconds since the epoch.
using EpochOfLocal = std::function<std::int64_t(std::int64_t local_seconds)>;

// Reads the lines of one system's logs in file order and lays the rows.
class ChartRefill {
public:
    ChartRefill(const RefillGrid& grid, EpochOfLocal epoch_of);

    void line(std::int64_t local_seconds, std::string_view text);
    // The rows laid; the refill is used up.
    HistoryRows finish();

    std::int64_t frames() const { return frames_; }
    // Frames interpret_frame refused (the live station neither charts nor
    // logs those, so a logged one was damaged on the disk).
    std::int64_t refused() const { return refused_; }

private:
    struct Pending {
        std::string frame;  // with its CR LF, as the receive path hands it on
        int address;
    };
    void apply_second();
    void lay_rows_before(std::int64_t second, bool starts_run);
    void lay_row(std::int64_t time_ms);

    RefillGrid grid_;
    EpochOfLocal epoch_of_;
    std::int64_t local_hour_ = INT64_MIN;
    std::int64_t hour_offset_ = 0;  // epoch seconds less local seconds in that hour

    StationState state_;
    std::size_t next_row_ = 0;
    std::int64_t second_ = INT64_MIN;  // the second whose frames are pending
    std::vector<Pending> pending_;
    std::size_t pending_count_ = 0;
    bool have_frame_ = false;
    bool run_open_ = false;
    std::int64_t covered_ = INT64_MIN;  // the last second the system measured
    bool values_current_ = false;
    std::vector<std::int16_t> values_;  // the chart values of the record
    HistoryRows rows_;
    std::int64_t frames_ = 0;
    std::int64_t refused_ = 0;
};

// What reading a run of measurement log files came to.
struct LogReadTotals {
    int files = 0;  // files read
    std::int64_t lines = 0;
    std::int64_t frames = 0;
    std::int64_t damaged = 0;  // lines without a stamp and frames refused
    std::int64_t bytes = 0;
    std::vector<std::string> errors;  // files that could not be read, and why
    bool cancelled = false;
};

// Counts one file's scan into `totals`; false when the reading was
// cancelled and no further file is to be read.
bool count_scanned_file(LogReadTotals& totals, const LogScanResult& scanned);

struct RefillResult : LogReadTotals {
    HistoryRows rows;
};

// Reads `files` (oldest first) of one system; the oldest from five minutes
// before the first row on (a sensor silent for longer before it shows from
// its next frame on). `progress` gets the bytes read (or passed over) since
// its last call and may return false to stop the refill.
RefillResult refill_chart_history(const std::vector<std::string>& files, const RefillGrid& grid,
                                  const EpochOfLocal& epoch_of,
                                  const std::function<bool(std::int64_t bytes)>& progress = {});

}  // namespace tqv
