/*
 * Appends stamped lines to a file that is opened on the first write and opened again after each
 * rotation. size_ counts the bytes in the current file so that rotation happens before a line
 * would push it past the bound.
 */
#include "base/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tqv {

TraceFile::TraceFile(std::string path, const Clock& clock, std::size_t max_bytes)
    : path_(std::move(path)), clock_(clock), max_bytes_(max_bytes)
{
}

TraceFile::~TraceFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TraceFile::open()
{
    // With O_APPEND every write lands at the end. size_ starts from fstat, so bytes already in an
    // existing file count toward the bound.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    error_.clear();
    return true;
}

void TraceFile::rotate()
{
    ::close(fd_);
    // Setting -1 here means that if the reopen below fails, the next write tries to open again.
    fd_ = -1;
    const std::string old = path_ + ".1";
    ::rename(path_.c_str(), old.c_str());
}

bool TraceFile::write(std::string_view line)
{
    if (fd_ < 0 && !open())
        return false;
    const DateTime t = clock_.now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string out = stamp;
    out.append(line);
    out.push_back('\n');
    // One line longer than the bound is still written whole, into a file of
    // its own.
    if (size_ > 0 && size_ + out.size() > max_bytes_) {
        rotate();
        if (!open())
            return false;
    }
    const ssize_t n = ::write(fd_, out.data(), out.size());
    if (n < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    size_ += static_cast<std::size_t>(n);
    // After a short write the bytes written are still counted, but the call reports false.
    return static_cast<std::size_t>(n) == out.size();
}

}  // namespace tqv
