/*
 * Turns a line's counters and state into words for the technician. diagnose_line tries causes from
 * the most basic outward and returns the first that applies: not started, port closed, silence,
 * bytes without accepted frames, no frame yet, then recent vanishes, UART errors and refusals.
 * line_report pairs that diagnosis with every counter as caption and value, and worst_line reduces
 * the reports to the highest LineHealth. Times before the last opening of the port count as that
 * opening, so a reopened port is judged only on what came after.
 */
#include "link/line_diagnosis.h"

#include <cstdio>

#include "link/line_settings.h"

namespace tqv {
namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

seconds since(LineTime t, LineTime now)
{
    // Clamps to zero when t is not before now, so a time ahead of now reads as 0 s.
    return now > t ? duration_cast<seconds>(now - t) : seconds{0};
}

bool within(const std::optional<LineTime>& t, seconds span, LineTime now)
{
    // An empty optional is never within the span, and neither is a time after now.
    return t && *t <= now && now - *t < span;
}

// The refusals in words: "3 not interpretable, 1 too long"; empty for none.
std::string refusal_list(const LineCounters& c)
{
    const struct {
        FrameRefusal why;
        const char* words;
    } kinds[] = {{FrameRefusal::not_interpretable, "not interpretable"},
                 {FrameRefusal::too_long, "too long"},
                 {FrameRefusal::text_frame, "text frames refused"}};
    std::string out;
    for (const auto& k : kinds) {
        if (c.refused(k.why) == 0)
            continue;
        if (!out.empty())
            out += ", ";
        out += std::to_string(c.refused(k.why)) + " " + k.words;
    }
    return out;
}

std::string baud_text(const std::string& settings)
{
    const BaudReading baud = read_baud_rate(settings);
    // Empty when the settings text yields no rate, so callers can leave the rate out.
    return baud.rate ? std::to_string(*baud.rate) : std::string();
}

std::string times(std::size_t n)
{
    return n == 1 ? std::string("once") : std::to_string(n) + " times";
}

std::string since_text(const std::optional<LineTime>& t, LineTime now)
{
    return t ? span_text(since(*t, now)) : std::string("never");
}

std::string uart_text(const LineCounters& c, std::uint32_t n)
{
    // A number is shown only when the driver counts the errors; unknown means the port has not
    // been opened yet.
    switch (c.uart_report()) {
    case UartReport::unknown: return "-";
    case UartReport::not_reported: return "not reported by this device";
    case UartReport::counted: break;
    }
    return std::to_string(n);
}

}  // namespace

std::string span_text(seconds span)
{
    const long long s = span.count();
    // Seconds below two minutes, whole minutes below two hours, whole hours beyond that: 150 s
    // reads as "2 min" and 7300 s as "2 h".
    if (s < 120)
        return std::to_string(s) + " s";
    if (s < 2 * 3600)
        return std::to_string(s / 60) + " min";
    return std::to_string(s / 3600) + " h";
}

LineDiagnosis diagnose_line(const LineCounters& c, const LineState& s, LineTime now, const LineLimits& limits)
{
    // A line that is started but not open is a fault, not idle. A line that is open but not
    // started goes through all the checks.
    if (!s.started && !s.open)
        return {LineHealth::idle, "Line not started: logging of this system is stopped"};
    if (!s.open) {
        if (s.reopening)
            return {LineHealth::fault, "Device vanished: waiting for it to come back, check the adapter"};
        return {LineHealth::fault, "Port not open: check the port setting and the permissions"};
    }

    const LineTime listening = c.listening_since();
    // A byte older than the last opening counts as none, so silence is measured from the opening.
    const LineTime last_byte = c.last_byte() && *c.last_byte() > listening ? *c.last_byte() : listening;
    const seconds quiet = since(last_byte, now);
    // With the default limits, 3 s without a byte is a fault even if frames were accepted before.
    if (quiet >= limits.quiet)
        return {LineHealth::fault, "No bytes for " + span_text(quiet) + ": check the cable and the evaluator's power"};

    const LineTime last_frame = c.last_accepted() && *c.last_accepted() > listening ? *c.last_accepted() : listening;
    // Reached only when bytes are still arriving but no frame has been accepted for no_frame since
    // listening began.
    if (since(last_frame, now) >= limits.no_frame) {
        // Bytes at a wrong rate decode into characters without the frame's
        // ":" ... CR LF, and a UART sees their stop bits in the wrong place.
        const bool no_structure = !within(c.last_assembled(), limits.no_frame, now);
        const bool framing = c.last_framing_error() && *c.last_framing_error() >= listening;
        // Either no complete frame within no_frame, or a framing error since the opening, points
        // at the baud rate. Otherwise whole frames arrive but are all refused.
        if (no_structure || framing) {
            const std::string baud = baud_text(s.settings);
            return {LineHealth::fault, "Bytes arrive but no frame is accepted: check the baud rate" +
                                           (baud.empty() ? std::string() : " (" + baud + " expected)")};
        }
        const std::string refused = refusal_list(c);
        return {LineHealth::fault, "Frames arrive but none is accepted" +
                                       (refused.empty() ? std::string() : " (" + refused + ")") +
                                       ": check the evaluator's settings"};
    }
    // Bytes without an accepted frame, still inside no_frame after the opening, give a warning
    // rather than a fault.
    if (!c.last_accepted() || *c.last_accepted() < listening)
        return {LineHealth::warning, "Bytes arrive, no frame accepted yet"};

    // The warnings are ranked: vanishes, then framing errors, breaks, overruns and refusals within
    // kLineRecent, and only the first that matches is reported.
    if (const std::size_t n = c.vanished_within(kLineRecent, now); n != 0)
        return {LineHealth::warning, "Device vanished " + times(n) + " in the last hour: check the adapter"};
    if (within(c.last_framing_error(), kLineRecent, now))
        return {LineHealth::warning, "Framing errors: baud rate or wiring"};
    if (within(c.last_break(), kLineRecent, now))
        return {LineHealth::warning, "Breaks received: check the wiring"};
    if (within(c.last_overrun(), kLineRecent, now))
        return {LineHealth::warning, "Overruns: the computer does not read the line in time"};
    if (within(c.last_refused(), kLineRecent, now)) {
        // The list counts every refusal since the last reset, not only the recent ones.
        const std::string refused = refusal_list(c);
        return {LineHealth::warning, "Frames arrive, some are refused" +
                                         (refused.empty() ? std::string() : " (" + refused + ")") +
                                         ": check the evaluator's settings"};
    }
    return {LineHealth::healthy, "Frames arrive: line healthy"};
}

