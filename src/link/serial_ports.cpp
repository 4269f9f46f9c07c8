/*
 * Maps port numbers to device paths and lists the ports that exist without opening any device. It
 * finds COM<N> entries of the port directory and /dev/ttyS<k> UARTs whose sysfs type is non-zero,
 * each with whether its target exists and whether access() grants read and write. Discovery
 * gathers trace lines alongside the ports, and get_serial_port writes them and stores the numbers
 * into the station state. port_access_problem and port_error_text turn a failed access or an errno
 * into words for the trace.
 */
#include "link/serial_ports.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/debug_trace.h"
#include "base/text_format.h"

namespace tqv {
namespace {

bool entry_exists(const std::string& path)
{
    struct stat st {};
    // lstat looks at the entry itself, so a link whose target is gone still exists here, while
    // target_exists follows it with stat.
    return ::lstat(path.c_str(), &st) == 0;
}

bool target_exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool user_may_open(const std::string& path)
{
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

std::string link_target(const std::string& path)
{
    char buf[4096];
    // readlink does not terminate the text, so its length n builds the string; a failure or a
    // non-link gives empty.
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// "COM12" gives 12; only the leading number after the third character counts.
std::optional<long long> com_number(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
        return std::nullopt;
    // The fourth character must be a digit, so "COM" or "COMx1" give none, while "COM0" gives 0
    // and is rejected by discovery.
    if (name[3] < '0' || name[3] > '9')
        return std::nullopt;
    return round_half_even(leading_number(name.substr(3)));
}

// "ttyS0" gives 0, "ttyS31" gives 31; any other name (ttySAC0, ttyS1a) none.
std::optional<int> uart_index(const std::string& name)
{
    constexpr std::size_t kPrefix = 4;  // "ttyS"
    // The name needs one to five digits after "ttyS", which keeps k within int.
    if (name.size() <= kPrefix || name.size() > kPrefix + 5 || name.compare(0, kPrefix, "ttyS") != 0)
        return std::nullopt;
    int k = 0;
    for (std::size_t i = kPrefix; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        k = k * 10 + (name[i] - '0');
    }
    return k;
}

// The UART type the serial driver gives the line: 0 for a line without
// hardware behind it. None when sysfs has no readable number for the line.
std::optional<long> uart_type(const std::string& sys_root, const std::string& name)
{
    std::ifstream in(sys_root + "/class/tty/" + name + "/type");
    long type = 0;
    if (!(in >> type))
        return std::nullopt;
    return type;
}

std::vector<std::string> sorted_entries(DIR* d)
{
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        names.emplace_back(e->d_name);
    ::closedir(d);
    // Plain string order puts "COM10" before "COM2"; discovery sorts by number afterwards. The "."
    // and ".." entries are collected too and fail the name checks later.
    std::sort(names.begin(), names.end());
    return names;
}

std::string user_name(uid_t uid)
{
    passwd pw{};
    passwd* found = nullptr;
    char buf[1024];
    // When the lookup fails or the entry does not fit the buffer, the numeric id is shown instead.
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

std::string group_name(gid_t gid)
{
    group gr{};
    group* found = nullptr;
    char buf[4096];
    if (::getgrgid_r(gid, &gr, buf, sizeof buf, &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

}  // namespace

std::string serial_device_path(const std::string& portdir, int port_number)
{
    if (port_number < 1)
        return {};
    const std::string link = portdir + "/COM" + std::to_string(port_number);
    // Because lstat is used, a link whose device is gone is still returned, so port 3 never falls
    // back to /dev/ttyS2 while "<portdir>/COM3" is there.
    if (entry_exists(link))
        return link;
    // Port 1 is ttyS0: the UART index is one less than the number.
    return "/dev/ttyS" + std::to_string(port_number - 1);
}

PortDiscovery discover_serial_ports(const PortRoots& roots)
{
    PortDiscovery out;
    std::vector<FoundPort> found;
    bool readable = false;
    int failure = 0;

    if (DIR* d = ::opendir(roots.port_dir.c_str())) {
        readable = true;
        for (const std::string& name : sorted_entries(d)) {
            const auto n = com_number(name);
            // Numbers outside 1 to 32767 are skipped, the same range the UART branch yields from k
            // up to 32766.
            if (!n || *n < 1 || *n > 32767)
                continue;
            FoundPort p;
            p.number = static_cast<Word>(*n);
            p.kind = PortKind::link;
            p.device_path = roots.port_dir + "/" + name;
            p.link_target = link_target(p.device_path);
            p.target_exists = target_exists(p.device_path);
            p.accessible = user_may_open(p.device_path);
            out.trace.push_back(p.device_path);
            out.trace.push_back(name);
            found.push_back(std::move(p));
        }
    } else {
        failure = errno;
    }

    if (DIR* d = ::opendir(roots.dev_root.c_str())) {
        readable = true;
        bool sysfs_missing = false;
        for (const std::string& name : sorted_entries(d)) {
            const auto k = uart_index(name);
            if (!k || *k > 32766)
                continue;
            const auto type = uart_type(roots.sys_root, name);
            // A UART without a readable type is skipped, but it is reported once after the loop.
            sysfs_missing |= !type;
            if (!type || *type == 0)
                continue;
            const auto number = static_cast<Word>(*k + 1);
            // A COM link of the same number is what that number opens.
            if (entry_exists(roots.port_dir + "/COM" + std::to_string(number)))
                continue;
            FoundPort p;
            p.number = number;
            p.kind = PortKind::uart;
            p.device_path = roots.dev_root + "/" + name;
            p.target_exists = target_exists(p.device_path);
            p.accessible = user_may_open(p.device_path);
            out.trace.push_back(p.device_path);
            out.trace.push_back("COM" + std::to_string(number));
            found.push_back(std::move(p));
        }
        if (sysfs_missing)
            out.trace.push_back("get_serial_port: UARTs without a type in " + roots.sys_root +
                                "/class/tty are not listed");
    } else if (failure == 0) {
        // The /dev errno becomes the reported reason only when the port directory opened.
        failure = errno;
    }

    // Ports stay absent only when neither directory could be opened; a readable but empty
    // directory gives an empty list.
    if (!readable) {
        out.trace.push_back("get_serial_port: Cannot Access to Registry");
        out.trace.push_back(port_error_text(failure));
        return out;
    }
    // Ascending; equal numbers keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundPort& a, const FoundPort& b) { return a.number < b.number; });
    out.ports = std::move(found);
    return out;
}

std::vector<Word> port_numbers(const std::vector<FoundPort>& ports)
{
    std::vector<Word> out;
    out.reserve(ports.size());
    for (const FoundPort& p : ports)
        out.push_back(p.number);
    return out;
}

void get_serial_port(StationState& st, const std::string& portdir)
{
    PortRoots roots;
    roots.port_dir = portdir;
    const PortDiscovery d = discover_serial_ports(roots);
    for (const auto& line : d.trace)
        debug_trace(line);
    // When discovery read nothing, st.port_list keeps its previous contents.
    if (d.ports)
        st.port_list = port_numbers(*d.ports);
}

std::string port_access_problem(const std::string& path)
{
    if (user_may_open(path))
        return {};
    // The errno from access() is saved before stat and lstat can overwrite it.
    const int err = errno;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // stat failing with ENOENT while lstat finds the entry means a link whose target is
        // missing.
        if (errno == ENOENT && entry_exists(path))
            return path + " is a link to " + link_target(path) + ", which does not exist";
        return path + ": " + port_error_text(errno);
    }
    if (err == EACCES) {
        char mode[8];
        // Only the permission bits are shown, in octal: mode 0660 gives "660", and since the group
        // may read and write, the text names its members as able to use it.
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
        const std::string group = group_name(st.st_gid);
        const bool group_may = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
        return "no permission to read and write " + path + " (owner " + user_name(st.st_uid) + ", group " + group +
               ", mode " + mode + (group_may ? "; members of group " + group + " may use it)" : ")");
    }
    return path + ": " + port_error_text(err);
}

std::string port_error_text(int code)
{
    char buf[256];
    // The GNU form of strerror_r returns a pointer to the text, which may be a static string
    // rather than buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    std::string s = text ? text : "";
    // Unknown or empty texts are replaced by the code in hex: 1234 gives "4D2".
    if (s.empty() || s.rfind("Unknown error", 0) == 0) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(code));
        return std::string("Unbekannter Windows-Fehler: &H") + hex;
    }
    return s;
}

}  // namespace tqv
