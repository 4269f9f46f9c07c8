/*
 * Turns the program's argument list into SimOptions: each argument is split into a name and a
 * value, taken either from "--opt=value" or from the next argument. Per-evaluator options go
 * through a table of setters and are applied to a defaults record, or to the group of evaluators
 * that the latest output option added. Output options copy the defaults, as they stand at that
 * moment, into new evaluators. Parsing stops at the first bad argument and returns its message in
 * ParsedOptions.error. After the loop, seeds are assigned by position and check_evaluators judges
 * the set as a whole; scenario_list_text and help_text build the usage text.
 */
#include "sim_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "frame_builder.h"
#include "scenario.h"

namespace tqv::sim {

namespace {

// from_chars must consume the whole text, so "12x", " 12", "" and "+5" all fail, as does a number
// too large for long long. A value that parses but lies outside lo..hi is still written to out
// before false is returned.
bool read_int(const std::string& text, long long lo, long long hi, long long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Same rules as read_int, but for doubles. "inf" parses but fails the upper bound, and "nan" fails
// both comparisons, so neither gets through.
bool read_double(const std::string& text, double lo, double hi, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Linear search with an exact, case-sensitive match on the catalogue name.
bool known_scenario(const std::string& name) {
    for (const ScenarioInfo& s : Scenario::catalogue())
        if (s.name == name) return true;
    return false;
}

// Setters of the options that shape one evaluator. Each returns an error
// text, empty on success.
using EvaluatorSetter = std::function<std::string(EvaluatorOptions&, const std::string&)>;

// Example: bad("--port", "0", "a port number 1..255") gives --port: "0" is not a port number
// 1..255, the text the option tests match.
std::string bad(const std::string& option, const std::string& value, const std::string& wanted) {
    return option + ": \"" + value + "\" is not " + wanted;
}

// Built once, on first call, as a function-local static. Its keys are also the set of
// per-evaluator options that need a value. Each setter validates the text and writes only its own
// field of the given evaluator; a non-empty return aborts parsing.
const std::map<std::string, EvaluatorSetter>& evaluator_setters() {
    static const std::map<std::string, EvaluatorSetter> setters{
        {"--scenario",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             if (!known_scenario(v)) return "--scenario: unknown scenario \"" + v + "\" (see --list-scenarios)";
             e.scenario = v;
             return {};
         }},
        {"--seed",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             long long n = 0;
             // The upper bound of 2^62 keeps the value in range for long long before it is stored
             // as unsigned.
             if (!read_int(v, 0, (1LL << 62), n)) return bad("--seed", v, "a whole number of 0 or more");
             e.seed = static_cast<std::uint64_t>(n);
             e.seed_given = true;
             return {};
         }},
        {"--sensors",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             long long n = 0;
             if (!read_int(v, 1, 16, n)) return bad("--sensors", v, "a number of sensors 1..16");
             e.sensors = static_cast<int>(n);
             return {};
         }},
        {"--fields",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             long long n = 0;
             // The bounds 0..99 only make the cast to int harmless; valid_field_count has the
             // final say, and 10 is rejected there.
             if (!read_int(v, 0, 99, n) || !valid_field_count(static_cast<int>(n)))
                 return bad("--fields", v, "7, 9, 11 or 12");
             e.fields = static_cast<int>(n);
             return {};
         }},
        {"--baud",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             long long n = 0;
             if (!read_int(v, 50, 4000000, n)) return bad("--baud", v, "a baud rate 50..4000000");
             e.baud = static_cast<int>(n);
             return {};
         }},
        {"--gap",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             // Milliseconds, parsed straight into the field; 3600000 ms is one hour.
             if (!read_double(v, 0, 3600000, e.gap_ms)) return bad("--gap", v, "a pause in milliseconds");
             return {};
         }},
        {"--param-every",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             long long n = 0;
             if (!read_int(v, 0, 1000000, n)) return bad("--param-every", v, "a number of cycles of 0 or more");
             e.param_every = static_cast<int>(n);
             return {};
         }},
        {"--step",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             // Up to 86400 seconds, one day; the lower bound keeps a step from being zero.
             if (!read_double(v, 0.001, 86400, e.step_seconds))
                 return bad("--step", v, "a step length in seconds (0.001..86400)");
             return {};
         }},
        {"--loss",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             if (!read_double(v, 0.001, 86400, e.loss_seconds))
                 return bad("--loss", v, "a loss time in seconds (0.001..86400)");
             return {};
         }},
        {"--target",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             long long n = 0;
             if (!read_int(v, 1, 16, n)) return bad("--target", v, "a sensor number 1..16");
             e.target = static_cast<int>(n);
             return {};
         }},
        {"--replay",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             // Only an empty name is refused; whether the file exists is not checked here.
             if (v.empty()) return "--replay: the file name is empty";
             e.replay = v;
             return {};
         }},
        {"--speed",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             // The lower bound of 0.001 is what rejects "0" with the "above 0" message.
             if (!read_double(v, 0.001, 1e6, e.speed)) return bad("--speed", v, "a speed factor above 0");
             return {};
         }},
        {"--max-gap",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             if (!read_double(v, 0, 1e9, e.max_gap)) return bad("--max-gap", v, "a time in seconds");
             return {};
         }},
        {"--idcode",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             // The ID code, version and serial texts are stored without any check.
             e.idcode = v;
             return {};
         }},
        {"--eva-version",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             e.version = v;
             return {};
         }},
        {"--serial",
         [](EvaluatorOptions& e, const std::string& v) -> std::string {
             e.serial = v;
             return {};
         }},
    };
    return setters;
}

