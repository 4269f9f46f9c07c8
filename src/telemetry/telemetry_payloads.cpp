/*
 * Builds the topic names and JSON payloads the station publishes, and the signatures used to
 * notice when a system's parameters or alarm state change. Topics are put together from the
 * prefix, the station id and a 1-based system number. Payloads are written field by field through
 * JsonWriter, opening with seq, time and, where it applies, system, in that order. The seq and the
 * time text come from the caller, and iso_time produces that text. The kParameters table serves
 * both the parameter payload and its signature, so both cover the same fields in the same order.
 */
#include "telemetry/telemetry_payloads.h"

#include <cstdio>
#include <ctime>

#include "telemetry/json_text.h"

namespace tqv {
namespace {

// system_index is 0-based while the topic level counts from 1, so index 0 gives ".../tqv1".
std::string system_prefix(std::string_view prefix, std::string_view station, int system_index)
{
    return std::string(prefix) + "/" + std::string(station) + "/tqv" + std::to_string(system_index + 1);
}

// Leading blanks and ';' go, as do trailing blanks, '!' and line ends, so " Oil mist !\r\n"
// becomes "Oil mist".
std::string trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == ';'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '!' || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    return std::string(t);
}

// Reads the whole number at the start of t (after blanks); advances t.
int take_number(std::string_view& t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    int n = 0;
    std::size_t i = 0;
    // At most six digits are read, so n stays far inside the int range; a seventh digit is left in
    // t.
    while (i < t.size() && i < 6 && t[i] >= '0' && t[i] <= '9')
        n = n * 10 + (t[i++] - '0');
    // With no digit, t keeps its position just past the blanks, and the 0 is taken by callers as
    // "no number".
    if (i == 0)
        return 0;
    t.remove_prefix(i);
    return n;
}

bool take_word(std::string_view& t, std::string_view word)
{
    if (t.substr(0, word.size()) != word)
        return false;
    t.remove_prefix(word.size());
    return true;
}

}  // namespace

std::string iso_time(const DateTime& local)
{
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // With tm_isdst at -1, mktime decides itself whether daylight saving applied at that local
    // time, and it sets the field to 0 or 1.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    long offset = 0;
    std::tm utc{};
    // The offset comes from a round trip: gmtime_r gives the UTC fields of t, and mktime reads
    // those fields as local time, which lands one offset earlier. At UTC+1, mktime(&utc) is t -
    // 3600, so offset is 3600 and the text ends "+01:00". When mktime fails, offset stays 0 and
    // "+00:00" is written.
    if (t != static_cast<std::time_t>(-1) && ::gmtime_r(&t, &utc)) {
        utc.tm_isdst = tm.tm_isdst;  // compare like with like
        offset = static_cast<long>(std::difftime(t, std::mktime(&utc)));
    }
    const char sign = offset < 0 ? '-' : '+';
    // The hours come from a / 3600 and the minutes from the remainder, so an offset of -19800 is
    // written as "-05:30".
    const long a = offset < 0 ? -offset : offset;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.year, local.month, local.day,
                  local.hour, local.minute, local.second, sign, a / 3600, (a % 3600) / 60);
    return buf;
}

std::string record_topic(std::string_view prefix, std::string_view station, int system_index)
{
    return system_prefix(prefix, station, system_index) + "/record";
}

std::string parameters_topic(std::string_view prefix, std::string_view station, int system_index)
{
    return system_prefix(prefix, station, system_index) + "/parameters";
}

std::string events_topic(std::string_view prefix, std::string_view station)
{
    return std::string(prefix) + "/" + std::string(station) + "/events";
}

std::string status_topic(std::string_view prefix, std::string_view station)
{
    return std::string(prefix) + "/" + std::string(station) + "/status";
}

