// Serial ports on Linux. Port number N ("COM" N to the operator) names
// <portdir>/COM<N> when that entry exists (a link to any serial device or a
// pseudo-terminal), otherwise /dev/ttyS<N-1>. Discovery lists the numbers of
// both kinds that exist, ascending.
//
// Discovery never opens a device: opening needs permission (Debian gives
// /dev/ttyS* to root:dialout) and raises the modem lines of a real UART.
// Whether a UART is backed by hardware is read from sysfs instead, and
// whether the user may use a port is only checked with access().
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/station_state.h"

namespace tqv {

inline constexpr const char* kDefaultPortDir = "ports";

// Where discovery looks. The defaults are the machine's own trees; tests
// point them at scratch directories.
struct PortRoots {
    std::string port_dir = kDefaultPortDir;  // the COM<N> links
    std::string dev_root = "/dev";           // the UART devices ttyS<k>
    std::string sys_root = "/sys";           // <sys_root>/class/tty/ttyS<k>/type
};

enum class PortKind { link, uart };

struct FoundPort {
    Word number = 0;
    std::string device_path;  // <port_dir>/COM<N> or <dev_root>/ttyS<k>
    PortKind kind = PortKind::link;
    std::string link_target;     // what a COM<N> link points to; empty for a UART or a plain entry
    bool target_exists = false;  // the device behind the path is there
    bool accessible = false;     // the user may read and write it (asked of access(), not opened)
};

struct PortDiscovery {
    std::optional<std::vector<FoundPort>> ports;  // ascending; absent when nothing could be read
    std::vector<std::string> trace;               // lines for the debug trace
};

// The device path for a port number; empty for numbers below 1.
std::string serial_device_path(const std::string& portdir, int port_number);

// Looks for <port_dir>/COM<N> entries and <dev_root>/ttyS<k> devices whose
// UART type in sysfs is not 0. A COM<N> entry hides the UART of the same
// number, as it does when the port is opened. Equal numbers keep the order
// in which they were found (links by name, then UARTs).
PortDiscovery discover_serial_ports(const PortRoots& roots);

std::vector<Word> port_numbers(const std::vector<FoundPort>& ports);

// get_serial_port: discovers on the machine's own /dev and /sys, fills
// st.port_list and writes the trace.
void get_serial_port(StationState& st, const std::string& portdir);

// Why the user cannot read and write the device at `path`, in words (a
// missing device, a link to nothing, no permission with the device's owner,
// group and mode); empty when nothing stands in the way.
std::string port_access_problem(const std::string& path);

// The system's text for an error number.
std::string port_error_text(int code);

}  // namespace tqv
