// The system tabs of the real main window: the start-up set-up of configured
// and unconfigured systems, the chart tick with its check boxes and scale
// buttons, the gauge page (value texts, greying, LED matrix) and the COT
// page, all found by control name.
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>

#include "display/qt/chart_page.h"
#include "display/qt/system_tab.h"
#include "ui/display_fixture.h"
#include "widgets/qt/led.h"
#include "widgets/qt/linear_gauge.h"
#include "widgets/qt/strip_chart.h"
#include "widgets/qt/xy_plot.h"

using namespace tqv;
using tqv::test::DisplayFixture;

namespace {

// Collects each page's tab text in page order, so one QCOMPARE against a list checks both the
// captions and their order; a tab widget with no pages gives an empty list.
QStringList page_captions(QTabWidget* tab)
{
    QStringList out;
    for (int p = 0; p < tab->count(); ++p)
        out << tab->tabText(p);
    return out;
}

// Sensor indices whose channel v is shown.
QList<int> shown_sensors(StripChart* chart, int v)
{
    QList<int> out;
    // Channels sit six to a sensor, channel 6 * i + v holding value v of sensor i; for example,
    // value 3 of sensor index 2 is channel 15. The loop over 16 sensors covers channels 0 to 95,
    // the 96 a configured chart has.
    for (int i = 0; i < 16; ++i)
        if (chart->channel_visible(6 * i + v))
            out << i;
    return out;
}

// Reads the sample of the chart's last row. Callers use it right after a tick that added a row,
// and compare the optional directly against a plain double.
std::optional<double> newest_sample(StripChart* chart, int channel)
{
    return chart->sample(channel, chart->row_count() - 1);
}

QList<QPointF> plot_points(XYPlot* plot, int channel)
{
    // Copied into a QList so that QCOMPARE can take a QList literal on the other side and print
    // both lists when they differ.
    const std::vector<QPointF> p = plot->points(channel);
    return QList<QPointF>(p.begin(), p.end());
}

}  // namespace

// Each slot builds its own DisplayFixture, so nothing one test changes is seen by the next.
class TestDisplayTabs : public QObject {
    Q_OBJECT

private slots:
    void setup_of_configured_and_unconfigured_systems_data();
    void setup_of_configured_and_unconfigured_systems();
    void stored_tab_page_outside_the_tab_shows_page_0();
    void first_value_follows_the_frame_length();
    void value_boxes_hide_and_show_selected_sensors();
    void scale_buttons_act_on_all_configured_charts();
    void stopped_channel_is_neither_charted_nor_refreshed();
    void chart_repaints_after_a_failed_tick();
    void gauge_value_texts_data();
    void gauge_value_texts();
    void gauge_scale_buttons();
    void every_gauge_starts_on_the_design_scale();
    void gauges_of_missing_sensors_grey_once();
    void pre_alarm_leds_hold_while_the_main_alarm_lasts();
    void cot_page_of_a_group();
    void cot_page_of_a_group_running_past_sensor_16();
    void colours_of_relays_legend_and_sensor_leds();
};

void TestDisplayTabs::setup_of_configured_and_unconfigured_systems_data()
{
    QTest::addColumn<int>("systems");
    // Two systems gives tabs 0 and 1 configured and 2 to 5 unconfigured; no system leaves all six
    // unconfigured.
    QTest::newRow("two systems") << 2;
    QTest::newRow("no system") << 0;
}

