// The status evaluation against tables of status-word sequences: which events
// each tick reports, in which order and wording, and what the relay LEDs and
// the alarm window are told. Every report is also checked for its shape
// (status line, measurement-log line, event-log line) by the recording sink.
#include <QtTest>

#include <stdexcept>

#include "domain/recording_status_sink.h"
#include "monitor/status_evaluation.h"

using namespace tqv;
using tqv::test::RecordingStatusSink;

namespace {

// One tick's changes to the record, e.g. "s3=0300 f3=0001 v1=0002 conn=0":
// sN sens_status, fN sens_error, vN eva_error of sensor N (hex), conn the
// connected flag. Fields keep their values from tick to tick, as the record
// does between frames.
void apply_tick(SystemRecord& r, const QString& tick)
{
    // SkipEmptyParts lets several blanks separate the parts.
    for (const QString& part : tick.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1, 1);
        bool ok = false;
        // conn is decimal and is handled before the hex parse; any nonzero value is true.
        if (key == QLatin1String("conn")) {
            r.connected = to_flag(value.toInt() != 0);
            continue;
        }
        // The word is hex, e.g. "0300"; a non-hex value leaves ok false.
        const auto word = static_cast<Word>(value.toUInt(&ok, 16));
        const int n = key.mid(1).toInt();
        // A failure here returns from apply_tick only, with the earlier parts already applied to
        // the record.
        QVERIFY2(ok && n >= 1 && n <= 16, qPrintable(QStringLiteral("bad tick part ") + part));
        // Sensor N lives at index N - 1, e.g. "s16" at 15.
        const auto k = static_cast<std::size_t>(n - 1);
        // The key's first letter picks the word array.
        switch (key.at(0).toLatin1()) {
        case 's': r.sens_status[k] = word; break;
        case 'f': r.sens_error[k] = word; break;
        case 'v': r.eva_error[k] = word; break;
        default: QFAIL(qPrintable(QStringLiteral("bad tick part ") + part));
        }
    }
}

// Runs the ticks on a fresh state; per tick the entries joined by " + ".
QStringList run_ticks(int system, const QStringList& ticks, bool with_leds)
{
    // One state serves every tick: what was reported before stays in it, which is what the "held"
    // rows rely on.
    StationState st;
    QStringList got;
    for (const QString& tick : ticks) {
        apply_tick(st.system(system), tick);
        // A new sink for each tick keeps one tick's entries apart from the next.
        RecordingStatusSink sink(system);
        evaluate_status(st, system, sink);
        // entries also holds the LED calls; reports() keeps only event texts and raises. A tick
        // with nothing gives "".
        got << (with_leds ? sink.entries : sink.reports()).join(QLatin1String(" + "));
    }
    return got;
}

// A sink that re-enters the evaluation from every event-log line, as a modal
// message box shown by the event log lets the next chart tick do.
class ReenteringSink final : public RecordingStatusSink {
public:
    // Holds the state by reference, so the state must outlive the sink.
    ReenteringSink(StationState& st, int system) : RecordingStatusSink(system), st_(st) {}
    int nested_calls = 0;
    // The line is recorded first and then evaluated again, so the inner call sees only what the
    // outer one has stored so far.
    void event_write(std::string_view text, bool sync) override
    {
        RecordingStatusSink::event_write(text, sync);
        // Two levels deep are enough to show a duplicate, and keep a faulty
        // evaluation from recursing without end.
        if (depth_ >= 2)
            return;
        // Counts the re-entries; the test requires at least one, or it would prove nothing.
        ++nested_calls;
        ++depth_;
        evaluate_status(st_, system_, *this);
        --depth_;
    }

private:
    StationState& st_;
    int depth_ = 0;
};

}  // namespace

class StatusEvaluationTest : public QObject {
    Q_OBJECT

private slots:
    void sensor_and_evaluator_events_data();
    void sensor_and_evaluator_events();
    void relays_data();
    void relays();
    void all_sixteen_sensors_whatever_is_configured();
    void reentered_evaluation_reports_nothing_twice_data();
    void reentered_evaluation_reports_nothing_twice();
    void failure_abandons_the_rest_of_the_tick_and_keeps_flags();
    void bad_system_index_throws();
};

