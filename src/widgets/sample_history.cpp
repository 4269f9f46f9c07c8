#include "widgets/sample_history.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tqv {

namespace {

// Smallest and largest sample in a contiguous run of cells, kNoSample
// skipped. This loop is most of what a repaint of a six-hour window costs,
// so it works on eight cells at a time where the processor allows.
void run_min_max(const std::int16_t* cells, std::size_t n, std::int16_t& lo, std::int16_t& hi)
{
#if defined(__SSE2__)
    if (n >= 8) {
        __m128i vmin = _mm_set1_epi16(lo);
        __m128i vmax = _mm_set1_epi16(hi);
        const __m128i none = _mm_set1_epi16(SampleHistory::kNoSample);
        auto take = [&](const std::int16_t* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            vmax = _mm_max_epi16(vmax, v);  // kNoSample is the smallest int16
            // kNoSample (0x8000) xor all ones is INT16_MAX, which never wins.
            vmin = _mm_min_epi16(vmin, _mm_xor_si128(v, _mm_cmpeq_epi16(v, none)));
        };
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            take(cells + i);
        if (i < n)
            take(cells + n - 8);  // overlapping the last full load is harmless
        vmin = _mm_min_epi16(vmin, _mm_shuffle_epi32(vmin, _MM_SHUFFLE(1, 0, 3, 2)));
        vmax = _mm_max_epi16(vmax, _mm_shuffle_epi32(vmax, _MM_SHUFFLE(1, 0, 3, 2)));
        vmin = _mm_min_epi16(vmin, _mm_shuffle_epi32(vmin, _MM_SHUFFLE(2, 3, 0, 1)));
        vmax = _mm_max_epi16(vmax, _mm_shuffle_epi32(vmax, _MM_SHUFFLE(2, 3, 0, 1)));
        vmin = _mm_min_epi16(vmin, _mm_shufflelo_epi16(vmin, _MM_SHUFFLE(2, 3, 0, 1)));
        vmax = _mm_max_epi16(vmax, _mm_shufflelo_epi16(vmax, _MM_SHUFFLE(2, 3, 0, 1)));
        lo = static_cast<std::int16_t>(_mm_extract_epi16(vmin, 0));
        hi = static_cast<std::int16_t>(_mm_extract_epi16(vmax, 0));
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t v = cells[i];
        hi = std::max(hi, v);
        if (v != SampleHistory::kNoSample)
            lo = std::min(lo, v);
    }
}

constexpr SampleHistory::Extent kEmpty{INT16_MAX, SampleHistory::kNoSample};

}  // namespace

SampleHistory::SampleHistory(std::size_t capacity)
{
    set_capacity(capacity);
}

void SampleHistory::set_capacity(std::size_t capacity)
{
    capacity = std::max<std::size_t>(capacity, 2);
    times_.assign(capacity, 0);
    times_.shrink_to_fit();
    const std::size_t blocks = summarised() ? capacity / kBlockRows : 0;
    for (Channel& c : channels_) {
        c.cells.assign(capacity, kNoSample);
        c.cells.shrink_to_fit();
        c.blocks.assign(blocks, kEmpty);
        c.blocks.shrink_to_fit();
    }
    clear_rows();
}

std::size_t SampleHistory::bytes() const
{
    std::size_t total = times_.capacity() * sizeof(std::int64_t);
    for (const Channel& c : channels_)
        total += c.cells.capacity() * sizeof(std::int16_t) + c.blocks.capacity() * sizeof(Extent);
    return total;
}

void SampleHistory::add_channel()
{
    const std::size_t blocks = summarised() ? times_.size() / kBlockRows : 0;
    channels_.push_back({std::vector<std::int16_t>(times_.size(), kNoSample), std::vector<Extent>(blocks, kEmpty)});
}

void SampleHistory::remove_all_channels()
{
    channels_.clear();
    channels_.shrink_to_fit();
    clear_rows();
}

void SampleHistory::open_row(std::int64_t time_ms)
{
    std::size_t p;
    if (rows_ < times_.size()) {
        p = physical(rows_);
        ++rows_;
    } else {
        p = start_;  // the oldest row is overwritten
        start_ = start_ + 1 == times_.size() ? 0 : start_ + 1;
        ++dropped_;
    }
    times_[p] = time_ms;
    // Rows are written in physical order, so a block whose first row is
    // written starts afresh. Until its last row is written it also holds
    // older rows that its summary leaves out (see physical_extent).
    const bool block_starts = summarised() && p % kBlockRows == 0;
    for (Channel& c : channels_) {
        c.cells[p] = kNoSample;
        if (block_starts)
            c.blocks[p / kBlockRows] = kEmpty;
    }
}

