// The time chart: channels, sample rows and their time stamps, the ring of
// history, the reduction per pixel column, what is drawn where, and printing
// as text.
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

#include "widgets/qt/strip_chart.h"

using tqv::StripChart;
using tqv::UpdateScope;

namespace {

// Chart spans and starts are given in days, so millisecond times are divided by this.
constexpr double kMsPerDay = 86400000.0;

// A chart with a clock the test moves by hand.
struct ChartWithClock {
    // The time source returns `now`, so the chart's clock is whatever the test sets; the lambda
    // holds `this`, so a fixture must stay where it was built.
    explicit ChartWithClock(std::size_t capacity = tqv::SampleHistory::kDefaultCapacity) : chart(nullptr, capacity)
    {
        chart.set_time_source([this] { return now; });
        // render and plot_area both take their size from this 640 by 300 widget.
        chart.resize(640, 300);
    }
    // One chart tick: one sample per given channel, in one bracket.
    void tick(std::initializer_list<std::pair<int, double>> samples)
    {
        // One scope per tick puts all of its samples in one row and gives one repaint, as the
        // bracket tests below check.
        const tqv::UpdateScope scope(chart);
        for (const auto& [channel, value] : samples)
            chart.add_sample(channel, -1, value);
    }

    // Declared before chart, so it is set before the chart is built; the clock starts at 12:00
    // local time, which the print test looks for.
    qint64 now = QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toMSecsSinceEpoch();
    StripChart chart;
};

QImage render(const StripChart& chart)
{
    // Paints through paint_chart into an offscreen image the size of the widget, so no window has
    // to be shown.
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.paint_chart(painter, QRectF(image.rect()));
    return image;
}

int count_pixels(const QImage& image, const QRect& area, QColor colour)
{
    int n = 0;
    // Both bounds are inclusive, matching QRect, whose right() and bottom() are the last pixels
    // inside.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return n;
}

// Columns of `area` that hold the colour, as a sorted list of x.
QList<int> columns_with(const QImage& image, const QRect& area, QColor colour)
{
    QList<int> xs;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // The x loop is outer and the break stops at the first hit, so each x appears once and
            // the list comes out ascending.
            if (image.pixelColor(x, y) == colour) {
                xs.append(x);
                break;
            }
        }
    }
    return xs;
}

QString pdf_text(const QString& path)
{
    QProcess p;
    // Runs pdftotext in layout mode with "-" as the output, so the text arrives on standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished also returns false if the program could not start, so a missing pdftotext
    // yields an empty string and fails the later contains checks.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestStripChart : public QObject {
    Q_OBJECT
private slots:
    void channels_keep_creation_order_and_settings();
    void bracket_shares_one_row_and_one_repaint();
    void samples_get_rows_by_bracket_and_time();
    void bad_samples_are_ignored();
    void values_are_kept_in_tenths_data();
    void values_are_kept_in_tenths();
    void ring_keeps_newest_rows_in_order();
    void column_extents_match_the_samples_data();
    void column_extents_match_the_samples();
    void hidden_channels_are_not_drawn();
    void newest_sample_at_right_edge_data();
    void newest_sample_at_right_edge();
    void line_styles_and_widths_data();
    void line_styles_and_widths();
    void label_format_to_qt_data();
    void label_format_to_qt();
    void scale_settings_refuse_bad_values();
    void clock_going_back();
    void toolbar_option_and_double_click();
    void prints_labels_and_titles_as_text();
};

