/*
 * Reads and writes the telemetry settings through the configuration file's keys, checks them
 * before anything is published, and derives the credentials path and spool directory from the
 * configuration and event-log locations. The password file is handled with plain POSIX calls.
 * Reading caps how much is taken in. Writing goes through a temporary file with mode 0600, which
 * is then renamed over the old one.
 */
#include "telemetry/telemetry_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/ini_keys.h"
#include "base/text_format.h"

namespace tqv {
namespace {

std::string directory_of(std::string_view path)
{
    // The result keeps its trailing '/', so "/etc/tqv.ini" gives "/etc/". A path without '/' gives
    // "", so a file name appended to it stays a bare name.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace

std::string host_name()
{
    char buf[HOST_NAME_MAX + 1] = {};
    // One byte is held back so that buf stays terminated even if a long name is cut off. A failed
    // call or an empty name falls back to "station".
    if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0')
        return "station";
    return buf;
}

TelemetrySettings load_telemetry_settings(const IniFile& ini, std::string_view default_station)
{
    TelemetrySettings s;
    s.enabled = setting_number(ini.read(key::kMQTTEnable), 0, 1) == 1;
    s.host = ini.read(key::kMQTTHost);
    s.tls = setting_number(ini.read(key::kMQTTTls), 0, 1) == 1;
    const std::string port = ini.read(key::kMQTTPort);
    const long long p = setting_number(port, 0, 65535);
    // s.tls is read first because the default port depends on it: any p not above 0 becomes 8883
    // with TLS and 1883 without.
    s.port = p > 0 ? static_cast<std::uint16_t>(p) : (s.tls ? kMqttTlsPort : kMqttPort);
    const std::string prefix = ini.read(key::kMQTTTopic);
    s.prefix = prefix.empty() ? std::string(kDefaultTopicPrefix) : prefix;
    const std::string station = ini.read(key::kMQTTStation);
    s.station = station.empty() ? std::string(default_station) : station;
    s.user = ini.read(key::kMQTTUser);
    s.ca_file = ini.read(key::kMQTTCaFile);
    const std::string period = ini.read(key::kMQTTPeriodMs);
    // Only an empty entry takes the default; any other text goes through setting_number, bounded
    // from kMinRecordPeriodMs up to one day in milliseconds.
    s.period_ms = period.empty() ? kDefaultRecordPeriodMs
                                 : setting_number(period, kMinRecordPeriodMs, 24LL * 3600 * 1000);
    const std::string spool = ini.read(key::kMQTTSpoolMB);
    s.spool_mb = spool.empty() ? kDefaultSpoolMB : setting_number(spool, 1, 1024 * 1024);
    return s;
}

void save_telemetry_settings(const TelemetrySettings& s, IniFile& ini)
{
    ini.write(key::kMQTTEnable, s.enabled ? "1" : "0");
    ini.write(key::kMQTTHost, s.host);
    ini.write(key::kMQTTPort, std::to_string(s.port));
    ini.write(key::kMQTTTopic, s.prefix);
    ini.write(key::kMQTTStation, s.station);
    ini.write(key::kMQTTUser, s.user);
    ini.write(key::kMQTTTls, s.tls ? "1" : "0");
    ini.write(key::kMQTTCaFile, s.ca_file);
    ini.write(key::kMQTTPeriodMs, std::to_string(s.period_ms));
    ini.write(key::kMQTTSpoolMB, std::to_string(s.spool_mb));
}

std::optional<std::string> topic_level_problem(std::string_view what, std::string_view level)
{
    const std::string name(what);
    if (level.empty())
        return name + " is empty";
    // Characters are checked in order and the first offending one decides the message, so "a b+"
    // reports blanks.
    for (char ch : level) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '+' || ch == '#' || ch == '/')
            return name + " must not hold \"" + std::string(1, ch) + "\"";
        if (ch == ' ' || ch == '\t')
            return name + " must not hold blanks";
        if (b < 0x20 || b == 0x7F)
            return name + " must not hold control characters";
    }
    return std::nullopt;
}

std::optional<std::string> telemetry_settings_problem(const TelemetrySettings& s)
{
    // The checks run in a fixed order and only the first problem is returned.
    if (auto p = topic_level_problem("Topic prefix", s.prefix))
        return p;
    if (auto p = topic_level_problem("Station id", s.station))
        return p;
    if (s.host.empty())
        return std::string("Broker host is empty");
    if (s.tls && s.ca_file.empty())
        return std::string("TLS needs a CA file");
    return std::nullopt;
}

std::string credentials_path(std::string_view ini_path)
{
    return directory_of(ini_path) + kCredentialsFileName;
}

std::string spool_directory(std::string_view ini_path, std::string_view event_dir)
{
    std::string dir = event_dir.empty() ? directory_of(ini_path) : std::string(event_dir);
    // A '/' is added only when missing, so "/var/log" and "/var/log/" both give
    // "/var/log/mqtt-spool".
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + kSpoolDirName;
}

std::string read_password_file(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Reading stops at end of file, on an error, or once more than 4096 bytes are held. Since
        // the check comes before the append, the text is at most 4096 + 256 bytes.
        if (n <= 0 || text.size() > 4096)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Trailing line ends are stripped, which removes the '\n' that write_password_file adds.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

bool write_password_file(const std::string& path, std::string_view password)
{
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL with mode 0600: the file exists only in its private form.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;  // whatever the umask did
    std::string text(password);
    text += '\n';
    ok = ok && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync is called even after a failed write; its result is combined with the earlier one, so
    // ok is true only if every step succeeded.
    ok = ::fsync(fd) == 0 && ok;
    // errno is saved because close and unlink may change it, and callers read it when false is
    // returned.
    const int saved = errno;
    ::close(fd);
    // rename replaces path in one step, so readers see either the old file or the new one. On any
    // failure the temporary is removed and path is left as it was.
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
}

}  // namespace tqv
