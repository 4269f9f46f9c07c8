// The alert list: the state machine of one alert as a table, the alerts a
// whole station raises from its status evaluation and link supervision
// (faults that clear without an event line show as rectified), the
// operator's acknowledgement lines, the alarm window's silent
// acknowledgement, and the alert journal across a restart, read back from a
// recorded file with damaged lines.
#include <QtTest>

#include <string>

#include "base/debug_trace.h"
#include "domain/station_fixture.h"
#include "monitor/alert_journal.h"
#include "station/alert_reporting.h"
#include "station/link_supervision.h"
#include "station/station_status_sink.h"

using namespace tqv;
using namespace tqv::test;

Q_DECLARE_METATYPE(tqv::AlertState)
Q_DECLARE_METATYPE(tqv::AlertEvent)

namespace {

using S = AlertState;
using E = AlertEvent;
using K = AlertTransitionKind;

// Pre- and main oil-mist alarm and the "TRS DIRTY" fault of sensor 3, alarm
// relay 1 of the system.
void raise_sensor3(SystemRecord& r)
{
    r.sens_status[0] = 0x0080;
    r.sens_status[2] = 0x0300;
    r.sens_error[2] = 0x0010;
}

// One "text state" string per active alert, in the order active() returns them.
QStringList active_texts(const Station& st)
{
    QStringList out;
    for (const Alert& a : st.alerts.active())
        out << q(a.text) + QLatin1Char(' ') + QLatin1String(alert_state_name(a.state));
    return out;
}

QString journal_path(const StationFixture& fx)
{
    return fx.dir.path() + QStringLiteral("/events/TQV_alert_journal.txt");
}

// The kind, id and state of each journal line.
QStringList journal_summary(const StationFixture& fx)
{
    QStringList out;
    for (const QString& line : StationFixture::file_lines(journal_path(fx))) {
        // mid(21) skips the "#mm-dd-yyyy hh:mm:ss " stamp, which is 21 characters. The fields are
        // kind;id;system;sensor;code;state;text. The text begins with ';' and splits further, but
        // only fields 0, 1 and 5 are used.
        const QStringList f = line.mid(21).split(QLatin1Char(';'));
        out << f.value(0) + QLatin1Char(' ') + f.value(1) + QLatin1Char(' ') + f.value(5);
    }
    return out;
}

}  // namespace

class AlertModelTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test swallows debug trace output with a no-op sink; cleanup removes it again.
        set_debug_trace_sink([](std::string_view) {});
    }
    void cleanup() { set_debug_trace_sink({}); }

    void state_machine_data();
    void state_machine();
    void acknowledgement_text_data();
    void acknowledgement_text();
    void station_alerts_follow_the_event_memory();
    void acknowledging_from_the_list_writes_one_line_per_alert();
    void lost_link_is_an_alert_until_the_evaluator_answers();
    void alarm_window_confirmation_acknowledges_its_systems_silently();
    void escalation_once_per_raise();
    void restart_closes_open_alerts_and_continues_ids();
    void recorded_journal_with_damaged_lines();
};

