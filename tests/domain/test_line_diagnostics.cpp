// The line counters as the receive path keeps them, and the diagnosis a
// technician reads from them: one line in plain words per state of a line.
#include <QtTest>

#include "base/debug_trace.h"
#include "domain/station_fixture.h"
#include "link/line_diagnosis.h"
#include "station/receive_path.h"

using namespace tqv;
using namespace tqv::test;
using namespace std::chrono_literals;

namespace {

// A twelve-field sensor frame for sensor 6, accepted by the interpretation.
const std::string kGoodFrame = ":050123004503E8001900070"
                               "3E200210000000000FA0005"
                               "00123C\r\n";

// Hands the bytes to the receive path as one serial read for system index i; successive calls act
// as successive reads, so a frame can be split across two calls, as the two halves of kGoodFrame
// are below.
void feed(Station& st, int i, std::string_view bytes)
{
    on_serial_data(st, i, bytes);
}

// A started, open line on port number 2 at "57600,n,8,1"; each diagnosis scene starts from it and
// clears flags or changes the settings text, and the rate named in the baud-rate advice is the one
// in these settings.
LineState open_line()
{
    LineState s;
    s.system_number = 2;
    s.port_number = 2;
    s.device_path = "ports/COM2";
    s.settings = "57600,n,8,1";
    s.started = true;
    s.open = true;
    return s;
}

}  // namespace

// Lets LineHealth serve as a QTest data column and be read back with QFETCH in diagnosis().
Q_DECLARE_METATYPE(tqv::LineHealth)

class LineDiagnosticsTest : public QObject {
    Q_OBJECT

private slots:
    // Discards every debug trace line while a test runs; cleanup() hands an empty sink back
    // afterwards.
    void init()
    {
        set_debug_trace_sink([](std::string_view) {});
    }
    void cleanup() { set_debug_trace_sink({}); }

    // Every kind of input lands in its own counter, per system; a reset
    // clears them but keeps what the device can report.
    void receive_path_counts_by_reason()
    {
        StationFixture f;
        Station& st = f.st();
        // Taken before any byte is fed, so last_byte() and last_accepted() must be set and no
        // earlier than this.
        const LineTime before = LineClock::now();
        feed(st, 0, "xx" + kGoodFrame);               // 2 stray bytes, 1 accepted
        feed(st, 0, ":05zz\r\n");                     // not interpretable
        feed(st, 0, ":80a,b,c,d,e,f,g,h,i,j,k\r\n");  // text frame of 11 parts
        feed(st, 0, ":80a,b\r\n");                    // text frame accepted
        feed(st, 0, ":" + std::string(5000, '1'));    // too long
        feed(st, 0, ":0501");                         // cut off by the next ":"
        feed(st, 0, kGoodFrame.substr(0, 10));        // a frame split over two reads
        feed(st, 0, kGoodFrame.substr(10));
        feed(st, 1, "garbage");

        // The three accepted frames are kGoodFrame after "xx", ":80a,b" and the frame fed in two
        // halves; the eleven-part text frame is refused instead.
        const LineCounters& c = st.line_counters.at(0);
        QCOMPARE(c.accepted(), std::uint64_t(3));
        QCOMPARE(c.refused(FrameRefusal::not_interpretable), std::uint64_t(1));
        QCOMPARE(c.refused(FrameRefusal::text_frame), std::uint64_t(1));
        QCOMPARE(c.refused(FrameRefusal::too_long), std::uint64_t(1));
        // "xx", the characters after the overlong frame's cut (the 4096th
        // character ends it), and ":0501".
        QCOMPARE(c.stray(), std::uint64_t(2 + (5000 - 4096) + 5));
        // Every byte fed counts, refused or stray: 2 for "xx", two copies of kGoodFrame, 7 for
        // ":05zz\r\n", 26 for the eleven-part text frame, 8 for ":80a,b\r\n", 5001 for the
        // overlong run and 5 for ":0501".
        QCOMPARE(c.bytes(), std::uint64_t(2 + kGoodFrame.size() * 2 + 7 + 26 + 8 + 5001 + 5));
        QVERIFY(c.last_byte() && *c.last_byte() >= before);
        QVERIFY(c.last_accepted() && *c.last_accepted() >= before);
        // "garbage" holds no ":", so all 7 bytes of system 1 are stray and system 0's counters do
        // not change.
        QCOMPARE(st.line_counters.at(1).bytes(), std::uint64_t(7));
        QCOMPARE(st.line_counters.at(1).stray(), std::uint64_t(7));
        QCOMPARE(st.line_counters.at(1).accepted(), std::uint64_t(0));

        LineCounters& c0 = st.line_counters.at(0);
        // The second error field is the framing count, as the .frame check shows. After the reset
        // the reading of 6 yields 2, so the reset keeps the last raw reading (4) as its base and
        // clears only what was counted: 6 - 4 = 2.
        c0.uart_reading(UartReport::counted, LineErrorCounts{0, 4, 0, 0, 0}, before);
        c0.reset(LineClock::now());
        QCOMPARE(c0.bytes(), std::uint64_t(0));
        QCOMPARE(c0.accepted(), std::uint64_t(0));
        QCOMPARE(c0.stray(), std::uint64_t(0));
        QVERIFY(!c0.last_byte());
        QCOMPARE(c0.uart_report(), UartReport::counted);
        QCOMPARE(c0.uart_errors(), LineErrorCounts{});
        c0.uart_reading(UartReport::counted, LineErrorCounts{0, 6, 0, 0, 0}, LineClock::now());
        QCOMPARE(c0.uart_errors().frame, 2u);
    }

