// Reads the receive-error counters of an open serial line about once a second
// (Qt's serial errors no longer carry break, framing, overrun or parity) and
// writes every counter that moved to the debug trace, once per reading with
// the number of new errors. Real UARTs and most USB adapters count; a device
// that cannot (a pseudo-terminal) is said so once.
#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

#include "link/line_errors.h"

namespace tqv {

// The driver's counters of the line open on `fd` (TIOCGICOUNT); none when the
// device does not count, with the reason in `error` (an errno value).
std::optional<LineErrorCounts> read_line_error_counts(int fd, int& error);

class LineErrorPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;

    LineErrorPoller(int system_index, QObject* parent = nullptr);

    // Starts reading the line open on `fd`; the first reading is the base
    // the later ones are counted from.
    void start(int fd);
    void stop();

    bool is_polling() const { return timer_.isActive(); }
    // Whether the device of the last start reports its counters.
    bool reported() const { return reported_; }
    // Errors counted since start, as of the last reading.
    LineErrorCounts counts() const { return counted_between(base_, last_); }
    // Errors counted since the poller was made, over every start.
    LineErrorCounts total() const;

    void set_interval_ms(int ms) { timer_.setInterval(ms); }

private:
    void poll();

    int index_;
    int fd_ = -1;
    bool reported_ = false;
    LineErrorCounts base_;
    LineErrorCounts last_;
    LineErrorCounts earlier_;  // the counts of the earlier starts
    QTimer timer_;
};

}  // namespace tqv
