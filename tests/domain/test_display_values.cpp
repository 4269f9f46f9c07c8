// What the live display shows of a record, without widgets: gauge positions
// and value-box texts, the LED matrix decisions, chart samples and channel
// titles, and the redraw plan of the temperature plots.
#include <QTest>

#include <string>

#include "display/cot_redraw.h"
#include "display/display_values.h"

using namespace tqv;

namespace {

// Turns the std::string results of the display functions into QString so they compare against the
// QString columns; fromStdString reads the bytes as UTF-8, which the umlaut case of the location
// test needs.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A record whose sensor 3 (index 2) carries one value of every kind.
SystemRecord sample_record()
{
    SystemRecord r;
    r.opa[2] = 57;
    r.omc_rel[2] = 40;
    r.ref[2] = 123;
    r.temp[2] = -5;
    r.oilmist[2] = 5;
    r.trans[2] = 998;
    r.cot_temp[2] = 455;
    r.peak_accel[2] = 26;
    return r;
}

}  // namespace

class TestDisplayValues : public QObject {
    Q_OBJECT

private slots:
    void gauge_position_and_text_data();
    void gauge_position_and_text();
    void masks_use_the_locale_separator();
    void unknown_kind_is_refused();
    void led_changes_data();
    void led_changes();
    void chart_samples_follow_the_extended_frame();
    void chart_channel_titles();
    void location_cut_keeps_characters_whole();
    void cot_redraw_of_a_group_data();
    void cot_redraw_of_a_group();
    void cot_redraw_before_parameters();
    void cot_redraw_of_a_group_past_sensor_16();
    void cot_redraw_in_the_extended_view();
};

// One row per gauge kind 1 to 8 for sensor index 2 of sample_record. Position and box text may
// scale differently: kind 3 turns raw 123 into position 12.3 but box " 123", and kind 8 rounds raw
// 26, position 2.6, to the box text "3".
void TestDisplayValues::gauge_position_and_text_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("Opacity") << 1 << 5.7 << " 5.7";
    QTest::newRow("OMC rel. to Almlevel") << 2 << 40.0 << " 40";
    QTest::newRow("Reference: gauge divided, box in tenths") << 3 << 12.3 << " 123";
    QTest::newRow("Temperature -5 without a leading blank") << 4 << -5.0 << "-5";
    QTest::newRow("Oilmist below 1 without a zero") << 5 << 0.5 << " .5";
    QTest::newRow("Transmission: box in tenths") << 6 << 99.8 << " 998";
    QTest::newRow("COT temperature, mask ###0.0") << 7 << 45.5 << "45.5";
    QTest::newRow("Peak acceleration rounded, mask ###0") << 8 << 2.6 << "3";
}

void TestDisplayValues::gauge_position_and_text()
{
    QFETCH(int, kind);
    QFETCH(double, position);
    QFETCH(QString, text);
    const SystemRecord r = sample_record();
    QCOMPARE(gauge_position(r, kind, 2), position);
    QCOMPARE(q(gauge_text(r, kind, 2)), text);
}

// The optional fourth argument of gauge_text is the decimal separator used by the masked kinds, so
// kind 7 turns raw 455 into "45,5".
void TestDisplayValues::masks_use_the_locale_separator()
{
    const SystemRecord r = sample_record();
    QCOMPARE(q(gauge_text(r, 7, 2, ',')), QStringLiteral("45,5"));
    // General numbers always use the point.
    QCOMPARE(q(gauge_text(r, 1, 2, ',')), QStringLiteral(" 5.7"));
}

