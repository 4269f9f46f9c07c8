// The lamps and the bar gauge: the colours they show, the bar against its
// scale, and one repaint per update bracket.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <stdexcept>

#include "widgets/qt/led.h"
#include "widgets/qt/linear_gauge.h"

using tqv::Led;
using tqv::LinearGauge;
using tqv::UpdateScope;

class TestLedGauge : public QObject {
    Q_OBJECT
private slots:
    void led_shows_colour_of_its_state_data();
    void led_shows_colour_of_its_state();
    void led_repaints_only_on_change();
    void gauge_bar_stands_at_position_data();
    void gauge_bar_stands_at_position();
    void gauge_bracket_repaints_once();
    void gauge_greyed_colours_and_bad_input();
};

// Builds eight rows: each of the two shapes, with default or custom colours, lit or dark; the
// default expectations are full green when on and dim green when off.
void TestLedGauge::led_shows_colour_of_its_state_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QColor>("shown");
    // The same two colours the test function sets when custom is true, so the expected colour is
    // exactly the one handed to the lamp.
    const QColor on(255, 0, 255), off(64, 0, 64);
    // Shape 0 becomes Led::Shape::Round and 1 becomes Led::Shape::Rectangle in the test function.
    for (int shape : {0, 1}) {
        const char* name = shape == 0 ? "round" : "rectangle";
        QTest::addRow("%s default on", name) << shape << false << true << QColor(0, 255, 0);
        QTest::addRow("%s default off", name) << shape << false << false << QColor(0, 64, 0);
        QTest::addRow("%s alarm inhibit on", name) << shape << true << true << on;
        QTest::addRow("%s alarm inhibit off", name) << shape << true << false << off;
    }
}

void TestLedGauge::led_shows_colour_of_its_state()
{
    QFETCH(int, shape);
    QFETCH(bool, custom);
    QFETCH(bool, active);
    QFETCH(QColor, shown);
    Led led(shape == 0 ? Led::Shape::Round : Led::Shape::Rectangle);
    // At 20 by 14 the probed pixel (10, 7) is the centre, which lies inside both the round and the
    // rectangular lamp.
    led.resize(20, 14);
    if (custom) {
        led.set_active_colour(QColor(255, 0, 255));
        led.set_inactive_colour(QColor(64, 0, 64));
    }
    // Setting the opposite state first makes the second call a real change; a set_active that
    // toggled would end in the wrong state and fail the next check.
    led.set_active(!active);  // the state is set, not toggled
    led.set_active(active);
    QCOMPARE(led.is_active(), active);
    // The colour is checked twice, as reported and as actually painted into the grabbed image.
    QCOMPARE(led.current_colour(), shown);
    const QImage image = led.grab().toImage();
    QCOMPARE(image.pixelColor(10, 7), shown);
}

void TestLedGauge::led_repaints_only_on_change()
{
    Led led;
    // update_requests is a running count, so it is read relative to its value after construction.
    const int start = led.update_requests();
    led.set_active(false);  // already off
    QCOMPARE(led.update_requests(), start);
    led.set_active(true);
    // The repeated set_active(true) is a duplicate and adds no request, so the count stays at
    // start + 1.
    led.set_active(true);
    QCOMPARE(led.update_requests(), start + 1);
    led.set_inactive_colour(Qt::red);  // not shown while on
    QCOMPARE(led.update_requests(), start + 1);
    led.set_active(false);
    // The inactive colour set while lit takes effect on this switch off, and the switch asks for
    // the second repaint.
    QCOMPARE(led.current_colour(), QColor(Qt::red));
    QCOMPARE(led.update_requests(), start + 2);
}

void TestLedGauge::gauge_bar_stands_at_position_data()
{
    QTest::addColumn<double>("scale_max");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("fraction");
    // The expected fraction is position over scale_max held within 0 to 1: 12.3 of 50 gives 0.246,
    // 42 of 10 is held at 1, and -5 of 150 at 0.
    QTest::newRow("half of 150") << 150.0 << 75.0 << 0.5;
    QTest::newRow("reference 12.3 of 50") << 50.0 << 12.3 << 0.246;
    QTest::newRow("zero") << 10.0 << 0.0 << 0.0;
    QTest::newRow("full") << 10.0 << 10.0 << 1.0;
    QTest::newRow("above the scale") << 10.0 << 42.0 << 1.0;
    QTest::newRow("below the scale") << 150.0 << -5.0 << 0.0;
}

