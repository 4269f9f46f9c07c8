// Reads the frames back out of a measurement log. Every line of such a log
// is "#", the date mm-dd-yyyy, a blank, the time hh:mm:ss, a blank and a
// text; frame lines are those whose text is a received frame (it starts
// with ":"), all others are events, connection notices and the like.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tqv::sim {

struct SlgLine {
    std::int64_t stamp = 0;  // seconds on a continuous count of the date and time
    std::string text;        // without the line end
};

// One line (with or without its CR LF or LF), read by the station's own
// reader of stamped lines; nullopt when it does not have the stamped form or
// its date or time does not exist.
std::optional<SlgLine> parse_slg_line(std::string_view line);

// A logged frame: the text starts with ":" and is not the file's header
// line (":89 TQV Logger ...").
bool is_logged_frame(std::string_view text);

// Streams the frame lines of a log, in file order, without holding the file
// in memory. Lines longer than `max_line` are skipped whole.
class SlgReader {
public:
    explicit SlgReader(std::istream& in, std::size_t max_line = 4096);

    std::optional<SlgLine> next_frame();

    long long lines() const { return lines_; }
    long long frames() const { return frames_; }
    // Lines that are not in the stamped form, or too long.
    long long malformed() const { return malformed_; }

private:
    std::istream& in_;
    std::string buffer_;
    long long lines_ = 0;
    long long frames_ = 0;
    long long malformed_ = 0;
};

}  // namespace tqv::sim
