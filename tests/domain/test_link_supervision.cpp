// Link supervision: a silent line is reported not connected once (status box,
// measurement log, event log), the status panel and dark relay LEDs are
// renewed at every tick, and any data brings the "connected" notice back.
// The status box is cut to its last 60000 characters by report_link_state.
#include <QtTest>

#include <string>

#include "base/debug_trace.h"
#include "domain/station_fixture.h"
#include "station/link_supervision.h"
#include "station/receive_path.h"

using namespace tqv;
using namespace tqv::test;

namespace {

// The letters a to z repeat, so a comparison with the tail of this text shows exactly which
// characters a cut kept.
std::string filler(std::size_t n)
{
    std::string s;
    s.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        s.push_back(static_cast<char>('a' + k % 26));
    return s;
}

// A clock time on the fixture's fixed day, at hour 14.
DateTime at(int minute, int second)
{
    return DateTime{2024, 3, 12, 14, minute, second};
}

// Prefixes the fixture's day stamp to a time and a text, giving the form of a status line.
QString stamped(const char* time, const QString& text)
{
    return QStringLiteral("03-12-2024 ") + QLatin1String(time) + text;
}

}  // namespace

class LinkSupervisionTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        set_debug_trace_sink([](std::string_view) {});
    }
    void cleanup() { set_debug_trace_sink({}); }

    void loss_is_reported_once_then_only_panel_and_leds();
    void stray_byte_after_a_loss_reconnects_until_the_next_tick();
    void report_link_state_cuts_the_status_box_first_data();
    void report_link_state_cuts_the_status_box_first();
    void connected_line_is_cut_after_appending();
};

void LinkSupervisionTest::loss_is_reported_once_then_only_panel_and_leds()
{
    StationFixture fx;
    fx.start_logging(1);
    // System index 1 is shown as sensor and evaluator 2. Every tick renews the panel and turns the
    // three LEDs off.
    const QStringList tick_effects{QStringLiteral("panel Sensor 2 not connected"), QStringLiteral("led 1 Alarm1 off"),
                                   QStringLiteral("led 1 Alarm2 off"), QStringLiteral("led 1 Ready off")};
    const QStringList status{StationFixture::status_line(QStringLiteral(" Evaluator 2 not connected"))};
    const QStringList events{StationFixture::log_line(QStringLiteral(";Evaluator 2 not connected"))};
    const QStringList slg = fx.slg_opening(1) << StationFixture::log_line(QStringLiteral("Evaluator not connected"));

    QStringList effects;
    for (int tick = 0; tick < 3; ++tick) {
        // Ticks at 14:05:01, 14:05:04 and 14:05:07, each with the link still silent.
        fx.clock.set(at(5, 1 + 3 * tick));
        on_timeout_tick(fx.st(), 1);
        effects += tick_effects;
        QCOMPARE(fx.view.calls, effects);
        QVERIFY(!is_true(fx.record(1).connected));
        // Status box, event log and measurement log each keep a single "not connected" line across
        // all three ticks, so the loss is reported once.
        QCOMPARE(fx.status_lines(), status);
        // After each report the caret stands at the end of the status text.
        QCOMPARE(fx.st().status.caret(), fx.st().status.text().size());
        QCOMPARE(fx.event_lines(), events);
        QCOMPARE(fx.slg_lines(1), slg);
    }
    // The other system is untouched.
    QVERIFY(is_true(fx.record(0).connected));
}

