#include "widgets/qt/column_canvas.h"

#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tqv {

namespace {

// On and off lengths in line widths, as QPen draws its styles.
std::vector<int> dash_lengths(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine: return {4, 2};
    case Qt::DotLine: return {1, 2};
    case Qt::DashDotLine: return {4, 2, 1, 2};
    case Qt::DashDotDotLine: return {4, 2, 1, 2, 1, 2};
    default: return {};
    }
}

using Pixel = ColumnCanvas::Pixel;

// Pixels are written in aligned blocks of eight: a column starts on a block,
// and the first and last block of a stroke go through a mask of the rows it
// covers, so a short stroke is one step and no write reaches past its
// column. Dash masks are padded by a block on either side for the blocks
// that reach past a stroke.
constexpr int kBlock = ColumnCanvas::kBlock;
// The pixels' vector places its first column on a block.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kBlock * sizeof(Pixel));

#if defined(__SSE2__)
alignas(16) constexpr Pixel kEdges[24] = {0,      0,      0,      0,      0, 0, 0, 0, 0xffff, 0xffff, 0xffff, 0xffff,
                                          0xffff, 0xffff, 0xffff, 0xffff, 0, 0, 0, 0, 0,      0,      0,      0};

// Within a block: ones from entry `from` to before entry `to`.
__m128i rows_mask(int from, int to)
{
    const __m128i from_on = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kEdges + 8 - from));
    const __m128i below_to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kEdges + 16 - to));
    return _mm_and_si128(from_on, below_to);
}

__m128i mask_block(const Pixel* mask, int at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + at));
}

void blend_block(Pixel* block, __m128i mask, __m128i colour)
{
    __m128i* at = reinterpret_cast<__m128i*>(block);
    const __m128i p = _mm_load_si128(at);
    _mm_store_si128(at, _mm_or_si128(_mm_andnot_si128(mask, p), _mm_and_si128(mask, colour)));
}
#endif

// Rows [from, to] of a column set to the colour.
void fill_rows(Pixel* column, int from, int to, Pixel colour)
{
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi16(static_cast<short>(colour));
    int b = from & ~(kBlock - 1);
    const int end = to + 1;
    if (b + kBlock >= end) {
        blend_block(column + b, rows_mask(from - b, end - b), c);
        return;
    }
    if (b < from) {
        blend_block(column + b, rows_mask(from - b, kBlock), c);
        b += kBlock;
    }
    for (; b + kBlock <= end; b += kBlock)
        _mm_store_si128(reinterpret_cast<__m128i*>(column + b), c);
    if (b < end)
        blend_block(column + b, rows_mask(0, end - b), c);
#else
    std::fill(column + from, column + to + 1, colour);
#endif
}

// Rows [from, to] of a column set to the colour where the mask, whose
// entry 0 belongs to row `from`, is all ones.
void mask_rows(Pixel* column, int from, int to, const Pixel* mask, Pixel colour)
{
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi16(static_cast<short>(colour));
    const int end = to + 1;
    int b = from & ~(kBlock - 1);
    // Most strokes of a dense chart lie within one block.
    if (b + kBlock >= end) {
        blend_block(column + b, _mm_and_si128(mask_block(mask, b - from), rows_mask(from - b, end - b)), c);
        return;
    }
    blend_block(column + b, _mm_and_si128(mask_block(mask, b - from), rows_mask(from - b, kBlock)), c);
    for (b += kBlock; b + kBlock < end; b += kBlock)
        blend_block(column + b, mask_block(mask, b - from), c);
    blend_block(column + b, _mm_and_si128(mask_block(mask, b - from), rows_mask(0, end - b)), c);
#else
    for (int y = from; y <= to; ++y) {
        if (mask[y - from])
            column[y] = colour;
    }
#endif
}

}  // namespace

