// A system's measurement log files read back for the trend viewer: the rows
// of chart values the chart cycle would have drawn (see ChartRefill; one row
// a second, the logs' own resolution, or coarser for spans so long that the
// rows would pass kMaxTrendRows), the events of the files with their
// instants, the location the files belong to and the time they cover.
//
// Memory does not grow with the size of the files: the rows are bounded by
// the span covered (kMaxTrendRows at most) and the events by kMaxTrendEvents.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/chart_refill.h"
#include "widgets/history_rows.h"

namespace tqv {

// About 96 MB of cells; a day at one row a second is 86,400 rows.
inline constexpr std::size_t kMaxTrendRows = 500000;
inline constexpr std::size_t kMaxTrendEvents = 100000;

// Alarm ON lines are red on the time axis, alarm OFF lines green, the others
// grey.
enum class LogEventKind { alarm_on, alarm_off, other };
LogEventKind log_event_kind(std::string_view text);

struct LogEvent {
    std::int64_t time_ms = 0;
    std::string text;
    LogEventKind kind = LogEventKind::other;
};

struct LogTrend : LogReadTotals {
    HistoryRows rows;
    std::vector<LogEvent> events;
    std::int64_t events_dropped = 0;  // beyond kMaxTrendEvents
    // From the first file's header line, else from the file name.
    std::string location;
    // The first and last stamp of the files, ms since the epoch; both 0
    // when no file holds a stamped line.
    std::int64_t first_ms = 0;
    std::int64_t last_ms = 0;
    std::int64_t period_ms = 1000;  // the distance of the rows
};

// The location in a measurement log's name "yyyymmdd[hh]Va_<location>.slg"
// (any directory before it); empty when the name has another form.
std::string location_of_log_name(std::string_view path);

// Reads the files of one system (given in any order; read in the order of
// their first stamps). `progress` gets the bytes read so far and their
// total and may return false to stop.
LogTrend read_log_trend(std::vector<std::string> files, const EpochOfLocal& epoch_of,
                        const std::function<bool(std::int64_t done, std::int64_t total)>& progress = {});

}  // namespace tqv
