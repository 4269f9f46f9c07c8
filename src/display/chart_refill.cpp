#include "display/chart_refill.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/display_values.h"
#include "link/frame_codec.h"
#include "link/frame_interpretation.h"
#include "logging/log_file_scanner.h"
#include "widgets/sample_history.h"

namespace tqv {
namespace {

constexpr std::string_view kHeaderPrefix = ":89 TQV Logger ";

bool is_header(std::string_view text)
{
    return text.substr(0, kHeaderPrefix.size()) == kHeaderPrefix;
}

// A new run of the system begins: logging was started (or restarted after
// the program ended or a file was lost), or a new file began.
bool starts_run(std::string_view text)
{
    return text == "Log Started" || is_header(text);
}

// How long before the first row the reading begins.
constexpr std::int64_t kLeadSeconds = 300;

bool ends_run(std::string_view text)
{
    return text == "Measure Stopped" || text == "Vrin Data Logger software stopped !";
}

std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

}  // namespace

ChartRefill::ChartRefill(const RefillGrid& grid, EpochOfLocal epoch_of)
    : grid_(grid), epoch_of_(std::move(epoch_of)), values_(static_cast<std::size_t>(kChartChannels))
{
    rows_.channels = kChartChannels;
    // At most one row per grid place: reserved once, never copied in growing.
    rows_.times.reserve(grid_.count);
    rows_.cells.reserve(grid_.count * static_cast<std::size_t>(kChartChannels));
}

void ChartRefill::line(std::int64_t local_seconds, std::string_view text)
{
    // Local time moves against the epoch only at whole hours (summer time),
    // so one conversion an hour serves every stamp of it.
    const std::int64_t hour = floor_div(local_seconds, 3600);
    if (hour != local_hour_) {
        local_hour_ = hour;
        hour_offset_ = epoch_of_(hour * 3600) - hour * 3600;
    }
    const std::int64_t second = local_seconds + hour_offset_;
    if (second != second_) {
        apply_second();
        // Rows of earlier seconds hold the record as it now stands. A stamp
        // that goes back (the clock was set back) lays no rows: those rows
        // were laid already.
        if (second > second_ || second_ == INT64_MIN)
            lay_rows_before(second, starts_run(text));
        second_ = second;
    }
    const bool frame = !text.empty() && text.front() == ':' && !is_header(text);
    if (frame) {
        ++frames_;
        const auto address = hex_value(text, 2, 2);
        if (!address) {
            ++refused_;  // interpret_frame would change nothing
            return;
        }
        if (pending_count_ == pending_.size())
            pending_.emplace_back();
        Pending& p = pending_[pending_count_++];
        p.frame.assign(text);
        p.frame += "\r\n";
        p.address = *address & 0x0FFF;
        have_frame_ = true;
        run_open_ = true;
        covered_ = second;
    } else if (starts_run(text)) {
        // Until the run's first frame the chart shows nothing of it.
        run_open_ = false;
    } else {
        if (run_open_)
            covered_ = second;
        if (ends_run(text))
            run_open_ = false;
    }
}

// The frames of one second. Only the last frame of each address decides
// what the record holds after the second when every one of them is read
// whole (a frame of an address writes every field of that address, and the
// last sensor frame decides whether the frames carry the peak
// acceleration), so those are interpreted in the order of their last
// appearance. When one of them is refused, the second is interpreted again
// frame by frame, as the receive path did.
void ChartRefill::apply_second()
{
    if (pending_count_ == 0)
        return;
    values_current_ = false;
    const std::size_t n = pending_count_;
    pending_count_ = 0;
    std::array<int, 256> last{};
    last.fill(-1);
    for (std::size_t k = 0; k < n; ++k)
        last[static_cast<std::size_t>(pending_[k].address & 0xFF)] = static_cast<int>(k);
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < n; ++k)
        chosen += last[static_cast<std::size_t>(pending_[k].address & 0xFF)] == static_cast<int>(k) ? 1 : 0;