void TestDisplayTabs::setup_of_configured_and_unconfigured_systems()
{
    QFETCH(int, systems);
    DisplayFixture f(systems, {{"text_almrel1 1", "Stop engine"}});

    // All six system tabs are always checked, whatever the count; tab s counts as configured when
    // s is below the row's system count.
    for (int s = 0; s < 6; ++s) {
        const bool configured = s < systems;
        auto* tab = f.find<QTabWidget>("SSTab1", s);
        // The caption suffix is built from the 1-based system number and a letter counted from
        // 'A'; for example, s = 1 gives "  TQV2  Unit B".
        const QString suffix = configured ? QStringLiteral("  TQV%1  Unit %2").arg(s + 1).arg(QChar('A' + s))
                                          : "  not connected!";
        QCOMPARE(page_captions(tab), (QStringList{"XY graph " + suffix, "Gauges " + suffix, "COT " + suffix}));

        QCOMPARE(f.find<QAction>("start_channel", s)->isEnabled(), configured);
        QCOMPARE(f.find<QPushButton>("Cmd_sel", s)->isEnabled(), configured);
        QCOMPARE(f.find<QPushButton>("CmdExtended", s)->isEnabled(), configured);
        QCOMPARE(f.find<QGroupBox>("Frame_relais", s)->isEnabled(), configured);
        // Gauge option buttons are numbered eight per system and scale buttons three per system,
        // each starting at 1 within the system, hence 8 * s + 1 and 3 * s + 1. What is checked
        // here is the enabled state of their parent, not the button itself.
        QCOMPARE(f.find<QRadioButton>("OptionDisplayGauge", 8 * s + 1)->parentWidget()->isEnabled(), configured);
        QCOMPARE(f.find<QRadioButton>("OptionScaleGauge", 3 * s + 1)->parentWidget()->isEnabled(), configured);
        for (int v = 0; v < 6; ++v)
            QCOMPARE(f.find<QCheckBox>("CheckChartDisplay", 6 * s + v)->isEnabled(), configured);

        auto* chart = f.find<StripChart>("Chart", s);
        // 96 channels is 16 sensors times 6 values; an unconfigured chart has none at all.
        QCOMPARE(chart->channel_count(), configured ? 96 : 0);
        QCOMPARE(f.record(s).connected, configured ? kTrue : kFalse);
        // Every sensor starts selected, on configured and unconfigured systems alike.
        for (Word selected : f.st().sensor_sel.at(static_cast<std::size_t>(s)))
            QCOMPARE(selected, Word{1});
        if (!configured)
            continue;

        // The key "text_almrel1 1" renames the first relay of system 1 only; every other
        // configured system keeps the default caption.
        QCOMPARE(f.find<QLabel>("Lbl_alm1", s)->text(), s == 0 ? "Stop engine" : "Shutdown");
        QCOMPARE(f.find<QLabel>("Lbl_alm2", s)->text(), "Pre-Alarm");
        QStringList checks;
        for (int v = 0; v < 6; ++v)
            checks << f.find<QCheckBox>("CheckChartDisplay", 6 * s + v)->text();
        QCOMPARE(checks, (QStringList{"Opacity", "OMC rel. to Almlevel", "Reference", "Temperature", "Oilmist mg/l",
                                      "Transmission"}));
        QStringList options;
        for (int k = 1; k <= 8; ++k)
            options << f.find<QRadioButton>("OptionDisplayGauge", 8 * s + k)->text();
        QCOMPARE(options, (QStringList{"Opacity", "OMC rel. to Almlevel", "Reference", "Temperature", "Oilmist mg/l",
                                       "Transmission", "Temperature 1/10 deg.", "Peak acceleration 1/10 g"}));
        // Option 2 of each system, "OMC rel. to Almlevel", is the design choice and starts
        // checked.
        QVERIFY(f.find<QRadioButton>("OptionDisplayGauge", 8 * s + 2)->isChecked());

        // Channels: "Value " + sensor number with its blank + value digit, the
        // sensor colour, the value's line; the design boxes 2, 4, 5 shown.
        QCOMPARE(chart->channel_title(0), "Value  11");
        // Channel 95 is sensor 16, value 6, and channel 0 is sensor 1, value 1, both with the
        // blank the comment above describes.
        QCOMPARE(chart->channel_title(95), "Value  166");
        // Channel 6 * 9 + 3 is value 3 of sensor index 9, that is, the tenth sensor.
        QCOMPARE(chart->channel_colour(6 * 9 + 3), QColor(0, 0, 0));
        QCOMPARE(chart->channel_line_style(6 * 4 + 4), 4);
        QCOMPARE(chart->channel_line_width(6 * 4), 2);
        QCOMPARE(chart->x_label_format(), "d/m hh:nn:ss");
        QCOMPARE(chart->y_max(), 150.0);
        QCOMPARE(chart->x_span_days(), 1.0 / 720.0);
        for (int v = 0; v < 6; ++v)
            QCOMPARE(shown_sensors(chart, v).size(), v == 1 || v == 3 || v == 4 ? 16 : 0);

        // Index 16 * s + 15 is the last of the system's sixteen gauges.
        auto* gauge = f.find<LinearGauge>("iLinearGaugeX1", 16 * s + 15);
        QCOMPARE(gauge->scale_max(), 150.0);
        QCOMPARE(gauge->major_ticks(), 7);
        QCOMPARE(f.find<XYPlot>("iPlotX_cot", s)->title(), "COT temperature diagram");
        QCOMPARE(f.find<XYPlot>("iPlotX_diff", s)->axis(XYPlot::Axis::Y).title, "Temp.difference  C");
        QCOMPARE(f.find<XYPlot>("iPlotX_diff", s)->channel_count(), 2);
    }
}