void TestStripChart::channels_keep_creation_order_and_settings()
{
    StripChart chart;
    // add_channel returns the new channel's index, assigned in creation order.
    QCOMPARE(chart.add_channel("Value  11", QColor(0, 0, 255), 0, 2), 0);
    QCOMPARE(chart.add_channel("Value  12", QColor(0, 0, 255), 1, 1), 1);
    QCOMPARE(chart.add_channel("Value  13", QColor(0, 255, 0), 9, 1), 2);
    QCOMPARE(chart.channel_count(), 3);
    QCOMPARE(chart.channel_title(1), QString("Value  12"));
    QCOMPARE(chart.channel_colour(2), QColor(0, 255, 0));
    QCOMPARE(chart.channel_line_style(1), 1);
    // Style 9 is reported as 0, the style that is drawn solid.
    QCOMPARE(chart.channel_line_style(2), 0);  // unknown style drawn solid
    QCOMPARE(chart.channel_line_width(0), 2);
    QVERIFY(chart.channel_visible(0));

    chart.set_channel_visible(1, false);
    // Indices 7 and -1 name no channel, so these calls change nothing.
    chart.set_channel_visible(7, false);  // no such channel: nothing happens
    chart.set_channel_visible(-1, true);
    QVERIFY(!chart.channel_visible(1));
    QVERIFY(chart.channel_visible(2));
    QVERIFY(!chart.channel_visible(7));

    chart.add_sample(0, -1, 5.0);
    // Removing every channel drops the stored rows as well, and numbering starts again at 0.
    chart.remove_all_channels();
    QCOMPARE(chart.channel_count(), 0);
    QCOMPARE(chart.row_count(), std::size_t(0));
    QCOMPARE(chart.add_channel("again", Qt::red, 0, 1), 0);
}

void TestStripChart::bracket_shares_one_row_and_one_repaint()
{
    ChartWithClock f;
    for (int c = 0; c < 96; ++c)
        f.chart.add_channel(QString("Value %1").arg(c), Qt::blue, c % 5, 1);
    f.chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.chart));
    QTRY_VERIFY(f.chart.paint_count() > 0);
    // Let the paints of showing the window settle first.
    for (int before = -1; before != f.chart.paint_count();) {
        before = f.chart.paint_count();
        QTest::qWait(150);
    }
    const int paints = f.chart.paint_count();
    const int requests = f.chart.update_requests();

    {
        const UpdateScope scope(f.chart);
        for (int c = 0; c < 96; ++c) {
            f.chart.add_sample(c, -1, c);
            // The clock moves 96 ms inside the bracket, yet the row keeps the stamp of its first
            // sample, so row_time(0) is now - 96.
            f.now += 1;  // time runs on inside the bracket; the row keeps its stamp
        }
        QCOMPARE(f.chart.update_requests(), requests);
    }
    QCOMPARE(f.chart.update_requests(), requests + 1);

    QCOMPARE(f.chart.row_count(), std::size_t(1));
    QCOMPARE(f.chart.row_time(0), f.now - 96);
    QCOMPARE(f.chart.sample(95, 0).value_or(-1), 95.0);
    // The single request produces exactly one paint, and 100 ms later there is still only that
    // one.
    QTRY_COMPARE(f.chart.paint_count(), paints + 1);
    QTest::qWait(100);
    QCOMPARE(f.chart.paint_count(), paints + 1);

    // An empty bracket changes nothing and asks for nothing.
    {
        const UpdateScope scope(f.chart);
    }
    QCOMPARE(f.chart.update_requests(), requests + 1);
}

