#include "logging/log_file_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/unique_fd.h"

namespace tqv {
namespace {

// Reads up to n bytes, fewer only at the end of the file. -1 on an error.
ssize_t read_fully(int fd, char* into, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, into + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

class Scan {
public:
    Scan(const ScannedLineSink& on_line, const LogScanOptions& options, LogScanResult& result)
        : on_line_(on_line), options_(options), result_(result)
    {
    }

    void line(std::string_view bytes, std::int64_t offset, bool terminated)
    {
        ++result_.lines;
        const std::int64_t number = result_.lines;
        if (bytes.size() > kMaxLogLineLength) {
            damaged(offset, number, "line longer than " + std::to_string(kMaxLogLineLength) + " characters");
            return;
        }
        if (!terminated) {
            damaged(offset, number, "truncated line at the end of the file (no line end)");
            return;
        }
        // The lines of one second share their stamp, and parse_stamped_line
        // reads nothing but the first kStampLength bytes for the stamp: a line
        // that begins with the same bytes as the last good one has its stamp.
        StampedLine stamp;
        if (have_last_ && bytes.size() >= kStampLength && bytes.compare(0, kStampLength, last_stamp_) == 0) {
            stamp = last_line_;
            stamp.date = bytes.substr(1, 10);
            stamp.time = bytes.substr(12, 8);
            stamp.text = bytes.substr(kStampLength);
        } else {
            const StampedLineParse parsed = parse_stamped_line(bytes);
            if (!parsed.ok) {
                damaged(offset, number, parsed.error);
                return;
            }
            stamp = parsed.line;
            last_line_ = parsed.line;
            last_seconds_ = stamp_seconds(parsed.line);
            last_stamp_.assign(bytes.substr(0, kStampLength));
            have_last_ = true;
        }
        ++result_.stamped;
        ScannedLine out;
        out.seconds = last_seconds_;
        out.text = stamp.text;
        out.offset = offset;
        out.number = number;
        out.stamp = &stamp;
        on_line_(out);
    }

    // A line too long to be kept, whose bytes are skipped.
    void too_long(std::int64_t offset)
    {
        ++result_.lines;
        damaged(offset, result_.lines, "line longer than " + std::to_string(kMaxLogLineLength) + " characters");
    }

private:
    void damaged(std::int64_t offset, std::int64_t number, std::string reason)
    {
        ++result_.damaged;
        if (options_.on_damaged)
            options_.on_damaged(DamagedLine{offset, number, std::move(reason)});
    }

    // "#mm-dd-yyyy hh:mm:ss ": the part of a line that holds its stamp.
    static constexpr std::size_t kStampLength = 21;

    const ScannedLineSink& on_line_;
    const LogScanOptions& options_;
    LogScanResult& result_;
    bool have_last_ = false;
    std::string last_stamp_;
    StampedLine last_line_;  // its views are not used again
    std::int64_t last_seconds_ = 0;
};

std::string_view without_cr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}  // namespace

LogScanResult scan_log_file(const std::string& path, const ScannedLineSink& on_line, const LogScanOptions& options)
{
    LogScanResult result;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.error = "cannot open " + path + ": " + std::strerror(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = path + " is not a regular file";
        return result;
    }
    result.opened = true;
    const std::int64_t size = st.st_size;
    std::int64_t begin = std::clamp<std::int64_t>(options.begin, 0, size);
    const std::int64_t end = options.end < 0 ? size : std::clamp<std::int64_t>(options.end, begin, size);
    const std::int64_t total = end - begin;
    ::posix_fadvise(fd.get(), begin, 0, POSIX_FADV_SEQUENTIAL);

    // A begin inside a line starts at the next one: look at the byte before.
    bool skip_partial = false;
    if (begin > 0) {
        char before = 0;
        if (::pread(fd.get(), &before, 1, begin - 1) == 1 && before != '\n')
            skip_partial = true;
    }
    if (::lseek(fd.get(), begin, SEEK_SET) != begin) {
        result.error = "cannot seek in " + path + ": " + std::strerror(errno);
        return result;
    }

    // The buffer holds one block behind the unfinished line carried over
    // from the previous block, which is never longer than the line cap plus
    // its CR.
    const std::size_t block = std::max<std::size_t>(options.block_size, 4096);
    const std::size_t carry_room = kMaxLogLineLength + 2;
    const std::unique_ptr<char[]> buffer(new char[carry_room + block]);
    char* const data = buffer.get();

    Scan scan(on_line, options, result);
    std::size_t held = 0;              // bytes of the unfinished line at data[0]
    std::int64_t held_offset = begin;  // its offset in the file
    bool overlong = false;             // inside a line past the cap, skipping its bytes
    std::int64_t overlong_offset = 0;
    std::int64_t file_pos = begin;  // offset of the next byte to read

    for (;;) {
        const ssize_t got = read_fully(fd.get(), data + held, block);
        if (got < 0) {
            result.error = "cannot read " + path + ": " + std::strerror(errno);
            return result;
        }
        result.bytes += got;
        const bool at_eof = static_cast<std::size_t>(got) < block;
        const char* p = data;
        const char* const stop = data + held + static_cast<std::size_t>(got);
        std::int64_t offset = held_offset;
        file_pos += got;

        while (p < stop) {
            if (offset >= end && !skip_partial && !overlong)
                break;
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
            if (!lf)
                break;
            const std::size_t length = static_cast<std::size_t>(lf - p);
            if (skip_partial) {
                skip_partial = false;
            } else if (overlong) {
                overlong = false;
                scan.too_long(overlong_offset);
            } else {
                scan.line(without_cr(std::string_view(p, length)), offset, true);
            }
            p = lf + 1;
            offset += static_cast<std::int64_t>(length) + 1;
        }

        const bool done = (offset >= end && !skip_partial && !overlong) || at_eof;
        if (done) {
            if (at_eof && p < stop && offset < end) {
                const std::string_view rest(p, static_cast<std::size_t>(stop - p));
                if (overlong || rest.size() > kMaxLogLineLength + 1)
                    scan.too_long(overlong ? overlong_offset : offset);
                else if (!skip_partial)
                    scan.line(rest, offset, false);
            } else if (at_eof && overlong) {
                scan.too_long(overlong_offset);
            }
            if (options.progress)
                options.progress(total, total);
            return result;
        }

        // Carry the unfinished line over, or skip it when it is past the cap.
        held = static_cast<std::size_t>(stop - p);
        if (skip_partial || overlong || held > kMaxLogLineLength + 1) {
            if (!skip_partial && !overlong) {
                overlong = true;
                overlong_offset = offset;
            }
            held = 0;
            held_offset = file_pos;
        } else {
            std::memmove(data, p, held);
            held_offset = offset;
        }
        if (options.progress &&
            !options.progress(std::min(total, std::max<std::int64_t>(0, held_offset - begin)), total)) {
            result.cancelled = true;
            return result;
        }
    }
}

std::int64_t seek_stamp(const std::string& path, std::int64_t seconds)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    constexpr std::int64_t kClose = 64 * 1024;
    // The first stamped line beginning at or after `at`, within a small window.
    const auto probe = [&](std::int64_t at, std::int64_t& offset, std::int64_t& stamp) {
        bool found = false;
        LogScanOptions o;
        o.begin = at;
        o.end = at + kClose;
        o.block_size = 4096;
        o.progress = [&](std::int64_t, std::int64_t) { return !found; };
        scan_log_file(
            path,
            [&](const ScannedLine& l) {
                if (!found) {
                    found = true;
                    offset = l.offset;
                    stamp = l.seconds;
                }
            },
            o);
        return found;
    };
    std::int64_t lo = 0;
    std::int64_t hi = st.st_size;
    while (hi - lo > kClose) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        std::int64_t offset = 0, stamp = 0;
        if (probe(mid, offset, stamp) && stamp < seconds)
            lo = offset;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace tqv