// Kind 0 and kind 9 lie just outside the kinds 1 to 8 tested above, and index 16 just past the
// last sensor index 15; each must throw std::out_of_range.
void TestDisplayValues::unknown_kind_is_refused()
{
    const SystemRecord r;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gauge_text(r, 9, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gauge_position(r, 0, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, gauge_text(r, 1, 16));
}

// Bits as the rows show them: 0x0001 ready, 0x0002 inhibit, 0x0200 oil pre, 0x0100 oil main,
// 0x0800 temperature pre, 0x0400 temperature main. A main alarm without its pre bit leaves the pre
// LED as it is, so 0x0101 gives "10k100".
void TestDisplayValues::led_changes_data()
{
    QTest::addColumn<int>("status");
    // Ready, inhibit, oil pre, oil main, temp pre, temp main: 0 off, 1 on, k keep.
    QTest::addColumn<QString>("expected");
    QTest::newRow("quiet") << 0x0000 << "000000";
    QTest::newRow("ready and inhibited") << 0x0003 << "110000";
    QTest::newRow("oil pre-alarm") << 0x0201 << "101000";
    QTest::newRow("oil main alarm alone keeps the pre-alarm LED") << 0x0101 << "10k100";
    QTest::newRow("oil pre and main") << 0x0301 << "101100";
    QTest::newRow("temperature main alone keeps its pre-alarm LED") << 0x0400 << "0000k1";
    QTest::newRow("temperature pre and main") << 0x0C00 << "000011";
    QTest::newRow("temperature-difference bits light nothing") << 0x3000 << "000000";
}

// Each decision becomes one character, so the compare also checks that six decisions come back.
// Keep makes apply_led_change return the LED's current state: true stays true, false stays false.
void TestDisplayValues::led_changes()
{
    QFETCH(int, status);
    QFETCH(QString, expected);
    QString got;
    for (LedChange c : sensor_led_changes(static_cast<Word>(status)))
        got += c == LedChange::On ? '1' : c == LedChange::Off ? '0' : 'k';
    QCOMPARE(got, expected);
    QVERIFY(apply_led_change(LedChange::Keep, true));
    QVERIFY(!apply_led_change(LedChange::Keep, false));
}

// chart_sample takes record, extended flag, sensor index and value index. Only value 0 depends on
// the frame kind: opacity 5.7 normally, peak acceleration 2.6 in the extended frame, and the first
// caption follows. others holds the extended-mode samples for value indexes 1 to kChartValues - 1.
void TestDisplayValues::chart_samples_follow_the_extended_frame()
{
    const SystemRecord r = sample_record();
    QCOMPARE(chart_sample(r, false, 2, 0), 5.7);
    QCOMPARE(chart_sample(r, true, 2, 0), 2.6);
    QCOMPARE(QLatin1String(first_chart_caption(false)), QLatin1String("Opacity"));
    QCOMPARE(QLatin1String(first_chart_caption(true)), QLatin1String("Peak accel. 1/10 g"));
    const double others[] = {40, 12.3, -5, 0.5, 99.8};
    for (int v = 1; v < kChartValues; ++v)
        QCOMPARE(chart_sample(r, true, 2, v), others[v - 1]);
}

// The title is "Value  " followed by sensor index + 1 and value index + 1: sensor 15, value 5
// gives "16" and "6", hence "Value  166".
void TestDisplayValues::chart_channel_titles()
{
    QCOMPARE(q(chart_channel_title(0, 0)), QStringLiteral("Value  11"));
    QCOMPARE(q(chart_channel_title(15, 5)), QStringLiteral("Value  166"));
}

// first_characters counts characters, not bytes: ü takes two UTF-8 bytes, so nine characters are
// "Kühler 1 " in ten bytes, where a nine-byte cut would end at "Kühler 1". A text of exactly nine
// characters comes back whole.
void TestDisplayValues::location_cut_keeps_characters_whole()
{
    QCOMPARE(q(first_characters("Crank case 12", 9)), QStringLiteral("Crank cas"));
    QCOMPARE(q(first_characters("Cyl 1 aft", 9)), QStringLiteral("Cyl 1 aft"));
    QCOMPARE(q(first_characters("K\xc3\xbchler 1 vorn", 9)), QString::fromUtf8("K\xc3\xbchler 1 "));
}

// first is the 1-based first sensor and count the group size; the last sensor is first + count -
// 1, so 5 and 4 give "S5-S8", and points is the number of plotted values.
void TestDisplayValues::cot_redraw_of_a_group_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("cot_range");
    QTest::addColumn<QString>("diff_range");
    QTest::addColumn<int>("points");
    // clang-format off
    QTest::newRow("a = 5, n = 4") << 5 << 4 << "COT S5-S8: " << "T-diff S5-S8: " << 4;
    QTest::newRow("whole evaluator") << 1 << 16 << "COT S1-S16: " << "T-diff S1-S16: " << 16;
    QTest::newRow("one sensor") << 16 << 1 << "COT S16-S16: " << "T-diff S16-S16: " << 1;
    // clang-format on
}