// Options outside the setter table that still need a value. Together with the setter keys, this
// set decides whether parse_options consumes the next argument, so a new valued option must be
// listed here as well as handled in the parse loop.
const std::set<std::string> kValueOptions{"--portdir",  "--count", "--duration", "--linger",
                                          "--sent-log", "--port",  "--systems",  "--device"};

// Runs after seeds are set, and the first broken rule wins. Only pty evaluators enter the port
// set, so "--systems 2 --port 1" collides on port 1, while a --device never collides with a port.
std::string check_evaluators(SimOptions& o) {
    if (o.evaluators.empty()) return "no evaluator to play: give --port N, --systems K, --device PATH or --stdout";
    std::set<int> ports;
    int outs = 0;
    for (const EvaluatorOptions& e : o.evaluators) {
        if (e.output == OutputKind::pty && !ports.insert(e.port).second)
            return "--port " + std::to_string(e.port) + " is given twice";
        // The && keeps ++outs from running for anything but a stdout evaluator. The second stdout
        // evaluator therefore makes the count 2 and fails.
        if (e.output == OutputKind::standard_output && ++outs > 1) return "--stdout is given twice";
        // Each evaluator is checked against its own sensor count, so "--sensors 4 --target 5"
        // fails while the default target of 0 always passes.
        if (e.target > e.sensors)
            return "--target " + std::to_string(e.target) + " is above the number of sensors (" +
                   std::to_string(e.sensors) + ")";
    }
    return {};
}

}  // namespace

