// Wall-clock time as the station's lines need it: local calendar date and
// time to the second. The clock is injected everywhere, so date, time and
// roll-over behaviour can be tested exactly.
#pragma once

namespace tqv {

struct DateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

// A clock that shows what it was last set to; for tests, benchmarks and replay.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime t = {}) : t_(t) {}
    DateTime now() const override { return t_; }
    void set(DateTime t) { t_ = t; }

private:
    DateTime t_;
};

}  // namespace tqv
