// Replaying a measurement log: the stamped lines are read as the station
// writes them, only frame lines are sent, in file order, with the recorded
// timing (faster on request, long pauses capped), never faster than the line.
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "replay_player.h"
#include "scenario_player.h"
#include "sim_test_support.h"
#include "slg_reader.h"

using namespace tqv::sim;
using tqv::sim::test::q;

namespace {

// Drains a ReplayPlayer reading the log from memory until next() yields nothing, keeping every
// emission in order; the default ReplayConfig applies when none is given.
std::vector<Emission> replay(const std::string& log, ReplayConfig rc = {}) {
    ReplayPlayer p(std::make_unique<std::istringstream>(log), rc);
    std::vector<Emission> out;
    while (auto e = p.next()) out.push_back(std::move(*e));
    return out;
}

// A log as the station writes it: header, start line, frames, events and
// connection notices, CR LF line ends; plus a broken and an over-long line.
// clang-format off
const std::string kLog =
    "#03-12-2024 14:00:03 :89 TQV Logger Version 3.16_6DOZ  Engine1\r\n"
    "#03-12-2024 14:00:03 Log Started\r\n"
    "#03-12-2024 14:00:03 :8105K01V3.16 SIM    0000000000000000SIM0000108003200230\r\n"
    "#03-12-2024 14:00:03 :000007000503E4004C000203CA0021000000000300FFF9A7\r\n"
    "#03-12-2024 14:00:03 :010006000303DA004E000203CF0001000000000313000CCC\r\n"
    "#03-12-2024 14:00:04 Sensor 3 Ready !\r\n"
    "#03-12-2024 14:00:04 :020005000203E2004C000103CC00010000000002FDFFF687\r\n"
    "garbage without a stamp\r\n" +
    std::string(10000, 'x') + "\r\n" +
    "#03-12-2024 14:00:09 Evaluator connected\r\n"
    "#03-12-2024 14:00:09 :80EVA,START\r\n"
    "#03-12-2024 14:00:09 :030006000403EB004E000203CF00010000000003080001D5\r\n"
    "#03-12-2024 14:00:10 Measure Stopped";  // last line without line end
// clang-format on

}  // namespace

