// Serial ports on Linux. Port number N ("COM" N to the operator) names
// <portdir>/COM<N> when that entry exists (a link to any serial device or a
// pseudo-terminal), otherwise /dev/ttyS<N-1>. Discovery lists the numbers of
// both kinds that exist, ascending.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/station_state.h"

namespace tqv {

inline constexpr const char* kDefaultPortDir = "ports";

// The device path for a port number; empty for numbers below 1.
std::string serial_device_path(const std::string& portdir, int port_number);

struct PortDiscovery {
    std::optional<std::vector<Word>> ports;  // absent when nothing could be read
    std::vector<std::string> trace;          // lines for the debug trace
};

// Looks for <portdir>/COM<N> entries and /dev/ttyS<k> devices that are
// backed by hardware. `dev_dir` is "/dev" except in tests.
PortDiscovery discover_serial_ports(const std::string& portdir, const std::string& dev_dir = "/dev");

// get_serial_port: fills st.port_list and writes the trace.
void get_serial_port(StationState& st, const std::string& portdir);

// The system's text for an error number.
std::string port_error_text(int code);

// Sorts ascending with repeated neighbour swaps, equal numbers keep their order.
void sort_port_list(std::vector<Word>& list);

}  // namespace tqv
