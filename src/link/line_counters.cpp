/*
 * Updates the counters of one line from the receive path, the serial channel and the UART poller.
 * Accepted frames go into a ring of kRateSeconds per-second slots, each stamped with its second so
 * that stale slots restart on reuse and are skipped when summed. Vanish times are kept in a
 * bounded deque. Each UART reading is compared with the previous one to time the latest error of
 * each kind, and with a base taken at reset to count errors since then.
 */
#include "link/line_counters.h"

namespace tqv {

void LineCounters::frame_accepted(LineTime now)
{
    ++accepted_;
    last_accepted_ = now;
    const std::int64_t s = second_of(now);
    // The double modulo keeps the slot within 0..kRateSeconds-1 even for a negative second; s = 23
    // gives slot 3.
    const auto slot = static_cast<std::size_t>(((s % kRateSeconds) + kRateSeconds) % kRateSeconds);
    // A different stamp means the slot still holds an older second, so it restarts from 0.
    if (second_stamp_[slot] != s) {
        second_stamp_[slot] = s;
        per_second_[slot] = 0;
    }
    ++per_second_[slot];
}

void LineCounters::frame_refused(FrameRefusal why, LineTime now)
{
    ++refused_.at(static_cast<std::size_t>(why));
    last_refused_ = now;
}

void LineCounters::device_vanished(LineTime now)
{
    ++vanished_;
    vanish_times_.push_back(now);
    // Only the newest kVanishMemory times are kept, while vanished_ counts them all.
    if (vanish_times_.size() > kVanishMemory)
        vanish_times_.pop_front();
}

void LineCounters::uart_reading(UartReport report, const LineErrorCounts& total, LineTime now)
{
    // An unknown report keeps the last known kind, and only a counted reading moves the totals.
    if (report != UartReport::unknown)
        uart_report_ = report;
    if (report != UartReport::counted)
        return;
    // A kind that moved since the last reading happened just now.
    const LineErrorCounts moved = counted_between(uart_total_, total);
    if (moved.frame != 0 || moved.parity != 0)
        last_framing_ = now;
    if (moved.overrun != 0 || moved.buf_overrun != 0)
        last_overrun_ = now;
    if (moved.brk != 0)
        last_break_ = now;
    uart_total_ = total;
}

void LineCounters::reset(LineTime now)
{
    const UartReport report = uart_report_;
    const LineErrorCounts total = uart_total_;
    const std::optional<LineTime> opened = opened_;
    *this = LineCounters(now);
    // What the device can report and what it reported so far stay known;
    // the errors count from here.
    uart_report_ = report;
    // Base and total both take the last reading, so uart_errors() is 0 right after reset and
    // counts only later growth.
    uart_total_ = uart_base_ = total;
    opened_ = opened;
}

double LineCounters::frames_per_second(LineTime now) const
{
    const std::int64_t s = second_of(now);
    std::uint64_t sum = 0;
    // A slot counts only if its second lies within the last kRateSeconds up to now. At s = 100,
    // slots stamped 91 to 100 count and one stamped 90 does not. The sum is always divided by the
    // full span, even if counting began less than kRateSeconds ago.
    for (std::size_t i = 0; i < per_second_.size(); ++i)
        if (per_second_[i] != 0 && s - second_stamp_[i] >= 0 && s - second_stamp_[i] < kRateSeconds)
            sum += per_second_[i];
    return static_cast<double>(sum) / kRateSeconds;
}

std::size_t LineCounters::vanished_within(std::chrono::seconds span, LineTime now) const
{
    std::size_t n = 0;
    for (const LineTime t : vanish_times_)
        if (t <= now && now - t < span)
            ++n;
    return n;
}

}  // namespace tqv