void TestLedGauge::gauge_bar_stands_at_position()
{
    QFETCH(double, scale_max);
    QFETCH(double, position);
    QFETCH(double, fraction);
    LinearGauge gauge;
    gauge.resize(44, 200);
    // The background colour is never set on the gauge, so the checks below expect it to be the
    // gauge's own default.
    const QColor bar(255, 128, 0), background(224, 224, 224);
    gauge.set_bar_colour(bar);
    gauge.set_scale_max(scale_max);
    {
        const UpdateScope scope(gauge);
        gauge.set_position(position);
    }
    // The position is kept as given even outside the scale; only bar_fraction is held within 0 to
    // 1.
    QCOMPARE(gauge.position(), position);
    // A tolerance is used because 12.3 / 50 is not exactly 0.246 in binary floating point.
    QVERIFY(std::fabs(gauge.bar_fraction() - fraction) < 1e-9);

    const QImage image = gauge.grab().toImage();
    const QRectF area = gauge.bar_area(QRectF(gauge.rect()), gauge.font(), &gauge);
    const int x = static_cast<int>(area.center().x());
    // The bar grows up from the bottom of bar_area; for an area from y 20 to 180 at fraction 0.5,
    // top_of_bar is 100.
    const double top_of_bar = area.bottom() - fraction * area.height();
    // One pixel below the bar's top, rounded down the image, must be bar; this check is skipped
    // for an empty bar.
    if (fraction > 0)
        QCOMPARE(image.pixelColor(x, static_cast<int>(std::ceil(top_of_bar + 1))), bar);
    // Two pixels above the bar's top must be background; this check is skipped for a full bar,
    // which has no gap above it.
    if (fraction < 1)
        QCOMPARE(image.pixelColor(x, static_cast<int>(std::floor(top_of_bar - 2))), background);
    // This holds even for 42 of 10, since the held fraction stops the bar at the top of the area.
    QCOMPARE(image.pixelColor(x, static_cast<int>(area.top()) - 3), background);  // never above the scale
}

void TestLedGauge::gauge_bracket_repaints_once()
{
    LinearGauge gauge;
    int requests = gauge.update_requests();
    {
        const UpdateScope scope(gauge);
        for (int i = 1; i <= 10; ++i)
            gauge.set_position(i);
        gauge.set_bar_colour(Qt::red);
        // Ten position changes and a colour change inside one open scope have not yet asked for
        // anything.
        QCOMPARE(gauge.update_requests(), requests);
    }
    QCOMPARE(gauge.update_requests(), requests + 1);

    {
        const UpdateScope scope(gauge);
        // A bracket whose only change is a no-op ends without a request.
        gauge.set_position(10);  // unchanged
    }
    QCOMPARE(gauge.update_requests(), requests + 1);

    // Outside a bracket each real change asks at once; the repeated set_ticks call is unchanged.
    gauge.set_ticks(7, 4);
    QCOMPARE(gauge.update_requests(), requests + 2);
    gauge.set_ticks(7, 4);
    gauge.set_scale_max(100);  // the design value
    // The gauge starts with a scale max of 100, so setting it again adds no request.
    QCOMPARE(gauge.update_requests(), requests + 2);

    // A throw inside a scope still ends the bracket: the change made before
    // it repaints, and so does the next one.
    try {
        const UpdateScope scope(gauge);
        gauge.set_position(3);
        // The scope's destructor runs while the exception unwinds, so the bracket closes and asks
        // for its one repaint.
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(gauge.update_requests(), requests + 3);
    gauge.set_position(4);
    // After the throw no bracket is left open, so a plain change asks at once.
    QCOMPARE(gauge.update_requests(), requests + 4);
}

void TestLedGauge::gauge_greyed_colours_and_bad_input()
{
    LinearGauge gauge;
    gauge.resize(44, 200);
    const QColor white(255, 255, 255), silver(192, 192, 192);
    gauge.set_scale_max(150);
    gauge.set_ticks(7, 4);
    gauge.set_position(30);
    gauge.set_background_colour(white);
    gauge.set_scale_colours(silver, silver, silver);
    QCOMPARE(gauge.tick_colour(), silver);
    QCOMPARE(gauge.label_colour(), silver);
    QCOMPARE(gauge.axis_colour(), silver);

    // The greyed gauge shows white, silver and its bar; nothing black remains.
    const QImage image = gauge.grab().toImage();
    // black counts pixels whose HSL lightness is below 60 on Qt's 0 to 255 scale; grey counts
    // pixels that are exactly silver.
    int black = 0, grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            black += c.lightness() < 60 ? 1 : 0;
            grey += c == silver ? 1 : 0;
        }
    }
    QCOMPARE(black, 0);
    // More than 50 silver pixels shows the ticks, labels and axis were actually drawn in the set
    // colour.
    QVERIFY(grey > 50);

    // Zero, negative, NaN and infinite maxima are all refused, so 150 stays.
    gauge.set_scale_max(0);
    gauge.set_scale_max(-10);
    gauge.set_scale_max(std::nan(""));
    gauge.set_scale_max(INFINITY);
    QCOMPARE(gauge.scale_max(), 150.0);
    gauge.set_position(std::nan(""));
    QCOMPARE(gauge.position(), 30.0);
    // The tick counts are held at a minimum of 2 major ticks and 0 minor ticks.
    gauge.set_ticks(0, -1);
    QCOMPARE(gauge.major_ticks(), 2);
    QCOMPARE(gauge.minor_ticks(), 0);
}

// QTEST_MAIN creates the application and runs each slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLedGauge)
#include "test_widgets_led_gauge.moc"
