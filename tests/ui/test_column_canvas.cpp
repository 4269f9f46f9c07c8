// The chart's pixel layer against a plain model of it: vertical strokes of
// every line style and a few widths, going down and up, partly outside the
// canvas, before and after the canvas scrolled its ring of columns; sloped
// lines against Bresenham stepped pixel by pixel; and the image drawn from
// it, which must show the same pixels in the same places.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstdlib>
#include <vector>

#include "widgets/qt/column_canvas.h"

using tqv::ColumnCanvas;
using tqv::RasterPen;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// On and off lengths in line widths of each style, as QPen draws them.
std::vector<int> pattern(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine: return {4, 2};
    case Qt::DotLine: return {1, 2};
    case Qt::DashDotLine: return {4, 2, 1, 2};
    case Qt::DashDotDotLine: return {4, 2, 1, 2, 1, 2};
    default: return {};
    }
}

// Whether step `phase` of the pattern is drawn.
bool drawn_at(const std::vector<int>& lengths, int width, long long phase)
{
    if (lengths.empty())
        return true;
    long long period = 0;
    for (int l : lengths)
        period += l * width;
    phase = ((phase % period) + period) % period;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (phase < lengths[i] * width)
            return i % 2 == 0;
        phase -= lengths[i] * width;
    }
    return false;
}

// The model: one stroke from (x, y0) to (x, y1), its first pixel included,
// the pattern starting at the phase of column x.
void model_stroke(std::vector<QRgb>& model, int x, int y0, int y1, const RasterPen& pen)
{
    const std::vector<int> lengths = pattern(pen.style);
    const int sy = y0 <= y1 ? 1 : -1;
    for (int i = 0; i <= std::abs(y1 - y0); ++i) {
        const int y = y0 + i * sy;
        if (!drawn_at(lengths, pen.width, pen.phase_origin + x + i))
            continue;
        for (int c = x - (pen.width - 1) / 2; c < x - (pen.width - 1) / 2 + pen.width; ++c) {
            if (c >= 0 && c < kWidth && y >= 0 && y < kHeight)
                model[static_cast<std::size_t>(y * kWidth + c)] = pen.colour;
        }
    }
}

// The model of a sloped line: Bresenham stepped pixel by pixel, the pattern
// moving on by one per step from the phase of the first column; a steep line
// widened sideways, a flat one upwards.
void model_segment(std::vector<QRgb>& model, QPoint a, QPoint b, const RasterPen& pen)
{
    const std::vector<int> lengths = pattern(pen.style);
    const int dx = std::abs(b.x() - a.x());
    const int dy = std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    int x = a.x();
    int y = a.y();
    int err = dx - dy;
    for (long long phase = pen.phase_origin + a.x();; ++phase) {
        if (drawn_at(lengths, pen.width, phase)) {
            for (int i = -(pen.width - 1) / 2; i < -(pen.width - 1) / 2 + pen.width; ++i) {
                const int px = dy > dx ? x + i : x;
                const int py = dy > dx ? y : y + i;
                if (px >= 0 && px < kWidth && py >= 0 && py < kHeight)
                    model[static_cast<std::size_t>(py * kWidth + px)] = pen.colour;
            }
        }
        if (x == b.x() && y == b.y())
            break;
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
}

QString compare(ColumnCanvas& canvas, const std::vector<QRgb>& model, const QString& what)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.draw(painter, QPointF(0, 0), 1.0);
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb want = model[static_cast<std::size_t>(y * kWidth + x)];
            if (canvas.pixel(x, y) != want || image.pixel(x, y) != (want ? want : 0))
                return QStringLiteral("%1: pixel %2,%3: canvas %4, image %5, model %6")
                    .arg(what)
                    .arg(x)
                    .arg(y)
                    .arg(canvas.pixel(x, y), 8, 16)
                    .arg(image.pixel(x, y), 8, 16)
                    .arg(want, 8, 16);
        }
    }
    return {};
}

}  // namespace

class TestColumnCanvas : public QObject {
    Q_OBJECT
private slots:
    void strokes_match_the_model_data();
    void strokes_match_the_model();
    void sloped_lines_match_the_model_data();
    void sloped_lines_match_the_model();
};

