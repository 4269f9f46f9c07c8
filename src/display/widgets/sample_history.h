// The strip chart's memory: a ring of rows, each row one time stamp and one
// 16-bit cell per channel. All storage is allocated when the capacity or the
// channels are set; adding a sample never allocates or copies history.
//
// A cell holds the value times ten, rounded, so the tenths the evaluators
// send are kept exactly in two bytes; values beyond +-3276.7 are stored as
// that limit (far outside every scale of the chart). A row without a sample
// for a channel holds kNoSample there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tqv {

class SampleHistory {
public:
    static constexpr std::int16_t kNoSample = INT16_MIN;
    static constexpr std::size_t kDefaultCapacity = 86400;  // six hours at 250 ms

    explicit SampleHistory(std::size_t capacity = kDefaultCapacity);

    // Both drop the stored rows.
    void set_capacity(std::size_t capacity);
    void clear_rows() { start_ = 0; rows_ = 0; }

    std::size_t capacity() const { return times_.size(); }
    std::size_t rows() const { return rows_; }

    int channel_count() const { return static_cast<int>(cells_.size()); }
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
        return cells_[static_cast<std::size_t>(channel)][physical(row)];
    }
    // The first row stamped at or after `time_ms` (rows() when none is).
    std::size_t first_row_from(std::int64_t time_ms) const;
    // The first row stamped after `time_ms`.
    std::size_t first_row_after(std::int64_t time_ms) const;

    // Smallest, largest, first and last sample of a channel in the rows
    // [begin, end). Returns false when these rows hold no sample of it.
    struct Extent {
        std::int16_t min, max, first, last;
    };
    bool extent(int channel, std::size_t begin, std::size_t end, Extent& out) const;

    static std::int16_t encode(double value);
    static double decode(std::int16_t raw) { return raw / 10.0; }

private:
    std::size_t physical(std::size_t row) const
    {
        const std::size_t p = start_ + row;
        return p >= times_.size() ? p - times_.size() : p;
    }

    std::vector<std::int64_t> times_;
    std::vector<std::vector<std::int16_t>> cells_;  // one ring per channel
    std::size_t start_ = 0;  // physical index of the oldest row
    std::size_t rows_ = 0;
};

}  // namespace tqv