void TestDisplayTabs::stored_tab_page_outside_the_tab_shows_page_0()
{
    // Stored pages 2, 7 and -1 for systems 1 to 3. Each tab has three pages, 0 to 2, so 7 and -1
    // both fall back to page 0.
    DisplayFixture f(3, {{"TAB_position1", "2"}, {"TAB_position2", "7"}, {"TAB_position3", "-1"}});
    QCOMPARE(f.find<QTabWidget>("SSTab1", 0)->currentIndex(), 2);
    QCOMPARE(f.find<QTabWidget>("SSTab1", 1)->currentIndex(), 0);
    QCOMPARE(f.find<QTabWidget>("SSTab1", 2)->currentIndex(), 0);
}

void TestDisplayTabs::first_value_follows_the_frame_length()
{
    DisplayFixture f(2);
    auto* first_box = f.find<QCheckBox>("CheckChartDisplay", 6);
    auto* chart = f.find<StripChart>("Chart", 1);
    // Sensor 3 of system 2: opacity 45.0, peak acceleration 2.6.
    std::vector<int> fields = {450, 10, 20, 30, 40, 50, 0x0001, 0, 0, 400, 0, 26};
    // Index 2 is the third sensor. The twelve fields make a frame of at least 52 characters, and a
    // frame that long switches the first value box to peak acceleration.
    const std::string long_frame = DisplayFixture::sensor_frame(2, fields);
    QVERIFY(long_frame.size() >= 52);
    f.receive(1, long_frame);
    f.tick({1});
    QCOMPARE(first_box->text(), "Peak accel. 1/10 g");
    // The last field, 26, is charted in tenths as 2.6; the second field, 10, is charted as 10.0.
    QCOMPARE(newest_sample(chart, 6 * 2), 2.6);
    QCOMPARE(newest_sample(chart, 6 * 2 + 1), 10.0);

    // Without its last field the frame is one character shorter, so the first value box returns to
    // opacity, and channel 12 now charts the first field, 450, as 45.0.
    fields.pop_back();
    f.receive(1, DisplayFixture::sensor_frame(2, fields));  // 51 characters
    f.tick({1});
    QCOMPARE(first_box->text(), "Opacity");
    QCOMPARE(newest_sample(chart, 6 * 2), 45.0);
    // One row per tick of system 2, two ticks in all; system 1 was never ticked.
    QCOMPARE(chart->row_count(), std::size_t{2});
    // The other system's chart did not move.
    QCOMPARE(f.find<StripChart>("Chart", 0)->row_count(), std::size_t{0});
    QCOMPARE(f.find<QCheckBox>("CheckChartDisplay", 0)->text(), "Opacity");
}

void TestDisplayTabs::value_boxes_hide_and_show_selected_sensors()
{
    DisplayFixture f(1);
    auto* chart = f.find<StripChart>("Chart", 0);
    auto* temperature = f.find<QCheckBox>("CheckChartDisplay", 3);
    QCOMPARE(shown_sensors(chart, 3).size(), 16);

    // Unticking the temperature box hides channel value 3 for every sensor and leaves the other
    // boxes' channels alone.
    temperature->click();
    QVERIFY(shown_sensors(chart, 3).isEmpty());
    QCOMPARE(shown_sensors(chart, 1).size(), 16);

    // Sensors 2 and 10 deselected: re-ticking shows the others only.
    f.st().sensor_sel[0][1] = 0;
    // Indices 1 and 9 are zero-based, so these are sensors 2 and 10.
    f.st().sensor_sel[0][9] = 0;
    temperature->click();
    QCOMPARE(shown_sensors(chart, 3), (QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}));

    // "Opacity" ticked: its channels appear for the selected sensors too.
    f.find<QCheckBox>("CheckChartDisplay", 0)->click();
    // 14 is the 16 sensors less the two deselected ones.
    QCOMPARE(shown_sensors(chart, 0).size(), 14);
}

