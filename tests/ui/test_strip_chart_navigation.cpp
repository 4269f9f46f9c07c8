// Scroll-back, zoom and the value cursor of the time chart, driven by the
// mouse and key events an operator gives, on a shown widget.
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

#include "widgets/qt/strip_chart.h"

using tqv::StripChart;

namespace {

constexpr double kMsPerDay = 86400000.0;

// Following live, the window ends on the pixel column grid: the newest
// instant lies in the last column.
bool ends_at_newest_column(const tqv::StripChart& chart, qint64 newest)
{
    const auto [first, last] = chart.visible_window();
    const double columns = std::floor(chart.plot_area(QRectF(chart.rect()), &chart).width());
    const double column_ms = static_cast<double>(last - first) / columns;
    return last > newest && static_cast<double>(last - newest) <= column_ms + 1;
}

// A shown chart with two channels and two minutes of samples, one a
// second, on a clock the test moves.
struct HeldChart {
    HeldChart()
    {
        chart.set_time_source([this] { return now; });
        chart.resize(640, 300);
        chart.add_channel(QStringLiteral("Value 011"), Qt::red, 0, 1);
        chart.add_channel(QStringLiteral("Value 012"), Qt::blue, 0, 1);
        for (int i = 0; i < 120; ++i)
            tick(i, 100 - i);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
    }
    void tick(double a, double b)
    {
        now += 1000;
        const tqv::UpdateScope scope(chart);
        chart.add_sample(0, -1, a);
        chart.add_sample(1, -1, b);
    }
    QRectF plot() const { return chart.plot_area(QRectF(chart.rect()), &chart); }
    qint64 span() const { return chart.visible_window().second - chart.visible_window().first; }
    void wheel(QPointF at, int eighths)
    {
        QWheelEvent e(at, chart.mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &e);
    }

    qint64 start = QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toMSecsSinceEpoch();
    qint64 now = start;
    StripChart chart;
};

QImage render(const StripChart& chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.paint_chart(painter, QRectF(image.rect()));
    return image;
}

}  // namespace

class TestStripChartNavigation : public QObject {
    Q_OBJECT
private slots:
    void keys_pan_zoom_and_return_to_live();
    void wheel_zooms_around_the_pointer();
    void drag_pans_and_reaching_the_present_follows_it();
    void held_window_keeps_recording_and_live_button_returns();
    void cursor_shows_visible_channels_at_the_instant();
    void live_drawing_unchanged_by_the_navigation();
};

void TestStripChartNavigation::keys_pan_zoom_and_return_to_live()
{
    HeldChart h;
    const qint64 span = h.span();
    QCOMPARE(span, 120000);
    const auto live = h.chart.visible_window();

    QTest::keyClick(&h.chart, Qt::Key_Left);
    QVERIFY(!h.chart.following_live());
    QVERIFY(h.chart.live_button()->isVisible());
    QCOMPARE(h.chart.visible_window().first, live.first - span / 10);
    QCOMPARE(h.span(), span);

    // Right again reaches the newest sample: the chart follows it.
    QTest::keyClick(&h.chart, Qt::Key_Right);
    QVERIFY(h.chart.following_live());
    QVERIFY(!h.chart.live_button()->isVisible());

    // +/- while live zoom about the present and stay live.
    QTest::keyClick(&h.chart, Qt::Key_Plus);
    QCOMPARE(h.span(), span / 2);
    QVERIFY(h.chart.following_live());
    QTest::keyClick(&h.chart, Qt::Key_Minus);
    QTest::keyClick(&h.chart, Qt::Key_Minus);
    QCOMPARE(h.span(), span * 2);
    QVERIFY(h.chart.following_live());

    // Held, + zooms about the middle of the window.
    QTest::keyClick(&h.chart, Qt::Key_Left);
    QTest::keyClick(&h.chart, Qt::Key_Left);
    const auto [first, last] = h.chart.visible_window();
    QTest::keyClick(&h.chart, Qt::Key_Plus);
    QCOMPARE(h.chart.visible_window().first, first + (last - first) / 4);
    QCOMPARE(h.span(), span);

    QTest::keyClick(&h.chart, Qt::Key_End);
    QVERIFY(h.chart.following_live());
    QVERIFY(ends_at_newest_column(h.chart, h.now));
}

void TestStripChartNavigation::wheel_zooms_around_the_pointer()
{
    HeldChart h;
    const QRectF plot = h.plot();
    const QPointF at(plot.left() + plot.width() * 0.3, plot.center().y());
    const qint64 under = h.chart.time_at_x(at.x());

    h.wheel(at, 120);  // one notch away: zoom in
    QCOMPARE(h.span(), qint64(96000));
    QVERIFY(!h.chart.following_live());
    QVERIFY(std::llabs(h.chart.time_at_x(at.x()) - under) <= 200);

    h.wheel(at, -240);  // two notches back: wider than before, at the present
    QVERIFY(h.span() > 120000);
    QVERIFY(h.chart.following_live());

    // The shortest span is one second, however far the wheel turns.
    for (int i = 0; i < 40; ++i)
        h.wheel(at, 120);
    QCOMPARE(h.span(), qint64(1000));
}

