// Command line of tqv-modbus-server.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mbserver {

enum class Fault { None, Silent, Garbage, CloseMidReply, Split, Double, Exception, ExceptionFirst };

// Inclusive register ranges, e.g. "0-1249,1615".
using RegisterRanges = std::vector<std::pair<int, int>>;

struct Options {
    int port = 1502;
    bool log_requests = false;
    std::optional<RegisterRanges> dump;  // absent: every register written so far
    bool dump_at_exit = false;
    std::string dump_file;
    int dump_interval_ms = 1000;
    Fault fault = Fault::None;
    long fault_after = 0;  // requests answered normally before the fault applies
};

// Parses a range list; nothing when it is malformed or outside 0..65535.
std::optional<RegisterRanges> parse_ranges(const std::string& text);

// Parses argv. On --help or an error, prints to stdout/stderr and returns the
// exit code to end with.
std::optional<Options> parse_options(int argc, char** argv, int& exit_code);

}  // namespace mbserver