void AlertModelTest::state_machine_data()
{
    QTest::addColumn<AlertState>("from");
    QTest::addColumn<AlertEvent>("event");
    QTest::addColumn<AlertState>("to");
    // An empty kind in the table means next_alert_state returned no transition kind.
    QTest::addColumn<QString>("kind");  // empty: no transition

    // clang-format off
    const struct { const char* name; S from; E event; S to; const char* kind; } rows[] = {
        {"new alert",                         S::Normal,                  E::ConditionOn,  S::ActiveUnacknowledged,    "raised"},
        {"normal stays without condition",    S::Normal,                  E::ConditionOff, S::Normal,                  ""},
        {"normal is not acknowledged",        S::Normal,                  E::Acknowledge,  S::Normal,                  ""},
        {"active unack: acknowledged",        S::ActiveUnacknowledged,    E::Acknowledge,  S::ActiveAcknowledged,      "acknowledged"},
        {"active unack: rectified",           S::ActiveUnacknowledged,    E::ConditionOff, S::RectifiedUnacknowledged, "rectified"},
        {"active unack: condition persists",  S::ActiveUnacknowledged,    E::ConditionOn,  S::ActiveUnacknowledged,    ""},
        {"active ack: cleared",               S::ActiveAcknowledged,      E::ConditionOff, S::Normal,                  "cleared"},
        {"active ack: condition persists",    S::ActiveAcknowledged,      E::ConditionOn,  S::ActiveAcknowledged,      ""},
        {"active ack: second acknowledgement",S::ActiveAcknowledged,      E::Acknowledge,  S::ActiveAcknowledged,      ""},
        {"rectified: acknowledged ends it",   S::RectifiedUnacknowledged, E::Acknowledge,  S::Normal,                  "acknowledged"},
        {"rectified: condition returns",      S::RectifiedUnacknowledged, E::ConditionOn,  S::ActiveUnacknowledged,    "raised"},
        {"rectified: stays rectified",        S::RectifiedUnacknowledged, E::ConditionOff, S::RectifiedUnacknowledged, ""},
    };
    // clang-format on
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.from << r.event << r.to << QString::fromLatin1(r.kind);
}

void AlertModelTest::state_machine()
{
    QFETCH(AlertState, from);
    QFETCH(AlertEvent, event);
    QFETCH(AlertState, to);
    QFETCH(QString, kind);
    const AlertStep step = next_alert_state(from, event);
    QCOMPARE(step.state, to);
    // A missing kind is compared as an empty string, which matches the empty kinds in the table.
    QCOMPARE(step.kind ? QString::fromLatin1(alert_transition_name(*step.kind)) : QString(), kind);
}

void AlertModelTest::acknowledgement_text_data()
{
    QTest::addColumn<QString>("raising");
    QTest::addColumn<QString>("acknowledged");
    // The rows show the rule the function keeps: a trailing " ON !" or " !" becomes " acknowledged
    // by operator!", and a text with neither ("no mark") gets " acknowledged by operator!"
    // appended after a blank.
    QTest::newRow("issue example") << ";TQV 1 Sensor 3 Oilmist Mainalarm ON !"
                                   << ";TQV 1 Sensor 3 Oilmist Mainalarm acknowledged by operator!";
    QTest::newRow("fault") << ";TQV 2 Sensor 16 Error TRS DIRTY !"
                           << ";TQV 2 Sensor 16 Error TRS DIRTY acknowledged by operator!";
    QTest::newRow("relay") << ";TQV 1 Alarm Relay 1 ON !"
                           << ";TQV 1 Alarm Relay 1 acknowledged by operator!";
    QTest::newRow("no mark") << ";Evaluator 4 not connected"
                             << ";Evaluator 4 not connected acknowledged by operator!";
}

void AlertModelTest::acknowledgement_text()
{
    QFETCH(QString, raising);
    QFETCH(QString, acknowledged);
    QCOMPARE(q(tqv::acknowledgement_text(raising.toStdString())), acknowledged);
}