void TestStripChartNavigation::drag_pans_and_reaching_the_present_follows_it()
{
    HeldChart h;
    const QRectF plot = h.plot();
    const QPoint from = plot.center().toPoint();
    const qint64 first = h.chart.visible_window().first;

    // Dragging right by a quarter of the plot shows a quarter span earlier.
    QTest::mousePress(&h.chart, Qt::LeftButton, Qt::NoModifier, from);
    const int dx = static_cast<int>(plot.width() / 4);
    QTest::mouseMove(&h.chart, from + QPoint(dx, 0));
    QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    QVERIFY(!h.chart.following_live());
    const qint64 expected = first - std::llround(dx * 120000.0 / plot.width());
    QVERIFY(std::llabs(h.chart.visible_window().first - expected) <= 1);

    // Dragging back past the start point follows the present again.
    const QPoint back = from + QPoint(dx, 0);
    QTest::mousePress(&h.chart, Qt::LeftButton, Qt::NoModifier, back);
    QTest::mouseMove(&h.chart, back - QPoint(dx + 20, 0));
    QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, back - QPoint(dx + 20, 0));
    QVERIFY(h.chart.following_live());

    // Far into the past the window stops with history still in view.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&h.chart, Qt::Key_Left);
    QVERIFY(h.chart.visible_window().second > h.chart.row_time(0));
}

void TestStripChartNavigation::held_window_keeps_recording_and_live_button_returns()
{
    HeldChart h;
    QTest::keyClick(&h.chart, Qt::Key_Left);
    const auto held = h.chart.visible_window();
    const std::size_t rows = h.chart.row_count();
    for (int i = 0; i < 30; ++i)
        h.tick(50, 50);
    QCOMPARE(h.chart.row_count(), rows + 30);
    QCOMPARE(h.chart.visible_window(), held);
    QCOMPARE(h.chart.sample(0, h.chart.row_count() - 1), std::optional<double>(50.0));

    QTest::mouseClick(h.chart.live_button(), Qt::LeftButton);
    QVERIFY(h.chart.following_live());
    QVERIFY(ends_at_newest_column(h.chart, h.now));
    QVERIFY(!h.chart.live_button()->isVisible());
}

void TestStripChartNavigation::cursor_shows_visible_channels_at_the_instant()
{
    HeldChart h;
    h.chart.set_cursor_heading(QStringLiteral("Engine <b>room</b>"));
    h.chart.set_cursor_namer([](int c) { return c == 0 ? QStringLiteral("S01 Bearing 1 - Temperature") : QString(); });
    const QRectF plot = h.plot();
    QVERIFY(h.chart.cursor_lines().isEmpty());

    // The pointer over the middle of the window: the sample of second 60.
    const QPoint at(static_cast<int>(plot.left() + plot.width() / 2), static_cast<int>(plot.center().y()));
    QTest::mouseMove(&h.chart, at);
    QTRY_VERIFY(h.chart.cursor_time().has_value());
    const qint64 t = *h.chart.cursor_time();
    const std::size_t row = static_cast<std::size_t>((t - h.start) / 1000 - 1);
    const double a = *h.chart.sample(0, row);
    QStringList lines = h.chart.cursor_lines();
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("Engine <b>room</b>  05/03/2024 12:")));
    QCOMPARE(lines[1], QStringLiteral("S01 Bearing 1 - Temperature: %1").arg(a, 0, 'f', 1));
    QCOMPARE(lines[2], QStringLiteral("Value 012: %1").arg(100 - a, 0, 'f', 1));

    // A hidden channel is not listed; the line is drawn in the plot.
    h.chart.set_channel_visible(1, false);
    QCOMPARE(h.chart.cursor_lines().size(), 2);
    const QImage shown = h.chart.grab().toImage();
    int dark = 0;
    for (int y = static_cast<int>(plot.top()) + 1; y < static_cast<int>(plot.bottom()); ++y)
        dark += shown.pixelColor(at.x(), y) == QColor(0, 0, 128) ? 1 : 0;
    QVERIFY(dark > plot.height() / 2);

    // Leaving the chart removes the cursor.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&h.chart, &leave);
    QVERIFY(h.chart.cursor_lines().isEmpty());
}

void TestStripChartNavigation::live_drawing_unchanged_by_the_navigation()
{
    HeldChart h;
    // Following live and without the pointer, the widget shows exactly what
    // the chart paints: no cursor, no button.
    QCOMPARE(h.chart.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), render(h.chart));

    // Back and forth to live again gives the same picture as before.
    const QImage before = render(h.chart);
    QTest::keyClick(&h.chart, Qt::Key_Left);
    QVERIFY(render(h.chart) != before);
    QTest::keyClick(&h.chart, Qt::Key_End);
    QCOMPARE(render(h.chart), before);
    QCOMPARE(h.chart.x_span_days() * kMsPerDay, 120000.0);
}

QTEST_MAIN(TestStripChartNavigation)
#include "test_strip_chart_navigation.moc"
