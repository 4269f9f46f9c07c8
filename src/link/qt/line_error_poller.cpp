/*
 * Polls the driver's receive-error counters of an open line. start takes a first TIOCGICOUNT
 * reading as the base, and the timer then reads again each interval and traces what moved since
 * the previous reading. stop folds the counts of that start into earlier_, so total() spans every
 * start while counts() covers only the current one.
 */
#include "link/qt/line_error_poller.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "base/debug_trace.h"
#include "link/serial_ports.h"

namespace tqv {

std::optional<LineErrorCounts> read_line_error_counts(int fd, int& error)
{
    serial_icounter_struct c{};
    if (::ioctl(fd, TIOCGICOUNT, &c) != 0) {
        error = errno;
        return std::nullopt;
    }
    // The kernel's counters are int; as unsigned they wrap like the driver's.
    return LineErrorCounts{static_cast<std::uint32_t>(c.brk), static_cast<std::uint32_t>(c.frame),
                           static_cast<std::uint32_t>(c.overrun), static_cast<std::uint32_t>(c.buf_overrun),
                           static_cast<std::uint32_t>(c.parity)};
}

LineErrorPoller::LineErrorPoller(int system_index, QObject* parent)
    : QObject(parent), index_(system_index), timer_(this)
{
    timer_.setInterval(kPollIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &LineErrorPoller::poll);
}

void LineErrorPoller::start(int fd)
{
    // Stopping first folds a previous start's counts into earlier_ before base_ is overwritten.
    stop();
    fd_ = fd;
    int error = 0;
    const auto first = read_line_error_counts(fd, error);
    reported_ = first.has_value();
    // When the first reading fails, both are zero, so counts() stays zero and the timer is never
    // started.
    base_ = last_ = first.value_or(LineErrorCounts{});
    if (!reported_) {
        debug_trace("mscomm: system " + std::to_string(index_ + 1) +
                    ": line errors (break, framing, overrun, parity) are not reported by this device (" +
                    port_error_text(error) + ")");
        return;
    }
    timer_.start();
}

namespace {

LineErrorCounts sum(const LineErrorCounts& a, const LineErrorCounts& b)
{
    return {a.brk + b.brk, a.frame + b.frame, a.overrun + b.overrun, a.buf_overrun + b.buf_overrun,
            a.parity + b.parity};
}

}  // namespace

LineErrorCounts LineErrorPoller::total() const
{
    return sum(earlier_, counts());
}

void LineErrorPoller::stop()
{
    // What this start counted stays in the total.
    earlier_ = sum(earlier_, counts());
    // Moving the base up to the last reading makes counts() zero, so a second stop or a later
    // total() does not add this start twice.
    base_ = last_;
    timer_.stop();
    fd_ = -1;
}

void LineErrorPoller::poll()
{
    int error = 0;
    const auto now = read_line_error_counts(fd_, error);
    if (!now) {
        // The device went away; the channel notices that itself.
        timer_.stop();
        return;
    }
    for (const std::string& line : line_error_lines(last_, *now, index_ + 1))
        debug_trace(line);
    last_ = *now;
}

}  // namespace tqv