void TestStripChart::samples_get_rows_by_bracket_and_time()
{
    ChartWithClock f;
    f.chart.add_channel("a", Qt::red, 0, 1);
    f.chart.add_channel("b", Qt::blue, 0, 1);

    // A second sample of the same channel in one bracket needs a row of its own.
    f.tick({{0, 1.0}, {1, 2.0}, {0, 3.0}});
    QCOMPARE(f.chart.row_count(), std::size_t(2));
    QCOMPARE(f.chart.sample(0, 0).value_or(-1), 1.0);
    QCOMPARE(f.chart.sample(1, 0).value_or(-1), 2.0);
    QCOMPARE(f.chart.sample(0, 1).value_or(-1), 3.0);
    QVERIFY(!f.chart.sample(1, 1).has_value());

    // The next bracket starts a new row even at the same instant.
    f.tick({{1, 4.0}});
    QCOMPARE(f.chart.row_count(), std::size_t(3));

    // Outside a bracket, samples of one millisecond share a row; each asks
    // for a repaint.
    f.now += 250;
    const int requests = f.chart.update_requests();
    f.chart.add_sample(0, -1, 5.0);
    f.chart.add_sample(1, -1, 6.0);
    QCOMPARE(f.chart.row_count(), std::size_t(4));
    // Outside a bracket each add_sample asks for its own repaint, here 2 requests for one row.
    QCOMPARE(f.chart.update_requests(), requests + 2);
    f.now += 1;
    f.chart.add_sample(1, -1, 7.0);
    QCOMPARE(f.chart.row_count(), std::size_t(5));
    QCOMPARE(f.chart.row_time(4) - f.chart.row_time(3), qint64(1));
}

void TestStripChart::bad_samples_are_ignored()
{
    ChartWithClock f;
    // With no channels, channel 0 is refused as well as -1.
    f.tick({{0, 1.0}, {-1, 1.0}});  // a chart without channels takes nothing
    QCOMPARE(f.chart.row_count(), std::size_t(0));

    f.chart.add_channel("a", Qt::red, 0, 1);
    const int requests = f.chart.update_requests();
    // Channels 1 and 96 do not exist, -1 is invalid and NaN is refused, so no row is made and no
    // repaint is asked for.
    f.tick({{1, 1.0}, {-1, 1.0}, {96, 1.0}, {0, std::nan("")}});
    QCOMPARE(f.chart.row_count(), std::size_t(0));
    QCOMPARE(f.chart.update_requests(), requests);
    QVERIFY(!f.chart.sample(0, 0).has_value());
    QVERIFY(!f.chart.sample(5, 0).has_value());
    // Asking for the time of a row that does not exist gives 0.
    QCOMPARE(f.chart.row_time(3), qint64(0));
}

void TestStripChart::values_are_kept_in_tenths_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("kept");
    // Values are kept to tenths and held within ±3276.7: 45.56 becomes 45.6, 32767 becomes 3276.7
    // and -1e9 becomes -3276.7.
    QTest::newRow("tenths exact") << 12.3 << 12.3;
    QTest::newRow("hundredths rounded") << 45.56 << 45.6;
    QTest::newRow("negative") << -5.0 << -5.0;
    QTest::newRow("16-bit tenths top") << 3276.7 << 3276.7;
    QTest::newRow("beyond, held at the limit") << 32767.0 << 3276.7;
    QTest::newRow("far below") << -1e9 << -3276.7;
}

void TestStripChart::values_are_kept_in_tenths()
{
    QFETCH(double, value);
    QFETCH(double, kept);
    ChartWithClock f;
    f.chart.add_channel("a", Qt::red, 0, 1);
    f.tick({{0, value}});
    // -99999 lies outside every kept value, so a missing sample cannot pass for one.
    QCOMPARE(f.chart.sample(0, 0).value_or(-99999), kept);
}

void TestStripChart::ring_keeps_newest_rows_in_order()
{
    ChartWithClock f;
    QCOMPARE(f.chart.capacity(), std::size_t(86400));
    f.chart.add_channel("a", Qt::red, 0, 1);
    const qint64 start = f.now;
    // Writing 123 rows more than the capacity overwrites the oldest 123, so row r must hold tick r
    // + 123.
    const int total = 86400 + 123;
    for (int i = 0; i < total; ++i) {
        // The values stay at most 2999.9 and are exact tenths, so they are kept unchanged and can
        // be compared with !=.
        f.tick({{0, (i % 30000) / 10.0}});
        f.now += 250;
    }
    QCOMPARE(f.chart.row_count(), std::size_t(86400));
    for (std::size_t r = 0; r < f.chart.row_count(); ++r) {
        const int i = static_cast<int>(r) + 123;
        // Row r should be stamped start + (r + 123) * 250 ms and hold that tick's value.
        if (f.chart.row_time(r) != start + qint64(i) * 250 || f.chart.sample(0, r).value_or(-1) != (i % 30000) / 10.0)
            QFAIL(qPrintable(QString("row %1 is not sample %2").arg(r).arg(i)));
    }

    f.chart.set_capacity(10);  // a new capacity starts empty
    QCOMPARE(f.chart.row_count(), std::size_t(0));
    for (int i = 0; i < 25; ++i)
        f.tick({{0, i}});
    QCOMPARE(f.chart.row_count(), std::size_t(10));
    // Of the ticks 0 to 24, the last ten, 15 to 24, remain, oldest first.
    QCOMPARE(f.chart.sample(0, 0).value_or(-1), 15.0);
    QCOMPARE(f.chart.sample(0, 9).value_or(-1), 24.0);
}