const ColumnCanvas::DashMasks* ColumnCanvas::dash_masks(Qt::PenStyle style, int width)
{
    const std::vector<int> lengths = dash_lengths(style);
    if (lengths.empty())
        return nullptr;
    for (const DashMasks& m : dash_masks_) {
        if (m.style == style && m.width == width)
            return &m;
    }
    DashMasks m{style, width, 0, 0, {}, {}, {}};
    std::vector<Pixel> period;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        period.insert(period.end(), static_cast<std::size_t>(lengths[i] * width), i % 2 == 0 ? Pixel(0xffff) : 0);
    m.period = static_cast<int>(period.size());
    const std::size_t length = period.size() + static_cast<std::size_t>(height_);
    m.length = length;
    for (std::size_t i = 0; i < length; ++i) {
        m.forward.push_back(period[i % period.size()]);
        m.backward.push_back(period[(length - 1 - i) % period.size()]);
    }
    // A stroke moves the phase on by up to three canvas heights (values
    // off the plot are pulled in to one height above and below it).
    for (int i = 0; i < 2 * m.period + 3 * height_ + 2; ++i)
        m.phases.push_back(i % m.period);
    m.forward.insert(m.forward.begin(), kBlock, 0);
    m.backward.insert(m.backward.begin(), kBlock, 0);
    m.forward.resize(length + 2 * kBlock, 0);
    m.backward.resize(length + 2 * kBlock, 0);
    dash_masks_.push_back(std::move(m));
    return &dash_masks_.back();
}

// Walks one polyline. The dash pattern is a mask of one period, one entry
// per pixel step; each segment starts it at the phase of its first column.
class CanvasPlotter {
public:
    CanvasPlotter(ColumnCanvas& canvas, const RasterPen& pen, int from_x, int to_x)
        : pixels_(canvas.pixels_.data()), first_(canvas.first_), width_(canvas.width_), height_(canvas.height_),
          stride_(canvas.stride_), colour_(canvas.colour_index(pen.colour)), pen_width_(std::max(1, pen.width)),
          from_x_(std::max(0, from_x)), to_x_(std::min(canvas.width_, to_x)),
          masks_(canvas.dash_masks(pen.style, pen_width_))
    {
        if (masks_) {
            period_ = masks_->period;
            phases_ = masks_->phases;
            const long long o = pen.phase_origin % period_;
            origin_ = static_cast<int>(o < 0 ? o + period_ : o);
            forward_ = masks_->forward.data() + kBlock;
            backward_end_ = masks_->backward.data() + kBlock + (masks_->length - 1);
        }
        pen_left_ = (pen_width_ - 1) / 2;
        inner_from_ = from_x_ + pen_left_;
        const int inner_to = to_x_ - pen_width_ / 2;
        inner_span_ = static_cast<unsigned>(std::max(0, inner_to - inner_from_));
        columns_ = canvas.column_pointers();
    }

    // Draws from a to b; the pixel at a only when `with_start`.
    void segment(QPoint a, QPoint b, bool with_start)
    {
        if (period_ > 0)
            phase_ = wrap(origin_ + a.x());
        if (a.x() == b.x()) {
            vertical(a.x(), a.y(), b.y(), with_start);
            return;
        }
        if (neighbouring(a, b)) {
            neighbours(a, b, with_start);
            return;
        }
        // Bresenham; a steep line is widened sideways, a flat one upwards.
        LineWalk walk(a, b);
        if (walk.steep()) {
            if (!with_start && inside(a, b)) {
                inner_steep(walk);
                return;
            }
            steep_runs(walk, with_start);
            return;
        }
        if (with_start)
            flat_step(walk.x, walk.y);
        while (!walk.done()) {
            walk.step();
            flat_step(walk.x, walk.y);
        }
    }

