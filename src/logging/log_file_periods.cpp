/*
 * Maps local date-times to hourly or daily measurement log file names and finds which existing
 * files cover a span. local_seconds and date_time_of convert between DateTime and a continuous
 * seconds count, so periods are stepped by adding 3600 or 86400. Each period's path is kept only
 * when it exists as a regular file.
 */
#include "logging/log_file_periods.h"

#include <sys/stat.h>

#include <cstdio>

#include "logging/stamped_line.h"

namespace tqv {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    // Rounds toward negative infinity: floor_div(-1, 86400) gives 0 - 1 = -1, so the last second
    // before 1970 falls on day -1, where plain division would give day 0.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

bool regular_file(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string log_period_key(const DateTime& t, LogPeriod period)
{
    char buf[32];
    if (period == LogPeriod::hour)
        std::snprintf(buf, sizeof buf, "%d%02d%02d%02d", t.year, t.month, t.day, t.hour);
    else
        std::snprintf(buf, sizeof buf, "%d%02d%02d", t.year, t.month, t.day);
    return buf;
}

std::string log_file_path(const std::string& directory, std::string_view location, const DateTime& t, LogPeriod period)
{
    return (directory.empty() ? std::string() : directory + "/") + log_period_key(t, period) + "Va_" +
           std::string(location) + ".slg";
}

std::int64_t local_seconds(const DateTime& t)
{
    StampedLine l;
    l.year = t.year;
    l.month = t.month;
    l.day = t.day;
    l.hour = t.hour;
    l.minute = t.minute;
    l.second = t.second;
    return stamp_seconds(l);
}

DateTime date_time_of(std::int64_t seconds)
{
    // The date of a count of days since 1970-01-01 (proleptic Gregorian).
    const std::int64_t days = floor_div(seconds, kDay);
    const std::int64_t in_day = seconds - days * kDay;
    // Counts days from 0000-03-01, 719468 days before 1970-01-01, so each 400-year era of 146097
    // days starts on 1 March and the leap day ends its year.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(in_day / 3600);
    t.minute = static_cast<int>(in_day % 3600 / 60);
    t.second = static_cast<int>(in_day % 60);
    return t;
}

std::vector<DateTime> log_periods_covering(const DateTime& from, const DateTime& to, LogPeriod period)
{
    std::vector<DateTime> out;
    const std::int64_t step = period == LogPeriod::hour ? 3600 : kDay;
    const std::int64_t last = local_seconds(to);
    // The start is rounded down to its period: hourly from 10:30 to 12:00 yields 10:00, 11:00 and
    // 12:00.
    for (std::int64_t s = floor_div(local_seconds(from), step) * step; s <= last; s += step)
        out.push_back(date_time_of(s));
    return out;
}

std::vector<std::string> log_files_covering(const std::string& directory, std::string_view location, LogPeriod period,
                                            const DateTime& from, const DateTime& to)
{
    std::vector<std::string> out;
    for (const DateTime& t : log_periods_covering(from, to, period)) {
        std::string path = log_file_path(directory, location, t, period);
        if (regular_file(path))
            out.push_back(std::move(path));
    }
    return out;
}

}  // namespace tqv