void SampleHistory::put_raw(int channel, std::int16_t raw)
{
    if (rows_ == 0 || channel < 0 || channel >= channel_count())
        return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    const std::size_t p = physical(rows_ - 1);
    const bool replaces = c.cells[p] != kNoSample;
    c.cells[p] = raw;
    if (c.blocks.empty())
        return;
    Extent& block = c.blocks[p / kBlockRows];
    if (replaces) {
        // The replaced value may have been the block's extreme: recount
        // the part of the block written since it started.
        block = kEmpty;
        run_min_max(c.cells.data() + (p - p % kBlockRows), p % kBlockRows + 1, block.min, block.max);
    } else if (raw != kNoSample) {
        block.min = std::min(block.min, raw);
        block.max = std::max(block.max, raw);
    }
}

std::size_t SampleHistory::first_row_from(std::int64_t time_ms) const
{
    return first_row_between(time_ms, 0, rows_);
}

std::size_t SampleHistory::first_row_from(std::int64_t time_ms, std::size_t from) const
{
    // Steps that double until a row at or after the time, then halving.
    std::size_t lo = std::min(from, rows_);
    std::size_t step = 1;
    while (lo < rows_ && time(lo) < time_ms) {
        const std::size_t probe = lo + step;
        if (probe >= rows_ || time(probe) >= time_ms)
            return first_row_between(time_ms, lo + 1, std::min(probe, rows_));
        lo = probe;
        step *= 2;
    }
    return lo;
}

std::size_t SampleHistory::first_row_between(std::int64_t time_ms, std::size_t lo, std::size_t hi) const
{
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
    return time_ms == INT64_MAX ? rows_ : first_row_from(time_ms + 1);
}

std::size_t SampleHistory::nearest_block_edge(std::size_t row) const
{
    if (!summarised() || row >= rows_)
        return std::min(row, rows_);
    // Logical rows whose physical index is a multiple of kBlockRows.
    const std::size_t first_edge = (kBlockRows - start_ % kBlockRows) % kBlockRows;
    if (row <= first_edge)
        return first_edge - row <= row ? std::min(first_edge, rows_) : 0;
    const std::size_t below = row - (row - first_edge) % kBlockRows;
    const std::size_t above = below + kBlockRows;
    return std::min(row - below <= above - row ? below : above, rows_);
}

void SampleHistory::physical_extent(const Channel& channel, std::size_t begin, std::size_t end, Extent& e) const
{
    if (channel.blocks.empty()) {
        run_min_max(channel.cells.data() + begin, end - begin, e.min, e.max);
        return;
    }
    // Whole blocks come from their summaries. A block lies wholly inside a
    // run of stored rows only when all of its rows were written after its
    // summary started: the block being written, while it still holds rows
    // of the ring's previous lap, straddles the newest and the oldest row.
    while (begin < end) {
        const std::size_t block = begin / kBlockRows;
        const std::size_t block_end = (block + 1) * kBlockRows;
        if (begin % kBlockRows == 0 && block_end <= end) {
            const Extent& summary = channel.blocks[block];
            e.min = std::min(e.min, summary.min);
            e.max = std::max(e.max, summary.max);
            begin = block_end;
            continue;
        }
        const std::size_t stop = std::min(end, block_end);
        run_min_max(channel.cells.data() + begin, stop - begin, e.min, e.max);
        begin = stop;
    }
}

bool SampleHistory::extent(int channel, std::size_t begin, std::size_t end, Extent& out) const
{
    end = std::min(end, rows_);
    if (channel < 0 || channel >= channel_count() || begin >= end)
        return false;
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    Extent e = kEmpty;
    // The rows are at most two contiguous runs of the ring.
    const std::size_t p_begin = physical(begin);
    const std::size_t count = end - begin;
    const std::size_t run = std::min(count, times_.size() - p_begin);
    physical_extent(c, p_begin, p_begin + run, e);
    if (run < count)
        physical_extent(c, 0, count - run, e);
    if (e.max == kNoSample)
        return false;
    out = e;
    return true;
}

void SampleHistory::extents(int channel, const std::vector<std::size_t>& bounds, std::vector<Extent>& out) const
{
    out.assign(bounds.empty() ? 0 : bounds.size() - 1, kEmpty);
    if (channel < 0 || channel >= channel_count())
        return;
    const std::vector<std::int16_t>& cells = channels_[static_cast<std::size_t>(channel)].cells;
    for (std::size_t k = 0; k < out.size(); ++k) {
        // A slice of one row, common in short windows, is read directly.
        if (bounds[k] + 1 == bounds[k + 1] && bounds[k] < rows_) {
            const std::int16_t v = cells[physical(bounds[k])];
            if (v != kNoSample)
                out[k] = {v, v};
            continue;
        }
        extent(channel, bounds[k], bounds[k + 1], out[k]);
    }
}

std::int16_t SampleHistory::encode(double value)
{
    if (std::isnan(value))
        return kNoSample;
    const double tenths = std::round(value * 10.0);
    if (tenths >= INT16_MAX)
        return INT16_MAX;
    if (tenths <= -INT16_MAX)
        return -INT16_MAX;
    return static_cast<std::int16_t>(tenths);
}

}  // namespace tqv
