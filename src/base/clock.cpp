#include "base/clock.h"

#include <ctime>

namespace tqv {

DateTime SystemClock::now() const
{
    const std::time_t t = std::time(nullptr);
    // Every received frame asks, hundreds of times a second, and the local
    // time walks the zone's rules: once per second is enough.
    thread_local std::time_t converted = -1;
    thread_local DateTime local{};
    if (t != converted) {
        std::tm tm{};
        localtime_r(&t, &tm);
        local = DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        converted = t;
    }
    return local;
}

}  // namespace tqv