// The return is early on any argument error, so result.options may then be half filled; callers
// must look at result.error first.
ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions result;
    SimOptions& o = result.options;
    // Copied into an evaluator only when an output option runs. A per-evaluator option given
    // before the first output therefore reaches every later evaluator, while one given after an
    // output changes only that output's group.
    EvaluatorOptions defaults;
    // The evaluators the last output option added; per-evaluator options go
    // to them, or to the defaults before any output option.
    std::size_t group_begin = 0, group_end = 0;
    bool any_output = false;
    // Indexes of evaluators that got --seed after their output option; the final seed loop leaves
    // these alone.
    std::set<std::size_t> own_seed;

    auto add_output = [&](EvaluatorOptions e) { o.evaluators.push_back(std::move(e)); };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::string value;
        bool has_value = false;
        // Only arguments that start with "--" are split, at the first '=', so "--serial=A=B" gives
        // the value "A=B" and "-q=1" stays one unknown option.
        if (const auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
            has_value = true;
        }
        const auto setter = evaluator_setters().find(opt);
        // An option is valued if it is either a setter key or in kValueOptions; everything else is
        // a switch, and an "=value" on a switch is refused.
        const bool wants_value = setter != evaluator_setters().end() || kValueOptions.count(opt) != 0;
        if (wants_value && !has_value) {
            if (i + 1 >= args.size()) {
                result.error = opt + " needs a value";
                return result;
            }
            // The next argument is taken even if it looks like an option: "--port --once" tries to
            // read "--once" as a port number and fails.
            value = args[++i];
        } else if (!wants_value && has_value) {
            result.error = opt + " takes no value";
            return result;
        }

        std::string error;
        long long n = 0;
        if (setter != evaluator_setters().end()) {
            if (!any_output) {
                error = setter->second(defaults, value);
            } else {
                // The setter is applied to every evaluator of the latest group, stopping at the
                // first error.
                for (std::size_t k = group_begin; k < group_end && error.empty(); ++k) {
                    error = setter->second(o.evaluators[k], value);
                    if (opt == "--seed") {
                        // Inside a group, the seed is offset by the position in the group:
                        // "--systems 3 --seed 4" gives 4, 5 and 6, and a single --port gets its
                        // seed unchanged.
                        o.evaluators[k].seed += k - group_begin;
                        own_seed.insert(k);
                    }
                }
            }
        } else if (opt == "--port") {
            // On a bad number the error is set, the branch still finishes, and then the check
            // after the chain returns the error.
            if (!read_int(value, 1, 255, n)) error = bad("--port", value, "a port number 1..255");
            EvaluatorOptions e = defaults;
            e.output = OutputKind::pty;
            e.port = static_cast<int>(n);
            // The group is exactly this one new evaluator, so options given next apply to it
            // alone.
            group_begin = o.evaluators.size();
            add_output(e);
            group_end = o.evaluators.size();
            any_output = true;
        } else if (opt == "--systems") {
            // All K evaluators, on ports 1..K, form one group, so per-evaluator options that
            // follow reach every one of them.
            if (!read_int(value, 1, 16, n)) error = bad("--systems", value, "a number of evaluators 1..16");
            group_begin = o.evaluators.size();
            for (int p = 1; p <= n; ++p) {
                EvaluatorOptions e = defaults;
                e.output = OutputKind::pty;
                e.port = p;
                add_output(e);
            }
            group_end = o.evaluators.size();
            any_output = true;
        } else if (opt == "--device") {
            if (value.empty()) error = "--device: the path is empty";
            EvaluatorOptions e = defaults;
            e.output = OutputKind::device;
            e.device = value;
            group_begin = o.evaluators.size();
            add_output(e);
            group_end = o.evaluators.size();
            any_output = true;
        } else if (opt == "--stdout") {
            // A stdout evaluator keeps port 0 and stays out of the port-duplicate check.
            EvaluatorOptions e = defaults;
            e.output = OutputKind::standard_output;
            group_begin = o.evaluators.size();
            add_output(e);
            group_end = o.evaluators.size();
            any_output = true;
        } else if (opt == "--portdir") {
            if (value.empty()) error = "--portdir: the directory is empty";
            o.portdir = value;
        } else if (opt == "--count") {
            // Reads straight into o.count; the lower bound of 1 is what rejects "-1" and "0".
            if (!read_int(value, 1, (1LL << 62), o.count)) error = bad("--count", value, "a number of frames above 0");
        } else if (opt == "--duration") {
            if (!read_double(value, 0.001, 1e9, o.duration)) error = bad("--duration", value, "a time in seconds");
        } else if (opt == "--linger") {
            if (!read_double(value, 0, 3600, o.linger)) error = bad("--linger", value, "a time in seconds (0..3600)");
        } else if (opt == "--sent-log") {
            o.sent_log = value;
        } else if (opt == "--once") {
            o.once = true;
        } else if (opt == "--no-pace") {
            o.pace = false;
        } else if (opt == "--quiet" || opt == "-q") {
            o.quiet = true;
        } else if (opt == "--help" || opt == "-h") {
            o.help = true;
        } else if (opt == "--list-scenarios") {
            o.list_scenarios = true;
        } else {
            error = "unknown option \"" + opt + "\" (see --help)";
        }
        if (!error.empty()) {
            result.error = error;
            return result;
        }
    }
    // Help and the scenario list return without assigning seeds or running the final check, so
    // "--help" alone is not an error. An argument error that comes before it is still reported,
    // because that return happens inside the loop.
    if (o.help || o.list_scenarios) return result;

    // Evaluators on the default seed differ from each other by their place.
    for (std::size_t k = 0; k < o.evaluators.size(); ++k)
        if (!own_seed.count(k)) o.evaluators[k].seed = defaults.seed + k;
    // The seed loop must run before this check, so that the returned evaluators have their final
    // seeds even when the check fails.
    result.error = check_evaluators(o);
    return result;
}

