// The status evaluation and the alarm acknowledgement of a whole station:
// each event in its three places (status box, measurement log, event log) in
// their own wording and in that order, and no duplicates when a modal message
// of the event log lets the next evaluation run inside the first.
#include <QtTest>

#include <string>

#include "base/debug_trace.h"
#include "domain/station_fixture.h"
#include "station/station_status_sink.h"

using namespace tqv;
using namespace tqv::test;

namespace {

// Alarm relay 1 (sensor 1's word), an oil-mist pre- and main alarm and the
// "TRS DIRTY" fault of sensor 3, and the evaluator's "LOG EEPROM" fault.
void raise_one_of_each_kind(SystemRecord& r)
{
    r.sens_status[0] = 0x0080;
    r.sens_status[2] = 0x0300;
    r.sens_error[2] = 0x0010;
    r.eva_error[0] = 0x0004;
}

const QStringList kStatusTexts{" TQV 1 Sensor 3 Oilmist Prealarm ON", " TQV 1 Sensor 3 Oilmist Mainalarm ON",
                               " TQV 1 Sensor 3 ERROR TRS DIRTY", " TQV 1 EvaError LOG EEPROM",
                               " TQV 1 Alarm Relay 1 ON"};
const QStringList kLogTexts{"Sensor 3 Oilmist Prealarm ON !", "Sensor 3 Oilmist Mainalarm ON !",
                            "Sensor 3 Error TRS DIRTY !", "EvaError LOG EEPROM !", "Alarm Relay 1 ON !"};

QStringList status_lines_expected()
{
    QStringList out;
    for (const QString& t : kStatusTexts)
        out << StationFixture::status_line(t);
    return out;
}

QStringList log_lines_expected(const QString& prefix)
{
    QStringList out;
    for (const QString& t : kLogTexts)
        out << StationFixture::log_line(prefix + t);
    return out;
}

}  // namespace

class StationStatusSinkTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        set_debug_trace_sink([](std::string_view) {});
    }
    void cleanup() { set_debug_trace_sink({}); }

    void events_reach_status_box_measurement_log_and_event_log();
    void modal_event_log_message_reenters_without_duplicates();
    void alarm_confirmed_lines_data();
    void alarm_confirmed_lines();
};

void StationStatusSinkTest::events_reach_status_box_measurement_log_and_event_log()
{
    StationFixture fx;
    fx.start_logging(0);
    raise_one_of_each_kind(fx.record(0));

    // When each status line appears, count the lines already in the two files:
    // an event's status line comes before its log lines.
    QList<QPair<int, int>> counts_at_status_line;
    fx.st().status.on_change = [&](const StatusBox::Change&) {
        const int events = QFile::exists(fx.event_path()) ? static_cast<int>(fx.event_lines().size()) : 0;
        counts_at_status_line << qMakePair(static_cast<int>(fx.slg_lines(0).size()), events);
    };
    evaluate_status(fx.st(), 0);
    fx.st().status.on_change = nullptr;

    QCOMPARE(fx.status_lines(), status_lines_expected());
    QCOMPARE(fx.st().status.caret(), fx.st().status.text().size());
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) + log_lines_expected(QString()));
    QCOMPARE(fx.event_lines(), log_lines_expected(QStringLiteral(";TQV 1 ")));
    QCOMPARE(counts_at_status_line, (QList<QPair<int, int>>{{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}}));
    QCOMPARE(fx.view.calls, (QStringList{QStringLiteral("led 0 Ready off"), QStringLiteral("led 0 Alarm1 on"),
                                         QStringLiteral("raise 0 Main"), QStringLiteral("led 0 Alarm2 off")}));

    // A condition that persists is not reported again.
    fx.clock.set(DateTime{2024, 3, 12, 14, 5, 2});
    evaluate_status(fx.st(), 0);
    QCOMPARE(fx.status_lines().size(), kStatusTexts.size());
    QCOMPARE(fx.slg_lines(0).size(), 2 + kLogTexts.size());
    QCOMPARE(fx.event_lines().size(), kLogTexts.size());
    QCOMPARE(fx.view.starting_with(QStringLiteral("raise ")).size(), 1);
}

void StationStatusSinkTest::modal_event_log_message_reenters_without_duplicates()
{
    StationFixture fx;
    fx.start_logging(0);
    fx.st().ini.write("evtpath", (fx.dir.path() + QStringLiteral("/missing/")).toStdString());
    fx.st().events.event_init();

    // The failure message is modal; the chart tick runs again while it waits.
    QStringList shown;
    fx.st().events.on_failure = [&](const std::string& message) {
        shown << q(message);
        evaluate_status(fx.st(), 0);
    };
    raise_one_of_each_kind(fx.record(0));
    evaluate_status(fx.st(), 0);

    QCOMPARE(shown, QStringList{QStringLiteral("Directory for Eventfile doesn't exist, start setup Installation !")});
    QCOMPARE(fx.status_lines(), status_lines_expected());
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) + log_lines_expected(QString()));
    QCOMPARE(fx.view.starting_with(QStringLiteral("raise ")), QStringList{QStringLiteral("raise 0 Main")});
}

void StationStatusSinkTest::alarm_confirmed_lines_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("status_text");
    QTest::addColumn<QString>("event_text");

    QTest::newRow("main alarm") << true << QStringLiteral(" Mainalarm confirmed by operator!")
                                << QStringLiteral(";Mainalarm confirmed by operator!");
    QTest::newRow("pre-alarm") << false << QStringLiteral(" Pre-Alarm confirmed by operator!")
                               << QStringLiteral(";Pre-Alarm confirmed by operator!");
}

void StationStatusSinkTest::alarm_confirmed_lines()
{
    QFETCH(bool, main);
    QFETCH(QString, status_text);
    QFETCH(QString, event_text);

    StationFixture fx;
    fx.start_logging(0);
    // Over the limit already: this writer appends without cutting.
    const std::string before(60001, 'x');
    fx.st().status.append(before);
    alarm_confirmed(fx.st(), main ? AlarmKind::Main : AlarmKind::Pre);

    const std::string expected = before + StationFixture::status_line(status_text).toStdString() + "\r\n";
    QCOMPARE(fx.st().status.text().size(), expected.size());
    QVERIFY(fx.st().status.text() == expected);
    QCOMPARE(fx.st().status.caret(), expected.size());
    QCOMPARE(fx.event_lines(), QStringList{StationFixture::log_line(event_text)});
    // No measurement log names the acknowledgement.
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0));
}

QTEST_APPLESS_MAIN(StationStatusSinkTest)
#include "test_station_status_sink.moc"