void TestDisplayTabs::scale_buttons_act_on_all_configured_charts()
{
    DisplayFixture f(2);
    // These indices run across all systems. Span button 3 gives 0.25 day and chart scale button 1
    // gives a maximum of 10 with 11 major ticks; both reach systems 1 and 2, the configured ones.
    f.find<QRadioButton>("OptionScaleX", 3)->click();
    f.find<QRadioButton>("OptionScaleChart", 1)->click();
    for (int s = 0; s < 2; ++s) {
        auto* chart = f.find<StripChart>("Chart", s);
        QCOMPARE(chart->x_span_days(), 0.25);
        QCOMPARE(chart->x_start(), 0.0);
        QCOMPARE(chart->y_max(), 10.0);
        QCOMPARE(chart->y_major_ticks(), 11);
    }
    f.find<QRadioButton>("OptionScaleX", 2)->click();
    f.find<QRadioButton>("OptionScaleChart", 3)->click();
    // Span button 2 is one hour, 1/24 day; chart scale button 3 is 0 to 150 with 7 major ticks.
    QCOMPARE(f.find<StripChart>("Chart", 1)->x_span_days(), 1.0 / 24.0);
    QCOMPARE(f.find<StripChart>("Chart", 1)->y_max(), 150.0);
    QCOMPARE(f.find<StripChart>("Chart", 1)->y_major_ticks(), 7);
    // The chart of an unconfigured system keeps its design scales.
    QCOMPARE(f.find<StripChart>("Chart", 2)->x_span_days(), 1.0 / 720.0);

    // Scrolled back, a click on the span already chosen returns to the present.
    auto* chart = f.find<StripChart>("Chart", 0);
    // The left arrow scrolls the chart back in time, which takes it off the live edge.
    QTest::keyClick(chart, Qt::Key_Left);
    QVERIFY(!chart->following_live());
    // Button 2 is already checked, yet clicking it again still brings the chart back to the live
    // edge at the same one-hour span.
    f.find<QRadioButton>("OptionScaleX", 2)->click();
    QVERIFY(chart->following_live());
    QCOMPARE(chart->x_span_days(), 1.0 / 24.0);

    // The value cursor names a channel by sensor, its location and the value.
    f.st().sensor_location[0][0] = "Bearing 1";
    // Channel 3 is value 3 of sensor 1, so its name is the sensor number, the location just set
    // and that value box's caption. Channel 7 belongs to sensor 2, which has no location, leaving
    // only "S02 - ".
    QCOMPARE(chart->cursor_name(3),
             QStringLiteral("S01 Bearing 1 - ") + f.find<QCheckBox>("CheckChartDisplay", 3)->text());
    QVERIFY(chart->cursor_name(7).startsWith(QStringLiteral("S02 - ")));

    // A double click on a chart toggles its tool strip.
    QTest::mouseDClick(chart, Qt::LeftButton);
    // The first double click shows the tool strip; the second hides it again.
    QVERIFY(chart->toolbar_visible());
    QTest::mouseDClick(chart, Qt::LeftButton);
    QVERIFY(!chart->toolbar_visible());
}

void TestDisplayTabs::stopped_channel_is_neither_charted_nor_refreshed()
{
    DisplayFixture f(2);
    // Only system 1 is ticked, so system 2's new value never reaches its chart or its first value
    // text, TextGauge index 16.
    f.record(1).omc_rel[0] = 77;
    f.tick({0});
    QCOMPARE(f.find<StripChart>("Chart", 1)->row_count(), std::size_t{0});
    QCOMPARE(f.find<QLineEdit>("TextGauge", 16)->text(), QString());
    QCOMPARE(f.find<StripChart>("Chart", 0)->row_count(), std::size_t{1});
    // Values are written with a leading blank in place of a plus sign: 0 becomes " 0", as 33
    // becomes " 33" and -5 becomes "-5" in the tests below.
    QCOMPARE(f.find<QLineEdit>("TextGauge", 0)->text(), " 0");
}

