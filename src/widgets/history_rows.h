// Rows of chart history made away from the chart (by reading the logs back)
// and put behind the rows the chart holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "widgets/sample_history.h"

namespace tqv {

// Rows in time order, each one stamp and one raw cell per channel
// (SampleHistory::encode; kNoSample where a channel has no sample).
struct HistoryRows {
    int channels = 0;
    std::vector<std::int64_t> times;  // ms since the epoch, not decreasing
    std::vector<std::int16_t> cells;  // row r, channel c at r * channels + c

    std::size_t rows() const { return times.size(); }
    std::int16_t raw(std::size_t row, int channel) const
    {
        return cells[row * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

// Lays the rows of `older` stamped before the oldest row of `history` behind
// it, keeping every row `history` holds and its order; where the ring has no
// room for all of them, the oldest of `older` give way. Returns false, and
// changes nothing, when the channels differ.
bool merge_behind(SampleHistory& history, const HistoryRows& older);

}  // namespace tqv
