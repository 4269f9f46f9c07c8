/*
 * Builds one evaluator's emission source from its options. A replay player reads a measurement log
 * when a replay path is set; otherwise a scenario player is fed the parameter block from
 * parameters_for. It also formats sent-log entries, escaping the bytes so each emission stays on
 * one line.
 */
#include "evaluator_setup.h"

#include <fstream>

#include "replay_player.h"
#include "scenario_player.h"

namespace tqv::sim {

ParameterSet parameters_for(const EvaluatorOptions& e) {
    ParameterSet p = default_parameters(e.sensors);
    p.idcode = e.idcode;
    p.eva_ver = e.version;
    if (!e.serial.empty()) {
        p.eva_snr = e.serial;
    } else {
        // Without an explicit serial, the port is zero-padded to five digits: port 7 gives
        // "SIM00007". A port of five or more digits is used without padding.
        std::string number = std::to_string(e.port);
        p.eva_snr = "SIM" + std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number;
    }
    return p;
}

std::unique_ptr<EmissionSource> make_source(const EvaluatorOptions& e, bool once, std::string& error) {
    // A replay path takes precedence, so the scenario name, seed and sensor settings go unused for
    // this evaluator.
    if (!e.replay.empty()) {
        auto in = std::make_unique<std::ifstream>(e.replay, std::ios::binary);
        // Testing the stream catches a missing or unreadable file before the player takes
        // ownership of it.
        if (!*in) {
            error = "cannot open the log " + e.replay;
            return nullptr;
        }
        ReplayConfig rc;
        rc.speed = e.speed;
        rc.baud = e.baud;
        rc.gap_ms = e.gap_ms;
        rc.max_gap = e.max_gap;
        return std::make_unique<ReplayPlayer>(std::move(in), rc);
    }
    ScenarioConfig sc;
    sc.name = e.scenario;
    sc.seed = e.seed;
    sc.sensors = e.sensors;
    sc.target = e.target;
    sc.step_seconds = e.step_seconds;
    sc.loss_seconds = e.loss_seconds;
    sc.params = parameters_for(e);
    std::optional<Scenario> scenario = Scenario::make(sc);
    // Scenario::make returns nothing for an unknown name; this is reported as the error.
    if (!scenario) {
        error = "unknown scenario " + e.scenario;
        return nullptr;
    }
    PlayerConfig pc;
    pc.fields = e.fields;
    pc.baud = e.baud;
    pc.gap_ms = e.gap_ms;
    pc.param_every = e.param_every;
    pc.max_cycles = once ? 1 : 0;
    return std::make_unique<ScenarioPlayer>(std::move(*scenario), pc);
}

std::string escape_bytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reserves only the input size; escapes make the output longer, so it may still grow.
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c > 0x7E) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string sent_log_line(const std::string& line_name, const Emission& e) {
    std::string_view bytes = e.bytes;
    // Only one trailing CR LF is removed, so stray or broken emissions without it are logged
    // unchanged, with any inner CR LF escaped.
    if (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") bytes.remove_suffix(2);
    return line_name + " " + kind_name(e.kind) + " " + escape_bytes(bytes);
}

}  // namespace tqv::sim
