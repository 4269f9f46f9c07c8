// Each scenario step, sent as frames and decoded by the station's own
// interpretation, shows the status bits, relays, faults and values the step
// stands for; the players pace, repeat and disturb the line as they should.
#include <QTest>

#include <cmath>
#include <map>

#include "link/frame_interpretation.h"
#include "link/receive_assembly.h"
#include "scenario.h"
#include "scenario_player.h"
#include "sim_test_support.h"

using namespace tqv::sim;
using tqv::sim::test::describe;

namespace {

// The fixed seed 7 makes every scenario's values repeat from run to run, and the parameters are
// the defaults for the given sensor count.
ScenarioConfig config(const char* name, int sensors = 8) {
    ScenarioConfig c;
    c.name = name;
    c.seed = 7;
    c.sensors = sensors;
    c.params = default_parameters(sensors);
    return c;
}

// Sends every sensor of the snapshot to a fresh station as 11-field frames.
tqv::StationState decode(const EvaluatorSnapshot& snap) {
    // All frames go into one fresh station state at time 0. A refused frame stops the whole run
    // with qFatal, because QVERIFY cannot return from a function that returns a value.
    tqv::StationState st;
    for (int k = 0; k < snap.sensors; ++k) {
        const tqv::InterpretResult r = tqv::interpret_frame(
            st, sensor_frame(k, snap.values[static_cast<std::size_t>(k)], 11), 0);
        if (!r.ok) qFatal("frame refused: %s", r.error.c_str());
    }
    return st;
}

// Takes up to n emissions and stops early once the player has nothing left, for example after its
// last cycle.
std::vector<Emission> play(ScenarioPlayer& player, int n) {
    std::vector<Emission> out;
    for (int i = 0; i < n; ++i) {
        auto e = player.next();
        if (!e) break;
        out.push_back(std::move(*e));
    }
    return out;
}

}  // namespace

// Checks each scenario step against the station's decoding, and checks the players' pacing,
// repetition, seeding, silence and line noise.
class TestSimScenarios : public QObject {
    Q_OBJECT

private slots:
    // Each row names a scenario step and what the decoded station must show. Status is masked with
    // 0x3F03 on the target sensor and relays with 0xE0 on sensor 1. It also gives both error
    // words, plus an optional value with an inclusive range. Relays go 0x20, 0x60, 0xE0 from
    // normal to pre-alarm to main alarm, and read 0x00 in the sensor and evaluator faults.
    void step_decodes_to_its_bits_and_values_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("status");     // target sensor, bits 0x3F03
        QTest::addColumn<int>("relays");     // sensor 1, bits 0xE0
        QTest::addColumn<int>("error");      // target sensor error word
        QTest::addColumn<int>("eva");        // evaluator error word (sensor 1)
        QTest::addColumn<QString>("value");  // a value the step moves ...
        QTest::addColumn<int>("low");        // ... into this range
        QTest::addColumn<int>("high");