void AlertModelTest::station_alerts_follow_the_event_memory()
{
    StationFixture fx;
    raise_sensor3(fx.record(0));
    // One evaluation raises four alerts: relay, fault, main alarm and pre-alarm.
    evaluate_status(fx.st(), 0);
    const QStringList events_after_raise = fx.event_lines();

    QCOMPARE(active_texts(fx.st()), (QStringList{";TQV 1 Alarm Relay 1 ON ! active-unacknowledged",
                                                 ";TQV 1 Sensor 3 Error TRS DIRTY ! active-unacknowledged",
                                                 ";TQV 1 Sensor 3 Oilmist Mainalarm ON ! active-unacknowledged",
                                                 ";TQV 1 Sensor 3 Oilmist Prealarm ON ! active-unacknowledged"}));
    QCOMPARE(fx.st().alerts.unacknowledged_count(), 4);

    // The fault clears without an event line; the alert shows it rectified.
    // The pre-alarm bit goes too, but the main alarm holds it on.
    fx.clock.set(DateTime{2024, 3, 12, 14, 6, 0});
    fx.record(0).sens_error[2] = 0;
    fx.record(0).sens_status[2] = 0x0100;
    evaluate_status(fx.st(), 0);
    // Clearing the fault writes no event line, yet the alert model still sees it go and marks it
    // rectified.
    QCOMPARE(fx.event_lines(), events_after_raise);
    const auto active = fx.st().alerts.active();
    QCOMPARE(active.size(), std::size_t{4});
    // active[1] is the TRS DIRTY fault. Being rectified, it keeps its raise time (kStart) and
    // takes the rectify time from the clock.
    QCOMPARE(active[1].state, AlertState::RectifiedUnacknowledged);
    QVERIFY(active[1].rectified == (DateTime{2024, 3, 12, 14, 6, 0}));
    QCOMPARE(active[1].raised, StationFixture::kStart);
    // The pre-alarm alert stays active because the remaining status bit still holds it on.
    QCOMPARE(active[3].state, AlertState::ActiveUnacknowledged);

    // Every transition is in the journal, in order.
    QCOMPARE(journal_summary(fx), (QStringList{"raised 1 active-unacknowledged", "raised 2 active-unacknowledged",
                                               "raised 3 active-unacknowledged", "raised 4 active-unacknowledged",
                                               "rectified 3 rectified-unacknowledged"}));
}

void AlertModelTest::acknowledging_from_the_list_writes_one_line_per_alert()
{
    StationFixture fx;
    raise_sensor3(fx.record(0));
    evaluate_status(fx.st(), 0);
    fx.record(0).sens_error[2] = 0;
    // This second evaluation marks the cleared fault rectified, so one of the four alerts is
    // acknowledged from the rectified state.
    evaluate_status(fx.st(), 0);
    const int events_before = static_cast<int>(fx.event_lines().size());
    const int status_before = static_cast<int>(fx.status_lines().size());

    QCOMPARE(acknowledge_alerts(fx.st(), unacknowledged_alerts(fx.st())), 4);
    const QStringList acknowledged{";TQV 1 Alarm Relay 1 acknowledged by operator!",
                                   ";TQV 1 Sensor 3 Error TRS DIRTY acknowledged by operator!",
                                   ";TQV 1 Sensor 3 Oilmist Mainalarm acknowledged by operator!",
                                   ";TQV 1 Sensor 3 Oilmist Prealarm acknowledged by operator!"};
    QStringList event_expected;
    QStringList status_expected;
    for (const QString& t : acknowledged) {
        event_expected << StationFixture::log_line(t);
        // The status panel line is the stamp, a blank and the text without its leading ';'.
        status_expected << StationFixture::status_line(QLatin1Char(' ') + t.mid(1));
    }
    QCOMPARE(fx.event_lines().mid(events_before), event_expected);
    QCOMPARE(fx.status_lines().mid(status_before), status_expected);

    // The rectified fault is gone; the others stay, steady, until they clear.
    QCOMPARE(active_texts(fx.st()), (QStringList{";TQV 1 Alarm Relay 1 ON ! active-acknowledged",
                                                 ";TQV 1 Sensor 3 Oilmist Mainalarm ON ! active-acknowledged",
                                                 ";TQV 1 Sensor 3 Oilmist Prealarm ON ! active-acknowledged"}));
    QCOMPARE(fx.st().alerts.unacknowledged_count(), 0);

    // A second acknowledgement writes nothing.
    QCOMPARE(acknowledge_alerts(fx.st(), {1, 2, 3, 4, 99}), 0);
    QCOMPARE(fx.event_lines().size(), events_before + acknowledged.size());

    // Clearing status words 0 and 2 turns the remaining acknowledged alerts off, so each goes
    // straight to normal.
    fx.record(0).sens_status[0] = 0;
    fx.record(0).sens_status[2] = 0;
    evaluate_status(fx.st(), 0);
    QVERIFY(fx.st().alerts.active().empty());
}

