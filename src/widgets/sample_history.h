// The strip chart's memory: a ring of rows, each row one time stamp and one
// 16-bit cell per channel. All storage is allocated when the capacity or the
// channels are set; adding a sample never allocates or copies history.
//
// A cell holds the value times ten, rounded, so the tenths the evaluators
// send are kept exactly in two bytes; values beyond +-3276.7 are stored as
// that limit (far outside every scale of the chart). A row without a sample
// for a channel holds kNoSample there.
//
// When the capacity is a multiple of kBlockRows, each channel also keeps the
// smallest and largest value of every block of kBlockRows rows. A time slice
// that starts and ends on block edges (a pixel column of a six-hour window,
// see nearest_block_edge) then costs a few summaries instead of every cell:
// a repaint reads a few hundred kilobytes instead of the whole history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tqv {

class SampleHistory {
public:
    static constexpr std::int16_t kNoSample = INT16_MIN;
    static constexpr std::size_t kDefaultCapacity = 86400;  // six hours at 250 ms
    static constexpr std::size_t kBlockRows = 64;

    explicit SampleHistory(std::size_t capacity = kDefaultCapacity);

    // Both drop the stored rows.
    void set_capacity(std::size_t capacity);
    void clear_rows()
    {
        start_ = 0;
        rows_ = 0;
        dropped_ = 0;
    }

    std::size_t capacity() const { return times_.size(); }
    std::size_t rows() const { return rows_; }
    // Rows that gave way to newer ones since the history was last cleared.
    // A row's number plus this count names it for as long as it is kept,
    // while its number falls with every row that gives way.
    std::uint64_t rows_dropped() const { return dropped_; }
    // The bytes the history holds, whatever it stores.
    std::size_t bytes() const;

    int channel_count() const { return static_cast<int>(channels_.size()); }
    void add_channel();
    void remove_all_channels();

    // Appends a row stamped `time_ms` with no sample in any channel; when the
    // ring is full the oldest row gives way. Stamps must not decrease.
    void open_row(std::int64_t time_ms);
    // Writes a sample into the newest row.
    void put(int channel, double value) { put_raw(channel, encode(value)); }
    void put_raw(int channel, std::int16_t raw);

    // Rows counted from the oldest (0) to the newest (rows() - 1).
    std::int64_t time(std::size_t row) const { return times_[physical(row)]; }
    std::int16_t raw(int channel, std::size_t row) const
    {
        return channels_[static_cast<std::size_t>(channel)].cells[physical(row)];
    }
    // The first row stamped at or after `time_ms` (rows() when none is).
    std::size_t first_row_from(std::int64_t time_ms) const;
    // The same, known to be `from` or later: a search that starts there,
    // so that ascending times cost a few steps each.
    std::size_t first_row_from(std::int64_t time_ms, std::size_t from) const;
    // The first row stamped after `time_ms`.
    std::size_t first_row_after(std::int64_t time_ms) const;
    // The row nearest to `row` that starts a summarised block (`row` itself
    // when there are no summaries), within [0, rows()].
    std::size_t nearest_block_edge(std::size_t row) const;

    // Smallest and largest sample of a channel in the rows [begin, end).
    // Returns false when these rows hold no sample of it.
    struct Extent {
        std::int16_t min, max;
    };
    bool extent(int channel, std::size_t begin, std::size_t end, Extent& out) const;
    // The extents of the rows between neighbouring bounds (ascending row
    // numbers): out[k] covers [bounds[k], bounds[k + 1]); an empty one has
    // max == kNoSample.
    void extents(int channel, const std::vector<std::size_t>& bounds, std::vector<Extent>& out) const;

    static std::int16_t encode(double value);
    static double decode(std::int16_t raw) { return raw / 10.0; }

private:
    struct Channel {
        std::vector<std::int16_t> cells;  // the ring, indexed like times_
        std::vector<Extent> blocks;       // summaries; empty when not kept
    };

    std::size_t physical(std::size_t row) const
    {
        const std::size_t p = start_ + row;
        return p >= times_.size() ? p - times_.size() : p;
    }
    std::vector<std::int64_t> times_;
    // The first row in [lo, hi) stamped at or after the time (hi when none).
    std::size_t first_row_between(std::int64_t time_ms, std::size_t lo, std::size_t hi) const;
    // Extent of the physical cells [begin, end), no wrap.
    void physical_extent(const Channel& channel, std::size_t begin, std::size_t end, Extent& e) const;
    bool summarised() const { return times_.size() % kBlockRows == 0; }

    std::vector<Channel> channels_;
    std::size_t start_ = 0;  // physical index of the oldest row
    std::size_t rows_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace tqv
