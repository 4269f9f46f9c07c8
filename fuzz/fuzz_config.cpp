// The configuration file as the station meets it at start-up and after the
// setup dialog: the input is written as the file, loaded, the setup subset
// saved back and the file loaded again. Saving must keep what the station
// read: the second load gives the first one's values, up to what a value can
// be on a line of its own (line breaks and NUL become blanks, the blanks
// around it go) and the defaults for values that thereby become empty. The
// password read is then checked as the stop gate checks a typed one, and
// the measurement log files the settings name must lie in their log paths.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "base/config.h"
#include "base/ini_file.h"
#include "base/password.h"
#include "fuzz_support.h"
#include "logging/measurement_log.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

// What a text read from the file reads as once it has been written back.
std::string as_written_back(std::string v, const char* default_value = "")
{
    for (char& c : v)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!v.empty() && blank(v.back()))
        v.pop_back();
    std::size_t lead = 0;
    while (lead < v.size() && blank(v[lead]))
        ++lead;
    v.erase(0, lead);
    return v.empty() ? default_value : v;
}

void check_saved_subset(const StationState& a, const StationState& b)
{
    check(b.upd_periode == a.upd_periode, "upd_periode kept");
    check(b.max_tqvsys == a.max_tqvsys, "max_tqvsys kept");
    check(b.eventfile_ena == a.eventfile_ena_set, "eventfile_ena kept");
    check(b.evtpath == as_written_back(a.evtpath), "evtpath kept");
    check(b.autostart == a.autostart, "autostart kept");
    for (int n = 1; n <= a.configured(); ++n) {
        const auto s = static_cast<std::size_t>(n - 1);
        const SystemRecord& ra = a.system(n - 1);
        const SystemRecord& rb = b.system(n - 1);
        check(b.comport.at(s) == a.comport.at(s), "comport kept");
        check(b.baudrate.at(s) == as_written_back(a.baudrate.at(s), kDefaultBaudRate), "baudrate kept");
        check(b.comsettings.at(s) == b.baudrate.at(s) + ",n,8,1", "comsettings follow the baud rate");
        check(rb.location == as_written_back(ra.location), "location kept");
        check(rb.logpath == as_written_back(ra.logpath), "logpath kept");
        check(rb.text_almrel1 == as_written_back(ra.text_almrel1, kDefaultAlarmRelay1), "text_almrel1 kept");
        check(rb.text_almrel2 == as_written_back(ra.text_almrel2, kDefaultAlarmRelay2), "text_almrel2 kept");
    }
}

// Keys the setup subset does not write must read as before.
void check_other_keys(const StationState& a, const StationState& b)
{
    check(b.password == a.password, "passwd untouched");
    check(b.log_mode == a.log_mode, "log_mode untouched");
    check(b.sensor_location == a.sensor_location, "sensor locations untouched");
    check(b.tab_position == a.tab_position, "TAB_position untouched");
    check(b.ip_adr == a.ip_adr && b.ip_port == a.ip_port && b.ip_send == a.ip_send, "IP address and port untouched");
    check(b.reg_base == a.reg_base && b.reg_number == a.reg_number && b.sendbase == a.sendbase,
          "register settings untouched");
    check(b.ip_autoc == a.ip_autoc && b.ip_ena_trs == a.ip_ena_trs && b.ip_polar == a.ip_polar &&
              b.ip_sysstat == a.ip_sysstat && b.ip_parameter == a.ip_parameter && b.reg_view == a.reg_view &&
              b.ip_refresh == a.ip_refresh,
          "transmission options untouched");
}

void check_ranges(const StationState& st)
{
    check(st.max_tqvsys >= 0 && st.max_tqvsys <= kSystems, "max_tqvsys inside 0..6");
    check(st.autostart == kFalse || st.autostart == kTrue, "autostart is a flag");
    check(st.evtpath.size() <= kIniValueMax && st.password.size() <= kIniValueMax && st.ip_adr.size() <= kIniValueMax,
          "values are at most 69 characters");
}

// A measurement log lies in its log path: what follows the path is at most
// a directory named after the location and the file, neither "." nor "..".
void check_log_targets(const StationState& st, IniFile& ini)
{
    ManualClock clock(DateTime{2024, 3, 12, 14, 5, 1});
    StationState scratch = st;
    const MeasurementLogs logs(scratch, ini, clock);
    for (int i = 0; i < st.configured(); ++i) {
        const MeasurementLogs::Target t = logs.target_for(i, clock.now());
        if (!t.refusal.empty())
            continue;
        const std::string logpath = ini.read(system_key("logpath ", i + 1));
        check(t.file.compare(0, logpath.size(), logpath) == 0, "a log file starts with its log path");
        std::string_view rest = std::string_view(t.file).substr(logpath.size());
        int names = 0;
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            const std::string_view name = rest.substr(0, slash);
            check(name != "." && name != "..", "no \".\" or \"..\" below the log path");
            check(++names <= 2, "at most a directory and a file below the log path");
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = (tqv::fuzz::silence_debug_trace(), tqv::fuzz::scratch_dir() + "/config");
    tqv::fuzz::renew_dir(dir);
    const std::string path = dir + "/" + kIniFileName;
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    IniFile ini(path);
    StationState first;
    config_load(ini, first);
    check_ranges(first);
    var_save(first, ini);
    StationState second;
    config_load(ini, second);
    check_ranges(second);
    check_saved_subset(first, second);
    check_other_keys(first, second);
    // The stop gate compares what the operator types with "passwd" as read;
    // a damaged stored form must not stall it (its key stretching is capped).
    check(password_matches(first.password, first.password) != is_password_store_form(first.password),
          "a plain password matches itself, a stored form does not match its own text");
    check_log_targets(second, ini);
    return 0;
}