void TestStripChart::column_extents_match_the_samples_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("period_ms");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pause_every");  // rows between pauses; 0: none
    QTest::newRow("few rows per column") << 100 << 250 << 60 << 50;
    QTest::newRow("ring wrapped") << 32 << 250 << 70 << 50;
    QTest::newRow("many rows per column") << 2000 << 7 << 1900 << 400;
    QTest::newRow("many rows, wrapped") << 1000 << 7 << 1900 << 400;
    // Capacities of whole blocks keep block summaries, which wide columns use.
    QTest::newRow("block summaries") << 2560 << 7 << 2000 << 0;
    QTest::newRow("block summaries, wrapped") << 2560 << 7 << 6000 << 0;
    QTest::newRow("block summaries, wrapped, pauses") << 2560 << 3 << 9000 << 1000;
}

void TestStripChart::column_extents_match_the_samples()
{
    QFETCH(int, capacity);
    QFETCH(int, period_ms);
    QFETCH(int, rows);
    QFETCH(int, pause_every);
    ChartWithClock f(static_cast<std::size_t>(capacity));
    f.chart.add_channel("every row", Qt::red, 0, 1);
    f.chart.add_channel("every third row", Qt::blue, 0, 1);
    // Ten seconds over ten columns gives each column one second of the window.
    f.chart.set_x_span_days(10000 / kMsPerDay);  // ten seconds
    for (int i = 0; i < rows; ++i) {
        // For pause_every 50 the pauses fall at rows 25, 75 and so on; a 1500 ms gap is longer
        // than a column, so a column in the window can be left empty.
        if (pause_every > 0 && i % pause_every == pause_every / 2)
            f.now += 1500;  // a pause leaves a column without samples
        // (i * 37) % 101 - 50 ranges over -50 to 50, so a ranges from -5.0 to 5.0 in exact tenths
        // and is stored without rounding.
        const double a = ((i * 37) % 101 - 50) / 10.0;
        if (i % 3 == 0)
            f.tick({{0, a}, {1, 100 - i % 17}});
        else
            f.tick({{0, a}});
        f.now += period_ms;
    }

    // Columns are equal slices of the window; a repaint may move their
    // edges to the history's block edges, by half a block at most.
    const int columns = 10;
    const auto [first, last] = f.chart.visible_window();
    QCOMPARE(last - first, qint64(10000));
    // column_rows gives columns + 1 row indices, the first row of each column plus an end equal to
    // row_count.
    const std::vector<std::size_t> bounds = f.chart.column_rows(columns);
    QCOMPARE(bounds.size(), std::size_t(columns + 1));
    QCOMPARE(bounds.back(), f.chart.row_count());
    for (int k = 0; k < columns; ++k) {
        std::size_t exact = 0;
        // The exact boundary is the first row stamped at or after the column's start time; for k =
        // 3 that is first + 3000 ms.
        while (exact < f.chart.row_count() && f.chart.row_time(exact) < first + (last - first) * k / columns)
            ++exact;
        const auto moved = static_cast<qint64>(bounds[std::size_t(k)]) - static_cast<qint64>(exact);
        QVERIFY2(std::abs(moved) <= qint64(tqv::SampleHistory::kBlockRows / 2), qPrintable(QString::number(moved)));
    }

    // The plain answer: every stored row of a column, one by one.
    for (int channel = 0; channel < 2; ++channel) {
        // The extents are checked against a row-by-row scan over the same bounds, so the check
        // holds wherever the bounds were moved.
        const auto extents = f.chart.column_extents(channel, columns);
        QCOMPARE(extents.size(), std::size_t(columns));
        bool some_empty = false;
        for (int k = 0; k < columns; ++k) {
            // lo stays above hi when no row in the column has a sample, which must match
            // has_samples being false.
            double lo = 1e9, hi = -1e9;
            for (std::size_t r = bounds[std::size_t(k)]; r < bounds[std::size_t(k) + 1]; ++r) {
                if (const auto v = f.chart.sample(channel, r)) {
                    lo = std::min(lo, *v);
                    hi = std::max(hi, *v);
                }
            }
            const auto& e = extents[static_cast<std::size_t>(k)];
            QCOMPARE(e.has_samples, lo <= hi);
            some_empty = some_empty || !e.has_samples;
            if (e.has_samples) {
                QCOMPARE(e.min, lo);
                QCOMPARE(e.max, hi);
            }
        }
        // Only the runs with pauses may, and must, leave an empty column for each channel.
        QCOMPARE(some_empty, pause_every > 0);
    }
}

