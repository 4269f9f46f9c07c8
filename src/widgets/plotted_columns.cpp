#include "widgets/plotted_columns.h"

#include <algorithm>

namespace tqv {

namespace {

constexpr SampleHistory::Extent kNoExtent{INT16_MAX, SampleHistory::kNoSample};

SampleHistory::Extent extent_between(const SampleHistory& history, int channel, std::size_t begin, std::size_t end)
{
    SampleHistory::Extent e = kNoExtent;
    history.extent(channel, begin, end, e);
    return e;
}

}  // namespace

SampleHistory::Extent PlottedColumns::extent_of(const ColumnStroke& stroke)
{
    if (stroke.empty())
        return kNoExtent;
    if (stroke.is_point())
        return {stroke.first, stroke.first};
    return {std::min(stroke.first, stroke.second), std::max(stroke.first, stroke.second)};
}

void PlottedColumns::plot_all(const SampleHistory& history, Rows rows, long long grid_column,
                              const std::vector<bool>& drawn, const TraceGeometry& geometry)
{
    const std::vector<std::size_t>& bounds = *rows.bounds;
    columns_ = std::max<int>(1, static_cast<int>(bounds.size()) - 1);
    channels_ = static_cast<int>(drawn.size());
    set_grid_column(grid_column);
    use_geometry(geometry);
    first_stroke_.assign(static_cast<std::size_t>(channels_), -1);
    last_stroke_.assign(static_cast<std::size_t>(channels_), -1);
    // Every stroke of a drawn channel is written below; only the others
    // are cleared.
    const std::size_t per_channel = static_cast<std::size_t>(columns_);
    strokes_.resize(static_cast<std::size_t>(channels_) * per_channel);
    const auto plotted = [&](int c) { return drawn[static_cast<std::size_t>(c)] && c < history.channel_count(); };
    for (int c = 0; c < channels_; ++c) {
        if (bounds.size() < 2 || !plotted(c))
            std::fill_n(strokes_.begin() + static_cast<std::ptrdiff_t>(at(c, 0)), per_channel, ColumnStroke{});
    }
    first_row_.assign(per_channel, 0);
    end_row_.assign(per_channel, 0);
    if (bounds.size() < 2)
        return;
    const std::uint64_t dropped = history.rows_dropped();
    for (int k = 0; k < columns_; ++k) {
        first_row_[slot(k)] = bounds[static_cast<std::size_t>(k)] + dropped;
        end_row_[slot(k)] = bounds[static_cast<std::size_t>(k) + 1] + dropped;
    }
    rows_end_ = dropped + history.rows();
    for (int c = 0; c < channels_; ++c) {
        if (!plotted(c))
            continue;
        SampleHistory::Extent before = extent_between(history, c, rows.lead, bounds.front());
        ColumnStroke* const line = strokes_.data() + at(c, 0);
        int first = -1;
        int last = -1;
        for (int k = 0; k < columns_; ++k) {
            const std::size_t begin = bounds[static_cast<std::size_t>(k)];
            const std::size_t end = bounds[static_cast<std::size_t>(k) + 1];
            SampleHistory::Extent e = kNoExtent;
            ColumnStroke stroke;
            if (end == begin + 1 && begin < history.rows()) {
                // A column of one row, as in short windows: a point or
                // nothing, worked out here at a fraction of the general
                // cost.
                const std::int16_t v = history.raw(c, begin);
                if (v != SampleHistory::kNoSample) {
                    e = {v, v};
                    stroke = {v, SampleHistory::kNoSample, row_scale_.row(v), 0};
                }
            } else {
                if (end > begin)
                    history.extent(c, begin, end, e);
                stroke = column_stroke(e, before, row_scale_);
            }
            before = e;
            line[slot(k)] = stroke;
            // Without a branch: whether a column holds a sample is the data's.
            const bool held = !stroke.empty();
            first = first < 0 && held ? k : first;
            last = held ? k : last;
        }
        first_stroke_[static_cast<std::size_t>(c)] = first;
        last_stroke_[static_cast<std::size_t>(c)] = last;
    }
}

PlottedColumns::Changed PlottedColumns::move_to(const SampleHistory& history, Rows rows, long long grid_column,
                                                const std::vector<bool>& drawn, const TraceGeometry& geometry,
                                                int reach)
{
    const std::vector<std::size_t>& bounds = *rows.bounds;
    const int shift = static_cast<int>(std::clamp<long long>(grid_column - grid_column_, 0, columns_));
    set_grid_column(grid_column);
    use_geometry(geometry);
    // The new column k takes the slot of the old column k + shift; the
    // columns that come in take the slots of those that left.
    const std::uint64_t dropped = history.rows_dropped();
    rows_changed_.assign(static_cast<std::size_t>(columns_), 0);
    for (int k = 0; k < columns_; ++k) {
        const std::size_t s = slot(k);
        const std::uint64_t first = bounds[static_cast<std::size_t>(k)] + dropped;
        const std::uint64_t end = bounds[static_cast<std::size_t>(k) + 1] + dropped;
        // A column that held the newest row may have got samples since.
        rows_changed_[static_cast<std::size_t>(k)] = k + shift >= columns_ || first != first_row_[s] ||
                                                     end != end_row_[s] || (end > first && end >= rows_end_);
        first_row_[s] = first;
        end_row_[s] = end;
    }
    rows_end_ = dropped + history.rows();
    // Column 0 is always worked out again (the column before it is not
    // kept); after it, the run of columns whose strokes stand.
    unchanged_from_ = 1;
    while (unchanged_from_ < columns_ && (rows_changed_[static_cast<std::size_t>(unchanged_from_)] ||
                                          rows_changed_[static_cast<std::size_t>(unchanged_from_) - 1]))
        ++unchanged_from_;
    unchanged_to_ = unchanged_from_;
    while (unchanged_to_ < columns_ && !rows_changed_[static_cast<std::size_t>(unchanged_to_)])
        ++unchanged_to_;

    Changed changed{0, shift > 0 ? columns_ - shift - reach : columns_};
    for (int c = 0; c < channels_; ++c) {
        if (drawn[static_cast<std::size_t>(c)])
            move_channel(history, rows, c, shift, reach, changed);
    }
    changed.right_from = std::max(0, changed.right_from);
    changed.left_to = std::min(columns_, changed.left_to);
    return changed;
}

void PlottedColumns::move_channel(const SampleHistory& history, Rows rows, int c, int shift, int reach,
                                  Changed& changed)
{
    const std::vector<std::size_t>& bounds = *rows.bounds;
    // Whether the kept line had begun before the old column `shift`, now
    // column 0: a line's first point is drawn with it, elsewhere it is the
    // end of the segment before.
    bool old_begun = false;
    for (int j = -1; j >= -shift && !old_begun; --j)
        old_begun = !strokes_[at(c, slot(j))].empty();
    bool new_begun = false;
    // Walking from the left: differing strokes before the first equal one
    // (the left run), then equal ones, then the first that differs again.
    enum class Phase { seek_equal, equal_run, done } phase = Phase::seek_equal;
    bool differs_first = false;
    int first_equal = -1;
    int last_equal = -1;
    int first_stroke = -1;
    int last_stroke = -1;
    // The kept line's ends, as columns of the new window: no stroke stands
    // outside them, so a channel without samples costs no search.
    const int old_first = first_stroke_[static_cast<std::size_t>(c)] - shift;
    const int old_last = last_stroke_[static_cast<std::size_t>(c)] < 0
                             ? -1
                             : last_stroke_[static_cast<std::size_t>(c)] - shift;
    SampleHistory::Extent before = extent_between(history, c, rows.lead, bounds.front());
    for (int k = 0; k < columns_;) {
        if (k >= unchanged_from_ && k < unchanged_to_ && new_begun == old_begun) {
            // The strokes up to the next changed column stand as they are.
            int first = std::max(k, old_first);
            int last = std::min(unchanged_to_ - 1, old_last);
            while (first <= last && strokes_[at(c, slot(first))].empty())
                ++first;
            if (first <= last) {
                while (strokes_[at(c, slot(last))].empty())
                    --last;
                last_stroke = last;
                if (phase == Phase::seek_equal) {
                    phase = Phase::equal_run;
                    first_equal = first;
                }
                if (phase == Phase::equal_run)
                    last_equal = last;
                if (first_stroke < 0)
                    first_stroke = first;
                new_begun = old_begun = true;
            }
            k = unchanged_to_;
            before = extent_of(strokes_[at(c, slot(k - 1))]);
            continue;
        }
        ColumnStroke& kept = strokes_[at(c, slot(k))];
        const bool had_column = k + shift < columns_;
        const ColumnStroke old = had_column ? kept : ColumnStroke{};
        const SampleHistory::Extent e = k == 0 || rows_changed_[static_cast<std::size_t>(k)] ||
                                                rows_changed_[static_cast<std::size_t>(k) - 1]
                                            ? extent_between(history, c, bounds[static_cast<std::size_t>(k)],
                                                             bounds[static_cast<std::size_t>(k) + 1])
                                            : extent_of(kept);
        kept = column_stroke(e, before, row_scale_);
        before = e;
        const ColumnStroke& now = kept;
        const bool differs = !now.same_values(old) || (!now.empty() && new_begun != old_begun);
        if (differs) {
            if (phase == Phase::seek_equal)
                differs_first = true;
            else if (phase == Phase::equal_run)
                phase = Phase::done;
        } else if (!now.empty()) {
            if (phase == Phase::seek_equal) {
                phase = Phase::equal_run;
                first_equal = k;
            }
            if (phase == Phase::equal_run)
                last_equal = k;
        }
        old_begun = old_begun || !old.empty();
        if (!now.empty()) {
            new_begun = true;
            if (first_stroke < 0)
                first_stroke = k;
            last_stroke = k;
        }
        ++k;
    }
    first_stroke_[static_cast<std::size_t>(c)] = first_stroke;
    last_stroke_[static_cast<std::size_t>(c)] = last_stroke;
    if (differs_first)
        changed.left_to = std::max(changed.left_to, (first_equal >= 0 ? first_equal : columns_) + reach);
    if (phase == Phase::done)
        changed.right_from = std::min(changed.right_from, last_equal - reach);
}

void PlottedColumns::set_grid_column(long long grid_column)
{
    grid_column_ = grid_column;
    const long long s = grid_column % columns_;
    first_slot_ = static_cast<int>(s < 0 ? s + columns_ : s);
}

int PlottedColumns::stroke_at_or_before(int channel, int column) const
{
    for (column = std::min(column, columns_ - 1); column >= 0; --column) {
        if (!stroke(channel, column).empty())
            return column;
    }
    return -1;
}

}  // namespace tqv