// A step of the tick that throws half-way through its samples is skipped;
// the chart must not stay in its half-done update and keeps repainting.
void TestDisplayTabs::chart_repaints_after_a_failed_tick()
{
    // No event loop runs while the clock fails, so no paint meets it.
    qint64 now = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)).toMSecsSinceEpoch();
    // Captured by reference in the time source below, so clearing it later makes the same source
    // start returning times.
    bool clock_fails = true;
    DisplayFixture f(1);
    auto* chart = f.find<StripChart>("Chart", 0);
    chart->set_time_source([&] {
        if (clock_fails)
            throw std::runtime_error("clock unavailable");
        return now;
    });
    // The tick whose clock throws leaves no row behind.
    f.tick({0});
    QCOMPARE(chart->row_count(), std::size_t{0});

    clock_fails = false;
    for (int t = 1; t <= 2; ++t) {
        // After the failure, each good tick must add exactly one row and raise the update request
        // count by exactly one, showing the chart is no longer stuck mid-update.
        const int requests = chart->update_requests();
        // Each tick moves the clock on by 250 ms.
        now += 250;
        f.tick({0});
        QCOMPARE(chart->row_count(), std::size_t(t));
        QCOMPARE(chart->update_requests(), requests + 1);
    }
}

void TestDisplayTabs::gauge_value_texts_data()
{
    // Kind is the value option within the system, 0 for no click; text, position and bar are the
    // expected value text, gauge position and bar colour.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("position");
    QTest::addColumn<QColor>("bar");
    // Raw values are in tenths for the gauge position: reference 123 sits at 12.3 yet reads "
    // 123", COT 455 reads "45.5", and peak acceleration 26 sits at 2.6 but reads "3".
    QTest::newRow("Reference 123") << 3 << " 123" << 12.3 << QColor(0, 192, 192);
    QTest::newRow("COT temperature 455") << 7 << "45.5" << 45.5 << QColor(255, 0, 0);
    QTest::newRow("peak acceleration 26") << 8 << "3" << 2.6 << QColor(0, 0, 0);
    QTest::newRow("temperature -5") << 4 << "-5" << -5.0 << QColor(255, 128, 0);
    QTest::newRow("OMC, the design choice") << 0 << " 60" << 60.0 << QColor(0, 192, 0);
}

void TestDisplayTabs::gauge_value_texts()
{
    QFETCH(int, kind);
    DisplayFixture f(2);
    SystemRecord& r = f.record(1);
    r.ref[4] = 123;
    r.cot_temp[4] = 455;
    r.peak_accel[4] = 26;
    r.temp[4] = -5;
    r.omc_rel[4] = 60;
    // 8 + kind is button kind of system 2, since its buttons are numbered 9 to 16.
    if (kind != 0)
        f.find<QRadioButton>("OptionDisplayGauge", 8 + kind)->click();
    f.tick({1});
    // Gauge 16 + 4 is system 2's fifth gauge, showing index 4 of the record arrays set above.
    auto* gauge = f.find<LinearGauge>("iLinearGaugeX1", 16 + 4);
    QTEST(f.find<QLineEdit>("TextGauge", 16 + 4)->text(), "text");
    QTEST(gauge->position(), "position");
    QTEST(gauge->bar_colour(), "bar");
    // All sixteen gauges follow the choice; system 1 keeps the design one.
    QTEST(f.find<LinearGauge>("iLinearGaugeX1", 16)->bar_colour(), "bar");
    // System 1 was never ticked, so its fifth gauge stays at 0.
    QCOMPARE(f.find<LinearGauge>("iLinearGaugeX1", 4)->position(), 0.0);
}

void TestDisplayTabs::gauge_scale_buttons()
{
    DisplayFixture f(2);
    // 3 + 1 is system 2's first scale button: maximum 10, 11 major and 4 minor ticks. System 1's
    // gauges keep 150.
    f.find<QRadioButton>("OptionScaleGauge", 3 + 1)->click();
    auto* gauge = f.find<LinearGauge>("iLinearGaugeX1", 16 + 7);
    QCOMPARE(gauge->scale_max(), 10.0);
    QCOMPARE(gauge->major_ticks(), 11);
    QCOMPARE(gauge->minor_ticks(), 4);
    QCOMPARE(f.find<LinearGauge>("iLinearGaugeX1", 7)->scale_max(), 150.0);
    // The second scale button of system 2 gives a maximum of 50.
    f.find<QRadioButton>("OptionScaleGauge", 3 + 2)->click();
    QCOMPARE(gauge->scale_max(), 50.0);
}

