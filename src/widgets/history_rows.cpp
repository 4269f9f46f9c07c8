/*
 * Lays rows loaded from older history in front of the live rows of a SampleHistory. Only rows
 * older than the oldest live row are used, and only as many as the free capacity allows.
 */
#include "widgets/history_rows.h"

#include <algorithm>

namespace tqv {

bool merge_behind(SampleHistory& history, const HistoryRows& older)
{
    const int channels = history.channel_count();
    // A channel count or cell count that does not fit the shape refuses the merge with false, and
    // history is left unchanged.
    if (older.channels != channels || older.cells.size() != older.rows() * static_cast<std::size_t>(channels))
        return false;
    const std::size_t live = history.rows();
    const auto end = live == 0 ? older.times.end()
                               : std::lower_bound(older.times.begin(), older.times.end(), history.time(0));
    const auto usable = static_cast<std::size_t>(end - older.times.begin());
    const std::size_t taken = std::min(usable, history.capacity() - live);
    if (taken == 0)
        return true;

    // The ring only appends: the live rows are set aside, the older rows
    // laid in, and the live rows appended again behind them.
    std::vector<std::int64_t> live_times(live);
    std::vector<std::int16_t> live_cells(live * static_cast<std::size_t>(channels));
    for (std::size_t r = 0; r < live; ++r) {
        live_times[r] = history.time(r);
        for (int c = 0; c < channels; ++c)
            live_cells[r * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = history.raw(c, r);
    }
    history.clear_rows();
    const auto put_row = [&](std::int64_t time, const std::int16_t* cells) {
        history.open_row(time);
        for (int c = 0; c < channels; ++c)
            if (cells[c] != SampleHistory::kNoSample)
                history.put_raw(c, cells[c]);
    };
    // The newest of the usable rows are the ones taken. kNoSample cells are not put, so they stay
    // empty in the ring.
    for (std::size_t r = usable - taken; r < usable; ++r)
        put_row(older.times[r], &older.cells[r * static_cast<std::size_t>(channels)]);
    for (std::size_t r = 0; r < live; ++r)
        put_row(live_times[r], &live_cells[r * static_cast<std::size_t>(channels)]);
    return true;
}

}  // namespace tqv
