// The layer the strip chart plots its lines into on screens and images:
// pixels kept column by column, lines plotted pixel by pixel (one-pixel
// steps, no antialiasing, Qt's dash patterns, widths as parallel pixels).
//
// A repaint of a dense chart is almost all short vertical strokes, up to 96
// channels times one per pixel column. QPainter's line rasteriser spends most
// of a repaint on them; kept column by column, a vertical stroke is one
// contiguous fill. Printers and other vector devices still get QPainter lines.
//
// A pixel is kept as the number of its colour in a palette: a chart has a
// few dozen colours, and half the bytes per pixel halve what a redraw moves
// through the memory for its many short strokes.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace tqv {

struct RasterPen {
    QRgb colour = 0xff000000;  // premultiplied
    int width = 1;             // pixels
    Qt::PenStyle style = Qt::SolidLine;
    // The dash pattern starts each segment at the phase of its first
    // column counted from this origin, so the pixels of a segment depend on
    // its end points only: a canvas shifted by whole columns then matches
    // one drawn afresh.
    long long phase_origin = 0;
};

// The columns are kept on a ring: scrolling the canvas moves where its
// first column lies instead of moving pixels, and only columns that were
// drawn on are turned into the image again.
class ColumnCanvas {
public:
    using Pixel = std::uint16_t;      // a palette entry; 0 is transparent
    static constexpr int kBlock = 8;  // pixels written at a time

    // Clears the canvas to transparent at the given size, and forgets the
    // colours drawn so far.
    void reset(QSize size);
    QSize size() const { return {width_, height_}; }

    // Points are pixel coordinates; pixels outside the canvas are skipped.
    void polyline(const QPoint* points, std::size_t count, const RasterPen& pen);
    // The same, touching only the columns [from_x, to_x). `starts_line`
    // false: the points continue a line, whose first point was drawn with
    // the segment before it.
    void polyline(const QPoint* points, std::size_t count, const RasterPen& pen, int from_x, int to_x,
                  bool starts_line = true);
    // Moves the pixels `columns` to the left, clearing the columns that
    // come in at the right.
    void scroll_left(int columns);
    // Clears the columns [from_x, to_x).
    void clear_columns(int from_x, int to_x);

    QRgb pixel(int x, int y) const { return palette_[pixels_[index(x, y)]]; }
    // Draws the canvas with its top left corner at `at`, as an image of
    // the given device pixel ratio.
    void draw(QPainter& painter, QPointF at, qreal device_pixel_ratio);
    // The whole canvas turned into an ARGB32 premultiplied image, columns
    // in the order they are kept (as drawn while nothing scrolled).
    const QImage& image(qreal device_pixel_ratio = 1.0);

private:
    // Where column x lies in the ring.
    int kept_column(int x) const
    {
        const int k = x + first_;
        return k >= width_ ? k - width_ : k;
    }
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(kept_column(x)) * static_cast<std::size_t>(stride_) +
               static_cast<std::size_t>(y);
    }
    Pixel* const* column_pointers() const { return column_pointers_.data(); }
    void place_columns();
    // Marks the shown columns [from_x, to_x) stale.
    void touched(int from_x, int to_x);
    // The palette entry of a colour, added when new. Up to 65535 colours
    // between resets (a chart has one per channel); any beyond are drawn in
    // the last one.
    Pixel colour_index(QRgb colour);

    // A dash pattern laid out over the canvas height and one period more,
    // forwards and backwards, so that a dashed stroke is one masked copy
    // whichever way it goes. Null for a solid line.
    struct DashMasks {
        Qt::PenStyle style;
        int width;
        int period;
        std::size_t length;           // one period and the canvas height
        std::vector<Pixel> forward;   // [kBlock + m]: the mask of phase m
        std::vector<Pixel> backward;  // [kBlock + m]: the mask of phase (length - 1 - m)
        std::vector<int> phases;      // [i]: i modulo the period, for the phases a stroke reaches
    };
    const DashMasks* dash_masks(Qt::PenStyle style, int width);
    // Turns the kept columns drawn on since the last time into the image.
    void update_image(qreal device_pixel_ratio);

    friend class CanvasPlotter;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;                       // pixels from one column to the next: whole blocks
    int first_ = 0;                        // the kept column shown at the left edge
    std::vector<Pixel> pixels_;            // column after column, in kept order, aligned to blocks
    std::vector<Pixel*> column_pointers_;  // per shown column, left to right: its first pixel
    std::vector<QRgb> palette_{0};         // premultiplied; [0] transparent
    std::vector<char> stale_;              // per kept column: the image lags behind
    std::deque<DashMasks> dash_masks_;     // addresses stay while it grows
    QImage image_;
};

}  // namespace tqv