// The display set-up gives the configured systems their scale; a system
// configured later (its tab was set up as not connected) must show the same
// scale as its selected scale button, "   0.....150".
void TestDisplayTabs::every_gauge_starts_on_the_design_scale()
{
    DisplayFixture f(2);
    for (int s = 0; s < 6; ++s) {
        // 3 * s + 3 is the third scale button of system s, checked on every tab, including
        // unconfigured ones.
        auto* option = f.find<QRadioButton>("OptionScaleGauge", 3 * s + 3);
        QVERIFY(option->isChecked());
        QCOMPARE(option->text(), "   0.....150");
        for (int i = 0; i < 16; ++i) {
            auto* gauge = f.find<LinearGauge>("iLinearGaugeX1", 16 * s + i);
            QCOMPARE(gauge->scale_max(), 150.0);
            QCOMPARE(gauge->major_ticks(), 7);
            QCOMPARE(gauge->minor_ticks(), 4);
        }
    }
}

void TestDisplayTabs::gauges_of_missing_sensors_grey_once()
{
    DisplayFixture f(1);
    // A gauge counts as greyed when its background is white. A warning is logged when the white
    // background, the silver ticks, labels and axis, and the disabled text box disagree, but only
    // the white test decides the list.
    auto greyed = [&f] {
        QList<int> out;
        for (int i = 0; i < 16; ++i) {
            auto* g = f.find<LinearGauge>("iLinearGaugeX1", i);
            const bool white = g->background_colour() == QColor(255, 255, 255);
            const bool silver = g->tick_colour() == QColor(192, 192, 192) &&
                                g->label_colour() == QColor(192, 192, 192) && g->axis_colour() == QColor(192, 192, 192);
            const bool disabled = !f.find<QLineEdit>("TextGauge", i)->isEnabled();
            if (white != silver || white != disabled)
                qWarning("gauge %d half greyed", i);
            if (white)
                out << i;
        }
        return out;
    };
    f.tick({0});
    QVERIFY(greyed().isEmpty());

    // A parameter block giving 6 sensors leaves indices 6 to 15, sensors 7 to 16, as the missing
    // ones.
    f.receive(0, DisplayFixture::parameter_frame(6, 0, 0, 0));
    QCOMPARE(f.record(0).eva_nrsens, Word{6});
    f.tick({0});
    const QList<int> missing = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    QCOMPARE(greyed(), missing);

    // Greyed gauges still move; a later block with another count changes nothing.
    f.record(0).omc_rel[9] = 33;
    // A second block with 10 sensors does not change which gauges are greyed; the set from the
    // first block stays.
    f.receive(0, DisplayFixture::parameter_frame(10, 0, 0, 0));
    f.tick({0});
    // A greyed gauge still takes its value: omc_rel 33 moves gauge 9 to 33 and its text to " 33".
    QCOMPARE(f.find<LinearGauge>("iLinearGaugeX1", 9)->position(), 33.0);
    QCOMPARE(f.find<QLineEdit>("TextGauge", 9)->text(), " 33");
    QCOMPARE(greyed(), missing);
}

void TestDisplayTabs::pre_alarm_leds_hold_while_the_main_alarm_lasts()
{
    DisplayFixture f(1);
    // Sensor index 3, the fourth sensor, on system 1.
    const int i = 3;
    auto lit = [&f, i] {
        QString out;
        // One character per LED in this order: ready, alarm inhibit, oil-mist pre-alarm, oil-mist
        // main alarm, temperature pre-alarm, temperature main alarm.
        for (const char* name : {"sled_rdy", "sled_alminh", "oled_palm", "oled_malm", "tled_palm", "tled_malm"})
            out += f.find<Led>(name, i)->is_active() ? '1' : '0';
        return out;
    };
    // Each status word is written in turn, followed by a tick, and the LED string is compared
    // after each one; the order matters, because the pre-alarm LED depends on the step before.
    const struct {
        int status;
        const char* leds;
    } steps[] = {
        {0x0001, "100000"},  // ready
        {0x0203, "111000"},  // oil-mist pre-alarm, inhibited
        {0x0101, "101100"},  // main alarm follows: the pre-alarm LED stays lit
        {0x0001, "100000"},  // all clear
        {0x0101, "100100"},  // main alarm alone: the pre-alarm LED stays dark
        {0x0801, "100010"},  // temperature pre-alarm
        {0x0401, "100011"}, {0x0C00, "000011"},
    };
    for (const auto& step : steps) {
        f.record(0).sens_status[i] = static_cast<Word>(step.status);
        f.tick({0});
        QCOMPARE(lit(), QLatin1String(step.leds));
    }
}

