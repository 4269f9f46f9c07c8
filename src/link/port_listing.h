// The serial ports the station would offer, as the technician's first command
// prints them: one line per port, by number,
//   COM<N>  <device path>  link -> <target>      (a COM<N> entry of the port directory)
//   COM<N>  <device path>  uart                  (a /dev/ttyS<k> backed by hardware)
// with " (missing)" after a link's target that does not exist and
// "  no permission" where the user may not read and write the device.
#pragma once

#include <string>
#include <vector>

#include "link/serial_ports.h"

namespace tqv {

std::string port_listing_line(const FoundPort& port);

// A link's target as the system resolves it (relative targets from the
// link's directory, links behind links followed); as written in the link
// when it does not resolve.
std::string resolved_link_target(const FoundPort& port);

}  // namespace tqv
