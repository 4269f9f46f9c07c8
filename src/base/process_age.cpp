/*
 * Works out how long this process has run. The start time field of /proc/self/stat, in clock ticks
 * since boot, is parsed once and turned into milliseconds, then taken from the current
 * CLOCK_BOOTTIME reading, which counts from the same boot.
 */
#include "base/process_age.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace tqv {

std::optional<std::uint64_t> process_start_ticks(std::string_view stat_line)
{
    // "pid (name) state ppid ...": the name ends at the last ')', and the
    // start time is the 22nd field, the 20th after the name.
    const std::size_t name_end = stat_line.rfind(')');
    if (name_end == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = stat_line.substr(name_end + 1);
    // After the name, rest begins at field 3, the state; each pass skips blanks and steps over one
    // field, and running out of text before field 22 means the line is not a stat line.
    for (int field = 3;; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(begin);
        // The last field has no blank after it, so npos is cut down to the length of what is left.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            std::uint64_t ticks = 0;
            const std::string_view text = rest.substr(0, end);
            const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
            // The whole field must be digits: "12x" or an overflowing number gives none.
            if (ec != std::errc() || p != text.data() + text.size())
                return std::nullopt;
            return ticks;
        }
        rest.remove_prefix(end);
    }
}

namespace {

// The start as milliseconds on the boot clock, read once.
std::optional<std::int64_t> process_start_ms()
{
    // A static local, so /proc is read only on the first call; a failed first read stays none for
    // the rest of the run.
    static const std::optional<std::int64_t> start = []() -> std::optional<std::int64_t> {
        std::ifstream in("/proc/self/stat");
        const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto ticks = process_start_ticks(line);
        const long per_second = ::sysconf(_SC_CLK_TCK);
        if (!ticks || per_second <= 0)
            return std::nullopt;
        // For example 12345 ticks at 100 ticks a second give 123450 ms.
        return static_cast<std::int64_t>(*ticks * 1000 / static_cast<std::uint64_t>(per_second));
    }();
    return start;
}

}  // namespace

std::optional<std::int64_t> ms_since_process_start()
{
    const auto start = process_start_ms();
    timespec now{};
    if (!start || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    // For example a boot clock of 124184 ms less a start at 123450 ms gives 734.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - *start;
}

std::string after_process_start(std::string_view what)
{
    std::string line(what);
    if (const auto ms = ms_since_process_start())
        line += ", " + std::to_string(*ms) + " ms after the process started";
    return line;
}

}  // namespace tqv