void StatusEvaluationTest::sensor_and_evaluator_events_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("expected");  // per tick, measurement-log texts joined by " + "

    QTest::newRow("ready, held, then error")
        << 0 << QStringList{"s3=0001", "s3=0001", "s3=0000"} << QStringList{"Sensor 3 Ready !", "", "Sensor 3 ERROR !"};
    QTest::newRow("alarm inhibited, then enabled")
        << 0 << QStringList{"s3=0002", "s3=0000"}
        << QStringList{"Sensor 3 Alarm inhibited !", "Sensor 3 Alarm enabled !"};
    // 0300 raises both oil-mist alarms in one tick. 0100 keeps main, so the pre-alarm is not
    // reported OFF while main holds it. At 0000 both go OFF, pre-alarm first.
    QTest::newRow("oil-mist pre and main in one tick; main holds pre")
        << 0 << QStringList{"s3=0300", "s3=0100", "s3=0000"}
        << QStringList{"Sensor 3 Oilmist Prealarm ON ! + Sensor 3 Oilmist Mainalarm ON !", "",
                       "Sensor 3 Oilmist Prealarm OFF ! + Sensor 3 Oilmist Mainalarm OFF !"};
    // Pre returning under a standing main (0100 to 0300) is silent. When main falls (0200), only
    // main goes OFF; the pre-alarm goes OFF when its own bit clears.
    QTest::newRow("oil-mist pre returning while held is not reported again")
        << 0 << QStringList{"s3=0200", "s3=0300", "s3=0100", "s3=0300", "s3=0200", "s3=0000"}
        << QStringList{"Sensor 3 Oilmist Prealarm ON !",   "Sensor 3 Oilmist Mainalarm ON !", "", "",
                       "Sensor 3 Oilmist Mainalarm OFF !", "Sensor 3 Oilmist Prealarm OFF !"};
    QTest::newRow("oil-mist main without pre: no pre-alarm OFF")
        << 0 << QStringList{"s3=0100", "s3=0000"}
        << QStringList{"Sensor 3 Oilmist Mainalarm ON !", "Sensor 3 Oilmist Mainalarm OFF !"};
    QTest::newRow("temperature pre and main; main holds pre")
        << 0 << QStringList{"s3=0C00", "s3=0400", "s3=0000"}
        << QStringList{"Sensor 3 Temperature Prealarm ON ! + Sensor 3 Temperature Mainalarm ON !", "",
                       "Sensor 3 Temperature Prealarm OFF ! + Sensor 3 Temperature Mainalarm OFF !"};
    QTest::newRow("temperature main without pre")
        << 0 << QStringList{"s3=0400", "s3=0000"}
        << QStringList{"Sensor 3 Temperature Mainalarm ON !", "Sensor 3 Temperature Mainalarm OFF !"};
    QTest::newRow("temp. diff. pre and main; main holds pre")
        << 0 << QStringList{"s3=3000", "s3=1000", "s3=0000"}
        << QStringList{"Sensor 3 Temp. diff. Prealarm ON ! + Sensor 3 Temp. diff. Mainalarm ON !", "",
                       "Sensor 3 Temp. diff. Prealarm OFF ! + Sensor 3 Temp. diff. Mainalarm OFF !"};
    QTest::newRow("temp. diff. main without pre")
        << 0 << QStringList{"s3=1000", "s3=0000"}
        << QStringList{"Sensor 3 Temp. diff. Mainalarm ON !", "Sensor 3 Temp. diff. Mainalarm OFF !"};
    // The temperature main alarm does not hold the oil-mist pre-alarm, so 0200 to 0400 reports the
    // pre-alarm OFF.
    QTest::newRow("a pre-alarm is held only by its own main alarm")
        << 0 << QStringList{"s3=0200", "s3=0400"}
        << QStringList{"Sensor 3 Oilmist Prealarm ON !",
                       "Sensor 3 Oilmist Prealarm OFF ! + Sensor 3 Temperature Mainalarm ON !"};
    // Falling conditions are reported too: the cleared first bit reads "ERROR" and the cleared
    // second bit "Alarm enabled".
    QTest::newRow("every condition of one word, in step order")
        << 0 << QStringList{"s3=3F03", "s3=0000"}
        << QStringList{"Sensor 3 Ready ! + Sensor 3 Alarm inhibited ! + Sensor 3 Oilmist Prealarm ON ! + "
                       "Sensor 3 Oilmist Mainalarm ON ! + Sensor 3 Temperature Prealarm ON ! + "
                       "Sensor 3 Temperature Mainalarm ON ! + Sensor 3 Temp. diff. Prealarm ON ! + "
                       "Sensor 3 Temp. diff. Mainalarm ON !",
                       "Sensor 3 ERROR ! + Sensor 3 Alarm enabled ! + Sensor 3 Oilmist Prealarm OFF ! + "
                       "Sensor 3 Oilmist Mainalarm OFF ! + Sensor 3 Temperature Prealarm OFF ! + "
                       "Sensor 3 Temperature Mainalarm OFF ! + Sensor 3 Temp. diff. Prealarm OFF ! + "
                       "Sensor 3 Temp. diff. Mainalarm OFF !"};
    QTest::newRow("status bits 2 to 7, 14 and 15 report nothing")
        << 0 << QStringList{"s3=C0FC", "s3=0000"} << QStringList{"", ""};
    // Faults are reported only when they rise; clearing is silent, and a fault that comes back is
    // reported again.
    QTest::newRow("fault set, held, cleared silently, set again")
        << 0 << QStringList{"f3=0001", "f3=0001", "f3=0000", "f3=0001"}
        << QStringList{"Sensor 3 Error DAC high !", "", "", "Sensor 3 Error DAC high !"};
    QTest::newRow("every sensor fault, in table order (bit 7 before bit 6)")
        << 0 << QStringList{"f3=17FF", "f3=0000"}
        << QStringList{"Sensor 3 Error DAC high ! + Sensor 3 Error DAC low ! + Sensor 3 Error DAC calibration ! + "
                       "Sensor 3 Error TRS HIGH ! + Sensor 3 Error TRS DIRTY ! + "
                       "Sensor 3 Error TRS too high at DAC OFF ! + Sensor 3 Error TEMPERATURE HIGH ! + "
                       "Sensor 3 Error TEMPERATURE LOW ! + Sensor 3 Error CPU TEMPERATURE HIGH ! + "
                       "Sensor 3 Error CPU TEMPERATURE LOW ! + Sensor 3 POWERUP BUSY ! + "
                       "Sensor 3 UNREQUESTED sensor type !",
                       ""};
    QTest::newRow("error bit 11 and bits 13 to 15 report nothing") << 0 << QStringList{"f3=E800"} << QStringList{""};
    QTest::newRow("one fault clears silently while another stays")
        << 0 << QStringList{"f3=0081", "f3=0080", "f3=0081"}
        << QStringList{"Sensor 3 Error DAC high ! + Sensor 3 Error TEMPERATURE HIGH !", "",
                       "Sensor 3 Error DAC high !"};
    QTest::newRow("a sensor's conditions come before its faults")
        << 0 << QStringList{"s3=0001 f3=0040"} << QStringList{"Sensor 3 Ready ! + Sensor 3 Error TEMPERATURE LOW !"};
    QTest::newRow("sensors in ascending order")
        << 0 << QStringList{"s16=0001 s2=0001 s9=0100"}
        << QStringList{"Sensor 2 Ready ! + Sensor 9 Oilmist Mainalarm ON ! + Sensor 16 Ready !"};
    QTest::newRow("system 6, sensor 16: numbers without padding")
        << 5 << QStringList{"s16=0001"} << QStringList{"Sensor 16 Ready !"};
    // System index 1 here; evaluator faults are read only from sensor 1's eva_error word.
    QTest::newRow("evaluator faults from sensor 1's word, in table order; set again after clearing")
        << 1 << QStringList{"v1=0107", "v1=0107", "v1=0000", "v1=0002"}
        << QStringList{
               "EvaError no sensor detected ! + EvaError clock ! + EvaError LOG EEPROM ! + EvaError CPU EEPROM !", "",
               "", "EvaError clock !"};
    QTest::newRow("evaluator error bits 3 to 7 and 9 to 15 report nothing")
        << 1 << QStringList{"v1=FEF8"} << QStringList{""};
    QTest::newRow("the evaluator error word of another sensor is not read")
        << 1 << QStringList{"v2=0107"} << QStringList{""};
    // Within one tick the order is all sensors, then evaluator faults, then relays, whatever order
    // the parts are written in.
    QTest::newRow("step order: sensors, evaluator faults, relays")
        << 0 << QStringList{"conn=1 s1=0021 f1=0001 v1=0002 s2=0001"}
        << QStringList{"Sensor 1 Ready ! + Sensor 1 Error DAC high ! + Sensor 2 Ready ! + EvaError clock ! + "
                       "Ready Relay ON !"};
}

