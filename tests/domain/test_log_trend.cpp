// Measurement logs read back for the trend viewer: the rows of chart
// values, the events and their kinds, the location, the span; damaged,
// missing, empty and out-of-order files; rows bounded for long spans.
#include <QTemporaryDir>
#include <QtTest>

#include "display/display_values.h"
#include "display/log_trend.h"
#include "domain/log_file_writer.h"
#include "widgets/sample_history.h"

using namespace tqv;
using namespace tqv::test;

namespace {

// Stamps are read as UTC here: the tests do not depend on the time zone.
std::int64_t identity(std::int64_t s)
{
    return s;
}

constexpr std::int64_t kDay = 19787;  // 2024-03-05 in days since 1970-01-01
constexpr int kTemperature = 3;

double temperature(const LogTrend& t, std::size_t row, int sensor)
{
    return SampleHistory::decode(t.rows.raw(row, kChartValues * sensor + kTemperature));
}

}  // namespace

class TestLogTrend : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::string path(const char* name) const { return (dir.path() + QLatin1Char('/') + name).toStdString(); }

private slots:
    void event_kinds_and_names_data();
    void event_kinds_and_names();
    void rows_events_and_damaged_lines();
    void files_in_any_order_missing_and_empty();
    void long_spans_keep_rows_bounded();
};

void TestLogTrend::event_kinds_and_names_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("prealarm on") << "Sensor 3 Oilmist Prealarm ON !" << int(LogEventKind::alarm_on);
    QTest::newRow("main alarm off") << "Sensor 12 Temperature Mainalarm OFF !" << int(LogEventKind::alarm_off);
    QTest::newRow("relay on") << "Alarm Relay 1 ON !" << int(LogEventKind::alarm_on);
    QTest::newRow("inhibited") << "Sensor 1 Alarm inhibited !" << int(LogEventKind::other);
    QTest::newRow("connected") << "Evaluator connected" << int(LogEventKind::other);
    QTest::newRow("on inside a word") << "Alarm monitoring" << int(LogEventKind::other);
}

void TestLogTrend::event_kinds_and_names()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(log_event_kind(text.toStdString())), kind);

    QCOMPARE(location_of_log_name("/logs/Engine/20240305Va_Engine room.slg"), std::string("Engine room"));
    QCOMPARE(location_of_log_name("2024030514Va_Aft.slg"), std::string("Aft"));
    QCOMPARE(location_of_log_name("notes.slg"), std::string());
    QCOMPARE(location_of_log_name("2024030Va_X.slg"), std::string());
}

void TestLogTrend::rows_events_and_damaged_lines()
{
    // Ten seconds of two sensors, an alarm in second 4, and every kind of
    // damage the scanner knows between them; the last line is cut short.
    std::string log = stamped(2024, 3, 5, 0, header_line("Engine room")) + stamped(2024, 3, 5, 0, "Log Started");
    for (int s = 0; s < 10; ++s) {
        log += stamped(2024, 3, 5, s, sensor_frame(0, 20 + s));
        log += stamped(2024, 3, 5, s, sensor_frame(1, 60));
        if (s == 4)
            log += stamped(2024, 3, 5, s, "Sensor 2 Temperature Prealarm ON !");
        if (s == 5) {
            log += "no stamp at all\r\n";
            log += "#02-30-2024 00:00:05 " + sensor_frame(0, 99) + "\r\n";
            log += stamped(2024, 3, 5, s, std::string(5000, 'x'));
            log += stamped(2024, 3, 5, s, ":0Z" + std::string(40, '0'));  // a frame interpret_frame refuses
        }
    }
    log += stamped(2024, 3, 5, 9, "Measure Stopped");
    log += "#03-05-2024 00:00:10 :00";  // cut short
    write_file(path("20240305Va_Engine room.slg"), log);

    const LogTrend t = read_log_trend({path("20240305Va_Engine room.slg")}, identity);
    QCOMPARE(t.location, std::string("Engine room"));
    QCOMPARE(t.first_ms, kDay * 86400000);
    QCOMPARE(t.last_ms, kDay * 86400000 + 9000);
    QCOMPARE(t.rows.rows(), std::size_t(10));
    for (std::size_t r = 0; r < 10; ++r) {
        QCOMPARE(t.rows.times[r], t.first_ms + static_cast<std::int64_t>(r) * 1000);
        QCOMPARE(temperature(t, r, 0), 20.0 + static_cast<double>(r));
        QCOMPARE(temperature(t, r, 1), 60.0);
    }
    QCOMPARE(t.damaged, std::int64_t(5));
    QCOMPARE(t.files, 1);

    QCOMPARE(t.events.size(), std::size_t(3));
    QCOMPARE(t.events[0].text, std::string("Log Started"));
    QCOMPARE(t.events[1].time_ms, t.first_ms + 4000);
    QCOMPARE(int(t.events[1].kind), int(LogEventKind::alarm_on));
    QCOMPARE(t.events[2].text, std::string("Measure Stopped"));
}