void TestStripChart::hidden_channels_are_not_drawn()
{
    ChartWithClock f;
    const QColor red(255, 0, 0), blue(0, 0, 255);
    f.chart.add_channel("red", red, 0, 1);
    f.chart.add_channel("blue", blue, 0, 1);
    for (int i = 0; i < 400; ++i) {
        f.tick({{0, 50}, {1, 100}});
        f.now += 250;
    }
    // plot_area gives the same rectangle the drawing uses; the pixel counts look only inside it,
    // for the exact channel colours.
    const QRect plot = f.chart.plot_area(QRectF(f.chart.rect()), &f.chart).toRect();
    QImage image = render(f.chart);
    QVERIFY(count_pixels(image, plot, red) > 100);
    QVERIFY(count_pixels(image, plot, blue) > 100);

    f.chart.set_channel_visible(0, false);
    image = render(f.chart);
    QCOMPARE(count_pixels(image, plot, red), 0);
    QVERIFY(count_pixels(image, plot, blue) > 100);

    f.chart.set_channel_visible(0, true);
    f.chart.set_channel_visible(1, false);
    // Grabbing the widget goes through its own paint instead of render, and must hide the same
    // channel.
    image = f.chart.grab().toImage();  // the widget's own paint draws the same
    QVERIFY(count_pixels(image, plot, red) > 100);
    QCOMPARE(count_pixels(image, plot, blue), 0);
}

void TestStripChart::newest_sample_at_right_edge_data()
{
    QTest::addColumn<bool>("fixed_start");
    QTest::newRow("window follows the newest sample") << false;
    QTest::newRow("window from a fixed start") << true;
}