    if (chosen == n) {
        for (std::size_t k = 0; k < n; ++k)
            refused_ += interpret_frame(state_, pending_[k].frame, 0).ok ? 0 : 1;
        return;
    }
    const SystemRecord before = state_.system(0);
    const Flag ext_before = state_.ext_frame[0];
    bool all_read = true;
    for (std::size_t k = 0; k < n && all_read; ++k)
        if (last[static_cast<std::size_t>(pending_[k].address & 0xFF)] == static_cast<int>(k))
            all_read = interpret_frame(state_, pending_[k].frame, 0).ok;
    if (all_read)
        return;
    state_.system(0) = before;
    state_.ext_frame[0] = ext_before;
    for (std::size_t k = 0; k < n; ++k)
        refused_ += interpret_frame(state_, pending_[k].frame, 0).ok ? 0 : 1;
}

void ChartRefill::lay_rows_before(std::int64_t second, bool starting)
{
    while (next_row_ < grid_.count) {
        const std::int64_t t = grid_.end_ms - static_cast<std::int64_t>(grid_.count - next_row_) * grid_.period_ms;
        const std::int64_t row_second = floor_div(t, 1000);
        if (row_second >= second)
            return;
        ++next_row_;
        // Between the last line of a run and the next line the system
        // measured, unless that line begins a new run.
        if (have_frame_ && (row_second <= covered_ || (run_open_ && !starting)))
            lay_row(t);
    }
}

void ChartRefill::lay_row(std::int64_t time_ms)
{
    if (!values_current_) {
        const SystemRecord& r = state_.system(0);
        const bool ext = is_true(state_.ext_frame[0]);
        for (int i = 0; i < kSensors; ++i)
            for (int v = 0; v < kChartValues; ++v)
                values_[static_cast<std::size_t>(kChartValues * i + v)] = SampleHistory::encode(
                    chart_sample(r, ext, i, v));
        values_current_ = true;
    }
    rows_.times.push_back(time_ms);
    rows_.cells.insert(rows_.cells.end(), values_.begin(), values_.end());
}

HistoryRows ChartRefill::finish()
{
    apply_second();
    // After the last line only the rest of its second was measured.
    run_open_ = false;
    lay_rows_before(INT64_MAX, true);
    return std::move(rows_);
}

bool count_scanned_file(LogReadTotals& totals, const LogScanResult& scanned)
{
    if (!scanned.opened) {
        totals.errors.push_back(scanned.error);
        return true;
    }
    ++totals.files;
    if (!scanned.error.empty())
        totals.errors.push_back(scanned.error);
    totals.lines += scanned.lines;
    totals.damaged += scanned.damaged;
    totals.bytes += scanned.bytes;
    totals.cancelled = scanned.cancelled;
    return !scanned.cancelled;
}

RefillResult refill_chart_history(const std::vector<std::string>& files, const RefillGrid& grid,
                                  const EpochOfLocal& epoch_of, const std::function<bool(std::int64_t)>& progress)
{
    RefillResult out;
    ChartRefill refill(grid, epoch_of);
    // The oldest file (a day file may hold far more than the span) is read
    // from a little before the first row: every sensor that sends has then
    // set its values again before that row.
    std::int64_t begin = 0;
    if (!files.empty() && grid.count > 0) {
        const std::int64_t first = floor_div(grid.end_ms - static_cast<std::int64_t>(grid.count) * grid.period_ms,
                                             1000);
        std::int64_t local = first - (epoch_of(first) - first);
        local = first - (epoch_of(local) - local);
        begin = seek_stamp(files.front(), local - kLeadSeconds);
        if (progress && begin > 0 && !progress(begin)) {
            out.cancelled = true;
            out.rows = refill.finish();
            return out;
        }
    }
    for (const std::string& path : files) {
        std::int64_t reported = 0;
        LogScanOptions options;
        options.begin = std::exchange(begin, 0);
        if (progress)
            options.progress = [&](std::int64_t done, std::int64_t) {
                const bool go_on = progress(done - reported);
                reported = done;
                return go_on;
            };
        const LogScanResult scanned = scan_log_file(
            path, [&](const ScannedLine& l) { refill.line(l.seconds, l.text); }, options);
        if (!count_scanned_file(out, scanned))
            break;
    }
    out.rows = refill.finish();
    out.frames = refill.frames();
    out.damaged += refill.refused();
    return out;
}

}  // namespace tqv
