// The health counters of one serial line, for the technician: what arrived,
// what was accepted and what was refused and why, the UART's receive errors,
// how often the device vanished and came back, and when the last byte and
// the last accepted frame came. The receive path and the serial channel count
// from the station's start; only reset() sets them back (a stop and start of
// logging does not).
//
// Times are the monotonic clock's and are passed in, so the receive path
// reads the clock once per read and tests set any time they like. Counting
// is a few additions per read and per frame: it must cost nothing measurable
// on the receive path.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "link/line_errors.h"

namespace tqv {

using LineClock = std::chrono::steady_clock;
using LineTime = LineClock::time_point;

// Why a frame (or bytes) never reached the record.
enum class FrameRefusal {
    not_interpretable,  // a field is not hex, or the address is unreadable
    too_long,           // grew past the assembly's limit without CR LF
    text_frame,         // a text frame with too many parts
};

// Whether the line's device reports its UART errors.
enum class UartReport {
    unknown,       // the port was not open yet
    counted,       // the driver counts them
    not_reported,  // the device cannot (a pseudo-terminal, some adapters)
};

class LineCounters {
public:
    static constexpr int kRateSeconds = 10;            // frames per second are taken over this span
    static constexpr std::size_t kVanishMemory = 256;  // vanishes remembered with their time

    explicit LineCounters(LineTime now = LineClock::now()) : since_(now) {}

    // Receive path.
    void bytes_received(std::size_t n, LineTime now)
    {
        bytes_ += n;
        if (n != 0)
            last_byte_ = now;
    }
    void stray_bytes(std::uint64_t n) { stray_ += n; }
    // A complete frame from ":" to CR LF, accepted or not.
    void frame_assembled(LineTime now) { last_assembled_ = now; }
    void frame_accepted(LineTime now);
    void frame_refused(FrameRefusal why, LineTime now);

    // Serial channel.
    void device_vanished(LineTime now);
    void device_returned() { ++returned_; }
    // The port was (re)opened: silence is measured from here.
    void line_opened(LineTime now) { opened_ = now; }

    // The line error poller's totals since the station's start (they only
    // grow), read about once a second.
    void uart_reading(UartReport report, const LineErrorCounts& total, LineTime now);

    // Everything back to zero, counted from `now` on.
    void reset(LineTime now);

    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t accepted() const { return accepted_; }
    std::uint64_t refused(FrameRefusal why) const { return refused_.at(static_cast<std::size_t>(why)); }
    std::uint64_t stray() const { return stray_; }
    std::uint64_t vanished() const { return vanished_; }
    std::uint64_t returned() const { return returned_; }
    UartReport uart_report() const { return uart_report_; }
    // UART errors since the last reset.
    LineErrorCounts uart_errors() const { return counted_between(uart_base_, uart_total_); }

    // Counting began (station start or reset).
    LineTime since() const { return since_; }
    // The later of the start of counting and the last opening of the port.
    LineTime listening_since() const { return opened_ && *opened_ > since_ ? *opened_ : since_; }
    const std::optional<LineTime>& last_byte() const { return last_byte_; }
    const std::optional<LineTime>& last_accepted() const { return last_accepted_; }
    const std::optional<LineTime>& last_assembled() const { return last_assembled_; }
    const std::optional<LineTime>& last_refused() const { return last_refused_; }
    const std::optional<LineTime>& last_framing_error() const { return last_framing_; }
    const std::optional<LineTime>& last_overrun() const { return last_overrun_; }
    const std::optional<LineTime>& last_break() const { return last_break_; }

    // Accepted frames per second over the last kRateSeconds.
    double frames_per_second(LineTime now) const;
    // Vanishes in the span before `now` (as far as they are remembered).
    std::size_t vanished_within(std::chrono::seconds span, LineTime now) const;

private:
    static std::int64_t second_of(LineTime t)
    {
        return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    }

    std::uint64_t bytes_ = 0;
    std::uint64_t accepted_ = 0;
    std::array<std::uint64_t, 3> refused_{};
    std::uint64_t stray_ = 0;
    std::uint64_t vanished_ = 0;
    std::uint64_t returned_ = 0;
    std::deque<LineTime> vanish_times_;

    UartReport uart_report_ = UartReport::unknown;
    LineErrorCounts uart_base_;
    LineErrorCounts uart_total_;

    LineTime since_;
    std::optional<LineTime> opened_;
    std::optional<LineTime> last_byte_;
    std::optional<LineTime> last_accepted_;
    std::optional<LineTime> last_assembled_;
    std::optional<LineTime> last_refused_;
    std::optional<LineTime> last_framing_;
    std::optional<LineTime> last_overrun_;
    std::optional<LineTime> last_break_;

    // Accepted frames per second of the clock: the slot of second s is
    // s modulo kRateSeconds, valid while its stamp is s.
    std::array<std::uint32_t, kRateSeconds> per_second_{};
    std::array<std::int64_t, kRateSeconds> second_stamp_{};
};

}  // namespace tqv
