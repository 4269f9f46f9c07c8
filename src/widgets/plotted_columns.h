// What a strip chart's plotted lines show, pixel column by pixel column: the
// rows each column was made from and, per channel, the stroke drawn there.
//
// While the chart follows the present, its columns sit on a fixed time grid
// (grid column n holds the same instants from tick to tick), and a column's
// stroke depends only on its own rows and those of the column before it.
// The columns are kept on a ring indexed by their grid column, so when the
// window moves on by a few columns the columns it still shows keep their
// strokes in place. A live repaint then works out only the columns whose
// rows changed (the newest ones, and the oldest where the history gave rows
// away) and those right of them, and learns which columns of the picture
// may differ from the kept one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "widgets/column_trace.h"
#include "widgets/sample_history.h"

namespace tqv {

class PlottedColumns {
public:
    // The columns whose pixels may differ from the kept picture moved by the
    // shift: [0, left_to) and [right_from, columns). Empty ranges when
    // left_to is 0 and right_from is `columns`.
    struct Changed {
        int left_to = 0;
        int right_from = 0;
    };

    // The rows of the window: the first row of the column left of it
    // (`lead`), the first row of every column, and the end of the last
    // (`bounds`, columns + 1 ascending row numbers).
    struct Rows {
        std::size_t lead = 0;
        const std::vector<std::size_t>* bounds = nullptr;
    };

    // Works out every column afresh; channels with `drawn` false get no
    // strokes.
    void plot_all(const SampleHistory& history, Rows rows, long long grid_column, const std::vector<bool>& drawn,
                  const TraceGeometry& geometry);

    // Moves the window on to `grid_column`, which must not lie before the
    // kept one nor more than the width beyond it, with the same columns,
    // channels and geometry as the kept ones. `reach`: how many columns a
    // stroke's pixels may lie beside its own column.
    Changed move_to(const SampleHistory& history, Rows rows, long long grid_column, const std::vector<bool>& drawn,
                    const TraceGeometry& geometry, int reach);

    int columns() const { return columns_; }
    int channels() const { return channels_; }
    long long grid_column() const { return grid_column_; }
    const ColumnStroke& stroke(int channel, int column) const { return strokes_[at(channel, slot(column))]; }
    // The nearest column at or before `column` that has a stroke (-1: none).
    int stroke_at_or_before(int channel, int column) const;
    // The column where a channel's line starts and where it ends (-1: it
    // has no stroke).
    int first_stroke(int channel) const { return first_stroke_[static_cast<std::size_t>(channel)]; }
    int last_stroke(int channel) const { return last_stroke_[static_cast<std::size_t>(channel)]; }

private:
    // Where column `column` (-columns < column < 2 * columns) lies on the
    // ring; no division, as this runs for every stroke.
    std::size_t slot(int column) const
    {
        int s = first_slot_ + column;
        if (s >= columns_)
            s -= columns_;
        else if (s < 0)
            s += columns_;
        return static_cast<std::size_t>(s);
    }
    void set_grid_column(long long grid_column);
    std::size_t at(int channel, std::size_t slot) const
    {
        return static_cast<std::size_t>(channel) * static_cast<std::size_t>(columns_) + slot;
    }
    // Brings one channel's strokes up to date; see move_to.
    void move_channel(const SampleHistory& history, Rows rows, int channel, int shift, int reach, Changed& changed);
    // The smallest and largest sample of a stroke, as its extent.
    static SampleHistory::Extent extent_of(const ColumnStroke& stroke);

    // Sets the geometry the strokes' rows are worked out in.
    void use_geometry(const TraceGeometry& geometry)
    {
        if (!(geometry == row_scale_.geometry()))
            row_scale_ = RowScale(geometry);
    }

    RowScale row_scale_;
    int columns_ = 0;
    int channels_ = 0;
    long long grid_column_ = 0;
    int first_slot_ = 0;                 // the slot of column 0
    std::vector<ColumnStroke> strokes_;  // channel after channel, each on the ring
    std::vector<int> first_stroke_;
    std::vector<int> last_stroke_;
    // Per slot, the rows of the column as row number plus rows dropped, so
    // that they compare across rows that gave way.
    std::vector<std::uint64_t> first_row_;
    std::vector<std::uint64_t> end_row_;
    // One past the newest row when last plotted: the column that held it
    // may have got samples since.
    std::uint64_t rows_end_ = 0;

    // Scratch of move_to: per column, whether its rows changed, and the
    // run of columns [unchanged_from_, unchanged_to_) whose own rows and
    // those of the column before did not.
    std::vector<char> rows_changed_;
    int unchanged_from_ = 0;
    int unchanged_to_ = 0;
};

}  // namespace tqv