    void frames_per_second_and_recent_vanishes()
    {
        const LineTime t0{};
        // The constructor takes the time counting begins; here the frame at 0 ms falls on that
        // same instant.
        LineCounters c(t0);
        // 5 frames a second for 20 s: the rate is 5 over the last 10 s.
        for (int ms = 0; ms < 20000; ms += 200)
            c.frame_accepted(t0 + std::chrono::milliseconds(ms));
        // 100 frames 200 ms apart from 0 to 19.8 s; at 19 s the last 10 s hold 50 of them, which
        // gives 5.0.
        QCOMPARE(c.frames_per_second(t0 + 19s), 5.0);
        // Silence empties the span second by second.
        QCOMPARE(c.frames_per_second(t0 + 25s), 2.0);  // seconds 16 to 19 of the span 16 to 25
        // At 40 s the newest frame is more than 20 s old, so the span holds none.
        QCOMPARE(c.frames_per_second(t0 + 40s), 0.0);

        c.device_vanished(t0 + 10s);
        c.device_vanished(t0 + 3000s);
        c.device_vanished(t0 + 3500s);
        QCOMPARE(c.vanished(), std::uint64_t(3));
        // The event at 10 s still counts at 3609 s, when it is 3599 s old, but no longer at 3610
        // s, when it is 3600 s old; at 7200 s even the event at 3500 s is 3700 s old.
        QCOMPARE(c.vanished_within(kLineRecent, t0 + 3609s), std::size_t(3));
        QCOMPARE(c.vanished_within(kLineRecent, t0 + 3610s), std::size_t(2));
        QCOMPARE(c.vanished_within(kLineRecent, t0 + 7200s), std::size_t(0));
    }

