/*
 * Turns the argument list of tqv-station-ini into Settings for the station ini writer, and reports
 * the first problem it finds as one error message. parse_options walks the arguments once: each
 * option either sets a field directly or takes the next argument through whole_number or
 * system_and_text. Per-system texts are collected into a six-slot table and trimmed to the chosen
 * system count only after the loop. Because of this, --location and --systems may come in any
 * order. Checks that depend on more than one option, such as Modbus details needing --modbus-port,
 * also run after the loop, so they too are independent of order.
 */
#include "station_ini_options.h"

#include <charconv>
#include <string_view>

namespace tqv::station_ini {

const char* const kUsage = R"(usage: tqv-station-ini DIR [options]

Writes DIR/TQV-Zidavi6RUZ.ini for a station working in DIR: system N on
port N (a COM<N> link in DIR/ports), measurement logs in DIR/logs/ rolling
over every hour, the event log in DIR/events/.

  --systems N              number of systems, 1..6 (default 1)
  --period MS              chart period: 250, 500, 750 or 1000
  --autostart              start logging on all channels at start
  --password TEXT          the stop-logging password
  --location N=TEXT        the location of system N (default "System N")
  --relay-texts N=A,B      the two alarm relay texts of system N
  --modbus-port PORT       forward to a Modbus server on 127.0.0.1:PORT
  --registers N            with --modbus-port: the register count of the manual view
  --register-view          with --modbus-port: show the register view
  --refresh N              with --modbus-port: data refresh 0 (slow), 1, 2 (fast)
  --help                   this text
)";

namespace {

// Accepts only text that is entirely a decimal integer within lo..hi, so "", " 3", "+3" and "3x"
// all fail. A number that parses but falls out of range (for example "7" with hi 6) is still
// stored in out before false is returned.
bool whole_number(std::string_view text, int lo, int hi, int& out)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// "N=TEXT" with N a system number 1..6.
bool system_and_text(std::string_view arg, int& system, std::string& text)
{
    // Only the first '=' splits, so "1=a=b" gives system 1 and text "a=b"; the text may be empty.
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos || !whole_number(arg.substr(0, eq), 1, 6, system))
        return false;
    text = std::string(arg.substr(eq + 1));
    return true;
}

}  // namespace

OptionsParse parse_options(const std::vector<std::string>& args)
{
    OptionsParse out;
    Settings& s = out.settings;
    int systems = 1;
    std::vector<SystemSettings> named(6);
    ModbusSettings modbus;
    bool with_modbus = false;
    bool modbus_detail = false;
    // Keeps only the first error, so a later follow-on failure cannot replace the message that
    // names the real cause.
    auto fail = [&](const std::string& why) {
        if (out.error.empty())
            out.error = why;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the following argument by advancing i, so an option's value is never also read
        // as the directory. When nothing follows, it records "<option> needs a value" and returns
        // an empty view. That empty view then fails its own check, but the first message stays.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= args.size()) {
                fail(a + " needs a value");
                return {};
            }
            return args[++i];
        };
        int system = 0;
        std::string text;
        if (a == "--help") {
            out.help = true;
        } else if (a == "--systems") {
            if (!whole_number(value(), 1, 6, systems))
                fail("--systems takes a number 1..6");
        } else if (a == "--period") {
            if (!whole_number(value(), 1, 30000, s.period_ms))
                fail("--period takes milliseconds");
        } else if (a == "--autostart") {
            s.autostart = true;
        } else if (a == "--password") {
            s.password = std::string(value());
        } else if (a == "--location") {
            if (!system_and_text(value(), system, text))
                fail("--location takes N=TEXT, N a system 1..6");
            else
                named[static_cast<std::size_t>(system - 1)].location = text;
        } else if (a == "--relay-texts") {
            const bool ok = system_and_text(value(), system, text);
            // Splits at the first comma, so "1=A,B,C" gives relay1 "A" and relay2 "B,C".
            const std::size_t comma = text.find(',');
            if (!ok || comma == std::string::npos) {
                fail("--relay-texts takes N=TEXT1,TEXT2, N a system 1..6");
            } else {
                SystemSettings& sys = named[static_cast<std::size_t>(system - 1)];
                sys.relay1 = text.substr(0, comma);
                sys.relay2 = text.substr(comma + 1);
            }
        } else if (a == "--modbus-port") {
            with_modbus = true;
            if (!whole_number(value(), 1, 65535, modbus.port))
                fail("--modbus-port takes a port 1..65535");
        } else if (a == "--registers") {
            modbus_detail = true;
            if (!whole_number(value(), 1, 123, modbus.registers))
                fail("--registers takes a number 1..123");
        } else if (a == "--register-view") {
            modbus_detail = true;
            modbus.register_view = true;
        } else if (a == "--refresh") {
            modbus_detail = true;
            if (!whole_number(value(), 0, 2, modbus.refresh))
                fail("--refresh takes 0, 1 or 2");
        } else if (!a.empty() && a[0] == '-') {
            fail("unknown option " + a);
        } else if (s.dir.empty()) {
            s.dir = a;
        } else {
            fail("one directory only");
        }
    }
    // With --help the directory and Modbus checks are skipped, but any error from the loop is
    // still returned.
    if (out.help)
        return out;
    if (s.dir.empty())
        fail("no directory given");
    if (modbus_detail && !with_modbus)
        fail("--registers, --register-view and --refresh need --modbus-port");
    // Slots beyond the system count are dropped, so a --location for system 5 has no effect with
    // --systems 3. Systems that were not named keep default-constructed SystemSettings.
    named.resize(static_cast<std::size_t>(systems));
    s.systems = named;
    // Without --modbus-port, s.modbus keeps whatever value Settings gives it by default.
    if (with_modbus)
        s.modbus = modbus;
    return out;
}

}  // namespace tqv::station_ini