void StatusEvaluationTest::sensor_and_evaluator_events()
{
    QFETCH(int, system);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, expected);
    QCOMPARE(run_ticks(system, ticks, false), expected);
}

void StatusEvaluationTest::relays_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("expected");  // per tick, every entry joined by " + "

    // While connected, all three LEDs are written on every tick, even when nothing changed.
    QTest::newRow("all-zero record: LEDs off, no event")
        << QStringList{"conn=1", "conn=1"}
        << QStringList{"led Ready off + led Alarm1 off + led Alarm2 off",
                       "led Ready off + led Alarm1 off + led Alarm2 off"};
    QTest::newRow("ready relay on, held, off")
        << QStringList{"conn=1 s1=0020", "s1=0020", "s1=0000"}
        << QStringList{"led Ready on + Ready Relay ON ! + led Alarm1 off + led Alarm2 off",
                       "led Ready on + led Alarm1 off + led Alarm2 off",
                       "led Ready off + Ready Relay OFF ! + led Alarm1 off + led Alarm2 off"};
    // The alarm window is raised only when relay 1 rises, not while it stays on.
    QTest::newRow("alarm relay 1 raises the main alarm once, again only after OFF")
        << QStringList{"conn=1 s1=0080", "s1=0080", "s1=0000", "s1=0080"}
        << QStringList{"led Ready off + led Alarm1 on + Alarm Relay 1 ON ! + raise Main + led Alarm2 off",
                       "led Ready off + led Alarm1 on + led Alarm2 off",
                       "led Ready off + led Alarm1 off + Alarm Relay 1 OFF ! + led Alarm2 off",
                       "led Ready off + led Alarm1 on + Alarm Relay 1 ON ! + raise Main + led Alarm2 off"};
    QTest::newRow("alarm relay 2 raises a pre-alarm; OFF raises nothing")
        << QStringList{"conn=1 s1=0040", "s1=0000"}
        << QStringList{"led Ready off + led Alarm1 off + led Alarm2 on + Alarm Relay 2 ON ! + raise Pre",
                       "led Ready off + led Alarm1 off + led Alarm2 off + Alarm Relay 2 OFF !"};
    QTest::newRow("both alarm relays in one tick raise the window twice")
        << QStringList{"conn=1 s1=00C0"}
        << QStringList{"led Ready off + led Alarm1 on + Alarm Relay 1 ON ! + raise Main + "
                       "led Alarm2 on + Alarm Relay 2 ON ! + raise Pre"};
    // Without a connection, events and raises still come but no LED call is made. On reconnect the
    // LEDs are set with no event, because the relays did not change.
    QTest::newRow("relays on while not connected: events and window, LEDs untouched")
        << QStringList{"conn=0 s1=00E0", "conn=1", "conn=0 s1=0000"}
        << QStringList{"Ready Relay ON ! + Alarm Relay 1 ON ! + raise Main + Alarm Relay 2 ON ! + raise Pre",
                       "led Ready on + led Alarm1 on + led Alarm2 on",
                       "led Ready off + Ready Relay OFF ! + led Alarm1 off + Alarm Relay 1 OFF ! + "
                       "led Alarm2 off + Alarm Relay 2 OFF !"};
    // Relay bits count only in sensor 1's word.
    QTest::newRow("relay bits in another sensor's word are no relays")
        << QStringList{"conn=1 s2=00E0"} << QStringList{"led Ready off + led Alarm1 off + led Alarm2 off"};
}

