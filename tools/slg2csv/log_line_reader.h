// Reading a measurement log back, line by line. Every line the station
// writes is "#", the date mm-dd-yyyy, a blank, the time hh:mm:ss, a blank and
// a text, ended by CR LF. The reader takes bytes in pieces of any size, so a
// file of any length is read in constant memory; a line longer than the cap
// is reported as such and never held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tqv::slg {

// Far above the longest line the station writes (a parameter frame with its
// stamp is about 140 characters).
inline constexpr std::size_t kMaxLineLength = 4096;

// One line of the file, without its line end.
struct RawLine {
    long long number = 0;    // counted from 1
    std::string_view bytes;  // when too_long, only the first max_length bytes
    bool too_long = false;
    bool terminated = true;  // false: the file ended inside this line
};

// Cuts a byte stream into lines at LF; a CR just before the LF belongs to the
// line end. Lines that end in LF alone are taken as well (a file that went
// through a line-end conversion still reads).
class LineSplitter {
public:
    using Emit = std::function<void(const RawLine&)>;

    explicit LineSplitter(std::size_t max_length = kMaxLineLength);

    // Emits every line these bytes complete.
    void feed(std::string_view bytes, const Emit& emit);
    // Emits the unterminated rest, if there is one. The splitter can then be
    // used for another stream, counting lines from 1 again.
    void finish(const Emit& emit);

private:
    void emit_line(const Emit& emit, bool terminated);
    void mark_too_long();

    std::size_t max_length_;
    std::string pending_;
    bool too_long_ = false;
    long long number_ = 0;
};

// The stamp and text of a well-formed line, as views into the line.
struct LogLine {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    std::string_view date;  // "mm-dd-yyyy" as written
    std::string_view time;  // "hh:mm:ss" as written
    std::string_view text;  // everything after the blank that follows the time
};

struct LineParse {
    bool ok = false;
    LogLine line;
    std::string error;  // why the line is not a log line, when !ok
};

// Reads the stamp of one line (without its line end). Rejects a line without
// the "#date time " form and dates or times that do not exist.
LineParse parse_log_line(std::string_view line);

// A text shown in a message: bytes outside printable ASCII as \xHH, cut to
// `max` characters with "..." after it.
std::string visible_text(std::string_view text, std::size_t max = 40);

}  // namespace tqv::slg