        auto row = [](const char* scenario, const char* step, int status, int relays, int error, int eva,
                      const char* value = "", int low = 0, int high = 0) {
            QTest::addRow("%s: %s", scenario, step)
                << scenario << step << status << relays << error << eva << value << low << high;
        };
        // Parameter defaults: oil mist pre 35 / main 50, temperature pre 90 /
        // main 95, temperature difference pre 30 / main 40.
        row("normal", "running", 0x0001, 0x20, 0, 0, "oilmist", 0, 34);
        row("oilmist-alarm", "normal", 0x0001, 0x20, 0, 0, "oilmist", 0, 34);
        row("oilmist-alarm", "rising", 0x0001, 0x20, 0, 0, "oilmist", 0, 34);
        row("oilmist-alarm", "pre-alarm", 0x0201, 0x60, 0, 0, "oilmist", 35, 49);
        row("oilmist-alarm", "main alarm", 0x0301, 0xE0, 0, 0, "oilmist", 50, 200);
        row("oilmist-alarm", "falling", 0x0001, 0x20, 0, 0, "oilmist", 0, 34);
        row("temp-alarm", "pre-alarm", 0x0801, 0x60, 0, 0, "temp", 90, 94);
        row("temp-alarm", "main alarm", 0x0C01, 0xE0, 0, 0, "temp", 95, 150);
        row("tdiff-alarm", "normal", 0x0001, 0x20, 0, 0, "tdiff", -29, 29);
        row("tdiff-alarm", "pre-alarm", 0x2001, 0x60, 0, 0, "tdiff", 30, 39);
        row("tdiff-alarm", "main alarm", 0x3001, 0xE0, 0, 0, "tdiff", 40, 200);
        // One row per sensor fault bit, bit 11 not among them. The step name comes from
        // sensor_fault_name and the expected error word is that single bit; bit 4 gives 0x0010.
        const int fault_bits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
        for (int bit : fault_bits) {
            const std::string name = sensor_fault_name(bit);
            row("sensor-fault", name.c_str(), 0x0000, 0x00, 1 << bit, 0);
        }
        row("sensor-fault", "temperature low", 0x0000, 0x00, 0x0040, 0, "temp", -40, -1);
        row("sensor-fault", "TRS dirty", 0x0000, 0x00, 0x0010, 0, "trans", 0, 800);
        // Evaluator faults are tried only for bits 0, 1, 2 and 8; each expects its single bit in
        // the evaluator error word.
        for (int bit : {0, 1, 2, 8}) {
            const std::string name = evaluator_fault_name(bit);
            row("eva-fault", name.c_str(), 0x0001, 0x00, 0, 1 << bit);
        }
        row("inhibit", "inhibited", 0x0003, 0x20, 0, 0);
        row("inhibit", "inhibited, oil mist high", 0x0003, 0x20, 0, 0, "oilmist", 50, 200);
        row("link-loss", "normal", 0x0001, 0x20, 0, 0);
        row("noise", "stray bytes and broken frames", 0x0001, 0x20, 0, 0);
        row("tour", "oilmist-alarm: main alarm", 0x0301, 0xE0, 0, 0, "oilmist", 50, 200);
        row("tour", "eva-fault: clock", 0x0001, 0x00, 0, 0x0002);
    }

    // The step is looked up by name, and the loop keeps the last match. The snapshot is taken in
    // the middle of that step in the second cycle, so the check also shows that steps repeat. With
    // a 60 s cycle and a step starting at 10 s lasting 10 s, t = 60 + 10 + 5 = 75.
    void step_decodes_to_its_bits_and_values() {
        QFETCH(QString, scenario);
        QFETCH(QString, step);
        QFETCH(int, status);
        QFETCH(int, relays);
        QFETCH(int, error);
        QFETCH(int, eva);
        QFETCH(QString, value);
        QFETCH(int, low);
        QFETCH(int, high);

        const std::string name = scenario.toStdString();
        std::optional<Scenario> s = Scenario::make(config(name.c_str()));
        QVERIFY(s);
        const auto& steps = s->steps();
        std::size_t index = steps.size();
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (tqv::sim::test::q(steps[i].name) == step) index = i;
        QVERIFY2(index < steps.size(), qPrintable("no step " + step));

        // The middle of the step, in the second cycle: the steps repeat.
        const double t = s->cycle_length() + s->step_start(index) + steps[index].duration / 2;
        const EvaluatorSnapshot snap = s->at(t);
        QCOMPARE(tqv::sim::test::q(snap.step->name), step);
        const tqv::StationState st = decode(snap);
        const tqv::SystemRecord& rec = st.systems[0];
        // Whatever an 11-field frame carries for each sensor must come out of the station record
        // unchanged.
        for (int k = 0; k < snap.sensors; ++k)
            QCOMPARE(describe(tqv::sim::test::stored_values(rec, k)),
                     describe(tqv::sim::test::carried(snap.values[static_cast<std::size_t>(k)], 11)));

        const auto target = static_cast<std::size_t>(s->target_index());
        QCOMPARE(target, std::size_t{2});  // sensor 3 by default
        QCOMPARE(rec.sens_status[target] & 0x3F03, status);
        QCOMPARE(rec.sens_status[0] & 0xE0, relays);
        QCOMPARE(int(rec.sens_error[target]), error);
        QCOMPARE(int(rec.eva_error[0]), eva);
        // The other sensors run normally: ready, no alarm, no fault.
        for (std::size_t k = 1; k < 8; ++k) {
            if (k == target) continue;
            QCOMPARE(rec.sens_status[k] & 0x3F03, 0x0001);
            QCOMPARE(int(rec.sens_error[k]), 0);
        }
        // The value name picks one of the target's stored readings; map::at throws on a name the
        // table lacks.
        if (!value.isEmpty()) {
            const std::map<QString, int> values{{"oilmist", rec.oilmist[target]},
                                                {"temp", rec.temp[target]},
                                                {"tdiff", rec.tdiff[target]},
                                                {"trans", rec.trans[target]}};
            const int v = values.at(value);
            QVERIFY2(v >= low && v <= high, qPrintable(QStringLiteral("%1 = %2").arg(value).arg(v)));
        }
    }

    // A minute of normal running looks like an engine: ready sensors, COT
    // temperatures with their sensor temperature, differences around zero.
    void normal_running_is_plausible() {
        // Samples every half second for a minute. The temperature differences must sum to no more
        // than the sensor count, so they average within ±1.
        std::optional<Scenario> s = Scenario::make(config("normal"));
        QVERIFY(s);
        for (double t = 0; t < 60; t += 0.5) {
            const EvaluatorSnapshot snap = s->at(t);
            QCOMPARE(snap.values[0].sens_status & 0xE0, 0x20);
            int tdiff_sum = 0;
            for (int k = 0; k < snap.sensors; ++k) {
                const SensorValues& v = snap.values[static_cast<std::size_t>(k)];
                QCOMPARE(v.sens_status & 0x3F03, 0x0001);
                QVERIFY2(v.temp >= 65 && v.temp <= 95, qPrintable(describe(v)));
                QVERIFY2(std::abs(v.cot_temp - v.temp * 10) <= 30, qPrintable(describe(v)));
                QVERIFY2(v.oilmist < 35 && v.trans > 900 && v.ref > 900, qPrintable(describe(v)));
                tdiff_sum += v.tdiff;
            }
            QVERIFY2(std::abs(tdiff_sum) <= snap.sensors, qPrintable(QString::number(tdiff_sum)));
        }
    }

    // Plays 3000 emissions of the tour with half-second steps. The same seed must give identical
    // bytes, and another seed must give different ones.
    void same_seed_same_bytes_other_seed_other_values() {
        auto bytes = [](std::uint64_t seed) {
            ScenarioConfig c = config("tour");
            c.seed = seed;
            c.step_seconds = 0.5;
            ScenarioPlayer p(*Scenario::make(c), PlayerConfig{});
            std::string all;
            for (const Emission& e : play(p, 3000)) all += e.bytes;
            return all;
        };
        const std::string a = bytes(3);
        QCOMPARE(bytes(3), a);
        QVERIFY(bytes(4) != a);
    }

    // One cycle is the parameter frame, then sensors 1..n in order; each
    // emission starts when the one before has left the line.
    void player_cycles_at_line_pace() {
        // Each byte costs 10 bit times at 9600 baud, plus a 5 ms gap after each emission. A
        // 51-byte frame thus delays the next one by 51 × 10 / 9600 + 0.005 ≈ 0.0581 s. With
        // param_every 3, the parameter frame comes before every third sensor cycle; sensors are
        // numbered from 0.
        PlayerConfig pc;
        pc.fields = 12;
        pc.baud = 9600;
        pc.gap_ms = 5;
        pc.param_every = 3;
        ScenarioPlayer p(*Scenario::make(config("normal", 4)), pc);
        const std::vector<Emission> out = play(p, 40);
        QString order;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const Emission& e = out[i];
            order += e.kind == EmissionKind::parameter ? QStringLiteral("P") : QString::number(e.sensor);
            if (i > 0) {
                const double expected = out[i - 1].at + static_cast<double>(out[i - 1].bytes.size()) * 10.0 / 9600 +
                                        0.005;
                QVERIFY(std::abs(e.at - expected) < 1e-9);
            }
        }
        QCOMPARE(order, QStringLiteral("P012301230123P012301230123P012301230123P"));

        // One cycle is the parameter frame plus four sensor frames, so play stops after five even
        // when asked for 100.
        pc.max_cycles = 1;
        ScenarioPlayer once(*Scenario::make(config("normal", 4)), pc);
        QCOMPARE(play(once, 100).size(), std::size_t{5});
    }

    // With 1 s steps and a 2 s loss, the cycle is 3 s and frames may start only in its first
    // second; 0.02 s allows for a frame begun just before the silence.
    void link_loss_is_silent_for_the_loss_time() {
        ScenarioConfig c = config("link-loss");
        c.step_seconds = 1;
        c.loss_seconds = 2;
        ScenarioPlayer p(*Scenario::make(c), PlayerConfig{});
        double last = -1;
        bool after_loss = false;
        for (const Emission& e : play(p, 2000)) {
            const double in_cycle = std::fmod(e.at, 3.0);
            QVERIFY2(in_cycle < 1.0 + 0.02, qPrintable(QString::number(e.at)));
            // A pause above 1.9 s marks the silence, and a last emission after 6 s shows the line
            // returned at least twice.
            if (last >= 0 && e.at - last > 1.9) after_loss = true;
            last = e.at;
        }
        QVERIFY(after_loss);
        QVERIFY(last > 6);  // the line came back more than once
    }

    // The disturbed line, through the station's own receive assembly and
    // interpretation: every good frame arrives intact and in order, every
    // frame with a bad character is refused, cut frames never arrive.
    void noise_leaves_good_frames_intact() {
        // Good frames are parameter and sensor emissions. The other disturbed emissions are sorted
        // by their ending: CR LF means a frame with a bad character, a bare CR means a CR-only
        // piece, anything else is a cut frame. Each kind, and stray bytes, must appear more than
        // ten times in 3000 emissions.
        ScenarioPlayer p(*Scenario::make(config("noise")), PlayerConfig{});
        const std::vector<Emission> out = play(p, 3000);
        std::string line;
        std::vector<std::string> good;
        int bad_char = 0, cut = 0, cr_only = 0, stray = 0;
        for (const Emission& e : out) {
            line += e.bytes;
            if (e.kind == EmissionKind::parameter || e.kind == EmissionKind::sensor)
                good.push_back(e.bytes);
            else if (e.kind == EmissionKind::stray)
                ++stray;
            else if (e.bytes.ends_with("\r\n"))
                ++bad_char;
            else if (e.bytes.ends_with("\r"))
                ++cr_only;
            else
                ++cut;
        }
        QVERIFY(bad_char > 10 && cut > 10 && cr_only > 10 && stray > 10);

        tqv::ReceiveAssembly assembly;
        tqv::StationState st;
        std::vector<std::string> accepted;
        int refused = 0;
        // The whole disturbed stream is cut by the station's assembly. Only bad-character frames
        // may be refused, so cut and CR-only pieces never reach interpretation. The accepted
        // frames, CR LF included, must equal the good ones in order.
        assembly.feed(line, [&](const std::string& frame) {
            if (tqv::interpret_frame(st, frame, 0).ok)
                accepted.push_back(frame);
            else
                ++refused;
        });
        QCOMPARE(refused, bad_char);
        QCOMPARE(accepted.size(), good.size());
        QVERIFY(accepted == good);
    }

    // Sensor counts 0 and 17 are refused, and every catalogue entry builds with eight sensors.
    void unknown_scenario_or_sensor_count_is_refused() {
        QVERIFY(!Scenario::make(config("no-such-thing")));
        QVERIFY(!Scenario::make(config("normal", 0)));
        QVERIFY(!Scenario::make(config("normal", 17)));
        for (const ScenarioInfo& info : Scenario::catalogue()) QVERIFY(Scenario::make(config(info.name.c_str())));
    }
};

// No application object is needed for these checks.
QTEST_APPLESS_MAIN(TestSimScenarios)
#include "test_sim_scenarios.moc"