std::string record_payload(const StationState& st, int system_index, long long seq, std::string_view time)
{
    const SystemRecord& r = st.system(system_index);
    JsonWriter j;
    j.begin_object();
    j.member("seq", seq).member("time", time).member("system", system_index + 1);
    j.member("location", std::string_view(r.location));
    j.member("connected", is_true(r.connected));
    j.key("relays").begin_object();
    j.member("ready", is_true(r.relay_ready)).member("alarm1", is_true(r.relay_alarm1));
    j.member("alarm2", is_true(r.relay_alarm2)).end_object();
    // The word is read as unsigned 16-bit, so a negative raw word shows as 32768 to 65535 rather
    // than below zero.
    j.member("evaluator_error", static_cast<int>(static_cast<std::uint16_t>(r.eva_error[0])));
    // The sensor count reported by the evaluator is clamped to 0..kSensors before it indexes the
    // per-sensor arrays, so a negative count yields an empty array.
    const int n = r.eva_nrsens < 0 ? 0 : (r.eva_nrsens > kSensors ? kSensors : r.eva_nrsens);
    j.key("sensors").begin_array();
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        j.begin_object();
        j.member("sensor", i + 1);
        // at() throws std::out_of_range when system_index or the sensor index lies outside
        // sensor_location.
        j.member("location", std::string_view(st.sensor_location.at(static_cast<std::size_t>(system_index)).at(k)));
        j.member("opa", static_cast<int>(r.opa[k])).member("omc", static_cast<int>(r.omc_rel[k]));
        j.member("ref", static_cast<int>(r.ref[k])).member("temp", static_cast<int>(r.temp[k]));
        j.member("oilmist", static_cast<int>(r.oilmist[k])).member("trans", static_cast<int>(r.trans[k]));
        j.member("status", static_cast<int>(static_cast<std::uint16_t>(r.sens_status[k])));
        j.member("error", static_cast<int>(static_cast<std::uint16_t>(r.sens_error[k])));
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

namespace {

struct Parameter {
    const char* name;
    // This is a pointer to a member, so one table serves every SystemRecord: r.*p.field reads that
    // parameter from r.
    Word SystemRecord::*field;
};
constexpr Parameter kParameters[] = {
    {"almlevel", &SystemRecord::almlevel},           {"prealarmlevel", &SystemRecord::prealarmlevel},
    {"talmlevel", &SystemRecord::talmlevel},         {"talmplevel", &SystemRecord::talmplevel},
    {"trsdirty", &SystemRecord::trsdirty},           {"trshyst", &SystemRecord::trshyst},
    {"opalimit", &SystemRecord::opalimit},           {"malarmlevel2", &SystemRecord::malarmlevel2},
    {"alm2sensor", &SystemRecord::alm2sensor},       {"td_ssens", &SystemRecord::td_ssens},
    {"td_nsens", &SystemRecord::td_nsens},           {"td_ena", &SystemRecord::td_ena},
    {"td_alarmlevel", &SystemRecord::td_alarmlevel}, {"td_palarmlevel", &SystemRecord::td_palarmlevel},
    {"td_almena", &SystemRecord::td_almena},         {"td_talminh", &SystemRecord::td_talminh},
    {"talmlevel2", &SystemRecord::talmlevel2},       {"talmplevel2", &SystemRecord::talmplevel2},
};

}  // namespace

std::string parameters_payload(const SystemRecord& r, int system_index, long long seq, std::string_view time)
{
    JsonWriter j;
    j.begin_object();
    j.member("seq", seq).member("time", time).member("system", system_index + 1);
    for (const Parameter& p : kParameters)
        j.member(p.name, static_cast<int>(r.*p.field));
    j.end_object();
    return j.text();
}

std::string parameters_signature(const SystemRecord& r)
{
    // The first character is "L" or "-" for para_loaded, then each parameter value follows with a
    // comma after it. A change to any value, or to the load state, therefore changes the string.
    std::string sig = is_true(r.para_loaded) ? "L" : "-";
    for (const Parameter& p : kParameters)
        sig += std::to_string(r.*p.field) + ",";
    return sig;
}

std::string alarm_state_signature(const SystemRecord& r)
{
    // One '1' or '0' is written per flag: the connection flag and the three relay flags first,
    // then every flag of the seven event memories in order, so a change to any of them changes the
    // string.
    std::string sig;
    auto add = [&sig](Flag f) { sig += is_true(f) ? '1' : '0'; };
    add(r.connected);
    add(r.relay_ready);
    add(r.relay_alarm1);
    add(r.relay_alarm2);
    for (const auto* memory : {&r.ev_oil_pre, &r.ev_oil_main, &r.ev_temp_pre, &r.ev_temp_main, &r.ev_tdiff_pre,
                               &r.ev_tdiff_main, &r.ev_inhibit})
        for (Flag f : *memory)
            add(f);
    return sig;
}

EventFields event_fields(std::string_view line)
{
    EventFields f;
    std::string_view t = line;
    while (!t.empty() && (t.front() == ';' || t.front() == ' '))
        t.remove_prefix(1);
    bool evaluator = false;
    // The second take_word runs only when "TQV " did not match, and its result records which of
    // the two prefixes was found.
    if (take_word(t, "TQV ") || (evaluator = take_word(t, "Evaluator "))) {
        f.system = take_number(t);
        std::string_view rest = t;
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        // Only TQV lines can name a sensor. Traced through: "TQV 2 Sensor 3 Oil mist !" gives
        // system 2, sensor 3 and kind "Oil mist"; "Evaluator 1 Fault !" gives system 1 and kind
        // "Evaluator Fault".
        if (!evaluator && take_word(rest, "Sensor ")) {
            f.sensor = take_number(rest);
            f.kind = trimmed(rest);
        } else {
            f.kind = evaluator ? "Evaluator " + trimmed(rest) : trimmed(rest);
        }
        return f;
    }
    // A line with neither prefix keeps system and sensor at 0, and its trimmed text is the kind.
    f.kind = trimmed(t);
    return f;
}

std::string event_payload(std::string_view line, long long seq, std::string_view time)
{
    const EventFields f = event_fields(line);
    std::string_view text = line;
    // Only one leading ';' is removed from the published text; system, sensor and kind come from
    // the parsed fields.
    if (!text.empty() && text.front() == ';')
        text.remove_prefix(1);
    JsonWriter j;
    j.begin_object();
    j.member("seq", seq).member("time", time).member("text", text);
    // A system or sensor of 0 means the line named none, so that member is left out of the object.
    if (f.system > 0)
        j.member("system", f.system);
    if (f.sensor > 0)
        j.member("sensor", f.sensor);
    j.member("kind", std::string_view(f.kind));
    j.end_object();
    return j.text();
}

std::string online_payload(const StatusFigures& f, long long seq, std::string_view time)
{
    JsonWriter j;
    j.begin_object();
    j.member("seq", seq).member("time", time).member("state", "online");
    j.member("version", std::string_view(f.version)).member("systems", f.systems);
    j.key("spool").begin_object();
    j.member("bytes", static_cast<long long>(f.spool_bytes));
    j.member("limit", static_cast<long long>(f.spool_limit));
    j.member("messages", static_cast<long long>(f.spool_messages));
    j.end_object();
    j.key("dropped").begin_object();
    j.member("records", static_cast<long long>(f.dropped_records));
    j.member("events", static_cast<long long>(f.dropped_events));
    j.end_object();
    j.end_object();
    return j.text();
}

std::string offline_payload()
{
    return "{\"state\":\"offline\"}";
}

}  // namespace tqv