// Example: the name "normal" gives "  normal", 8 characters, padded with 9 blanks to column 17. A
// name of 15 or more characters gets a single blank. A scenario with an empty description adds no
// line at all, not even its name.
std::string scenario_list_text() {
    // Name in a column of 17, description wrapped at 78 characters.
    constexpr std::size_t kIndent = 17, kWidth = 78;
    std::string text;
    for (const ScenarioInfo& s : Scenario::catalogue()) {
        std::string line = "  " + s.name;
        line += std::string(line.size() < kIndent ? kIndent - line.size() : 1, ' ');
        std::size_t pos = 0;
        const std::string& d = s.description;
        while (pos < d.size()) {
            // The room left on the current line, up to 78 characters in total; the first line's
            // room depends on how long the name is.
            std::size_t take = std::min(d.size() - pos, kWidth - line.size());
            if (pos + take < d.size()) {
                // Searching back from pos+take also finds a blank that sits just past the piece,
                // so a word that ends exactly at the edge is kept whole. A single word longer than
                // the room has no blank after pos and is cut mid-word.
                const std::size_t blank = d.rfind(' ', pos + take);
                if (blank != std::string::npos && blank > pos) take = blank - pos;
            }
            line += d.substr(pos, take);
            text += line + "\n";
            pos += take;
            while (pos < d.size() && d[pos] == ' ') ++pos;
            line = std::string(kIndent, ' ');
        }
    }
    return text;
}