    // Draws the segments between the points, the first one's start when
    // `with_start`. Segments between neighbouring columns, the bulk of a
    // dense chart, are drawn here directly; those wholly inside, nearly all,
    // without the cutting that a stroke reaching past the canvas needs.
    void segments(const QPoint* points, std::size_t count, bool with_start)
    {
        for (std::size_t i = 1; i < count; ++i, with_start = false) {
            const QPoint a = points[i - 1];
            const QPoint b = points[i];
            if (neighbouring(a, b)) {
                if (period_ > 0)
                    phase_ = wrap(origin_ + a.x());
                if (!with_start && inside(a, b))
                    inner_joint(a, b);
                else
                    neighbours(a, b, with_start);
            } else {
                segment(a, b, with_start);
            }
        }
    }

private:
    // Neighbouring columns, the joints of a dense chart, are drawn as half
    // the rise in each column, as Bresenham would step it. A flat joint of a
    // wide pen goes the general way, widened upwards, or a level stretch of a
    // wide line would be one pixel thin.
    bool neighbouring(QPoint a, QPoint b) const
    {
        return std::abs(b.x() - a.x()) == 1 && (std::abs(b.y() - a.y()) >= 2 || pen_width_ == 1);
    }
    // Column a takes the start (when drawn) and the first half of the rise,
    // column b the rest, at least its end; the phase runs on from phase_.
    void neighbours(QPoint a, QPoint b, bool with_start)
    {
        const int dy = b.y() - a.y();
        const int sy = dy < 0 ? -1 : 1;
        const int rise = std::abs(dy);
        const int half = rise >= 2 ? rise / 2 : 0;
        const int in_a = half + (with_start ? 1 : 0);
        run(a.x(), with_start ? a.y() : a.y() + sy, in_a, sy, phase_);
        const int in_b = std::max(1, rise - half);
        run(b.x(), b.y() - sy * (in_b - 1), in_b, sy, phase_ + in_a);
    }