void AlertModelTest::lost_link_is_an_alert_until_the_evaluator_answers()
{
    StationFixture fx;
    // System 2 was never connected: its silence is no alert.
    fx.record(1).connected = kFalse;
    // A system with connected false produces no not-connected alert however long it stays silent.
    on_timeout_tick(fx.st(), 1);
    QVERIFY(fx.st().alerts.active().empty());

    // After these two timeout ticks, system index 0 has its not-connected alert.
    on_timeout_tick(fx.st(), 0);
    on_timeout_tick(fx.st(), 0);
    QCOMPARE(active_texts(fx.st()), QStringList{";Evaluator 1 not connected active-unacknowledged"});

    fx.record(0).connected = kTrue;  // a frame came
    evaluate_status(fx.st(), 0);
    // With the link back, the unacknowledged alert becomes rectified rather than disappearing.
    QCOMPARE(active_texts(fx.st()), QStringList{";Evaluator 1 not connected rectified-unacknowledged"});
    // Acknowledging the rectified alert ends it and writes the operator line to the event log.
    QCOMPARE(acknowledge_alerts(fx.st(), unacknowledged_alerts(fx.st())), 1);
    QCOMPARE(fx.event_lines().last(),
             StationFixture::log_line(QStringLiteral(";Evaluator 1 not connected acknowledged by operator!")));
    QVERIFY(fx.st().alerts.active().empty());
}

void AlertModelTest::alarm_window_confirmation_acknowledges_its_systems_silently()
{
    StationFixture fx;
    raise_sensor3(fx.record(0));
    // System index 1 gets only a main-alarm status word, in sensor word 4.
    fx.record(1).sens_status[4] = 0x0100;  // system 2: a main alarm without its relay
    evaluate_status(fx.st(), 0);
    evaluate_status(fx.st(), 1);
    const int events_before = static_cast<int>(fx.event_lines().size());

    // Confirming writes one event line and no per-alert lines. It acknowledges system index 0's
    // alerts and leaves system index 1's unacknowledged.
    alarm_confirmed(fx.st(), AlarmKind::Main);
    QCOMPARE(fx.event_lines().mid(events_before),
             QStringList{StationFixture::log_line(QStringLiteral(";Mainalarm confirmed by operator!"))});
    for (const Alert& a : fx.st().alerts.active())
        QCOMPARE(a.state, a.system_index == 0 ? AlertState::ActiveAcknowledged : AlertState::ActiveUnacknowledged);

    // The next window starts with no systems.
    alarm_confirmed(fx.st(), AlarmKind::Main);
    QCOMPARE(fx.st().alerts.unacknowledged_count(), 1);
}

