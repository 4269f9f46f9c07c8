// The command line of tqv-sim. Options that shape one evaluator (scenario,
// seed, sensors, fields, baud rate, replay ...) given before the first
// output option are defaults for every evaluator; given after an output
// option (--port, --device, --stdout) they apply to that evaluator alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tqv::sim {

enum class OutputKind { pty, device, standard_output };

struct EvaluatorOptions {
    OutputKind output = OutputKind::pty;
    int port = 0;        // COM number for a pseudo-terminal
    std::string device;  // path for --device
    std::string scenario = "normal";
    std::uint64_t seed = 1;
    bool seed_given = false;
    int sensors = 8;
    int fields = 11;
    int baud = 57600;
    double gap_ms = 0;
    int param_every = 10;
    double step_seconds = 10;
    double loss_seconds = 0;
    int target = 0;
    std::string replay;  // measurement log to play instead of a scenario
    double speed = 1.0;
    double max_gap = -1;
    std::string idcode = "05K01";
    std::string version = "V3.16 SIM";
    std::string serial;  // empty: derived from the port number
};

struct SimOptions {
    std::string portdir = "ports";
    long long count = -1;  // frames per evaluator; < 0: no limit
    bool once = false;
    double duration = -1;  // seconds; < 0: no limit
    double linger = 2.0;
    std::string sent_log;
    bool pace = true;
    bool quiet = false;
    bool help = false;
    bool list_scenarios = false;
    std::vector<EvaluatorOptions> evaluators;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the command line is good
};

ParsedOptions parse_options(const std::vector<std::string>& args);
std::string help_text();
std::string scenario_list_text();

}  // namespace tqv::sim