    // A Bresenham line from a to b, one pixel per step.
    struct LineWalk {
        LineWalk(QPoint a, QPoint b)
            : x(a.x()), y(a.y()), end_x(b.x()), end_y(b.y()), dx(std::abs(b.x() - a.x())), dy(std::abs(b.y() - a.y())),
              sx(a.x() < b.x() ? 1 : -1), sy(a.y() < b.y() ? 1 : -1), err(dx - dy)
        {
        }
        bool steep() const { return dy > dx; }
        bool done() const { return x == end_x && y == end_y; }
        void step()
        {
            const int e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x += sx;
            }
            if (e2 < dx) {
                err += dx;
                y += sy;
            }
        }
        int x, y;
        const int end_x, end_y, dx, dy, sx, sy;
        int err;
    };

    // Both ends on the canvas, and every column the pen covers beside them
    // among those drawn: nothing of the joint needs cutting.
    bool inside(QPoint a, QPoint b) const
    {
        return static_cast<unsigned>(a.y()) < static_cast<unsigned>(height_) &&
               static_cast<unsigned>(b.y()) < static_cast<unsigned>(height_) &&
               static_cast<unsigned>(a.x() - inner_from_) < inner_span_ &&
               static_cast<unsigned>(b.x() - inner_from_) < inner_span_;
    }
    // neighbours() for a joint inside, without its start: the same rows
    // and phases, fewer steps.
    void inner_joint(QPoint a, QPoint b)
    {
        const int dy = b.y() - a.y();
        const int rise = std::abs(dy);
        const int half = rise / 2;
        const int in_b = std::max(1, rise - half);
        int a_lo, a_hi, b_lo, b_hi;
        if (dy >= 0) {
            a_lo = a.y() + 1;
            a_hi = a.y() + half;
            b_hi = b.y();
            b_lo = b.y() - in_b + 1;
        } else {
            a_hi = a.y() - 1;
            a_lo = a.y() - half;
            b_lo = b.y();
            b_hi = b.y() + in_b - 1;
        }
        Pixel* const* const ca = columns_ + (a.x() - pen_left_);
        Pixel* const* const cb = columns_ + (b.x() - pen_left_);
        if (period_ == 0) {
            for (int c = 0; c < pen_width_; ++c) {
                if (half > 0)
                    fill_rows(ca[c], a_lo, a_hi, colour_);
                fill_rows(cb[c], b_lo, b_hi, colour_);
            }
            return;
        }
        const int q = phase_ + half;
        const Pixel* ma;
        const Pixel* mb;
        if (dy >= 0) {
            ma = forward_ + phase_;
            mb = forward_ + q;
        } else {
            ma = backward_end_ - phase_ - (half - 1);
            mb = backward_end_ - q - (in_b - 1);
        }
        for (int c = 0; c < pen_width_; ++c) {
            if (half > 0)
                mask_rows(ca[c], a_lo, a_hi, ma, colour_);
            mask_rows(cb[c], b_lo, b_hi, mb, colour_);
        }
    }

    // steep_runs() for a line inside, without its start.
    void inner_steep(LineWalk walk)
    {
        const bool down = walk.sy > 0;
        int phase = phase_;
        int run_x = walk.x;
        int run_from = walk.y + walk.sy;
        while (!walk.done()) {
            const int previous_y = walk.y;
            walk.step();
            if (walk.x != run_x) {
                const int count = down ? previous_y - run_from + 1 : run_from - previous_y + 1;
                if (count > 0) {
                    inner_run(run_x, down ? run_from : previous_y, count, down, phase);
                    phase += count;
                }
                run_x = walk.x;
                run_from = walk.y;
            }
        }
        const int count = down ? walk.y - run_from + 1 : run_from - walk.y + 1;
        if (count > 0)
            inner_run(run_x, down ? run_from : walk.y, count, down, phase);
    }

    // `count` rows of column x from `top` down, all on the canvas, the
    // pen's columns among those drawn. `phase` is the dash phase of the
    // first row along the stroke (the top going down, the bottom going up),
    // not wrapped: a segment inside rises less than the canvas height, and
    // the masks reach that far past a period.
    [[gnu::always_inline]] void inner_run(int x, int top, int count, bool down, int phase)
    {
        Pixel* const* const columns = columns_ + (x - pen_left_);
        const int bottom = top + count - 1;
        if (period_ == 0) {
            for (int c = 0; c < pen_width_; ++c)
                fill_rows(columns[c], top, bottom, colour_);
            return;
        }
        const Pixel* const mask = down ? forward_ + phase : backward_end_ - phase - (count - 1);
        for (int c = 0; c < pen_width_; ++c)
            mask_rows(columns[c], top, bottom, mask, colour_);
    }

    // The pixels of a steep line fall in one run per column: each run is
    // one vertical stroke, the same pixels and dash phases as stepping them
    // one by one.
    void steep_runs(LineWalk walk, bool with_start)
    {
        int run_x = walk.x;
        int run_from = walk.y;
        bool run_with_start = with_start;
        while (!walk.done()) {
            const int previous_y = walk.y;
            walk.step();
            if (walk.x != run_x) {
                vertical(run_x, run_from, previous_y, run_with_start);
                run_x = walk.x;
                run_from = walk.y;
                run_with_start = true;
            }
        }
        vertical(run_x, run_from, walk.y, run_with_start);
    }

    // A vertical stroke: a contiguous fill in every column the pen covers
    // (kept column by column, that is one run of memory each).
    void vertical(int x, int y0, int y1, bool with_start)
    {
        const int sy = y0 <= y1 ? 1 : -1;
        const int count = std::abs(y1 - y0) + (with_start ? 1 : 0);
        if (count <= 0)
            return;
        run(x, with_start ? y0 : y0 + sy, count, sy, phase_);
        if (period_ > 0)
            phase_ = wrap(phase_ + count);
    }

    // `count` rows of column x from `first_y` on, going `sy`, the first at
    // dash phase `phase`. Inlined into its two callers: the dense joints
    // would otherwise pay a call for each of their short runs.
    [[gnu::always_inline]] void run(int x, int first_y, int count, int sy, int phase)
    {
        if (count <= 0)
            return;
        // The rows the stroke covers, in ascending order, cut to the canvas.
        const int top = sy > 0 ? first_y : first_y - count + 1;
        const int from = std::max(0, top);
        const int to = std::min(height_ - 1, top + count - 1);
        if (from > to)
            return;
        const int left = x - (pen_width_ - 1) / 2;
        const int first_x = std::max(from_x_, left);
        const int last_x = std::min(to_x_ - 1, left + pen_width_ - 1);
        if (period_ == 0) {
            for (int c = first_x; c <= last_x; ++c)
                fill_rows(column_at(c), from, to, colour_);
            return;
        }
        // Along the stroke, whichever way it goes, the phase running on;
        // rows outside the canvas only advance the phase. Going up, the
        // pattern laid out backwards keeps the copy in memory order.
        const int skip = sy > 0 ? from - first_y : first_y - to;
        const int p = wrap(phase + skip);
        const Pixel* mask = sy > 0 ? masks_->forward.data() + kBlock + p
                                   : masks_->backward.data() + kBlock + (masks_->length - 1 - p - (to - from));
        for (int c = first_x; c <= last_x; ++c)
            mask_rows(column_at(c), from, to, mask, colour_);
    }

    // One pixel of a flat line, widened upwards.
    void flat_step(int x, int y)
    {
        if (period_ == 0 || masks_->forward[static_cast<std::size_t>(kBlock + phase_)]) {
            const int first = -(pen_width_ - 1) / 2;
            for (int i = first; i < first + pen_width_; ++i)
                plot(x, y + i);
        }
        if (period_ > 0 && ++phase_ == period_)
            phase_ = 0;
    }

    void plot(int x, int y)
    {
        if (x >= from_x_ && y >= 0 && x < to_x_ && y < height_)
            column_at(x)[y] = colour_;
    }

    // A phase into [0, period); mostly it is there already or one period on.
    int wrap(int phase) const
    {
        if (static_cast<unsigned>(phase) < phases_.size())
            return phases_[static_cast<std::size_t>(phase)];
        const int r = phase % period_;
        return r < 0 ? r + period_ : r;
    }

    // The pixels of column x (the polyline marked its columns stale). The
    // canvas is read through copies of its pointers and sizes: stores
    // through them could otherwise alias the canvas's members and force
    // reloads.
    Pixel* column_at(int x) const { return pixels_ + kept_column(x) * stride_; }
    std::ptrdiff_t kept_column(int x) const { return x + first_ >= width_ ? x + first_ - width_ : x + first_; }

    Pixel* const pixels_;
    const int first_;
    const int width_;
    const int height_;
    const std::ptrdiff_t stride_;
    Pixel colour_;
    int pen_width_;
    int from_x_;
    int to_x_;
    const ColumnCanvas::DashMasks* masks_;  // null: solid
    std::span<const int> phases_;
    const Pixel* forward_ = nullptr;
    const Pixel* backward_end_ = nullptr;
    int pen_left_ = 0;
    int inner_from_ = 0;
    unsigned inner_span_ = 0;
    Pixel* const* columns_ = nullptr;
    int period_ = 0;  // 0: solid
    int origin_ = 0;  // the phase at column 0
    int phase_ = 0;
};

