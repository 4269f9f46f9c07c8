/*
 * Keeps samples in per-channel rings that share one start index and one row count. open_row
 * appends a row or overwrites the oldest one, put_raw fills the newest row, and readers reach rows
 * through physical(). Changing the capacity or removing channels drops all rows.
 */
#include "display/widgets/sample_history.h"

#include <algorithm>
#include <cmath>

namespace tqv {

namespace {

// Smallest and largest sample in a contiguous run of cells, kNoSample
// skipped. Written as two plain reductions so the compiler can vectorise
// them: this loop is what a repaint of a six-hour window mostly consists of.
void run_min_max(const std::int16_t* cells, std::size_t n, std::int16_t& lo, std::int16_t& hi)
{
    // The caller seeds lo and hi with INT16_MAX and kNoSample, so a second run extends the first.
    // For the minimum, a missing sample counts as INT16_MAX, so it never wins there.
    std::int16_t mn = lo;
    std::int16_t mx = hi;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t v = cells[i];
        mx = v > mx ? v : mx;  // kNoSample is the smallest int16, never wins
        const std::int16_t w = v == SampleHistory::kNoSample ? INT16_MAX : v;
        mn = w < mn ? w : mn;
    }
    lo = mn;
    hi = mx;
}

}  // namespace

SampleHistory::SampleHistory(std::size_t capacity)
{
    set_capacity(capacity);
}

void SampleHistory::set_capacity(std::size_t capacity)
{
    // A capacity below 2 is raised to 2; 0 gives a ring of two rows.
    capacity = std::max<std::size_t>(capacity, 2);
    times_.assign(capacity, 0);
    times_.shrink_to_fit();
    for (auto& ring : cells_) {
        ring.assign(capacity, kNoSample);
        ring.shrink_to_fit();
    }
    clear_rows();
}

void SampleHistory::add_channel()
{
    cells_.emplace_back(times_.size(), kNoSample);
}

void SampleHistory::remove_all_channels()
{
    cells_.clear();
    cells_.shrink_to_fit();
    clear_rows();
}

void SampleHistory::open_row(std::int64_t time_ms)
{
    std::size_t p;
    if (rows_ < times_.size()) {
        p = physical(rows_);
        ++rows_;
    } else {
        // start_ advances with wrap-around: with capacity 4 and start_ 3, position 3 is
        // overwritten and start_ becomes 0.
        p = start_;  // the oldest row is overwritten
        start_ = start_ + 1 == times_.size() ? 0 : start_ + 1;
    }
    times_[p] = time_ms;
    // Blanks every channel's cell in the row, so a channel not written for this stamp shows no
    // sample rather than an old one.
    for (auto& ring : cells_)
        ring[p] = kNoSample;
}

void SampleHistory::put_raw(int channel, std::int16_t raw)
{
    if (rows_ == 0 || channel < 0 || channel >= channel_count())
        return;
    cells_[static_cast<std::size_t>(channel)][physical(rows_ - 1)] = raw;
}

std::size_t SampleHistory::first_row_from(std::int64_t time_ms) const
{
    std::size_t lo = 0;
    std::size_t hi = rows_;
    // A lower-bound binary search, which needs stamps that never decrease: for stamps 10, 20, 20,
    // 30, a search for 20 gives row 1.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (time(mid) < time_ms)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t SampleHistory::first_row_after(std::int64_t time_ms) const
{
    // INT64_MAX has no next stamp, and adding one to it would overflow.
    return time_ms == INT64_MAX ? rows_ : first_row_from(time_ms + 1);
}

bool SampleHistory::extent(int channel, std::size_t begin, std::size_t end, Extent& out) const
{
    end = std::min(end, rows_);
    if (channel < 0 || channel >= channel_count() || begin >= end)
        return false;
    const std::vector<std::int16_t>& ring = cells_[static_cast<std::size_t>(channel)];

    std::size_t first_row = begin;
    while (first_row < end && raw(channel, first_row) == kNoSample)
        ++first_row;
    if (first_row == end)
        return false;
    std::size_t last_row = end - 1;
    while (raw(channel, last_row) == kNoSample)
        --last_row;

    std::int16_t mn = INT16_MAX;
    std::int16_t mx = kNoSample;
    // The rows are at most two contiguous runs of the ring.
    const std::size_t p_begin = physical(first_row);
    const std::size_t count = last_row + 1 - first_row;
    // Example: capacity 10, start_ 8, rows 1 to 4. p_begin is 9, the first run is 1 cell up to the
    // end of storage, then 3 cells from position 0.
    const std::size_t run = std::min(count, times_.size() - p_begin);
    run_min_max(ring.data() + p_begin, run, mn, mx);
    if (run < count)
        run_min_max(ring.data(), count - run, mn, mx);

    out = {mn, mx, raw(channel, first_row), raw(channel, last_row)};
    return true;
}

std::int16_t SampleHistory::encode(double value)
{
    if (std::isnan(value))
        return kNoSample;
    // Clamped to plus or minus INT16_MAX, so no value can become kNoSample: 12.34 gives 123, and
    // -5000 gives -32767.
    const double tenths = std::round(value * 10.0);
    if (tenths >= INT16_MAX)
        return INT16_MAX;
    if (tenths <= -INT16_MAX)
        return -INT16_MAX;
    return static_cast<std::int16_t>(tenths);
}

}  // namespace tqv
