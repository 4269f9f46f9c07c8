// Which measurement log files hold a span of time. A system's log begins a
// new file every hour (log_mode 1) or every day, named after the period's
// local date and hour: "<log path><location>/yyyymmdd[hh]Va_<location>.slg".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"

namespace tqv {

enum class LogPeriod { day, hour };

// The period the configuration's log_mode asks for.
constexpr LogPeriod log_period_of_mode(int log_mode)
{
    return log_mode == 1 ? LogPeriod::hour : LogPeriod::day;
}

// "yyyymmdd", with "hh" after it for hourly files: the period's part of the
// file name, and the key that tells when the logs roll over.
std::string log_period_key(const DateTime& t, LogPeriod period);

// The file of the period that holds `t`, in the system's log directory
// (the log path followed by the location; empty: the working directory).
std::string log_file_path(const std::string& directory, std::string_view location, const DateTime& t, LogPeriod period);

// Local date and time as a continuous count of seconds (the count of
// stamp_seconds) and back.
std::int64_t local_seconds(const DateTime& t);
DateTime date_time_of(std::int64_t seconds);

// The starts of the periods that overlap [from, to], oldest first; none when
// `to` lies before `from`.
std::vector<DateTime> log_periods_covering(const DateTime& from, const DateTime& to, LogPeriod period);

// The files among those periods' files that exist, oldest first.
std::vector<std::string> log_files_covering(const std::string& directory, std::string_view location, LogPeriod period,
                                            const DateTime& from, const DateTime& to);

}  // namespace tqv