void ColumnCanvas::reset(QSize size)
{
    width_ = std::max(0, size.width());
    if (std::max(0, size.height()) != height_)
        dash_masks_.clear();  // laid out over the height
    height_ = std::max(0, size.height());
    stride_ = (height_ + kBlock - 1) / kBlock * kBlock;
    first_ = 0;
    palette_.assign(1, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(stride_), 0);
    stale_.assign(static_cast<std::size_t>(width_), 1);
    place_columns();
}

void ColumnCanvas::place_columns()
{
    column_pointers_.resize(static_cast<std::size_t>(width_));
    for (int x = 0; x < width_; ++x)
        column_pointers_[static_cast<std::size_t>(x)] = pixels_.data() + index(x, 0);
}

ColumnCanvas::Pixel ColumnCanvas::colour_index(QRgb colour)
{
    for (std::size_t i = 1; i < palette_.size(); ++i) {
        if (palette_[i] == colour)
            return static_cast<Pixel>(i);
    }
    if (palette_.size() <= 0xffff)
        palette_.push_back(colour);
    return static_cast<Pixel>(palette_.size() - 1);
}

void ColumnCanvas::polyline(const QPoint* points, std::size_t count, const RasterPen& pen)
{
    polyline(points, count, pen, 0, width_);
}

