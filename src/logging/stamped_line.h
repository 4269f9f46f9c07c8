// Reading a stamped line back: "#", the date mm-dd-yyyy, a blank, the time
// hh:mm:ss, a blank and a text, the form log_line writes into the measurement
// logs and the event log. The one reader of that form, for every program
// that reads a log (the simulator's replay, tqv-slg2csv).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tqv {

// The stamp and text of a well-formed line, as views into the line.
struct StampedLine {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    std::string_view date;  // "mm-dd-yyyy" as written
    std::string_view time;  // "hh:mm:ss" as written
    std::string_view text;  // everything after the blank that follows the time
};

struct StampedLineParse {
    bool ok = false;
    StampedLine line;
    std::string error;  // why the line is not a stamped line, when !ok
};

// Reads the stamp of one line (without its line end). Rejects a line without
// the "#date time " form and dates or times that do not exist.
StampedLineParse parse_stamped_line(std::string_view line);

// The stamp as seconds on a continuous count of date and time (days since
// 1970-01-01 of the written date, times 86400, plus the time of day): the
// distance between two stamps, whatever the time zone they were written in.
std::int64_t stamp_seconds(const StampedLine& line);

// A text shown in a message: bytes outside printable ASCII as \xHH, cut to
// `max` characters with "..." after it.
std::string visible_text(std::string_view text, std::size_t max = 40);

}  // namespace tqv