void AlertModelTest::escalation_once_per_raise()
{
    // An AlertModel used alone, without a Station, fed straight from a SystemRecord's event
    // memory.
    AlertModel m;
    SystemRecord r;
    // Sensor 1's oil-mist main alarm and a fault on sensor 1 raise two alerts; the acknowledge
    // call below treats id 2 as the fault.
    r.ev_oil_main[0] = kTrue;
    r.ev_fault[0][1] = kTrue;
    m.observe(r, 0, DateTime{2026, 12, 31, 23, 59, 50});
    QVERIFY(m.acknowledge(2, DateTime{2026, 12, 31, 23, 59, 55}));  // the fault
    // 23:59:50 to 00:00:19 is 29 s, under the 30 s delay, so nothing is due.
    QVERIFY(m.escalate(DateTime{2027, 1, 1, 0, 0, 19}, 30).empty());
    // A delay of 0 turns escalation off even once the time has passed.
    QVERIFY(m.escalate(DateTime{2027, 1, 1, 0, 0, 20}, 0).empty());  // 0: off

    // At 30 s the unacknowledged main alarm is due. The acknowledged fault is not, and the count
    // crosses midnight and the year's end correctly.
    const std::vector<Alert> due = m.escalate(DateTime{2027, 1, 1, 0, 0, 20}, 30);  // across the year's end
    QCOMPARE(due.size(), std::size_t{1});
    QCOMPARE(q(due[0].text), QStringLiteral(";TQV 1 Sensor 1 Oilmist Mainalarm ON !"));
    QCOMPARE(due[0].sound, AlarmKind::Main);
    // An alert escalates once per raise; an hour later it returns nothing.
    QVERIFY(m.escalate(DateTime{2027, 1, 1, 1, 0, 0}, 30).empty());  // once

    // Rectified and raised again: a new raise, escalated again.
    r.ev_oil_main[0] = kFalse;
    // Condition off leaves the alert rectified-unacknowledged; condition on raises it again at
    // 01:00:05, so it is due again at 01:00:35.
    m.observe(r, 0, DateTime{2027, 1, 1, 1, 0, 0});
    r.ev_oil_main[0] = kTrue;
    m.observe(r, 0, DateTime{2027, 1, 1, 1, 0, 5});
    QCOMPARE(m.escalate(DateTime{2027, 1, 1, 1, 0, 35}, 30).size(), std::size_t{1});
}

void AlertModelTest::restart_closes_open_alerts_and_continues_ids()
{
    StationFixture fx;
    raise_sensor3(fx.record(0));
    evaluate_status(fx.st(), 0);
    acknowledge_alerts(fx.st(), {4});
    fx.record(0).sens_status[0] = 0;  // relay 1 opens: its acknowledged alert clears
    // The acknowledged alert 4 clears when status word 0 goes to 0, which leaves three open
    // alerts.
    evaluate_status(fx.st(), 0);
    QCOMPARE(fx.st().alerts.active().size(), std::size_t{3});

    // The next run, on the same files, with a clean event memory.
    fx.clock.set(DateTime{2024, 3, 12, 15, 0, 0});
    // A new Station on the same ini path and clock, with a fresh event memory, stands in for a
    // restart.
    fx.station = std::make_unique<Station>(fx.st().ini.path(), fx.clock);
    config_load(fx.st().ini, fx.st().state);
    fx.st().events.event_init();
    // Starting the journal closes the three open alerts. The first six lines are raises 1 to 4
    // plus the acknowledgement and clearing of 4.
    start_alert_journal(fx.st());
    QCOMPARE(journal_summary(fx).mid(6), (QStringList{"closed 1 normal", "closed 2 normal", "closed 3 normal"}));
    // The closing lines carry the current clock time, 15:00:00.
    QVERIFY(StationFixture::file_lines(journal_path(fx)).last().startsWith(QStringLiteral("#03-12-2024 15:00:00 ")));

    // The condition the first evaluation reports again is a new alert.
    fx.record(0).connected = kTrue;
    raise_sensor3(fx.record(0));
    evaluate_status(fx.st(), 0);
    // The four new alerts take ids after those in the journal, so the last one is 5.
    QCOMPARE(fx.st().alerts.active().back().id, AlertId{5});

    // A second start in the same run closes nothing more.
    start_alert_journal(fx.st());
    // Six earlier lines, three closing lines and four new raises make 13; the second start adds no
    // lines.
    QCOMPARE(journal_summary(fx).size(), 13);
}