void ColumnCanvas::polyline(const QPoint* points, std::size_t count, const RasterPen& pen, int from_x, int to_x,
                            bool starts_line)
{
    if (count == 0 || pixels_.empty() || from_x >= to_x)
        return;
    // The columns the line may touch turn stale at once, rather than one
    // mark per stroke in the plotter's inner loop.
    const auto [left, right] = std::minmax_element(points, points + count,
                                                   [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    const int reach = std::max(1, pen.width);
    const int stale_from = std::clamp(left->x() - reach, std::max(0, from_x), std::min(width_, to_x));
    const int stale_to = std::clamp(right->x() + reach + 1, stale_from, std::min(width_, to_x));
    touched(stale_from, stale_to);
    CanvasPlotter plotter(*this, pen, from_x, to_x);
    if (count == 1) {
        plotter.segment(points[0], points[0], true);
        return;
    }
    plotter.segments(points, count, starts_line);
}

void ColumnCanvas::scroll_left(int columns)
{
    columns = std::clamp(columns, 0, width_);
    if (columns == 0)
        return;
    first_ = kept_column(columns == width_ ? 0 : columns);
    place_columns();
    clear_columns(width_ - columns, width_);
}

void ColumnCanvas::clear_columns(int from_x, int to_x)
{
    from_x = std::clamp(from_x, 0, width_);
    to_x = std::clamp(to_x, from_x, width_);
    for (int x = from_x; x < to_x; ++x) {
        const auto column = pixels_.begin() + static_cast<std::ptrdiff_t>(index(x, 0));
        std::fill(column, column + height_, 0);
    }
    touched(from_x, to_x);
}

void ColumnCanvas::touched(int from_x, int to_x)
{
    // The shown columns [from_x, to_x) are kept in at most two runs.
    if (from_x >= to_x)
        return;
    const auto kept = [this](int x) { return stale_.begin() + kept_column(x); };
    const int wrap = width_ - first_;  // the first shown column kept at 0
    if (from_x < wrap && to_x > wrap) {
        std::fill(kept(from_x), stale_.end(), 1);
        std::fill(stale_.begin(), kept(to_x - 1) + 1, 1);
    } else {
        std::fill(kept(from_x), kept(to_x - 1) + 1, 1);
    }
}

void ColumnCanvas::update_image(qreal device_pixel_ratio)
{
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        std::fill(stale_.begin(), stale_.end(), 1);
    }
    image_.setDevicePixelRatio(device_pixel_ratio);
    // Turned into rows in tiles of neighbouring stale columns, so that both
    // sides stay in the cache.
    constexpr int kTile = 32;
    uchar* const bits = image_.bits();
    const qsizetype bytes_per_line = image_.bytesPerLine();
    const std::size_t column_step = static_cast<std::size_t>(stride_);
    for (int x0 = 0; x0 < width_;) {
        if (!stale_[static_cast<std::size_t>(x0)]) {
            ++x0;
            continue;
        }
        int count = 0;
        while (x0 + count < width_ && count < kTile && stale_[static_cast<std::size_t>(x0 + count)])
            stale_[static_cast<std::size_t>(x0 + count++)] = 0;
        const Pixel* tile = pixels_.data() + static_cast<std::size_t>(x0) * column_step;
        const QRgb* const palette = palette_.data();
        for (int y = 0; y < height_; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytes_per_line) + x0;
            const Pixel* source = tile + y;
            for (int i = 0; i < count; ++i, source += column_step)
                row[i] = palette[*source];
        }
        x0 += count;
    }
}

const QImage& ColumnCanvas::image(qreal device_pixel_ratio)
{
    std::fill(stale_.begin(), stale_.end(), 1);
    update_image(device_pixel_ratio);
    return image_;
}

void ColumnCanvas::draw(QPainter& painter, QPointF at, qreal device_pixel_ratio)
{
    if (width_ == 0 || height_ == 0)
        return;
    update_image(device_pixel_ratio);
    // The kept columns from the first shown one on, then those before it.
    const qreal right_part = (width_ - first_) / device_pixel_ratio;
    painter.drawImage(at, image_, QRectF(first_, 0, width_ - first_, height_));
    if (first_ > 0)
        painter.drawImage(QPointF(at.x() + right_part, at.y()), image_, QRectF(0, 0, first_, height_));
}

}  // namespace tqv
