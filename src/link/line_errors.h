// Receive errors of a serial line as the Linux driver counts them (break,
// framing, overrun, buffer overflow, parity), and the debug trace lines for
// the errors counted between two readings. A line at the wrong baud rate
// makes thousands of errors a second, so a reading gives at most one line per
// kind with the number of new errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tqv {

// The driver's counters only grow; they wrap at 2^32, and the difference of
// two readings is still right across the wrap.
struct LineErrorCounts {
    std::uint32_t brk = 0;          // break conditions received
    std::uint32_t frame = 0;        // characters without a valid stop bit
    std::uint32_t overrun = 0;      // the UART's receive FIFO overran
    std::uint32_t buf_overrun = 0;  // the driver's receive buffer was full
    std::uint32_t parity = 0;       // parity errors; none with 8N1, where no parity is checked

    bool operator==(const LineErrorCounts&) const = default;
};

// The errors counted from `before` to `now`.
LineErrorCounts counted_between(const LineErrorCounts& before, const LineErrorCounts& now);

// One line per kind that moved, in the order of the station's line error
// table: "Break empfangen", "Frame-Fehler", " berlauffehler",
// "Empfangspuffer berlauf", "Parit tsfehler", each followed by ": ", the
// number of new errors and " (system <n>)".
std::vector<std::string> line_error_lines(const LineErrorCounts& before, const LineErrorCounts& now, int system_number);

}  // namespace tqv