void LinkSupervisionTest::stray_byte_after_a_loss_reconnects_until_the_next_tick()
{
    StationFixture fx;
    fx.start_logging(0);
    on_timeout_tick(fx.st(), 0);
    fx.clock.set(at(5, 2));
    // A single byte that is no frame marks the link connected and writes the "connected" lines at
    // once.
    on_serial_data(fx.st(), 0, "x");
    QVERIFY(is_true(fx.record(0).connected));
    fx.clock.set(at(5, 4));
    // The next tick finds no frame again and reports the loss a second time.
    on_timeout_tick(fx.st(), 0);

    QCOMPARE(fx.status_lines(), (QStringList{stamped("14:05:01", QStringLiteral(" Evaluator 1 not connected")),
                                             stamped("14:05:02", QStringLiteral(" Evaluator 1 connected")),
                                             stamped("14:05:04", QStringLiteral(" Evaluator 1 not connected"))}));
    QCOMPARE(fx.event_lines(), (QStringList{QStringLiteral("#03-12-2024 14:05:01 ;Evaluator 1 not connected"),
                                            QStringLiteral("#03-12-2024 14:05:02 ;Evaluator 1 connected"),
                                            QStringLiteral("#03-12-2024 14:05:04 ;Evaluator 1 not connected")}));
    QCOMPARE(fx.slg_lines(0), fx.slg_opening(0) << QStringLiteral("#03-12-2024 14:05:01 Evaluator not connected")
                                                << QStringLiteral("#03-12-2024 14:05:02 Evaluator connected")
                                                << QStringLiteral("#03-12-2024 14:05:04 Evaluator not connected"));
    // A stray byte completes no frame: the link timeout is not restarted.
    QVERIFY(fx.view.starting_with(QStringLiteral("restart ")).isEmpty());
}

void LinkSupervisionTest::report_link_state_cuts_the_status_box_first_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("connected");
    // The kept and line columns describe what must remain after report_link_state runs.
    QTest::addColumn<int>("kept");   // characters of the old text kept, the last ones
    QTest::addColumn<bool>("line");  // whether the "not connected" line follows

    // The cut comes before the append, so 60001 characters become 60000 and the line is then added
    // on top of them.
    QTest::newRow("one over, not connected: cut, then the line") << 60001 << false << 60000 << true;
    // Exactly 60000 characters are kept whole: only a longer text is cut.
    QTest::newRow("exactly 60000, not connected: not cut") << 60000 << false << 60000 << true;
    QTest::newRow("far over, connected: cut only") << 90000 << true << 60000 << false;
    QTest::newRow("short, connected: only the caret moves") << 100 << true << 100 << false;
}

void LinkSupervisionTest::report_link_state_cuts_the_status_box_first()
{
    QFETCH(int, held);
    QFETCH(bool, connected);
    QFETCH(int, kept);
    QFETCH(bool, line);

    StationFixture fx;
    const std::string before = filler(static_cast<std::size_t>(held));
    fx.st().status.append(before);
    // A connected system writes nothing, so only the cut and the caret move.
    fx.record(1).connected = to_flag(connected);
    report_link_state(fx.st(), 1);

    std::string expected = before.substr(before.size() - static_cast<std::size_t>(kept));
    if (line)
        expected += "03-12-2024 14:05:01 Evaluator 2 not connected\r\n";
    QCOMPARE(fx.st().status.text().size(), expected.size());
    QVERIFY(fx.st().status.text() == expected);
    QCOMPARE(fx.st().status.caret(), expected.size());
    // The event log file appears only when a "not connected" line was written.
    QCOMPARE(QFile::exists(fx.event_path()), line);
}

void LinkSupervisionTest::connected_line_is_cut_after_appending()
{
    StationFixture fx;
    const std::string before = filler(59990);
    fx.st().status.append(before);
    // Marking the system as not connected makes the next data a reconnection, which writes the
    // "connected" line.
    fx.record(0).connected = kFalse;
    on_serial_data(fx.st(), 0, "?");

    // The line is appended unchecked, then report_link_state cuts the whole
    // text to its last 60000 characters.
    const std::string whole = before + "03-12-2024 14:05:01 Evaluator 1 connected\r\n";
    // Unlike a "not connected" report, the line is appended before the cut, so the text ends at
    // exactly 60000 characters and begins partway through the filler.
    const std::string expected = whole.substr(whole.size() - 60000);
    QCOMPARE(fx.st().status.text().size(), std::size_t{60000});
    QVERIFY(fx.st().status.text() == expected);
    QCOMPARE(fx.st().status.caret(), std::size_t{60000});
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(LinkSupervisionTest)
#include "test_link_supervision.moc"
