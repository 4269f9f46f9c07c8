/*
 * Turns the command line into Options and register lists. parse_options walks argv once; each
 * option that needs a value takes the next argument and skips it. An error prints a message and
 * sets exit code 2, and --help prints the help and sets 0; both return no options, so main exits.
 * parse_ranges also serves the "dump LIST" stdin command.
 */
#include "server_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace mbserver {

namespace {

// Printed as it stands by --help. It also describes the output lines that callers rely on.
const char* const kHelp = R"(Usage: tqv-modbus-server [options]

A Modbus TCP server on 127.0.0.1 with 65536 holding registers (all 0 at
start), for tests and demonstrations of the station's Modbus gateway. It
answers function codes 3 and 16 (and the other standard codes), one request
at a time, to any number of clients.

Options:
  --port N            TCP port to listen on (default 1502; 0 picks a free one)
  --log-requests      print one line per request received:
                        request fc=16 start=146 count=49
  --dump LIST         registers shown by a dump, e.g. 0-1249,1615
                      (default: every register written since the start)
  --dump-at-exit      print a dump when the server ends
  --dump-file PATH    write a dump to PATH periodically (replaced atomically)
  --dump-interval MS  period of the dump file in milliseconds (default 1000)
  --fault MODE        misbehave on purpose, for tests:
                        none             answer correctly (default)
                        silent           accept requests but never answer
                        garbage          answer with bytes that are no reply
                        close-mid-reply  send half of the reply, then close
                        split            send the reply in two parts 150 ms apart
                        double           send every reply twice in one piece
                        exception        answer every request with exception 2
                        exception-first  send an exception reply (code 2) and the
                                         correct reply after it, in one piece
  --fault-after N     answer the first N requests correctly, then misbehave
  --help              show this text

Output on standard output (flushed per line):
  listening 127.0.0.1 PORT      first line, with the port actually used
  dump begin / REG VALUE ... / dump end
                                a dump: one line per register, ascending

Requests for a dump: the line "dump" or "dump LIST" on standard input, or the
signal SIGUSR1. The line "quit", SIGTERM or SIGINT end the server. When
standard input is a pipe, the server also ends when the pipe closes, so it
never outlives the program that started it.
)";

// The whole text must be a decimal number in lo to hi. Null or empty text is refused, and "12x"
// fails because end does not reach the terminator. strtol still accepts leading blanks and a sign,
// so " 5" passes.
bool parse_int(const char* text, long lo, long hi, long& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Only the exact lower-case names match; anything else gives no fault.
std::optional<Fault> parse_fault(const std::string& s)
{
    if (s == "none")
        return Fault::None;
    if (s == "silent")
        return Fault::Silent;
    if (s == "garbage")
        return Fault::Garbage;
    if (s == "close-mid-reply")
        return Fault::CloseMidReply;
    if (s == "split")
        return Fault::Split;
    if (s == "double")
        return Fault::Double;
    if (s == "exception")
        return Fault::Exception;
    if (s == "exception-first")
        return Fault::ExceptionFirst;
    return std::nullopt;
}

}  // namespace

// Comma-separated parts, each N or A-B, with both ends in 0 to 65535 and B not below A.
// "0-1249,1615" gives (0,1249) and (1615,1615). An empty text or an empty middle part fails, while
// a trailing comma yields no extra part and is accepted. "-5" fails because the part before the
// dash is empty.
std::optional<RegisterRanges> parse_ranges(const std::string& text)
{
    RegisterRanges out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        const auto dash = part.find('-');
        long a = 0;
        long b = 0;
        if (dash == std::string::npos) {
            if (!parse_int(part.c_str(), 0, 65535, a))
                return std::nullopt;
            b = a;
        } else if (!parse_int(part.substr(0, dash).c_str(), 0, 65535, a) ||
                   !parse_int(part.substr(dash + 1).c_str(), 0, 65535, b) || b < a) {
            return std::nullopt;
        }
        out.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

std::optional<Options> parse_options(int argc, char** argv, int& exit_code)
{
    Options o;
    // The lambda returns nullopt_t, which converts to an empty optional<Options> at each return
    // fail(...).
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "tqv-modbus-server: %s (see --help)\n", why.c_str());
        exit_code = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // value is the next argument, or null after the last one. It is taken even if it looks
        // like an option, so "--dump-file --help" sets the path "--help".
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        // --help returns at once, so arguments after it are never checked.
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            exit_code = 0;
            return std::nullopt;
        } else if (a == "--log-requests") {
            o.log_requests = true;
        } else if (a == "--dump-at-exit") {
            o.dump_at_exit = true;
        } else if (a == "--port") {
            if (!parse_int(value, 0, 65535, n))
                return fail("--port needs a number 0..65535");
            o.port = static_cast<int>(n);
            ++i;
        } else if (a == "--dump") {
            const auto r = value ? parse_ranges(value) : std::nullopt;
            if (!r)
                return fail("--dump needs a register list such as 0-1249,1615");
            o.dump = r;
            ++i;
        } else if (a == "--dump-file") {
            if (!value || !*value)
                return fail("--dump-file needs a path");
            o.dump_file = value;
            ++i;
        } else if (a == "--dump-interval") {
            if (!parse_int(value, 10, 3600000, n))
                return fail("--dump-interval needs milliseconds 10..3600000");
            o.dump_interval_ms = static_cast<int>(n);
            ++i;
        } else if (a == "--fault") {
            const auto f = value ? parse_fault(value) : std::nullopt;
            if (!f)
                return fail("--fault needs none, silent, garbage, close-mid-reply, split, double, exception or "
                            "exception-first");
            o.fault = *f;
            ++i;
        } else if (a == "--fault-after") {
            if (!parse_int(value, 0, 1000000000, n))
                return fail("--fault-after needs a count of requests");
            o.fault_after = n;
            ++i;
        } else {
            return fail("unknown option " + a);
        }
    }
    // An option given twice keeps the last value.
    return o;
}

}  // namespace mbserver
