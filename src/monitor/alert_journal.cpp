/*
 * Reads and writes the alert journal with POSIX file calls. alert_journal_text and
 * parse_alert_journal_line are inverse forms of a line's text. read_alert_journal reads the file
 * in chunks, joins them into lines and parses each one. AlertJournal appends one line per
 * transition. At start, close_open_alerts first ends a torn last line, then reads the journal and
 * appends a closed line for every alert whose last line is not normal.
 */
#include "monitor/alert_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>

#include "base/debug_trace.h"
#include "base/unique_fd.h"
#include "logging/log_line.h"
#include "logging/stamped_line.h"

namespace tqv {
namespace {

constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kChunk = 1 << 20;

template <class T>
bool read_number(std::string_view s, T& out)
{
    // The full-length check rejects trailing characters, so "12a" fails even though from_chars
    // reads 12.
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string alert_journal_text(const AlertTransition& t)
{
    const Alert& a = t.alert;
    return std::string(alert_transition_name(t.kind)) + ';' + std::to_string(a.id) + ';' +
           std::to_string(a.system_index + 1) + ';' + std::to_string(a.sensor) + ';' + std::to_string(a.code) + ';' +
           alert_state_name(a.state) + ';' + a.text;
}

std::optional<AlertJournalRecord> parse_alert_journal_line(std::string_view line)
{
    const StampedLineParse stamped = parse_stamped_line(line);
    if (!stamped.ok)
        return std::nullopt;
    // Six fields, each ended by ';', come before the event text, which may itself contain ';'. For
    // example, "…;13;active-unacknowledged;;TQV 1 …" gives field[5] = "active-unacknowledged" and
    // rest = ";TQV 1 …".
    std::array<std::string_view, 6> field;
    std::string_view rest = stamped.line.text;
    for (std::string_view& f : field) {
        const std::size_t semi = rest.find(';');
        if (semi == std::string_view::npos)
            return std::nullopt;
        f = rest.substr(0, semi);
        rest.remove_prefix(semi + 1);
    }
    AlertJournalRecord r;
    const auto kind = alert_transition_from_name(field[0]);
    const auto state = alert_state_from_name(field[5]);
    int system = 0;
    // A line with no event text after the sixth ';' is rejected.
    if (!kind || !state || !read_number(field[1], r.id) || !read_number(field[2], system) ||
        !read_number(field[3], r.sensor) || !read_number(field[4], r.code) || rest.empty())
        return std::nullopt;
    // Sensor 0 is accepted because system-wide alerts use it. Id 0 is rejected.
    if (system < 1 || system > kSystems || r.sensor < 0 || r.sensor > kSensors || r.id == 0)
        return std::nullopt;
    r.kind = *kind;
    r.state = *state;
    r.system_index = system - 1;
    r.text = std::string(rest);
    const StampedLine& s = stamped.line;
    r.time = DateTime{s.year, s.month, s.day, s.hour, s.minute, s.second};
    r.seconds = stamp_seconds(s);
    return r;
}

AlertJournalContents read_alert_journal(const std::string& path, const JournalProgress& progress)
{
    AlertJournalContents out;
    // A path with an embedded NUL would reach open() cut short, so it counts as no file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return out;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return out;
    struct stat st {};
    // If fstat fails, total stays 0, and the progress callback is then given the bytes read as the
    // total.
    const std::uint64_t total = ::fstat(fd.get(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // opened is true whenever the file could be opened, even if the read that follows fails.
    out.opened = true;
    // Lines longer than the limit are not kept whole: their length alone
    // marks them damaged.
    std::string line;
    bool overlong = false;
    auto finish_line = [&] {
        // Lines end in CR LF, so the CR is dropped before parsing.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (overlong) {
            ++out.damaged;
        } else if (!line.empty()) {
            if (auto r = parse_alert_journal_line(line)) {
                out.max_id = std::max(out.max_id, r->id);
                out.records.push_back(std::move(*r));
            } else {
                ++out.damaged;
            }
        }
        line.clear();
        overlong = false;
    };
    std::string chunk(kChunk, '\0');
    std::uint64_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file. After an error the lines read so far are kept and the
        // error is only traced.
        if (n <= 0) {
            if (n < 0)
                debug_trace("alert journal: read failed in " + path + ": " + std::strerror(errno));
            break;
        }
        std::string_view data(chunk.data(), static_cast<std::size_t>(n));
        while (!data.empty()) {
            const std::size_t nl = data.find('\n');
            const std::string_view piece = data.substr(0, nl);
            if (!overlong) {
                // Once a line is over the limit, its remaining pieces are dropped up to its
                // newline. For example, 4,000 characters are kept and a following piece of 200
                // sets overlong.
                if (line.size() + piece.size() > kMaxLine)
                    overlong = true;
                else
                    line.append(piece);
            }
            // Without a newline in this chunk, the line goes on in the next chunk.
            if (nl == std::string_view::npos)
                break;
            finish_line();
            data.remove_prefix(nl + 1);
        }
        done += static_cast<std::uint64_t>(n);
        // Passing the larger of total and done keeps done from exceeding the total if the file
        // grew after fstat.
        if (progress && !progress(done, std::max(total, done))) {
            out.cancelled = true;
            // A cancelled read returns the records read up to that point.
            return out;
        }
    }
    // A last line without its line end was torn while it was written.
    if (!line.empty() || overlong)
        ++out.damaged;
    return out;
}

bool AlertJournal::append(const AlertTransition& t)
{
    return append_text(t.time, alert_journal_text(t));
}

bool AlertJournal::append_text(const DateTime& time, std::string_view text)
{
    if (path_.empty())
        return false;
    bool ok = false;
    // The file is opened and closed again for each line. O_APPEND puts every write at the current
    // end, and O_CREAT creates the journal on the first line.
    const int fd = path_.find('\0') == std::string::npos
                       ? ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)
                       : -1;
    if (fd >= 0) {
        ok = write_line_to_fd(fd, log_line(time, text), true);
        // A failing close counts as a lost line.
        if (::close(fd) != 0)
            ok = false;
    }
    // errno comes from whichever of open, write or close failed last.
    if (!ok)
        debug_trace("alert journal: line lost, cannot write " + path_ + ": " + std::strerror(errno));
    return ok;
}

void AlertJournal::end_torn_line()
{
    if (path_.empty() || path_.find('\0') != std::string::npos)
        return;
    const UniqueFd fd(::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    if (fd.get() < 0)
        return;
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    char last = '\n';
    // Nothing is written for an empty file, for a last byte that is already a newline, or when the
    // last byte cannot be read.
    if (size <= 0 || ::pread(fd.get(), &last, 1, size - 1) != 1 || last == '\n')
        return;
    // The previous run stopped inside a line: it stays one damaged line, and
    // this run's first line starts on a line of its own.
    if (!write_line_to_fd(fd.get(), "\r\n", true))
        debug_trace("alert journal: cannot end the torn last line of " + path_ + ": " + std::strerror(errno));
}

AlertId AlertJournal::close_open_alerts(const DateTime& now)
{
    end_torn_line();
    const AlertJournalContents journal = read_alert_journal(path_);
    if (journal.damaged != 0)
        debug_trace("alert journal: " + std::to_string(journal.damaged) + " damaged lines skipped in " + path_);
    // The last line of each alert tells whether the previous run left it open.
    std::map<AlertId, const AlertJournalRecord*> last;
    // Records are in file order, so each id ends up pointing at its last line. The pointers stay
    // valid while journal lives.
    for (const AlertJournalRecord& r : journal.records)
        last[r.id] = &r;
    // The map runs in ascending id order, so the closed lines come in id order.
    for (const auto& [id, r] : last) {
        if (r->state == AlertState::Normal)
            continue;
        Alert a;
        a.id = id;
        a.system_index = r->system_index;
        a.sensor = r->sensor;
        a.code = r->code;
        a.text = r->text;
        a.state = AlertState::Normal;
        // The closed line goes straight to the file; no AlertModel hears of it.
        append({AlertTransitionKind::Closed, now, a});
    }
    // An empty or missing journal has max_id 0, so this run's ids start at 1.
    return journal.max_id + 1;
}

}  // namespace tqv