void TestDisplayTabs::cot_page_of_a_group()
{
    // Locations for system 2; the key suffixes 4 and 6 end up naming S05 and S07, the first and
    // third sensors of the group below.
    DisplayFixture f(2, {{"Sensor_location2_4", "Crank case aft"}, {"Sensor_location2_6", "Cyl 7"}});
    SystemRecord& r = f.record(1);
    auto* cot = f.find<XYPlot>("iPlotX_cot", 1);
    auto* diff = f.find<XYPlot>("iPlotX_diff", 1);

    // Before the first parameter block only the X spans follow (0 + 1).
    f.tick({1});
    // Before any parameter block the group has no sensors, so the X span is 0 + 1 and no points
    // are drawn.
    QCOMPARE(cot->axis(XYPlot::Axis::X).span, 1.0);
    QVERIFY(plot_points(cot, 0).isEmpty());
    QCOMPARE(f.find<QLabel>("Lbl_ztemp1", 1)->text(), "COT ");

    for (int k = 4; k < 8; ++k) {
        r.cot_temp[static_cast<std::size_t>(k)] = 450 + k;
        r.tdiff[static_cast<std::size_t>(k)] = static_cast<Word>(k == 5 ? -23 : k);
    }
    // As the results below show, this block sets a group of the four sensors 5 to 8 with a
    // difference alarm line at 3.5, giving an X span of 4 + 1.
    f.receive(1, DisplayFixture::parameter_frame(16, 5, 4, 35));
    f.tick({1});
    QCOMPARE(cot->axis(XYPlot::Axis::X).span, 5.0);
    QCOMPARE(diff->axis(XYPlot::Axis::X).span, 5.0);
    // Points x = 1 to 4 carry cot_temp indices 4 to 7 in tenths, so 454 becomes 45.4.
    QCOMPARE(plot_points(cot, 0), (QList<QPointF>{{1, 45.4}, {2, 45.5}, {3, 45.6}, {4, 45.7}}));
    QCOMPARE(cot->point_value(0, 3), 0.5);
    // The -23 stored in a Word is read back as signed and shown as -2.3.
    QCOMPARE(plot_points(diff, 0), (QList<QPointF>{{1, 0.4}, {2, -2.3}, {3, 0.6}, {4, 0.7}}));
    // The alarm line runs at 3.5 over every x from 0 to the span, six points in all.
    QCOMPARE(plot_points(diff, 1), (QList<QPointF>{{0, 3.5}, {1, 3.5}, {2, 3.5}, {3, 3.5}, {4, 3.5}, {5, 3.5}}));
    QCOMPARE(f.find<QLabel>("Lbl_ztemp1", 1)->text(), "COT S5-S8: ");
    QCOMPARE(f.find<QLabel>("Lbl_tddiff1", 1)->text(), "T-diff S5-S8: ");
    QCOMPARE(f.find<QLabel>("Lbl_ztemp", 1)->text(), "S05: 45.4C \nS06: 45.5C \nS07: 45.6C \nS08: 45.7C \n");
    QCOMPARE(f.find<QLabel>("Lbl_tddiff", 1)->text(), "0.4C \n-2.3C \n0.6C \n0.7C \n");
    // Locations are cut to nine characters, and sensors without one get a single blank line.
    QCOMPARE(f.find<QLabel>("lblsens", 1)->text(), "Crank cas\n \nCyl 7\n \n");
    // System 1 has no group: its page keeps the design captions.
    QCOMPARE(f.find<QLabel>("Lbl_ztemp1", 0)->text(), "COT ");
}