void StatusEvaluationTest::relays()
{
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, expected);
    // The relay rows run on system index 1.
    QCOMPARE(run_ticks(1, ticks, true), expected);
}

void StatusEvaluationTest::all_sixteen_sensors_whatever_is_configured()
{
    StationState st;
    // Neither value limits the evaluation: all sixteen sensors are read.
    st.max_tqvsys = 1;
    SystemRecord& r = st.system(0);
    r.eva_nrsens = 2;
    for (auto& w : r.sens_status)
        w = 0x0001;
    RecordingStatusSink sink(0);
    evaluate_status(st, 0, sink);
    QStringList expected;
    for (int n = 1; n <= 16; ++n)
        expected << QStringLiteral("Sensor %1 Ready !").arg(n);
    QCOMPARE(sink.reports(), expected);
}

void StatusEvaluationTest::reentered_evaluation_reports_nothing_twice_data()
{
    QTest::addColumn<QStringList>("before");  // ticks evaluated plainly first
    QTest::addColumn<QString>("tick");        // then evaluated with re-entry

    // Sensor 1 with every condition and its relays, faults of sensors 1 and
    // 16, all evaluator faults, an oil-mist pre-alarm of sensor 5.
    const QString everything = QStringLiteral("conn=1 s1=3FE3 f1=17FF v1=0107 s5=0201 f16=1000");
    // Clears every word the line above set; conn is left at 1.
    const QString nothing = QStringLiteral("s1=0000 f1=0000 v1=0000 s5=0000 f16=0000");
    QTest::newRow("everything rises") << QStringList{} << everything;
    QTest::newRow("everything falls") << QStringList{everything} << nothing;
    QTest::newRow("falls, then rises again") << QStringList{everything, nothing} << everything;
}