// Every option the parser takes and every scenario name must appear here, as the help test checks.
// The scenario list is spliced in between the two raw strings.
std::string help_text() {
    return std::string(R"(Usage: tqv-sim [options]

Plays one or more TQV evaluators on serial lines: each sends the frames the
station reads (a parameter frame, then one sensor frame per sensor, round and
round) at the pace its baud rate allows, with values and status bits that a
named scenario moves over time. Everything is repeatable: the same seed gives
the same bytes.

Where the frames go (each option adds evaluators; give as many as needed):
  --port N          open a pseudo-terminal pair and link its station end as
                    <portdir>/COM<N> (N 1..255); the link is removed at exit
  --systems K       the same for COM1 .. COMK
  --device PATH     write to an existing serial device (set to raw, 8N1, the
                    baud rate) or any other writable file such as a FIFO
  --stdout          write the frames to standard output

What each evaluator sends. Given before the first output option these are
defaults for every evaluator; given after one they apply to the evaluators
that option added:
  --scenario NAME   what happens over time (default normal; see below)
  --seed N          noise seed (default 1); evaluators without their own
                    seed use the default plus their position 0, 1, 2 ...;
                    with --systems K the k-th gets the seed plus k-1
  --sensors N       number of sensors 1..16 (default 8)
  --fields N        fields of a sensor frame: 7, 9, 11 or 12 (default 11);
                    12 adds the peak acceleration
  --baud N          line speed; a byte takes ten bit times (default 57600)
  --gap MS          extra pause after every frame, milliseconds (default 0)
  --param-every N   a parameter frame every N cycles of sensor frames, 0 for
                    only the first (default 10)
  --step S          length of each scenario step in seconds (default 10)
  --loss S          length of the silence in link-loss (default: --step)
  --target N        sensor number the scenario acts on (default 3, or the
                    last sensor when there are fewer)
  --idcode TEXT     evaluator ID code in the parameter frame (default 05K01)
  --eva-version TEXT  evaluator version text (default "V3.16 SIM")
  --serial TEXT     evaluator serial number (default SIM and the port
                    number in five digits, SIM00001 for COM1)
  --replay FILE     send the frames of a measurement log (.slg) instead of
                    a scenario, in order and with their recorded timing;
                    frames sharing a one-second stamp are spread over it
  --speed X         replay X times faster (default 1)
  --max-gap S       shorten longer pauses of a replayed log to S seconds

Run control:
  --portdir DIR     directory of the COM<N> links (default ports); created
                    when missing
  --count N         stop each evaluator after N frames (broken ones count)
  --once            one cycle only: the parameter frame and one frame per
                    sensor
  --duration S      stop after S seconds
  --linger S        after the last frame of --count, --once or a replay, or
                    after a stop signal, keep the lines open until the
                    station has read all bytes, at most S seconds (default
                    2); a second signal ends at once
  --no-pace         send as fast as the line takes the bytes (for tests)
  --sent-log FILE   write one line per emission: the line's name (COM<N>,
                    the device path or stdout), the kind (parameter, sensor,
                    text, broken, stray) and the bytes without CR LF, with
                    \r, \n, \\ and bytes outside printable ASCII as \xHH
  --quiet, -q       no start-up lines on standard error
  --list-scenarios  list the scenarios and exit
  --help, -h        this text

Scenarios (each repeats its steps; the steps act on the target sensor):
)") + scenario_list_text() +
           R"(
Values: each sensor sits a little above or below the engine temperature
(about 78 degrees, drifting slowly); its COT temperature (tenths) follows it,
its temperature difference is its COT temperature against the mean of the
temperature-difference group. Oil mist wanders around 0.15 mg/l, with opacity
and OMC relative to the alarm level following it; reference about 100.0,
transmission about 97.5 %, peak acceleration about 2.5 g. Status bits: 0001
ready, 0002 alarm inhibited, 0100/0200 oil-mist main/pre-alarm, 0400/0800
temperature main/pre-alarm, 1000/2000 temperature-difference main/pre-alarm.
A scenario's clock starts with the program; its steps repeat for ever.

Frames: ":" + two hex digits of address + fields + two check characters (the
two's complement of the byte sum after the colon, as two hex digits) + CR LF.
Sensor frames (address 0..15) carry four-digit hex fields: opacity, OMC
relative, reference, temperature, oil mist, transmission, status (7 fields),
sensor error, evaluator error (9), COT temperature, temperature difference
(11), peak acceleration (12). The parameter frame (address 81) carries the ID
code, version, serial number, sensor count and eighteen parameter words.
Relay bits ride in sensor 1's status word: 20 ready, 80 alarm relay 1 (main
alarm), 40 alarm relay 2 (pre-alarm).

A pseudo-terminal that nobody reads fills up after a few kilobytes; from
then on its frames are dropped, as on a real line, and counted as dropped.
At exit (end of the run, SIGINT or SIGTERM) the links are removed and a
summary of frames sent per line goes to standard error.
Exit status: 0 done, 1 a line could not be opened or written, 2 bad usage.
)";
}

}  // namespace tqv::sim
