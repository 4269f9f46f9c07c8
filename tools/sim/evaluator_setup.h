// Turns the command-line description of one evaluator into the source of
// its emissions: a scenario player or a replay of a measurement log.
#pragma once

#include <memory>
#include <string>

#include "emission.h"
#include "sim_options.h"

namespace tqv::sim {

// The parameter block this evaluator reports.
ParameterSet parameters_for(const EvaluatorOptions& e);

// nullptr with `error` set when the scenario is unknown or the log cannot
// be opened. `once` limits a scenario to one cycle.
std::unique_ptr<EmissionSource> make_source(const EvaluatorOptions& e, bool once, std::string& error);

// One line of the sent log: line name, kind and the bytes without their
// CR LF, escaped so that every emission stays on one line.
std::string sent_log_line(const std::string& line_name, const Emission& e);
// \r, \n, backslash and bytes outside printable ASCII as escapes.
std::string escape_bytes(std::string_view bytes);

}  // namespace tqv::sim
