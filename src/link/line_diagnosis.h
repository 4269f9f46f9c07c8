// What the counters of a serial line say, in plain words for the technician:
// one line of diagnosis with its severity, the counters as caption and value
// for the diagnostics window, and the worst state of all lines for the status
// bar. Pure functions of the counters, the line's state and the time.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "link/line_counters.h"

namespace tqv {

// From harmless to worst; a worse state compares greater.
enum class LineHealth { idle, healthy, warning, fault };

// Vanishes, UART errors and refusals this recent are still worth a warning.
inline constexpr std::chrono::seconds kLineRecent{3600};

// The spans the diagnosis judges by; tests shorten them.
struct LineLimits {
    std::chrono::seconds quiet{3};      // no byte for this long: the line is silent
    std::chrono::seconds no_frame{10};  // bytes, but no accepted frame for this long
};

struct LineState {
    int system_number = 1;
    int port_number = 0;
    std::string device_path;  // what the port number opens
    std::string settings;     // the system's line settings text ("57600,n,8,1")
    bool started = false;     // logging of the system runs, so its port should be open
    bool open = false;
    bool reopening = false;  // the device vanished; the channel waits for it
};

struct LineDiagnosis {
    LineHealth health = LineHealth::idle;
    std::string text;
};

LineDiagnosis diagnose_line(const LineCounters& c, const LineState& s, LineTime now, const LineLimits& limits = {});

struct LineReport {
    int system_number = 1;
    LineDiagnosis diagnosis;
    std::vector<std::pair<std::string, std::string>> fields;  // caption, value; the same captions for every line
};

LineReport line_report(const LineCounters& c, const LineState& s, LineTime now, const LineLimits& limits = {});

// "12 s", "5 min", "3 h": a span as a technician reads it.
std::string span_text(std::chrono::seconds span);

// The worst state of all lines in a few words ("Lines: healthy",
// "Lines: fault on system 2" ...), with its severity; reports of lines
// that are not started count only when no line runs.
LineDiagnosis worst_line(const std::vector<LineReport>& reports);

}  // namespace tqv
