/*
 * Reads one system's log files into trend rows and events in two passes. The first pass reads each
 * file's head for its first stamp and header location and its tail for its last stamp, reports
 * files without a stamp as errors, and orders the rest by first stamp; the covered span then fixes
 * the row period and the row count. The second pass feeds every line to a ChartRefill on that grid
 * and collects the non-header lines as events, which are sorted by time at the end.
 */
#include "display/log_trend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "logging/log_file_scanner.h"
#include "logging/stamped_line.h"

namespace tqv {
namespace {

// Start of a header line; the version and the location follow it.
constexpr std::string_view kHeaderPrefix = ":89 TQV Logger ";
// The tail read to find a file's last stamp; a file whose tail holds none
// is read whole for it.
constexpr std::int64_t kTailBytes = 256 * 1024;
// Only this many leading bytes are searched for the first stamp and the header line.
constexpr std::int64_t kHeadBytes = 256 * 1024;

// True when word occurs with no letter or digit on either side: in "alarm on" the word "on"
// matches, in "condition" or "online" it does not, and the search goes on past each rejected hit.
bool contains_word(std::string_view text, std::string_view word)
{
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool open_before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool open_after = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (open_before && open_after)
            return true;
    }
    return false;
}

// Size in bytes, or 0 when stat fails, so such a file adds nothing to the progress total.
std::int64_t file_size(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// The first stamp of a file (in its head) and where the header names the
// location.
struct FileHead {
    std::optional<std::int64_t> first;
    std::string location;
};

FileHead read_head(const std::string& path)
{
    FileHead head;
    LogScanOptions options;
    options.end = kHeadBytes;
    scan_log_file(
        path,
        [&](const ScannedLine& l) {
            if (!head.first)
                head.first = l.seconds;
            // Only the first header line counts; one with no blank after the version leaves the
            // location empty.
            if (head.location.empty() && l.text.substr(0, kHeaderPrefix.size()) == kHeaderPrefix) {
                // ":89 TQV Logger <version> <location>": the version has no blank.
                const std::string_view rest = l.text.substr(kHeaderPrefix.size());
                const std::size_t blank = rest.find(' ');
                if (blank != std::string_view::npos)
                    head.location = std::string(rest.substr(blank + 1));
            }
        },
        options);
    return head;
}

std::optional<std::int64_t> last_stamp(const std::string& path)
{
    std::optional<std::int64_t> last;
    LogScanOptions options;
    // Scan from 256 KiB before the end; a smaller file is read from its start, and the whole-file
    // rescan below is then skipped because begin is 0.
    options.begin = std::max<std::int64_t>(0, file_size(path) - kTailBytes);
    const auto keep = [&](const ScannedLine& l) { last = l.seconds; };
    scan_log_file(path, keep, options);
    if (!last && options.begin > 0)
        scan_log_file(path, keep);
    return last;
}

}  // namespace

LogEventKind log_event_kind(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Lowercased first so the case of ALARM, On or OFF does not matter; "alarm" may be part of a
    // longer word, and a line holding both words "on" and "off" counts as alarm_on.
    if (lower.find("alarm") == std::string::npos)
        return LogEventKind::other;
    if (contains_word(lower, "on"))
        return LogEventKind::alarm_on;
    if (contains_word(lower, "off"))
        return LogEventKind::alarm_off;
    return LogEventKind::other;
}

std::string location_of_log_name(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Example: "logs/00000000Va_Pump.slg" gives "Pump"; the "Va_" must follow eight or ten leading
    // digits, and only '/' separates directories.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".slg")
        return {};
    name.remove_suffix(4);
    const std::size_t mark = name.find("Va_");
    if (mark != 8 && mark != 10)
        return {};
    for (std::size_t k = 0; k < mark; ++k)
        if (!std::isdigit(static_cast<unsigned char>(name[k])))
            return {};
    return std::string(name.substr(mark + 3));
}

LogTrend read_log_trend(std::vector<std::string> files, const EpochOfLocal& epoch_of,
                        const std::function<bool(std::int64_t, std::int64_t)>& progress)
{
    LogTrend out;
    // The span first, from the heads and the last file's tail, so that the
    // rows can be laid in one pass over the lines.
    struct Named {
        std::string path;
        FileHead head;
    };
    std::vector<Named> readable;
    std::int64_t total = 0;
    for (std::string& path : files) {
        FileHead head = read_head(path);
        // No stamp in the head: the file is scanned once more only to tell an unopened file from
        // one without stamped lines; either way it is reported and left out.
        if (!head.first) {
            const LogScanResult probe = scan_log_file(path, [](const ScannedLine&) {});
            if (!probe.opened)
                out.errors.push_back(probe.error);
            else
                out.errors.push_back(path + ": no stamped line");
            continue;
        }
        total += file_size(path);
        readable.push_back({std::move(path), std::move(head)});
    }
    if (readable.empty())
        return out;
    // Stable, so files with the same first stamp keep the order they were given in.
    std::stable_sort(readable.begin(), readable.end(),
                     [](const Named& a, const Named& b) { return *a.head.first < *b.head.first; });
    out.location = readable.front().head.location;
    if (out.location.empty())
        out.location = location_of_log_name(readable.front().path);

    const std::int64_t first = epoch_of(*readable.front().head.first);
    std::int64_t last = first;
    for (const Named& n : readable)
        if (const std::optional<std::int64_t> l = last_stamp(n.path))
            last = std::max(last, epoch_of(*l));
    out.first_ms = first * 1000;
    out.last_ms = last * 1000;

    const std::int64_t span = last - first;
    // Whole seconds per row, chosen so the rows fit kMaxTrendRows: a span of 86,400 s gives step 1
    // and 86,401 rows, a span of 1,000,000 s gives step 3 and 333,334 rows.
    const std::int64_t step = span / static_cast<std::int64_t>(kMaxTrendRows) + 1;
    out.period_ms = step * 1000;
    RefillGrid grid;
    grid.period_ms = out.period_ms;
    grid.count = static_cast<std::size_t>(span / step + 1);
    grid.end_ms = first * 1000 + static_cast<std::int64_t>(grid.count) * grid.period_ms;

    ChartRefill refill(grid, epoch_of);
    std::int64_t done_before = 0;
    for (const Named& n : readable) {
        LogScanOptions options;
        if (progress)
            options.progress = [&](std::int64_t done, std::int64_t) { return progress(done_before + done, total); };
        const LogScanResult scanned = scan_log_file(
            n.path,
            [&](const ScannedLine& l) {
                refill.line(l.seconds, l.text);
                // Every line reaches the refill; empty lines and lines starting with ':' are kept
                // out of the events.
                if (l.text.empty() || l.text.front() == ':')
                    return;
                if (out.events.size() >= kMaxTrendEvents) {
                    ++out.events_dropped;
                    return;
                }
                // Shown to the operator: bytes that are not printable are spelled out.
                out.events.push_back({epoch_of(l.seconds) * 1000, visible_text(l.text, 200), log_event_kind(l.text)});
            },
            options);
        done_before += file_size(n.path);
        // When count_scanned_file returns false, no further file is read.
        if (!count_scanned_file(out, scanned))
            break;
    }
    out.rows = refill.finish();
    out.frames = refill.frames();
    out.damaged += refill.refused();
    // Files given out of order by their contents may put events out of order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const LogEvent& a, const LogEvent& b) { return a.time_ms < b.time_ms; });
    return out;
}

}  // namespace tqv