void TestStripChart::newest_sample_at_right_edge()
{
    QFETCH(bool, fixed_start);
    ChartWithClock f;
    const QColor green(0, 160, 0);
    f.chart.add_channel("g", green, 0, 1);
    f.chart.set_y_range(0, 10);
    // 1/720 of a day is two minutes of window.
    f.chart.set_x_span_days(1.0 / 720.0);  // two minutes
    const qint64 start = f.now;
    // Four minutes of samples: the first two are out of a following window.
    for (int i = 0; i <= 960; ++i) {
        // 961 ticks at 250 ms make four minutes: the first 480, two minutes, at 9 and the rest at
        // 1, on a y range of 0 to 10.
        f.tick({{0, i < 480 ? 9.0 : 1.0}});
        f.now += 250;
    }
    if (fixed_start)
        f.chart.set_x_start(static_cast<double>(start) / kMsPerDay);

    const QRect plot = f.chart.plot_area(QRectF(f.chart.rect()), &f.chart).toRect();
    const QImage image = render(f.chart);
    const QList<int> xs = columns_with(image, plot, green);
    QVERIFY(!xs.isEmpty());
    if (fixed_start) {
        // The first four minutes' window shows only the high half, from
        // the left edge to the right edge.
        QVERIFY(xs.front() <= plot.left() + 2);
        QVERIFY(xs.back() >= plot.right() - 2);
        const QRect low_band(plot.left(), plot.bottom() - plot.height() / 4, plot.width(), plot.height() / 4);
        // The value 1 sits at a tenth of the height, inside the bottom quarter; at most two
        // columns there allow for the line's step down at the right edge.
        QVERIFY(columns_with(image, low_band, green).size() <= 2);
    } else {
        QVERIFY2(xs.back() >= plot.right() - 2, qPrintable(QString::number(plot.right() - xs.back())));
        const QRect high_band(plot.left(), plot.top(), plot.width(), plot.height() / 4);
        // A following window shows only the last two minutes, all at 1, so hardly anything reaches
        // the top quarter.
        QVERIFY(columns_with(image, high_band, green).size() <= 2);
    }
}

void TestStripChart::line_styles_and_widths_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dashed");
    QTest::newRow("solid") << 0 << 1 << false;
    QTest::newRow("dash") << 1 << 1 << true;
    QTest::newRow("dot") << 2 << 1 << true;
    QTest::newRow("dash-dot") << 3 << 1 << true;
    QTest::newRow("dash-dot-dot") << 4 << 1 << true;
    QTest::newRow("solid wide") << 0 << 2 << false;
    QTest::newRow("dash wide") << 1 << 2 << true;
}

void TestStripChart::line_styles_and_widths()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(bool, dashed);
    ChartWithClock f;
    const QColor colour(200, 0, 200);
    f.chart.add_channel("c", colour, style, width);
    f.chart.set_y_range(0, 100);
    for (int i = 0; i < 600; ++i) {
        // A flat line at 50 on a range of 0 to 100 runs across the middle of the plot.
        f.tick({{0, 50}});
        f.now += 250;
    }
    const QRect plot = f.chart.plot_area(QRectF(f.chart.rect()), &f.chart).toRect();
    const QImage image = render(f.chart);
    // The rows the flat line covers, and the gaps along the best one.
    int rows = 0;
    int best_run = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        const int n = count_pixels(image, QRect(plot.left(), y, plot.width(), 1), colour);
        rows += n > 0 ? 1 : 0;
        best_run = std::max(best_run, n);
    }
    // A horizontal line covers exactly as many pixel rows as the pen width.
    QCOMPARE(rows, width);
    // The span leaves 4 pixels at the ends; a solid line must cover it, and a dashed one must fall
    // short of three quarters of it.
    const int drawn_span = plot.width() - 4;
    if (dashed)
        QVERIFY2(best_run < drawn_span * 3 / 4, qPrintable(QString::number(best_run)));
    else
        QVERIFY2(best_run >= drawn_span, qPrintable(QString::number(best_run)));

    // On a screen of two device pixels per pixel the line is twice as many
    // device rows wide, at the same place, and keeps its gaps.
    QImage hidpi(f.chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2 the painter keeps working in widget pixels while the image holds twice as
    // many device pixels each way.
    hidpi.setDevicePixelRatio(2);
    {
        QPainter painter(&hidpi);
        f.chart.paint_chart(painter, QRectF(f.chart.rect()));
    }
    int hidpi_rows = 0;
    int hidpi_best = 0;
    int hidpi_top = -1;
    // The device rows cover the plot from 2 * top through 2 * bottom + 1, the second device row of
    // the last plot row.
    for (int y = 2 * plot.top(); y <= 2 * plot.bottom() + 1; ++y) {
        const int n = count_pixels(hidpi, QRect(2 * plot.left(), y, 2 * plot.width(), 1), colour);
        if (n > 0 && hidpi_top < 0)
            hidpi_top = y;
        hidpi_rows += n > 0 ? 1 : 0;
        hidpi_best = std::max(hidpi_best, n);
    }
    QCOMPARE(hidpi_rows, 2 * width);
    int top = plot.top();
    while (count_pixels(image, QRect(plot.left(), top, plot.width(), 1), colour) == 0)
        ++top;
    // The line's first device row must lie within one row of twice its first widget row.
    QVERIFY2(std::abs(hidpi_top - 2 * top) <= 1,
             qPrintable(QStringLiteral("%1 against %2").arg(hidpi_top).arg(2 * top)));
    if (dashed)
        QVERIFY2(hidpi_best < 2 * drawn_span * 3 / 4, qPrintable(QString::number(hidpi_best)));
    else
        QVERIFY2(hidpi_best >= 2 * drawn_span, qPrintable(QString::number(hidpi_best)));

    // Printing (vector lines) keeps the style as a QPen dash pattern; the
    // image of the same lines through QPainter shows the same gaps.
    QImage through_painter(f.chart.size(), QImage::Format_RGB32);
    {
        QPainter painter(&through_painter);
        // A scale of almost 1 still makes a transform, which as the comment says takes the chart
        // off its pixel path.
        painter.scale(1.0, 1.0 + 1e-9);  // any transform leaves the pixel path
        f.chart.paint_chart(painter, QRectF(through_painter.rect()));
    }
    int painter_best = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        painter_best = std::max(painter_best,
                                count_pixels(through_painter, QRect(plot.left(), y, plot.width(), 1), colour));
    // The gap test is compared as a boolean, so solid lines must have no gaps either.
    QCOMPARE(painter_best < drawn_span * 3 / 4, dashed);
}