    // Each row names a scene that diagnosis() builds in its switch and pairs it with the health
    // and the exact text expected; scene 13 reuses the counters of scene 4.
    void diagnosis_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<LineHealth>("health");
        QTest::addColumn<QString>("text");
        QTest::newRow("logging stopped") << 0 << LineHealth::idle
                                         << "Line not started: logging of this system is stopped";
        QTest::newRow("device gone, channel waits")
            << 1 << LineHealth::fault << "Device vanished: waiting for it to come back, check the adapter";
        QTest::newRow("silent line") << 2 << LineHealth::fault
                                     << "No bytes for 12 s: check the cable and the evaluator's power";
        // Scene 3's last byte came 300 s before now, which is shown as 5 min.
        QTest::newRow("bytes stopped") << 3 << LineHealth::fault
                                       << "No bytes for 5 min: check the cable and the evaluator's power";
        QTest::newRow("garbage without frame structure")
            << 4 << LineHealth::fault << "Bytes arrive but no frame is accepted: check the baud rate (57600 expected)";
        // Assembled frames and fresh framing errors still lead to the same baud-rate advice as
        // plain garbage does.
        QTest::newRow("framed bytes but framing errors")
            << 5 << LineHealth::fault << "Bytes arrive but no frame is accepted: check the baud rate (57600 expected)";
        QTest::newRow("frames all refused")
            << 6 << LineHealth::fault
            << "Frames arrive but none is accepted (7 not interpretable, 1 text frames refused): check the "
               "evaluator's settings";
        QTest::newRow("just opened, bytes but no frame yet")
            << 7 << LineHealth::warning << "Bytes arrive, no frame accepted yet";
        QTest::newRow("flapping adapter")
            << 8 << LineHealth::warning << "Device vanished 3 times in the last hour: check the adapter";
        QTest::newRow("framing errors beside good frames")
            << 9 << LineHealth::warning << "Framing errors: baud rate or wiring";
        // Scene 10's refusal 30 minutes back falls within the hour, so both refusals are counted.
        QTest::newRow("some refused") << 10 << LineHealth::warning
                                      << "Frames arrive, some are refused (2 too long): check the evaluator's settings";
        QTest::newRow("healthy") << 11 << LineHealth::healthy << "Frames arrive: line healthy";
        // Scene 12 places every fault at least 61 minutes back, outside the hour, so only the good
        // frames count.
        QTest::newRow("old troubles are forgotten after an hour")
            << 12 << LineHealth::healthy << "Frames arrive: line healthy";
        QTest::newRow("unreadable baud rate: no rate named")
            << 13 << LineHealth::fault << "Bytes arrive but no frame is accepted: check the baud rate";
    }

    void diagnosis()
    {
        QFETCH(int, scene);
        QFETCH(LineHealth, health);
        QFETCH(QString, text);

        const LineTime t0{};
        const LineTime now = t0 + 2h;
        LineCounters c(t0);
        LineState s = open_line();
        // A line that ran well until 30 s ago: counting began two hours ago.
        auto good_until = [&](LineTime end) {
            // Adds 55 bytes and one assembled and accepted frame for each second from now - 30 s
            // up to, but not including, end; if end is now - 30 s or earlier, as in scene 3, it
            // adds nothing.
            for (LineTime t = now - 30s; t < end; t += 1s) {
                c.bytes_received(55, t);
                c.frame_assembled(t);
                c.frame_accepted(t);
            }
        };
        switch (scene) {
        // A line that is neither started nor open is the idle case, whatever its counters hold.
        case 0: s.started = s.open = false; break;
        case 1:
            // The device is closed and the line is reopening, which gives the "vanished" fault
            // without any device_vanished() call.
            s.open = false;
            s.reopening = true;
            break;
        case 2: c.line_opened(now - 12s); break;
        case 3:
            good_until(now - 300s);
            // good_until adds nothing here, so this single byte, 300 s old, is all the line has
            // received.
            c.bytes_received(10, now - 300s);
            break;
        case 4:
        case 13:
            // Only the settings text differs from scene 4, so the diagnosis cannot name an
            // expected rate.
            if (scene == 13)
                s.settings = "fast,n,8,1";
            // Ten good seconds (now - 30 s to now - 21 s), then 21 seconds of bytes without any
            // frame.
            good_until(now - 20s);
            for (LineTime t = now - 20s; t <= now; t += 1s)
                c.bytes_received(100, t);
            break;
        case 5:
            // A zero reading a minute back is the base, so the later reading adds 40 new framing
            // errors.
            c.uart_reading(UartReport::counted, {}, now - 60s);
            for (LineTime t = now - 20s; t <= now; t += 1s) {
                c.bytes_received(100, t);
                c.frame_assembled(t);  // ":" ... CR LF by chance
            }
            c.uart_reading(UartReport::counted, LineErrorCounts{0, 40, 0, 0, 0}, now - 1s);
            break;
        case 6:
            for (LineTime t = now - 20s; t <= now; t += 3s) {
                c.bytes_received(50, t);
                c.frame_assembled(t);
                c.frame_refused(FrameRefusal::not_interpretable, t);
            }
            c.frame_refused(FrameRefusal::text_frame, now);
            break;
        case 7:
            // The line was opened only 2 s ago, so bytes with no frame count as a warning, not a
            // fault.
            c.line_opened(now - 2s);
            c.bytes_received(100, now - 1s);
            break;
        case 8:
            // All three fall within the last hour, which gives "3 times in the last hour".
            c.device_vanished(now - 50min);
            c.device_vanished(now - 30min);
            c.device_vanished(now - 10min);
            good_until(now);
            break;
        case 12:
            c.device_vanished(now - 61min);
            // The zero base 100 minutes back and the errors 90 minutes back are both older than an
            // hour.
            c.uart_reading(UartReport::counted, {}, now - 100min);
            c.uart_reading(UartReport::counted, LineErrorCounts{1, 1, 1, 0, 0}, now - 90min);
            c.frame_refused(FrameRefusal::too_long, now - 61min);
            good_until(now);
            break;
        case 9:
            // One framing error 5 minutes back beside 30 s of good frames is a warning, not a
            // fault.
            c.uart_reading(UartReport::counted, {}, now - 100min);
            c.uart_reading(UartReport::counted, LineErrorCounts{0, 1, 0, 0, 0}, now - 5min);
            good_until(now);
            break;
        case 10:
            c.frame_refused(FrameRefusal::too_long, now - 30min);
            c.frame_refused(FrameRefusal::too_long, now - 3s);
            good_until(now);
            break;
        case 11: good_until(now); break;
        }
        // The diagnosis is read only from the counters, the line state and the time given here.
        const LineDiagnosis d = diagnose_line(c, s, now);
        QCOMPARE(QString::fromStdString(d.text), text);
        QCOMPARE(d.health, health);
    }

    void report_fields_and_worst_line()
    {
        const LineTime t0{};
        LineCounters c(t0);
        LineState s = open_line();
        QStringList shown;
        // Returns "<no field>" when no field has that caption, so a missing caption shows up as a
        // value mismatch.
        auto field = [&](const LineReport& r, const char* caption) {
            for (const auto& [cap, value] : r.fields)
                if (cap == caption)
                    return QString::fromStdString(value);
            return QStringLiteral("<no field>");
        };
        LineReport r = line_report(c, s, t0 + 5s);
        QCOMPARE(field(r, "Port"), QStringLiteral("COM2"));
        QCOMPARE(field(r, "Device"), QStringLiteral("ports/COM2"));
        QCOMPARE(field(r, "Baud rate"), QStringLiteral("57600"));
        // Before any UART reading the error fields show "-"; a not_reported reading turns them
        // into the text checked below.
        QCOMPARE(field(r, "Framing errors"), QStringLiteral("-"));
        QCOMPARE(field(r, "Since last byte"), QStringLiteral("never"));
        c.uart_reading(UartReport::not_reported, {}, t0);
        r = line_report(c, s, t0 + 5s);
        QCOMPARE(field(r, "Framing errors"), QStringLiteral("not reported by this device"));
        QCOMPARE(field(r, "Parity errors"), QStringLiteral("not reported by this device"));
        c.bytes_received(3, t0 + 1s);
        c.frame_accepted(t0 + 1s);
        r = line_report(c, s, t0 + 5s);
        // The last byte came at 1 s and the report is at 5 s, hence "4 s"; one frame in the 10 s
        // span gives 0.1.
        QCOMPARE(field(r, "Since last byte"), QStringLiteral("4 s"));
        QCOMPARE(field(r, "Frames per second (10 s)"), QStringLiteral("0.1"));
        QCOMPARE(field(r, "Bytes received"), QStringLiteral("3"));

        auto report = [](int n, LineHealth h) {
            LineReport x;
            x.system_number = n;
            x.diagnosis.health = h;
            return x;
        };
        // An empty list means no line is started.
        QCOMPARE(QString::fromStdString(worst_line({}).text), QStringLiteral("Lines: not started"));
        // An idle line does not pull the summary below healthy.
        QCOMPARE(QString::fromStdString(worst_line({report(1, LineHealth::healthy), report(2, LineHealth::idle)}).text),
                 QStringLiteral("Lines: healthy"));
        const LineDiagnosis w = worst_line(
            {report(1, LineHealth::warning), report(2, LineHealth::fault), report(3, LineHealth::fault)});
        // Of the two faulty lines the summary names system 2, the first in the list.
        QCOMPARE(QString::fromStdString(w.text), QStringLiteral("Lines: fault on system 2"));
        QCOMPARE(w.health, LineHealth::fault);
    }
};

// Runs the tests with a core application but no GUI.
QTEST_GUILESS_MAIN(LineDiagnosticsTest)
#include "test_line_diagnostics.moc"