void AlertModelTest::recorded_journal_with_damaged_lines()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TQV_alert_journal.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray recorded =
        "#12-01-2026 22:10:05 raised;7;2;5;13;active-unacknowledged;;TQV 2 Sensor 5 Oilmist Mainalarm ON !\r\n"
        "#12-01-2026 22:10:09 acknowledged;7;2;5;13;active-acknowledged;;TQV 2 Sensor 5 Oilmist Mainalarm ON !\r\n";
    // Four NUL bytes and text with no stamp form one damaged line.
    recorded += QByteArray(4, '\0') + "garbage from a damaged block\r\n";
    // These lines hold one fault each: a system 7, an id "x", a month 13, the kind "paused", and
    // an overlong line. The raise-10 line ends in a bare LF and still reads as a record, and the
    // 5000 'x' after it form the overlong line. The last line has no CR LF and is torn.
    recorded += "#12-01-2026 22:11:00 raised;8;7;0;19;active-unacknowledged;;TQV 7 EvaError no sensor detected !\r\n"
                "#12-01-2026 22:11:00 raised;x;2;0;19;active-unacknowledged;;TQV 2 EvaError no sensor detected !\r\n"
                "#13-01-2026 22:11:00 raised;9;2;0;19;active-unacknowledged;;TQV 2 EvaError no sensor detected !\r\n"
                "#12-01-2026 22:11:30 paused;9;2;0;19;active-unacknowledged;;TQV 2 EvaError no sensor detected !\r\n"
                "#12-01-2026 22:12:00 raised;10;2;0;100;active-unacknowledged;;Evaluator 2 not connected\n" +
                QByteArray(5000, 'x') +
                "\r\n"
                "#12-01-2026 22:13:00 rectified;10;2;0;100;rectified-unacknowledged;;Evaluator 2 not connected\r\n"
                "#12-01-2026 22:14:00 raised;11;2;5;11;active-unack";
    f.write(recorded);
    f.close();

    std::uint64_t last_done = 0;
    int calls = 0;
    // The callback gets bytes read and the total. Returning true keeps the read going.
    const AlertJournalContents j = read_alert_journal(path.toStdString(), [&](std::uint64_t done, std::uint64_t total) {
        last_done = done;
        ++calls;
        return done <= total;
    });
    QVERIFY(j.opened);
    QVERIFY(calls >= 1);
    // The last progress report covers the whole file, damaged and torn bytes included.
    QCOMPARE(last_done, static_cast<std::uint64_t>(recorded.size()));
    // Four records survive: raised and acknowledged for 7, then raised and rectified for 10.
    QCOMPARE(j.records.size(), std::size_t{4});
    QCOMPARE(j.damaged, std::size_t{7});  // garbage, system 7, id x, month 13, kind, overlong, torn
    // Id 11 appears only in the torn line, so it does not count toward max_id.
    QCOMPARE(j.max_id, AlertId{10});
    QCOMPARE(j.records[1].kind, AlertTransitionKind::Acknowledged);
    QCOMPARE(j.records[2].code, kNotConnectedCode);
    QCOMPARE(q(j.records[2].text), QStringLiteral(";Evaluator 2 not connected"));
    // 22:10:05 to 22:13:00 is 175 s.
    QCOMPARE(j.records[3].seconds - j.records[0].seconds, std::int64_t{175});

    // A start after this: the open alerts 7 and 10 are closed on lines of
    // their own, after the torn one.
    AlertJournal journal;
    journal.set_path(path.toStdString());
    // Alert 7 (acknowledged but still active) and alert 10 (rectified) are open. Closing them
    // returns 11, the id after the highest read.
    QCOMPARE(journal.close_open_alerts(DateTime{2026, 12, 2, 8, 0, 0}), AlertId{11});
    const AlertJournalContents again = read_alert_journal(path.toStdString());
    // The damaged count stays 7, so the closing lines start on a line of their own and do not
    // merge into the torn line.
    QCOMPARE(again.damaged, std::size_t{7});
    QCOMPARE(again.records.size(), std::size_t{6});
    QCOMPARE(again.records[4].kind, AlertTransitionKind::Closed);
    QCOMPARE(again.records[4].id, AlertId{7});
    QCOMPARE(again.records[5].id, AlertId{10});
    QCOMPARE(again.records[5].state, AlertState::Normal);

    // A missing file reads back with opened false.
    QVERIFY(!read_alert_journal((dir.path() + QStringLiteral("/none.txt")).toStdString()).opened);
}

QTEST_GUILESS_MAIN(AlertModelTest)
#include "test_alert_model.moc"