// Sensor k, counted from 0, carries COT 400 + k and difference k - 3 in tenths, and only even k
// get a location; alarm level 35 becomes 3.5. The axis spans one more than the group: 4 sensors
// give x_span 5.
void TestDisplayValues::cot_redraw_of_a_group()
{
    QFETCH(int, first);
    QFETCH(int, count);
    SystemRecord r;
    r.td_ssens = static_cast<Word>(first);
    r.td_nsens = static_cast<Word>(count);
    r.td_alarmlevel = 35;
    PerSensor<std::string> locations;
    for (int k = 0; k < kSensors; ++k) {
        r.cot_temp[static_cast<std::size_t>(k)] = 400 + k;
        r.tdiff[static_cast<std::size_t>(k)] = static_cast<Word>(k - 3);
        if (k % 2 == 0)
            locations[static_cast<std::size_t>(k)] = "Crank case " + std::to_string(k);
    }
    const CotRedraw plan = plan_cot_redraw(r, locations, CotStyle::Tab);
    QVERIFY(plan.draws);
    QVERIFY(plan.complete);
    QCOMPARE(plan.x_span, count + 1);
    QTEST(q(plan.cot_range), "cot_range");
    QTEST(q(plan.diff_range), "diff_range");
    QTEST(static_cast<int>(plan.cot_values.size()), "points");
    QCOMPARE(plan.diff_values.size(), plan.cot_values.size());
    QCOMPARE(plan.alarm_level, 3.5);

    // One line per sensor in every column, in sensor order.
    const QStringList cot_lines = q(plan.cot_text).split('\n');
    const QStringList diff_lines = q(plan.diff_text).split('\n');
    const QStringList loc_lines = q(plan.location_text).split('\n');
    QCOMPARE(cot_lines.size(), count + 1);
    QCOMPARE(diff_lines.size(), count + 1);
    QCOMPARE(loc_lines.size(), count + 1);
    for (int j = 0; j < count; ++j) {
        // k is the 0-based index of the group's j-th sensor: first 5 and j = 0 give k = 4, so COT
        // 404 shows as "S05: 40.4C ", zero-padded unlike the "S5" of the range caption, and
        // difference 1 as "0.1C ".
        const int k = first - 1 + j;
        QCOMPARE(plan.cot_values[static_cast<std::size_t>(j)], (400 + k) / 10.0);
        QCOMPARE(cot_lines[j], QStringLiteral("S%1: %2C ")
                                   .arg(k + 1, 2, 10, QLatin1Char('0'))
                                   .arg(QString::number((400 + k) / 10.0, 'f', 1)));
        QCOMPARE(diff_lines[j], QString::number((k - 3) / 10.0, 'f', 1) + "C ");
        // Locations cut to 9 characters; a sensor without one gives a blank line.
        QCOMPARE(loc_lines[j], k % 2 == 0 ? QStringLiteral("Crank cas") : QStringLiteral(" "));
    }
}

// x_span comes from td_nsens alone, 4 + 1 = 5, so the axis is sized even though nothing is drawn
// and the range and values stay empty.
void TestDisplayValues::cot_redraw_before_parameters()
{
    SystemRecord r;
    r.td_nsens = 4;  // no first sensor yet
    const CotRedraw plan = plan_cot_redraw(r, {}, CotStyle::Tab);
    QCOMPARE(plan.x_span, 5);
    QVERIFY(!plan.draws);
    QVERIFY(plan.cot_range.empty());
    QVERIFY(plan.cot_values.empty());
}

// Only indexes 13 to 15 exist, so the plan draws the three COT values 45.1 to 45.3, reports itself
// incomplete, still names S18 in both captions, and leaves the difference values and text columns
// empty although tdiff[13] is set.
void TestDisplayValues::cot_redraw_of_a_group_past_sensor_16()
{
    SystemRecord r;
    r.td_ssens = 14;
    r.td_nsens = 5;  // sensors 14..18: the evaluator has only 16
    r.cot_temp[13] = 451;
    r.cot_temp[14] = 452;
    r.cot_temp[15] = 453;
    r.tdiff[13] = -23;
    const CotRedraw plan = plan_cot_redraw(r, {}, CotStyle::Tab);
    QVERIFY(plan.draws);
    QVERIFY(!plan.complete);
    QCOMPARE(plan.x_span, 6);
    QCOMPARE(q(plan.cot_range), QStringLiteral("COT S14-S18: "));
    QCOMPARE(q(plan.diff_range), QStringLiteral("T-diff S14-S18: "));
    QCOMPARE(plan.cot_values, (std::vector<double>{45.1, 45.2, 45.3}));
    QVERIFY(plan.diff_values.empty());
    QVERIFY(plan.cot_text.empty());
    QVERIFY(plan.diff_text.empty());
}

// The extended style drops the "COT" and "T-diff" prefixes for "S1 - S3: " and puts each column on
// one line, every value followed by a blank: 1234 gives "123.4C", -23 gives "-2.3C". It shows no
// location text although sensor 1 has one.
void TestDisplayValues::cot_redraw_in_the_extended_view()
{
    SystemRecord r;
    r.td_ssens = 1;
    r.td_nsens = 3;
    r.cot_temp = {455, 460, 1234};
    r.tdiff = {-23, 0, 7};
    PerSensor<std::string> locations;
    locations[0] = "Cyl 1";
    const CotRedraw plan = plan_cot_redraw(r, locations, CotStyle::Extended);
    QCOMPARE(q(plan.cot_range), QStringLiteral("S1 - S3: "));
    QCOMPARE(q(plan.diff_range), QStringLiteral("S1 - S3: "));
    QCOMPARE(q(plan.cot_text), QStringLiteral("45.5C 46.0C 123.4C "));
    QCOMPARE(q(plan.diff_text), QStringLiteral("-2.3C 0.0C 0.7C "));
    QVERIFY(plan.location_text.empty());
}

QTEST_APPLESS_MAIN(TestDisplayValues)
#include "test_display_values.moc"
