#include "link/port_listing.h"

#include <limits.h>
#include <stdlib.h>

namespace tqv {

std::string resolved_link_target(const FoundPort& port)
{
    if (port.link_target.empty())
        return {};
    char buf[PATH_MAX];
    if (port.target_exists && ::realpath(port.device_path.c_str(), buf))
        return buf;
    return port.link_target;
}

std::string port_listing_line(const FoundPort& port)
{
    std::string line = "COM" + std::to_string(port.number) + "  " + port.device_path + "  ";
    line += port.kind == PortKind::uart ? "uart" : "link";
    if (port.kind == PortKind::link && !port.link_target.empty()) {
        line += " -> " + resolved_link_target(port);
        if (!port.target_exists)
            line += " (missing)";
    }
    // A missing device is said above; permission is a question for one that is there.
    if (port.target_exists && !port.accessible)
        line += "  no permission";
    return line;
}

}  // namespace tqv