LineReport line_report(const LineCounters& c, const LineState& s, LineTime now, const LineLimits& limits)
{
    LineReport r;
    r.system_number = s.system_number;
    r.diagnosis = diagnose_line(c, s, now, limits);
    const LineErrorCounts e = c.uart_errors();
    const std::string baud = baud_text(s.settings);
    char rate[32];
    // One decimal, so 37 frames in 10 s read as 3.7.
    std::snprintf(rate, sizeof rate, "%.1f", c.frames_per_second(now));
    // Port numbers above 0 show as COM plus the number, and 0 or below as none. Missing rates and
    // counters fall back to readable placeholders.
    r.fields = {
        {"Port", s.port_number > 0 ? "COM" + std::to_string(s.port_number) : std::string("none")},
        {"Device", s.device_path.empty() ? std::string("-") : s.device_path},
        {"Baud rate", baud.empty() ? "not readable (\"" + s.settings + "\")" : baud},
        {"Bytes received", std::to_string(c.bytes())},
        {"Frames accepted", std::to_string(c.accepted())},
        {"Refused: not interpretable", std::to_string(c.refused(FrameRefusal::not_interpretable))},
        {"Refused: too long for the assembly", std::to_string(c.refused(FrameRefusal::too_long))},
        {"Stray bytes before \":\"", std::to_string(c.stray())},
        {"Refused: text frame", std::to_string(c.refused(FrameRefusal::text_frame))},
        {"Framing errors", uart_text(c, e.frame)},
        {"Overrun errors", uart_text(c, e.overrun)},
        {"Receive buffer overflows", uart_text(c, e.buf_overrun)},
        {"Breaks", uart_text(c, e.brk)},
        // The station runs its lines without parity, so none is checked.
        {"Parity errors", c.uart_report() == UartReport::not_reported ? uart_text(c, 0) : "not checked (no parity)"},
        {"Device vanished", std::to_string(c.vanished())},
        {"Device came back", std::to_string(c.returned())},
        {"Since last byte", since_text(c.last_byte(), now)},
        {"Since last accepted frame", since_text(c.last_accepted(), now)},
        {"Frames per second (10 s)", rate},
    };
    return r;
}

LineDiagnosis worst_line(const std::vector<LineReport>& reports)
{
    const LineReport* worst = nullptr;
    for (const LineReport& r : reports)
        if (!worst || r.diagnosis.health > worst->diagnosis.health)
            worst = &r;
    // An empty vector, or one where every line is idle, reads as not started.
    if (!worst || worst->diagnosis.health == LineHealth::idle)
        return {LineHealth::idle, "Lines: not started"};
    const std::string sys = std::to_string(worst->system_number);
    switch (worst->diagnosis.health) {
    case LineHealth::fault: return {LineHealth::fault, "Lines: fault on system " + sys};
    case LineHealth::warning: return {LineHealth::warning, "Lines: warning on system " + sys};
    // Only healthy remains here, since idle returned above.
    default: return {LineHealth::healthy, "Lines: healthy"};
    }
}

}  // namespace tqv