void TestColumnCanvas::strokes_match_the_model_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("origin");
    for (Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine}) {
        for (int width : {1, 2, 3}) {
            for (int origin : {0, 7, -13}) {
                QTest::addRow("style %d, width %d, origin %d", static_cast<int>(style), width, origin)
                    << static_cast<int>(style) << width << origin;
            }
        }
    }
}

void TestColumnCanvas::strokes_match_the_model()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, origin);
    ColumnCanvas canvas;
    canvas.reset(QSize(kWidth, kHeight));
    std::vector<QRgb> model(kWidth * kHeight, 0);
    RasterPen pen{0xff102030, width, static_cast<Qt::PenStyle>(style)};
    pen.phase_origin = origin;

    // Down, up, one pixel, and strokes that leave the canvas at either end.
    const int strokes[][3] = {{3, 2, 27}, {9, 25, 1}, {14, 12, 12}, {20, -8, 20}, {26, 40, 6}, {33, -5, 45}};
    for (const auto& s : strokes) {
        const QPoint line[] = {{s[0], s[1]}, {s[0], s[2]}};
        canvas.polyline(line, 2, pen);
        model_stroke(model, s[0], s[1], s[2], pen);
    }
    QString fault = compare(canvas, model, QStringLiteral("drawn"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Scrolled by 5, then by 11 more: the pixels move left and the columns
    // coming in are clear; strokes drawn afterwards land where they should.
    for (int shift : {5, 11}) {
        canvas.scroll_left(shift);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                model[static_cast<std::size_t>(y * kWidth + x)] =
                    x + shift < kWidth ? model[static_cast<std::size_t>(y * kWidth + x + shift)] : 0;
        }
        pen.phase_origin += shift;
        const QPoint line[] = {{kWidth - 2, 28}, {kWidth - 2, 3}};
        canvas.polyline(line, 2, pen);
        model_stroke(model, kWidth - 2, 28, 3, pen);
        fault = compare(canvas, model, QStringLiteral("after scrolling %1").arg(shift));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Cleared columns, across the ring's seam.
    canvas.clear_columns(20, 35);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 20; x < 35; ++x)
            model[static_cast<std::size_t>(y * kWidth + x)] = 0;
    }
    fault = compare(canvas, model, QStringLiteral("cleared"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestColumnCanvas::sloped_lines_match_the_model_data()
{
    strokes_match_the_model_data();
}

void TestColumnCanvas::sloped_lines_match_the_model()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, origin);
    RasterPen pen{0xff405060, width, static_cast<Qt::PenStyle>(style)};
    pen.phase_origin = origin;
    // Steep and flat, every direction, two columns apart as in a chart with
    // an empty column, neighbouring columns as in a dense chart (odd and even
    // rises, one row, none, leftwards), and lines leaving the canvas.
    const QPoint segments[][2] = {{{2, 3}, {4, 25}},    {{10, 28}, {12, 1}},  {{15, 5}, {35, 9}},  {{36, 20}, {6, 13}},
                                  {{8, 14}, {3, 29}},   {{20, -9}, {27, 40}}, {{-3, 6}, {5, 12}},  {{30, 2}, {45, 26}},
                                  {{18, 18}, {21, 6}},  {{24, 10}, {26, 11}}, {{5, 3}, {6, 20}},   {{7, 23}, {8, 4}},
                                  {{9, 10}, {10, 11}},  {{11, 12}, {12, 12}}, {{14, 2}, {13, 19}}, {{16, 9}, {17, 7}},
                                  {{38, -6}, {39, 35}}, {{0, 33}, {-1, 20}}};
    for (const auto& segment : segments) {
        ColumnCanvas canvas;
        canvas.reset(QSize(kWidth, kHeight));
        std::vector<QRgb> model(kWidth * kHeight, 0);
        canvas.polyline(segment, 2, pen);
        model_segment(model, segment[0], segment[1], pen);
        const QString fault = compare(canvas, model,
                                      QStringLiteral("%1,%2 to %3,%4")
                                          .arg(segment[0].x())
                                          .arg(segment[0].y())
                                          .arg(segment[1].x())
                                          .arg(segment[1].y()));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

QTEST_MAIN(TestColumnCanvas)
#include "test_column_canvas.moc"