void TestLogTrend::files_in_any_order_missing_and_empty()
{
    // Two hour files, given newest first, a missing and an empty one.
    std::string ten, eleven;
    for (int s = 10 * 3600 + 3590; s < 11 * 3600; ++s)
        ten += stamped(2024, 3, 5, s, sensor_frame(0, 30));
    for (int s = 11 * 3600; s < 11 * 3600 + 10; ++s)
        eleven += stamped(2024, 3, 5, s, sensor_frame(0, 40));
    write_file(path("2024030510Va_Aft.slg"), ten);
    write_file(path("2024030511Va_Aft.slg"), eleven);
    write_file(path("2024030512Va_Aft.slg"), "");

    const LogTrend t = read_log_trend(
        {path("2024030511Va_Aft.slg"), path("missing.slg"), path("2024030512Va_Aft.slg"), path("2024030510Va_Aft.slg")},
        identity);
    QCOMPARE(t.files, 2);
    QCOMPARE(t.errors.size(), std::size_t(2));
    QCOMPARE(t.location, std::string("Aft"));  // no header: from the name
    QCOMPARE(t.rows.rows(), std::size_t(20));
    QCOMPARE(temperature(t, 9, 0), 30.0);
    QCOMPARE(temperature(t, 10, 0), 40.0);
    QCOMPARE(t.rows.times[10] - t.rows.times[9], std::int64_t(1000));

    // Nothing readable: no span, the reasons kept.
    const LogTrend none = read_log_trend({path("missing.slg"), path("2024030512Va_Aft.slg")}, identity);
    QCOMPARE(none.first_ms, std::int64_t(0));
    QCOMPARE(none.rows.rows(), std::size_t(0));
    QCOMPARE(none.errors.size(), std::size_t(2));
}

void TestLogTrend::long_spans_keep_rows_bounded()
{
    // Two files twenty days apart: the rows are coarser, never more than the bound.
    std::string a, b;
    for (int s = 0; s < 30; ++s) {
        a += stamped(2024, 3, 1, s, sensor_frame(0, 10));
        b += stamped(2024, 3, 21, s, sensor_frame(0, 70));
    }
    write_file(path("20240301Va_Long.slg"), a);
    write_file(path("20240321Va_Long.slg"), b);
    const LogTrend t = read_log_trend({path("20240301Va_Long.slg"), path("20240321Va_Long.slg")}, identity);
    QCOMPARE(t.period_ms, std::int64_t(4000));
    QVERIFY(t.rows.rows() <= kMaxTrendRows);
    QVERIFY(t.rows.rows() >= 14);
    QCOMPARE(temperature(t, 0, 0), 10.0);
    QCOMPARE(temperature(t, t.rows.rows() - 1, 0), 70.0);
}

QTEST_GUILESS_MAIN(TestLogTrend)
#include "test_log_trend.moc"