// Covers the replay path from the bottom up: parsing one stamped line, telling frame lines from
// other logged text, then whole replays checked for order, timing and line pace.
class TestSimReplay : public QObject {
    Q_OBJECT

private slots:
    // A stamp is '#', a month-day-year date, a 24-hour time and one blank; the text is whatever
    // follows, without its CR LF. The text may be empty. The first date field is the month, so 13
    // there is refused.
    void stamped_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("frame, CR LF") << "#03-12-2024 14:00:03 :000100\r\n" << true << ":000100";
        QTest::newRow("event, no line end") << "#03-12-2024 14:00:03 Log Started" << true << "Log Started";
        QTest::newRow("empty text") << "#03-12-2024 14:00:03 " << true << "";
        QTest::newRow("month 13") << "#13-12-2024 14:00:03 x" << false << "";
        QTest::newRow("hour 24") << "#03-12-2024 24:00:03 x" << false << "";
        QTest::newRow("no #") << "03-12-2024 14:00:03 x" << false << "";
        QTest::newRow("no blank before text") << "#03-12-2024 14:00:03" << false << "";
        QTest::newRow("letter in date") << "#03-1a-2024 14:00:03 x" << false << "";
    }

    // The text is compared only for rows expected to parse; refused rows check just that nothing
    // came back.
    void stamped_line() {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const auto parsed = parse_slg_line(line.toStdString());
        QCOMPARE(parsed.has_value(), ok);
        if (ok) QCOMPARE(q(parsed->text), text);
    }

    // Stamps are plain second counts, so differences are exact: 23:59:59 on Dec 31 to 00:00:01 on
    // Jan 1 is 2 s. Feb 28 to Mar 1 is two days in 2024 because Feb 29 lies between, and one day
    // in 2023.
    void stamps_count_seconds_across_days_and_years() {
        auto stamp = [](const char* line) { return parse_slg_line(line)->stamp; };
        QCOMPARE(stamp("#01-01-2024 00:00:01 x") - stamp("#12-31-2023 23:59:59 x"), 2);
        QCOMPARE(stamp("#03-01-2024 12:00:00 x") - stamp("#02-28-2024 12:00:00 x"), 2 * 86400);  // leap year
        QCOMPARE(stamp("#03-01-2023 12:00:00 x") - stamp("#02-28-2023 12:00:00 x"), 86400);
    }

    // The logger header also begins with ':' yet is no frame; short frames such as ":80EVA" still
    // count.
    void only_frame_lines_are_frames() {
        QVERIFY(is_logged_frame(":000100"));
        QVERIFY(is_logged_frame(":80EVA"));
        QVERIFY(!is_logged_frame(":89 TQV Logger Version 3.16_6DOZ  Engine1"));
        QVERIFY(!is_logged_frame("Sensor 3 Oilmist Prealarm ON !"));
        QVERIFY(!is_logged_frame(""));
    }

    // Times are seconds from the first frame. The three frames stamped 14:00:03 fall at 0, 1/3 and
    // 2/3; 14:00:04 gives 1; the two at 14:00:09 give 6 and 6.5. Speed 2 halves all of these. A 2
    // s cap shrinks the 5 s pause to 2, so the last two land at 3 and 3.5. Rows with -1 leave
    // pauses as recorded.
    void replay_sends_the_frames_in_order_with_their_timing_data() {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("max_gap");
        QTest::addColumn<QList<double>>("times");
        const double third = 1.0 / 3.0;
        // Three frames share 14:00:03 and are spread over that second.
        QTest::newRow("recorded pace") << 1.0 << -1.0 << QList<double>{0, third, 2 * third, 1, 6, 6.5};
        QTest::newRow("twice as fast") << 2.0 << -1.0 << QList<double>{0, third / 2, third, 0.5, 3, 3.25};
        QTest::newRow("pauses capped at 2 s") << 1.0 << 2.0 << QList<double>{0, third, 2 * third, 1, 3, 3.5};
    }

    // Six frames are expected: the header, the event lines, the unstamped line and the
    // 10000-character line are all skipped. The final line still parses without a line end, but it
    // is an event. Each frame is sent again with CR LF.
    void replay_sends_the_frames_in_order_with_their_timing() {
        QFETCH(double, speed);
        QFETCH(double, max_gap);
        QFETCH(QList<double>, times);
        ReplayConfig rc;
        rc.speed = speed;
        rc.max_gap = max_gap;
        ReplayPlayer p(std::make_unique<std::istringstream>(kLog), rc);
        std::vector<Emission> out;
        while (auto e = p.next()) out.push_back(std::move(*e));

        QStringList frames;
        for (const Emission& e : out) frames << q(e.bytes);
        QCOMPARE(frames, (QStringList{
                             ":8105K01V3.16 SIM    0000000000000000SIM0000108003200230\r\n",
                             ":000007000503E4004C000203CA0021000000000300FFF9A7\r\n",
                             ":010006000303DA004E000203CF0001000000000313000CCC\r\n",
                             ":020005000203E2004C000103CC00010000000002FDFFF687\r\n",
                             ":80EVA,START\r\n",
                             ":030006000403EB004E000203CF00010000000003080001D5\r\n",
                         }));
        // The first frame is the parameter frame, the third a sensor frame numbered 1, and the
        // fifth, ":80EVA,START", is sent as text.
        QCOMPARE(out[0].kind, EmissionKind::parameter);
        QCOMPARE(out[2].kind, EmissionKind::sensor);
        QCOMPARE(out[2].sensor, 1);
        QCOMPARE(out[4].kind, EmissionKind::text);
        for (std::size_t i = 0; i < out.size(); ++i)
            QVERIFY2(std::abs(out[i].at - times[static_cast<qsizetype>(i)]) < 1e-9,
                     qPrintable(QStringLiteral("frame %1 at %2").arg(i).arg(out[i].at)));
        // The reader counts what it saw: six frame lines, plus two malformed lines.
        QCOMPARE(p.reader().frames(), 6);
        QCOMPARE(p.reader().malformed(), 2);  // the unstamped line and the over-long one
    }

    // Frames recorded closer together than the line can carry them are
    // sent one after another at line pace.
    void replay_never_outruns_the_line() {
        // Ten identical frames all stamped with the same second.
        std::string log;
        for (int i = 0; i < 10; ++i)
            log += "#03-12-2024 14:00:03 :000007000503E4004C000203CA0021000000000300FFF9A7\r\n";
        ReplayConfig rc;
        rc.baud = 1200;  // 51 bytes take 0.425 s
        const std::vector<Emission> out = replay(log, rc);
        QCOMPARE(out.size(), std::size_t{10});
        // Spreading ten frames over one second would give 0.1 s steps; the 0.425 s a frame needs
        // at 1200 baud wins, so each gap is at least that.
        for (std::size_t i = 1; i < out.size(); ++i) QVERIFY(out[i].at - out[i - 1].at >= 0.425 - 1e-9);
    }

    // A played scenario written down as the station logs it and replayed
    // gives back the same frames in the same order.
    void logged_scenario_replays_to_the_same_frames() {
        // A 12-field oil mist alarm scenario with half-second steps, whose emissions are written
        // into a log.
        ScenarioConfig c;
        c.name = "oilmist-alarm";
        c.step_seconds = 0.5;
        PlayerConfig pc;
        pc.fields = 12;
        ScenarioPlayer player(*Scenario::make(c), pc);
        QTemporaryDir dir;
        const std::string path = dir.filePath("2024031214Va_Engine1.slg").toStdString();
        std::vector<std::string> sent;
        {
            std::ofstream log(path, std::ios::binary);
            log << "#03-12-2024 14:00:00 :89 TQV Logger Version 3.16_6DOZ  Engine1\r\n";
            log << "#03-12-2024 14:00:00 Log Started\r\n";
            // The stamp is the emission time truncated to whole seconds: at 75.3 s the line reads
            // 14:01:15.
            for (int i = 0; i < 500; ++i) {
                const Emission e = *player.next();
                const int second = static_cast<int>(e.at);
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "#03-12-2024 14:%02d:%02d ", second / 60, second % 60);
                log << stamp << e.bytes;  // the frame with its CR LF ends the line
                sent.push_back(e.bytes);
            }
        }
        std::vector<std::string> replayed;
        // The default config paces the frames, but only their bytes and order are compared here.
        ReplayPlayer p(std::make_unique<std::ifstream>(path, std::ios::binary), ReplayConfig{});
        while (auto e = p.next()) replayed.push_back(e->bytes);
        // Comparing the sizes first gives a clearer failure than the full vector comparison that
        // follows.
        QCOMPARE(replayed.size(), sent.size());
        QVERIFY(replayed == sent);
    }
};

// No application object is needed; nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestSimReplay)
#include "test_sim_replay.moc"
