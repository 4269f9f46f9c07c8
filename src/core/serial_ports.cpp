/*
 * Finds serial ports and maps port numbers to device paths. discover_serial_ports collects COM<N>
 * entries from the port directory and hardware-backed ttyS devices, with two trace lines per port,
 * then sorts the numbers. get_serial_port writes that trace and replaces the stored list only when
 * at least one directory could be read. serial_device_path applies the same order of preference,
 * COM link before ttyS, when a port is opened.
 */
#include "core/serial_ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/debug_trace.h"
#include "core/text_format.h"

namespace tqv {
namespace {

bool exists(const std::string& path)
{
    struct stat st {};
    // The lstat fallback makes a link whose target is missing still count as existing.
    return ::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0;
}

// /dev/ttyS<k> exists for every possible UART; only those with a port type
// are real hardware.
bool is_real_uart(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    serial_struct info{};
    // TIOCGSERIAL fails on devices that are not serial ports; unpopulated UART slots report
    // PORT_UNKNOWN.
    const bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return real;
}

// "COM12" gives 12; only the leading digits after the third character count.
std::optional<long long> com_number(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
        return std::nullopt;
    // A digit must follow "COM", so "COM-1" and "COMx" are rejected.
    if (name[3] < '0' || name[3] > '9')
        return std::nullopt;
    // "COM12x" gives 12; "COM1.5" reads 1.5, which rounds half to even to 2.
    return round_half_even(leading_number(name.substr(3)));
}

}  // namespace

std::string serial_device_path(const std::string& portdir, int port_number)
{
    if (port_number < 1)
        return {};
    const std::string link = portdir + "/COM" + std::to_string(port_number);
    if (exists(link))
        return link;
    // Port N maps to UART N-1: port 1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port_number - 1);
}

PortDiscovery discover_serial_ports(const std::string& portdir, const std::string& dev_dir)
{
    PortDiscovery out;
    std::vector<Word> found;
    bool readable = false;

    if (DIR* d = ::opendir(portdir.c_str())) {
        readable = true;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            const auto n = com_number(name);
            // Only numbers from 1 to 32767 are kept, so each one fits in a Word.
            if (!n || *n < 1 || *n > 32767)
                continue;
            out.trace.push_back(portdir + "/" + name);
            out.trace.push_back(name);
            found.push_back(static_cast<Word>(*n));
        }
        ::closedir(d);
    }
    if (DIR* d = ::opendir(dev_dir.c_str())) {
        readable = true;
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 5 && name.compare(0, 5, "ttyS") == 0)
                names.push_back(name);
        }
        ::closedir(d);
        for (const auto& name : names) {
            // "ttyS0" gives k = 0, which is port 1.
            const long long k = round_half_even(leading_number(name.substr(4)));
            const std::string path = dev_dir + "/" + name;
            // Capping k at 32766 keeps k + 1 within a Word.
            if (k < 0 || k > 32766 || !is_real_uart(path))
                continue;
            const auto number = static_cast<Word>(k + 1);
            // A COM link of the same number takes precedence over the UART.
            if (exists(portdir + "/COM" + std::to_string(number)))
                continue;
            out.trace.push_back(path);
            out.trace.push_back("COM" + std::to_string(number));
            found.push_back(number);
        }
    }
    if (!readable) {
        out.trace.push_back("get_serial_port: Cannot Access to Registry");
        // Both opendir calls failed here, so errno holds the failure of the dev_dir one.
        out.trace.push_back(port_error_text(errno));
        return out;
    }
    // The COM links and UARTs are listed loop by loop, so sorting interleaves them in ascending
    // order.
    sort_port_list(found);
    out.ports = std::move(found);
    return out;
}

void get_serial_port(StationState& st, const std::string& portdir)
{
    PortDiscovery d = discover_serial_ports(portdir);
    for (const auto& line : d.trace)
        debug_trace(line);
    // When nothing could be read, port_list keeps its previous value.
    if (d.ports)
        st.port_list = std::move(d.ports);
}

std::string port_error_text(int code)
{
    char buf[256];
    const char* text = strerror_r(code, buf, sizeof buf);
    std::string s = text ? text : "";
    // The GNU strerror_r used here returns a pointer to the text. Codes it does not know fall back
    // to hex: 1234 gives "&H4D2" after the fixed prefix.
    if (s.empty() || s.rfind("Unknown error", 0) == 0) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(code));
        return std::string("Unbekannter Windows-Fehler: &H") + hex;
    }
    return s;
}

void sort_port_list(std::vector<Word>& list)
{
    bool swapped = true;
    // Each pass swaps out-of-order neighbours until a pass makes no swap. [3,1,2] becomes [1,2,3]
    // in the first pass, and the second pass ends the loop. Equal values are never swapped.
    while (swapped && list.size() > 1) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i + 1] < list[i]) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        }
    }
}

}  // namespace tqv
