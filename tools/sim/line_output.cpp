/*
 * Opens and drives the line one evaluator writes to: a pseudo-terminal whose station end is linked
 * under the port directory, an existing device or file, or standard output. open_pty keeps its own
 * descriptor on the station end, so unread_bytes can count the bytes still queued there. Its
 * destructor removes the link only while it still points to that end. write retries non-blocking
 * writes and polls until a deadline. discard_input drains what the station sent back.
 */
#include "line_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace tqv::sim {

namespace {

// Reads errno at the moment of the call, so it must run right after the failing call, before
// anything else can change errno.
std::string errno_text(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Creates the directory and its missing parents.
bool make_dirs(const std::string& dir, std::string& error) {
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts one past pos, so a leading slash is never split off. "/a/b" yields
        // "/a" and then "/a/b"; the loop ends when find returns npos and the whole path has been
        // made.
        pos = dir.find('/', pos + 1);
        path = dir.substr(0, pos);
        if (path.empty()) continue;
        // EEXIST is accepted even when the existing entry is a file; the stat below rejects that
        // case.
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            error = errno_text("cannot create directory " + path);
            return false;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + " is not a directory";
        return false;
    }
    return true;
}

bool baud_constant(int baud, speed_t& out) {
    static constexpr struct {
        int baud;
        speed_t code;
    } kRates[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
        {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
        {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000}};
    // Only rates listed in the table can be set; any other value returns false.
    for (const auto& r : kRates) {
        if (r.baud == baud) {
            out = r.code;
            return true;
        }
    }
    return false;
}

// Raw bytes, 8 data bits, no parity, one stop bit, no flow control.
bool make_raw(int fd, const speed_t* speed, std::string& error) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = errno_text("cannot read line settings");
        return false;
    }
    ::cfmakeraw(&t);
    // Clearing the parity, two-stop-bit, size and hardware-flow bits after cfmakeraw makes the
    // 8N1, no-flow-control setting explicit. CLOCAL ignores the modem lines, and CREAD enables the
    // receiver.
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With no speed given, as for a pseudo-terminal, the rate is left as it is.
    if (speed) {
        ::cfsetispeed(&t, *speed);
        ::cfsetospeed(&t, *speed);
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = errno_text("cannot set line settings");
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<LineOutput> LineOutput::open_pty(const std::string& portdir, int port, std::string& error) {
    if (!make_dirs(portdir, error)) return nullptr;
    std::unique_ptr<LineOutput> out(new LineOutput());
    out->name_ = "COM" + std::to_string(port);
    out->fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must succeed before the station end can be opened. On any early return,
    // the unique_ptr destructor closes fd_, and it unlinks nothing because link_path_ is still
    // empty.
    if (out->fd_ < 0 || ::grantpt(out->fd_) != 0 || ::unlockpt(out->fd_) != 0) {
        error = errno_text("cannot open a pseudo-terminal");
        return nullptr;
    }
    char slave_path[PATH_MAX] = {};
    if (::ptsname_r(out->fd_, slave_path, sizeof slave_path) != 0) {
        error = errno_text("cannot name the pseudo-terminal");
        return nullptr;
    }
    // Holding the station end open keeps the line up while the station
    // closes and reopens its port, and lets us see what it has not read.
    out->slave_fd_ = ::open(slave_path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (out->slave_fd_ < 0) {
        error = errno_text(std::string("cannot open ") + slave_path);
        return nullptr;
    }
    // Raw, so that CR stays CR and nothing is echoed back.
    if (!make_raw(out->slave_fd_, nullptr, error)) return nullptr;
    ::fcntl(out->fd_, F_SETFL, ::fcntl(out->fd_, F_GETFL) | O_NONBLOCK);

    const std::string link = portdir + "/COM" + std::to_string(port);
    struct stat st {};
    // lstat does not follow the link, so a dangling link from an earlier run is still found and
    // replaced.
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = link + " exists and is not a link; not replacing it";
            return nullptr;
        }
        ::unlink(link.c_str());  // left behind by an earlier run
    }
    if (::symlink(slave_path, link.c_str()) != 0) {
        error = errno_text("cannot create the link " + link);
        return nullptr;
    }
    // link_path_ is set only after the symlink exists, so the destructor never removes a link this
    // object did not make.
    out->link_path_ = link;
    out->link_target_ = slave_path;
    out->detail_ = link + " -> " + slave_path;
    return out;
}

std::unique_ptr<LineOutput> LineOutput::open_device(const std::string& path, int baud, std::string& error) {
    std::unique_ptr<LineOutput> out(new LineOutput());
    out->name_ = path;
    out->detail_ = path;
    // O_NONBLOCK keeps the open from waiting on modem lines and keeps later writes from blocking.
    out->fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (out->fd_ < 0) {
        error = errno_text("cannot open " + path);
        return nullptr;
    }
    // Only a terminal gets raw mode and a baud rate; an unsupported rate fails the open.
    if (::isatty(out->fd_)) {
        speed_t speed{};
        if (!baud_constant(baud, speed)) {
            error = "baud rate " + std::to_string(baud) + " cannot be set on " + path;
            return nullptr;
        }
        if (!make_raw(out->fd_, &speed, error)) {
            error = path + ": " + error;
            return nullptr;
        }
    } else {
        struct stat st {};
        // A regular file is not truncated; new bytes go after its existing contents.
        if (::fstat(out->fd_, &st) == 0 && S_ISREG(st.st_mode)) ::lseek(out->fd_, 0, SEEK_END);
    }
    return out;
}

std::unique_ptr<LineOutput> LineOutput::open_stdout() {
    std::unique_ptr<LineOutput> out(new LineOutput());
    out->fd_ = STDOUT_FILENO;
    // The destructor leaves standard output open.
    out->owns_fd_ = false;
    out->name_ = "stdout";
    out->detail_ = "standard output";
    return out;
}

LineOutput::~LineOutput() {
    if (!link_path_.empty()) {
        // Remove the link only while it is still ours.
        char target[PATH_MAX] = {};
        // readlink does not add a terminator, so the target is built from its length n. A link
        // that now points elsewhere is left alone.
        const ssize_t n = ::readlink(link_path_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == link_target_) ::unlink(link_path_.c_str());
    }
    if (slave_fd_ >= 0) ::close(slave_fd_);
    if (fd_ >= 0 && owns_fd_) ::close(fd_);
}

LineOutput::WriteResult LineOutput::write(std::string_view bytes, int wait_ms, std::size_t& written) {
    written = 0;
    // The deadline is fixed once for the whole write. With wait_ms 0, the first full buffer drops
    // the remaining bytes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        // A partial write just advances and tries again with the rest.
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Besides a full buffer, only a zero-byte write reaches the wait below.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            last_error_ = errno_text("cannot write to " + detail_);
            return WriteResult::failed;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        // A dropped write may already have sent some bytes; written reports how many.
        if (left.count() <= 0) return WriteResult::dropped;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return WriteResult::written;
}

void LineOutput::discard_input() {
    // Only pseudo-terminals are drained; a device is opened write-only, and standard output is not
    // read. The loop stops at EAGAIN or end of input, since the master is non-blocking.
    if (slave_fd_ < 0) return;
    char buf[512];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
}

int LineOutput::unread_bytes() const {
    if (slave_fd_ < 0) return 0;
    int n = 0;
    // FIONREAD on the station end counts the bytes queued for the station; a failed ioctl reads as
    // nothing unread.
    if (::ioctl(slave_fd_, FIONREAD, &n) != 0) return 0;
    return n;
}

}  // namespace tqv::sim