void TestStripChart::label_format_to_qt_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("qt");
    // clang-format off
    QTest::newRow("chart default") << "d/m hh:nn:ss" << "d/M hh:mm:ss";
    QTest::newRow("time only") << "hh:nn" << "hh:mm";
    QTest::newRow("full date") << "dd.mm.yyyy" << "dd.MM.yyyy";
    QTest::newRow("words kept as text") << "at hh" << "'at' hh";
    QTest::newRow("quote") << "hh'nn" << "hh''mm";
    // clang-format on
}

void TestStripChart::label_format_to_qt()
{
    QFETCH(QString, station);
    QFETCH(QString, qt);
    QCOMPARE(StripChart::to_qt_date_time_format(station), qt);
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
    // The chart default gives day/month without padding and the time with padding.
    if (station == "d/m hh:nn:ss")
        QCOMPARE(t.toString(qt), QString("5/3 07:08:09"));
    if (station == "at hh")
        QCOMPARE(t.toString(qt), QString("at 07"));
}

void TestStripChart::scale_settings_refuse_bad_values()
{
    StripChart chart;
    chart.set_y_range(0, 10);
    // Equal bounds, reversed bounds, NaN and infinity are all refused, so 0 to 10 stays.
    chart.set_y_range(5, 5);
    chart.set_y_range(10, 0);
    chart.set_y_range(std::nan(""), 1);
    chart.set_y_range(0, INFINITY);
    QCOMPARE(chart.y_min(), 0.0);
    QCOMPARE(chart.y_max(), 10.0);

    chart.set_x_span_days(0.25);
    chart.set_x_span_days(0);
    chart.set_x_span_days(-1);
    chart.set_x_span_days(std::nan(""));
    QCOMPARE(chart.x_span_days(), 0.25);
    chart.set_x_start(std::nan(""));
    // The start stays at its initial 0 because NaN is refused.
    QCOMPARE(chart.x_start(), 0.0);

    chart.set_y_ticks(7, 4);
    QCOMPARE(chart.y_major_ticks(), 7);
    QCOMPARE(chart.y_minor_ticks(), 4);
    // Major ticks are held at a minimum of 2 and minor ticks at a maximum of 20.
    chart.set_y_ticks(-3, 100000);  // kept within what can be drawn
    QCOMPARE(chart.y_major_ticks(), 2);
    QCOMPARE(chart.y_minor_ticks(), 20);

    // Unchanged settings ask for no repaint.
    const int requests = chart.update_requests();
    chart.set_y_range(0, 10);
    chart.set_x_span_days(0.25);
    // 2 and 20 are the values the clamp above left, so this is no change.
    chart.set_y_ticks(2, 20);
    chart.set_x_label_format(chart.x_label_format());
    QCOMPARE(chart.update_requests(), requests);
}