void TestDisplayTabs::cot_page_of_a_group_running_past_sensor_16()
{
    DisplayFixture f(1);
    SystemRecord& r = f.record(0);
    for (int k = 0; k < 16; ++k)
        r.cot_temp[static_cast<std::size_t>(k)] = 400 + k;
    // A group of the two sensors 13 and 14, whose cot_temp 412 and 413 read 41.2 and 41.3.
    f.receive(0, DisplayFixture::parameter_frame(16, 13, 2, 20));
    f.tick({0});
    auto* cot = f.find<XYPlot>("iPlotX_cot", 0);
    auto* diff = f.find<XYPlot>("iPlotX_diff", 0);
    const QString cot_text = f.find<QLabel>("Lbl_ztemp", 0)->text();
    const QList<QPointF> diff_before = plot_points(diff, 0);
    QCOMPARE(cot_text, "S13: 41.2C \nS14: 41.3C \n");

    // Sensors 15 to 18: the points of 15 and 16 are drawn, the range shows,
    // everything after the first missing sensor keeps the last picture.
    r.td_ssens = 15;
    r.td_nsens = 4;
    f.tick({0});
    QCOMPARE(cot->axis(XYPlot::Axis::X).span, 5.0);
    // Two points, for indices 14 and 15 (414 and 415), at x = 1 and 2.
    QCOMPARE(plot_points(cot, 0), (QList<QPointF>{{1, 41.4}, {2, 41.5}}));
    QCOMPARE(f.find<QLabel>("Lbl_ztemp1", 0)->text(), "COT S15-S18: ");
    QCOMPARE(f.find<QLabel>("Lbl_tddiff1", 0)->text(), "T-diff S15-S18: ");
    QCOMPARE(f.find<QLabel>("Lbl_ztemp", 0)->text(), cot_text);
    QCOMPARE(plot_points(diff, 0), diff_before);
    // The old group had two sensors, so its span was 3 and its alarm line has points x = 0 to 3.
    QCOMPARE(plot_points(diff, 1).size(), 4);  // the alarm line of the old group, x = 0..3
}

void TestDisplayTabs::colours_of_relays_legend_and_sensor_leds()
{
    DisplayFixture f(1);
    auto* pre = f.find<Led>("LED_Prealarm", 0);
    QCOMPARE(pre->active_colour(), QColor(255, 0, 0));
    QCOMPARE(pre->inactive_colour(), QColor(64, 0, 0));
    QCOMPARE(f.find<Led>("LED_Alarm", 0)->active_colour(), QColor(255, 0, 0));
    // The ready LED keeps a default-built Led's active colour.
    QCOMPARE(f.find<Led>("LED_RDY", 0)->active_colour(), Led().active_colour());
    QCOMPARE(f.find<QGroupBox>("Frame_relais", 0)->palette().color(QPalette::Window), QColor(224, 224, 224));

    QCOMPARE(f.find<Led>("sled_alminh", 5)->active_colour(), QColor(255, 0, 255));
    QCOMPARE(f.find<Led>("sled_alminh", 5)->inactive_colour(), QColor(64, 0, 64));
    QCOMPARE(f.find<Led>("oled_palm", 5)->active_colour(), QColor(255, 128, 0));
    QCOMPARE(f.find<Led>("tled_malm", 5)->active_colour(), QColor(255, 0, 0));

    // The legends of all six systems, configured or not.
    const QColor expected[] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}};
    // Legend labels are found by the name "sleg<system>(<i>)" alone, with no index; systems 1 and
    // 6 stand for configured and unconfigured tabs.
    for (int s : {0, 5})
        for (int i = 0; i < 4; ++i)
            QCOMPARE(
                f.find<QLabel>(QStringLiteral("sleg%1(%2)").arg(s + 1).arg(i))->palette().color(QPalette::WindowText),
                expected[i]);
    // Index 15 of system 3's legend has its own colour, outside the four checked above.
    QCOMPARE(f.find<QLabel>("sleg3(15)")->palette().color(QPalette::WindowText), QColor(0, 64, 128));
}

// QTEST_MAIN supplies main and runs every private slot in turn; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDisplayTabs)
#include "test_display_tabs.moc"
