#include "logging/measurement_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/debug_trace.h"
#include "base/ini_keys.h"
#include "base/product.h"
#include "logging/log_file_periods.h"
#include "logging/log_line.h"

namespace tqv {
namespace {

// A location becomes a directory and part of a file name: it must stay one
// name inside the log path.
std::string location_refusal(std::string_view location)
{
    if (location == "." || location == "..")
        return "location \"" + std::string(location) + "\" is not a valid file name";
    if (location.find('/') != std::string_view::npos)
        return "location \"" + std::string(location) + "\" contains a path separator";
    if (location.find('\0') != std::string_view::npos)
        return "location contains a NUL character";
    return {};
}

}  // namespace

MeasurementLogs::MeasurementLogs(StationState& st, const IniFile& ini, const Clock& clock)
    : st_(st), ini_(ini), clock_(clock)
{
    fds_.fill(-1);
}

MeasurementLogs::~MeasurementLogs()
{
    close_all();
}

std::string MeasurementLogs::roll_key_for(const DateTime& t) const
{
    return log_period_key(t, log_period_of_mode(st_.log_mode));
}

MeasurementLogs::Target MeasurementLogs::target_for(int i, const DateTime& now) const
{
    const int s = i + 1;
    const std::string logpath = ini_.read(system_key(key::kLogpath, s));
    const std::string location = ini_.read(system_key(key::kLocation, s));
    Target t;
    t.refusal = location_refusal(location);
    if (logpath.find('\0') != std::string::npos)
        t.refusal = "log path contains a NUL character";
    if (!t.refusal.empty())
        return t;
    t.directory = logpath + location;
    // With neither a log path nor a location the file lies in the working
    // directory, not at the root of the file system.
    t.file = log_file_path(t.directory, location, now, log_period_of_mode(st_.log_mode));
    return t;
}

std::vector<std::string> MeasurementLogs::files_covering(int i, const DateTime& from, const DateTime& to) const
{
    const Target t = target_for(i, from);
    if (!t.refusal.empty())
        return {};
    const std::string location = ini_.read(system_key(key::kLocation, i + 1));
    return log_files_covering(t.directory, location, log_period_of_mode(st_.log_mode), from, to);
}

void MeasurementLogs::close_fd(int i)
{
    int& fd = fds_.at(static_cast<std::size_t>(i));
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    paths_.at(static_cast<std::size_t>(i)).clear();
    st_.system(i).log_fileno = -1;
}

bool MeasurementLogs::other_file_open(int i) const
{
    for (int k = 0; k < kSystems; ++k)
        if (k != i && fds_.at(static_cast<std::size_t>(k)) >= 0)
            return true;
    return false;
}

void MeasurementLogs::roll_over(const std::string& key)
{
    log_roll_key_ = key;
    for (int k = 0; k < st_.configured(); ++k) {
        log_close(k);
        log_open(k);
    }
}

void MeasurementLogs::log_open(int i)
{
    const DateTime now = clock_.now();
    const std::string key = roll_key_for(now);
    if (key != log_roll_key_ && i < st_.configured() && other_file_open(i)) {
        // Another system still writes into a file of the old period (a silent
        // line): this opening is the period change of all systems, or that
        // system would go on writing into its old file for a whole period.
        roll_over(key);
        return;
    }
    log_roll_key_ = key;
    close_fd(i);

    const Target t = target_for(i, now);
    if (!t.refusal.empty()) {
        debug_trace("log_open: system " + std::to_string(i + 1) + " gets no measurement log: " + t.refusal);
        return;
    }
    const auto idx = static_cast<std::size_t>(i);
    if (::mkdir(t.directory.c_str(), 0775) != 0 && !retrying_)
        debug_trace("createlog : Path exists");

    // A file of the same period is continued, never emptied: only a file this
    // call creates gets the header.
    int fd = ::open(t.file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool is_new = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(t.file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        if (!retrying_)
            debug_trace("log_open: cannot open " + t.file + ": " + std::strerror(errno) +
                        "; trying again while the system logs");
        reopen_wanted_.at(idx) = true;
        return;
    }
    reopen_wanted_.at(idx) = false;
    fds_.at(static_cast<std::size_t>(i)) = fd;
    paths_.at(static_cast<std::size_t>(i)) = t.file;
    write_failure_traced_.at(static_cast<std::size_t>(i)) = false;
    st_.system(i).log_fileno = fd;
    if (is_new)
        log_header(i);
    log_write(i, "Log Started");
}

void MeasurementLogs::log_header(int i)
{
    const int fd = fds_.at(static_cast<std::size_t>(i));
    const std::string text = std::string(":89 TQV Logger ") + kVersionText + " " + st_.system(i).location;
    if (fd >= 0 && !write_line_to_fd(fd, log_line(clock_.now(), text), false))
        debug_trace("log_header: cannot write " + paths_.at(static_cast<std::size_t>(i)) + ": " + std::strerror(errno));
}

void MeasurementLogs::log_write(int i, std::string_view text, bool sync)
{
    write_line(i, text, sync, LostFile::reopen);
}

void MeasurementLogs::write_line(int i, std::string_view text, bool sync, LostFile lost)
{
    if (st_.system(i).log_state != 2)
        return;
    const DateTime now = clock_.now();
    const std::string key = roll_key_for(now);
    if (key != log_roll_key_)
        roll_over(key);
    const auto idx = static_cast<std::size_t>(i);
    int fd = fds_.at(idx);
    if (fd >= 0 && file_removed(fd)) {
        // The file (or its directory) was deleted under the open handle:
        // lines written there would vanish with it.
        debug_trace("log_write: " + paths_.at(idx) + " was removed; system " + std::to_string(i + 1) +
                    " resumes logging as soon as its directory can be written");
        close_fd(i);
        reopen_wanted_.at(idx) = true;
        fd = -1;
    }
    if (fd < 0 && lost == LostFile::reopen && reopen_wanted_.at(idx) && !(last_reopen_attempt_.at(idx) == now)) {
        // At most one attempt a second while the directory is missing or
        // cannot be written.
        last_reopen_attempt_.at(idx) = now;
        retrying_ = true;
        log_open(i);
        retrying_ = false;
        fd = fds_.at(idx);
        if (fd >= 0)
            debug_trace("log_write: system " + std::to_string(i + 1) + " logs again to " + paths_.at(idx));
    }
    if (fd < 0)
        return;
    if (write_line_to_fd(fd, log_line(now, text), sync)) {
        if (write_failure_traced_.at(idx)) {
            debug_trace("log_write: system " + std::to_string(i + 1) + " writes again to " + paths_.at(idx));
            write_failure_traced_.at(idx) = false;
        }
    } else {
        if (!write_failure_traced_.at(idx))
            debug_trace("log_write: lines of system " + std::to_string(i + 1) + " are lost, cannot write " +
                        paths_.at(idx) + ": " + std::strerror(errno));
        write_failure_traced_.at(idx) = true;
    }
}

void MeasurementLogs::log_close(int i)
{
    // The stop line belongs to the file being closed. A system whose file is
    // lost has none: opening one here only to close it again would put a
    // stray "Measure Stopped" at the top of the next period's file when a
    // roll-over does the closing.
    write_line(i, "Measure Stopped", false, LostFile::leave);
    close_fd(i);
    reopen_wanted_.at(static_cast<std::size_t>(i)) = false;
}

bool MeasurementLogs::file_removed(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink == 0;
}

void MeasurementLogs::close_all()
{
    for (int i = 0; i < kSystems; ++i)
        close_fd(i);
}

}  // namespace tqv
