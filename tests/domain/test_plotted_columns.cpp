// The strokes a chart keeps from repaint to repaint against strokes worked
// out afresh for the same window: a window moving on over a history that
// grows, gives rows away inside the window, gets samples late and leaves
// gaps must keep exactly the strokes a fresh start would make; and the rows
// looked up for samples against rows worked out. Run under the
// sanitizers too, where the ring's indexing is checked at every access.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "widgets/plotted_columns.h"

using namespace tqv;

namespace {

constexpr int kChannels = 3;

TraceGeometry geometry()
{
    TraceGeometry g;
    g.bottom = 200;
    g.y_scale = 1.3;
    g.y_low = -200;
    g.y_high = 400;
    return g;
}

// The rows of a window of `columns` columns of `span` ms each, from grid
// column `first_column` on, and of the column before it.
struct Window {
    std::size_t lead = 0;
    std::vector<std::size_t> bounds;
};

Window window(const SampleHistory& history, long long first_column, int columns, std::int64_t span)
{
    Window w;
    w.lead = history.first_row_from((first_column - 1) * span);
    for (int k = 0; k <= columns; ++k)
        w.bounds.push_back(history.first_row_from((first_column + k) * span));
    return w;
}

}  // namespace

class TestPlottedColumns : public QObject {
    Q_OBJECT
private slots:
    void kept_strokes_match_fresh_ones_data();
    void kept_strokes_match_fresh_ones();
    void looked_up_rows_match_worked_out_ones_data();
    void looked_up_rows_match_worked_out_ones();
};

void TestPlottedColumns::kept_strokes_match_fresh_ones_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("span_ms");  // of one column; rows come every 250 ms
    QTest::newRow("short columns, some empty") << 5000 << 60 << 190;
    QTest::newRow("several rows per column") << 5000 << 40 << 900;
    QTest::newRow("ring shorter than the window, giving rows away") << 100 << 50 << 700;
    QTest::newRow("block summaries, ring giving rows away") << 640 << 30 << 6000;
}

void TestPlottedColumns::kept_strokes_match_fresh_ones()
{
    QFETCH(int, capacity);
    QFETCH(int, columns);
    QFETCH(int, span_ms);
    SampleHistory history(static_cast<std::size_t>(capacity));
    for (int c = 0; c < kChannels; ++c)
        history.add_channel();
    std::mt19937 random(static_cast<std::mt19937::result_type>(capacity + columns * 31 + span_ms));
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Channel 2 is not drawn.
    const std::vector<bool> drawn = {true, true, false};
    const TraceGeometry g = geometry();

    PlottedColumns kept;
    bool started = false;
    std::int64_t now = 1'700'000'000'000;
    int moved = 0;
    for (int tick = 0; tick < 3000; ++tick) {
        // Rows every 250 ms, now and then a pause; a channel misses some.
        now += uniform(0, 40) == 0 ? uniform(1000, 20000) : 250;
        history.open_row(now);
        for (int c = 0; c < kChannels; ++c) {
            if (uniform(0, 5) != 0)
                history.put_raw(
                    c, static_cast<std::int16_t>(750 + uniform(-300, 300) + (c == 1 ? uniform(0, 1) * 4000 : 0)));
        }
        const long long first_column = now / span_ms - columns + 1;
        const Window w = window(history, first_column, columns, span_ms);
        const PlottedColumns::Rows rows{w.lead, &w.bounds};
        const long long shift = first_column - kept.grid_column();
        if (!started || shift < 0 || shift > columns) {
            kept.plot_all(history, rows, first_column, drawn, g);
            started = true;
        } else {
            const PlottedColumns::Changed changed = kept.move_to(history, rows, first_column, drawn, g, 3);
            QVERIFY(changed.left_to >= 0 && changed.left_to <= columns);
            QVERIFY(changed.right_from >= 0 && changed.right_from <= columns);
            ++moved;
        }

        PlottedColumns fresh;
        fresh.plot_all(history, rows, first_column, drawn, g);
        for (int c = 0; c < kChannels; ++c) {
            QCOMPARE(kept.first_stroke(c), fresh.first_stroke(c));
            QCOMPARE(kept.last_stroke(c), fresh.last_stroke(c));
            for (int k = 0; k < columns; ++k) {
                const ColumnStroke& a = kept.stroke(c, k);
                const ColumnStroke& b = fresh.stroke(c, k);
                if (!a.same_values(b) || a.first_row != b.first_row || (!a.is_point() && a.second_row != b.second_row))
                    QFAIL(qPrintable(QStringLiteral("tick %1, channel %2, column %3: %4 %5 against %6 %7")
                                         .arg(tick)
                                         .arg(c)
                                         .arg(k)
                                         .arg(a.first)
                                         .arg(a.second)
                                         .arg(b.first)
                                         .arg(b.second)));
            }
        }
        // A sample that comes late into the newest row, after the repaint.
        if (uniform(0, 9) == 0)
            history.put_raw(0, static_cast<std::int16_t>(uniform(0, 1500)));
    }
    QVERIFY(moved > 2000);
}

void TestPlottedColumns::looked_up_rows_match_worked_out_ones_data()
{
    QTest::addColumn<double>("y_min");
    QTest::addColumn<double>("y_max");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("ratio");
    QTest::newRow("0 to 150, 300 pixels") << 0.0 << 150.0 << 10.0 << 300.0 << 1.0;
    QTest::newRow("fractional top, two device pixels each") << -20.0 << 130.0 << 7.5 << 251.0 << 2.0;
    QTest::newRow("narrow scale, tall plot") << 99.5 << 100.5 << 0.0 << 1000.0 << 1.0;
    QTest::newRow("scale wider than the samples") << -3000.0 << 3000.0 << 4.0 << 200.0 << 1.0;
    QTest::newRow("scale beyond the lookup") << 0.0 << 2000.0 << 0.0 << 400.0 << 1.5;
    QTest::newRow("no height") << 0.0 << 150.0 << 10.0 << 0.0 << 1.0;
    QTest::newRow("minimum equal to maximum") << 50.0 << 50.0 << 0.0 << 300.0 << 1.0;
}

void TestPlottedColumns::looked_up_rows_match_worked_out_ones()
{
    QFETCH(double, y_min);
    QFETCH(double, y_max);
    QFETCH(double, top);
    QFETCH(double, height);
    QFETCH(double, ratio);
    TraceGeometry g;
    g.bottom = top + height;
    g.y_min = y_min;
    g.y_scale = height / (y_max - y_min);
    g.y_low = top - height;
    g.y_high = g.bottom + height;
    g.top = top;
    g.ratio = ratio;
    const RowScale scale(g);
    for (int raw = std::numeric_limits<std::int16_t>::min() + 1; raw <= std::numeric_limits<std::int16_t>::max();
         ++raw) {
        const auto r = static_cast<std::int16_t>(raw);
        const int want = std::clamp(pixel_row(trace_y(r, g), g), INT16_MIN + 1, INT16_MAX);
        if (scale.row(r) != want)
            QFAIL(qPrintable(QStringLiteral("raw %1: row %2, worked out %3").arg(raw).arg(scale.row(r)).arg(want)));
    }
}

QTEST_APPLESS_MAIN(TestPlottedColumns)
#include "test_plotted_columns.moc"