void TestStripChart::clock_going_back()
{
    ChartWithClock f;
    f.chart.add_channel("a", Qt::red, 0, 1);
    f.tick({{0, 1}});
    const qint64 first = f.now;
    // A step back of 2 s stamps the new row at the previous time, so stamps never decrease.
    f.now -= 2000;  // a time synchronisation step: the order is kept
    f.tick({{0, 2}});
    QCOMPARE(f.chart.row_count(), std::size_t(2));
    QCOMPARE(f.chart.row_time(1), first);

    // A step back of an hour clears the history and starts again from the new time.
    f.now -= 3600 * 1000;  // the clock set back an hour: a fresh history
    f.tick({{0, 3}});
    QCOMPARE(f.chart.row_count(), std::size_t(1));
    QCOMPARE(f.chart.row_time(0), f.now);
    QCOMPARE(f.chart.sample(0, 0).value_or(-1), 3.0);
}

void TestStripChart::toolbar_option_and_double_click()
{
    ChartWithClock f;
    QVERIFY(!f.chart.toolbar_visible());
    const QRectF without = f.chart.plot_area(QRectF(f.chart.rect()), &f.chart);
    f.chart.set_toolbar_visible(!f.chart.toolbar_visible());
    QVERIFY(f.chart.toolbar_visible());
    const QRectF with = f.chart.plot_area(QRectF(f.chart.rect()), &f.chart);
    // Showing the toolbar moves the plot area's top down.
    QVERIFY(with.top() > without.top());

    QSignalSpy clicked(&f.chart, &StripChart::double_clicked);
    f.chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.chart));
    // One left double click must emit double_clicked exactly once.
    QTest::mouseDClick(&f.chart, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);
}

void TestStripChart::prints_labels_and_titles_as_text()
{
    ChartWithClock f;
    f.chart.add_channel("Value 11", Qt::blue, 0, 2);
    f.chart.add_channel("Value 12", Qt::blue, 1, 1);
    f.chart.set_x_label_format("d/m hh:nn:ss");
    f.chart.set_toolbar_visible(true);
    // Samples up to 12:00:00 local time, which gets a label at the right edge.
    const qint64 noon = f.now;
    // 481 ticks from two minutes before noon up to and including noon put the newest sample
    // exactly at 12:00:00.
    for (f.now = noon - 120000; f.now <= noon; f.now += 250)
        f.tick({{0, 40}, {1, 80}});

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chart.pdf");
    {
        QPdfWriter writer(path);
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&writer);
        // Paints the chart into the top half of the page, in the writer's device units, so labels
        // and titles become PDF text.
        f.chart.paint_chart(painter, QRectF(0, 0, writer.width(), writer.height() / 2.0));
    }
    const QString text = pdf_text(path);
    QVERIFY2(text.contains("5/3 12:00:00"), qPrintable(text));
    QVERIFY(text.contains("150"));
    QVERIFY2(text.contains("Value 12"), qPrintable(text));
}

// QTEST_MAIN runs every slot in order; the .moc include is needed for the Q_OBJECT class declared
// in this .cpp.
QTEST_MAIN(TestStripChart)
#include "test_widgets_strip_chart.moc"