void StatusEvaluationTest::reentered_evaluation_reports_nothing_twice()
{
    QFETCH(QStringList, before);
    QFETCH(QString, tick);

    // The same ticks evaluated plainly on a twin state give the reports expected.
    StationState plain;
    StationState reentered;
    for (StationState* st : {&plain, &reentered}) {
        for (const QString& t : before) {
            apply_tick(st->system(0), t);
            RecordingStatusSink warmup(0);
            evaluate_status(*st, 0, warmup);
        }
        apply_tick(st->system(0), tick);
    }

    RecordingStatusSink plain_sink(0);
    evaluate_status(plain, 0, plain_sink);
    QStringList expected = plain_sink.reports();
    // At least ten reports make a duplicate from re-entry likely to show.
    QVERIFY(expected.size() >= 10);

    ReenteringSink sink(reentered, 0);
    evaluate_status(reentered, 0, sink);
    QVERIFY(sink.nested_calls > 0);
    QStringList got = sink.reports();
    // Any entry containing "BROKEN" fails the test, and the message lists every entry.
    QVERIFY2(!got.join(QLatin1Char('\n')).contains(QLatin1String("BROKEN")), qPrintable(got.join(QLatin1Char('\n'))));
    // Nested calls report in another order; nothing may be missing or twice.
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);

    // The memory is complete: a further tick reports nothing.
    RecordingStatusSink after(0);
    // After the re-entered run the stored state matches the record, so one more tick reports
    // nothing.
    evaluate_status(reentered, 0, after);
    QCOMPARE(after.reports(), QStringList());
}

void StatusEvaluationTest::failure_abandons_the_rest_of_the_tick_and_keeps_flags()
{
    // A relay LED that fails: the sensor events before it are reported, the
    // relay events after it wait for the next tick, nothing is reported twice.
    class FailingLedSink final : public RecordingStatusSink {
    public:
        FailingLedSink() : RecordingStatusSink(0) {}
        // Throws on the first LED call, which comes after every sensor event of the tick.
        void relay_led(int, RelayLed, bool) override { throw std::runtime_error("LED gone"); }
    };

    StationState st;
    // 00A1 gives sensor 1 a Ready and turns on the ready relay and alarm relay 1.
    apply_tick(st.system(0), QStringLiteral("conn=1 s1=00A1 s3=0001"));
    FailingLedSink failing;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, evaluate_status(st, 0, failing));
    // The tick stops at the throw, before any relay event, so only the sensor reports are seen.
    QCOMPARE(failing.reports(), (QStringList{"Sensor 1 Ready !", "Sensor 3 Ready !"}));

    RecordingStatusSink next(0);
    evaluate_status(st, 0, next);
    // The sensor Ready reports do not come again. The relay events, whose state was not stored,
    // are reported now, with one raise.
    QCOMPARE(next.reports(), (QStringList{"Ready Relay ON !", "Alarm Relay 1 ON !", "raise Main"}));
}

void StatusEvaluationTest::bad_system_index_throws()
{
    StationState st;
    RecordingStatusSink sink(6);
    // Index 6 is one past system 6, the highest index rows use being 5; -1 is rejected as well.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, evaluate_status(st, 6, sink));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, evaluate_status(st, -1, sink));
    // The range check comes before any sink call.
    QCOMPARE(sink.entries, QStringList());
}

QTEST_APPLESS_MAIN(StatusEvaluationTest)
#include "test_status_evaluation.moc"
