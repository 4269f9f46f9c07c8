// Reading a measurement log back, line by line. Every line the station
// writes is "#", the date mm-dd-yyyy, a blank, the time hh:mm:ss, a blank and
// a text, ended by CR LF (logging/stamped_line.h reads that form). The
// splitter takes bytes in pieces of any size, so a file of any length is read
// in constant memory; a line longer than the cap is reported as such and never
// held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "logging/stamped_line.h"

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

}  // namespace tqv::slg
