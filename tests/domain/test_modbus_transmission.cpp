// The register map of the four blocks and the order in which the
// transmission cycle writes them.
#include <QtTest>

#include <set>

#include "modbus/register_map.h"
#include "modbus/transmission_cycle.h"

using namespace tqv;

namespace {

// Every field of the record gets a value that tells field and sensor apart.
SystemRecord numbered_record()
{
    // Each field gets its own hundreds digit plus the sensor index. temp and tdiff run negative to
    // check signed words, and cot_temp is set as a plain number rather than a Word.
    SystemRecord r;
    for (int i = 0; i < kSensors; ++i) {
        const auto u = static_cast<std::size_t>(i);
        r.omc_rel[u] = Word(100 + i);
        r.ref[u] = Word(200 + i);
        r.temp[u] = Word(-300 - i);
        r.oilmist[u] = Word(400 + i);
        r.cot_temp[u] = 500 + i;
        r.tdiff[u] = Word(-600 - i);
        r.peak_accel[u] = Word(700 + i);
        r.opa[u] = Word(800 + i);
        r.trans[u] = Word(900 + i);
        r.sens_status[u] = Word(1000 + i);
        r.sens_error[u] = Word(1100 + i);
        r.eva_error[u] = Word(1200 + i);
    }
    r.td_ssens = 3;
    r.td_nsens = 12;
    r.td_alarmlevel = 40;
    r.td_palarmlevel = 30;
    return r;
}

// Gives kSensors values: first, first + step, first + 2 * step, and so on, matching one per-sensor
// array of numbered_record.
std::vector<std::int32_t> sensors(int first, int step = 1)
{
    std::vector<std::int32_t> v;
    for (int i = 0; i < kSensors; ++i)
        v.push_back(first + step * i);
    return v;
}

std::vector<std::int32_t> join(std::initializer_list<std::vector<std::int32_t>> parts)
{
    std::vector<std::int32_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The aggregate's field order is options, connected, busy, system count.
CycleInput input(CycleOptions o, int systems, bool connected = true, bool busy = false)
{
    return CycleInput{o, connected, busy, systems};
}

// Runs ticks and names each one: "skip" or "kind/system number".
QStringList walk(TransmissionCycle& c, const CycleInput& in, int ticks)
{
    // Each tick either yields an order or nothing. The system is printed 1-based, so index 0 shows
    // as "/1".
    QStringList out;
    for (int t = 0; t < ticks; ++t) {
        const auto order = c.tick(in);
        out << (order ? QStringLiteral("%1/%2").arg(order->kind).arg(order->system + 1) : QStringLiteral("skip"));
    }
    return out;
}

}  // namespace

class TestModbusTransmission : public QObject {
    Q_OBJECT
private slots:
    void blocks_hold_the_record_in_register_order()
    {
        const SystemRecord r = numbered_record();
        // System index 1 with base 1000 starts at 1000 + 210 = 1210. The first value, 2, is the
        // 1-based system number, followed by seven per-sensor arrays.
        const auto linear = register_block(r, 1, kKindLinearData, 1000);
        QCOMPARE(linear->start, 1210LL);
        QCOMPARE(linear->values, join({{2},
                                       sensors(100),
                                       sensors(200),
                                       sensors(-300, -1),
                                       sensors(400),
                                       sensors(500),
                                       sensors(-600, -1),
                                       sensors(700)}));

        const auto advanced = register_block(r, 1, kKindLinearDataAdvanced, 1000);
        // The linear block holds 113 = 1 + 7 * 16 registers, which makes kSensors 16. The advanced
        // block then takes 1 + 2 * 16 = 33, which puts status at 146.
        QCOMPARE(advanced->start, 1210LL + 113);
        QCOMPARE(advanced->values, join({{2}, sensors(800), sensors(900)}));

        const auto status = register_block(r, 1, kKindSystemStatus, 1000);
        QCOMPARE(status->start, 1210LL + 146);
        QCOMPARE(status->values, join({{2}, sensors(1000), sensors(1100), sensors(1200)}));

        // System 3 with base 1000: five registers from 1615.
        const auto param = register_block(r, 2, kKindParameterData, 1000);
        QCOMPARE(param->start, 1615LL);
        QCOMPARE(param->values, (std::vector<std::int32_t>{3, 3, 12, 40, 30}));
    }

    void blocks_leave_200_to_209_unused_and_stay_inside_1250()
    {
        const SystemRecord r;
        std::set<long long> written;
        for (int s = 0; s < kSystems; ++s)
            for (int kind : {kKindLinearData, kKindLinearDataAdvanced, kKindSystemStatus, kKindParameterData}) {
                // 62300 + 5 * 210 + 199 = 63549, which is still a 16-bit register number. Each
                // system spans 210 registers, so the six spans end inside 1250 + 10.
                const auto b = register_block(r, s, kind, 62300);
                for (std::size_t k = 0; k < b->values.size(); ++k)
                    QVERIFY(written.insert(b->start + static_cast<long long>(k)).second);  // no overlap
            }
        QCOMPARE(written.size(), std::size_t(kSystems * 200));
        QCOMPARE(*written.begin(), 62300LL);
        QCOMPARE(*written.rbegin(), 62300LL + 5 * 210 + 199);
        for (int s = 0; s < kSystems; ++s)
            for (int k = 200; k < 210; ++k)
                QVERIFY(!written.count(62300LL + 210 * s + k));
    }

    void unknown_kinds_and_systems_give_nothing()
    {
        const SystemRecord r;
        // 4 is not a block kind, and the system index must lie in 0..5.
        QVERIFY(!register_block(r, 0, 4, 0));
        QVERIFY(!register_block(r, 6, kKindLinearData, 0));
        QVERIFY(!register_block(r, -1, kKindLinearData, 0));
    }

    void cot_temperature_goes_as_a_signed_word()
    {
        SystemRecord r;
        r.cot_temp[0] = -5;
        // Index 65 = 1 + 4 * 16 is cot_temp[0]. A value beyond the signed word range clamps to
        // 32767.
        r.cot_temp[1] = 1e9;  // nonsense from outside stays inside the word
        const auto b = register_block(r, 0, kKindLinearData, 0);
        QCOMPARE(b->values[65], -5);
        QCOMPARE(b->values[66], 32767);
    }

    void cycle_order_data()
    {
        // The steps go trs (kind 1), system status (8), polar (2), parameter (3) and then back to
        // the start. An enabled step writes one system per tick, while a disabled step costs one
        // skipped tick.
        QTest::addColumn<int>("trs");
        QTest::addColumn<int>("sysstat");
        QTest::addColumn<int>("polar");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("systems");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("system status only, two systems")
            << 0 << 1 << 0 << 0 << 2 << QStringList{"skip", "8/1", "8/2", "skip", "skip", "skip", "8/1", "8/2", "skip"};
        QTest::newRow("all kinds, two systems")
            << 1 << 1 << 1 << 1 << 2 << QStringList{"1/1", "1/2", "8/1", "8/2", "2/1", "2/2", "3/1", "3/2", "1/1"};
        QTest::newRow("no systems still writes system 1")
            << 1 << 0 << 0 << 1 << 0 << QStringList{"1/1", "skip", "skip", "3/1", "1/1"};
        QTest::newRow("more than six systems stops at six")
            << 0 << 0 << 0 << 1 << 9
            << QStringList{"skip", "skip", "skip", "3/1", "3/2", "3/3", "3/4", "3/5", "3/6", "skip"};
        QTest::newRow("option values other than 1 are off")
            << 2 << -1 << 0 << 1 << 1 << QStringList{"skip", "skip", "skip", "3/1", "skip"};
    }
    void cycle_order()
    {
        QFETCH(int, trs);
        QFETCH(int, sysstat);
        QFETCH(int, polar);
        QFETCH(int, parameter);
        QFETCH(int, systems);
        QFETCH(QStringList, ticks);
        TransmissionCycle c;
        // The leading 1 switches on automatic connection. Without it,
        // cycle_does_nothing_without_automatic_connection shows that no tick does anything.
        QCOMPARE(walk(c, input({1, trs, sysstat, polar, parameter}, systems), int(ticks.size())), ticks);
    }

    void cycle_kind_follows_the_step()
    {
        TransmissionCycle c;
        const auto in = input({1, 0, 0, 0, 0}, 1);
        QList<int> kinds;
        for (int t = 0; t < 5; ++t) {
            c.tick(in);
            kinds << c.tcp_kind();
        }
        // With every kind switched off, tcp_kind still names the step just passed, skipped or not.
        QCOMPARE(kinds, (QList<int>{1, 8, 2, 3, 1}));
    }

    void cycle_waits_while_not_connected()
    {
        TransmissionCycle c;
        const CycleOptions o{1, 1, 0, 0, 0};
        QCOMPARE(walk(c, input(o, 2, false), 3), (QStringList{"skip", "skip", "skip"}));
        // While the link is down the cycle does not move: step and system stay at 0, so system 1
        // of kind 1 comes first once it connects.
        QCOMPARE(c.tcp_step(), 0);
        QCOMPARE(c.tcp_sys(), 0);
        QCOMPARE(walk(c, input(o, 2, true), 2), (QStringList{"1/1", "1/2"}));
    }

    void cycle_skips_busy_ticks_without_advancing()
    {
        TransmissionCycle c;
        const CycleOptions o{1, 0, 1, 0, 0};
        QCOMPARE(walk(c, input(o, 2), 2), (QStringList{"skip", "8/1"}));
        // A write waits: these ticks do nothing, not even skip disabled steps.
        QCOMPARE(walk(c, input(o, 2, true, true), 5), (QStringList{"skip", "skip", "skip", "skip", "skip"}));
        // Step 1 is system status, and system index 1 is the second system. This is where the busy
        // ticks stopped the cycle.
        QCOMPARE(c.tcp_step(), 1);
        QCOMPARE(c.tcp_sys(), 1);
        QCOMPARE(walk(c, input(o, 2), 1), (QStringList{"8/2"}));
    }

    void cycle_does_nothing_without_automatic_connection()
    {
        TransmissionCycle c;
        QCOMPARE(walk(c, input({0, 1, 1, 1, 1}, 2), 4), (QStringList{"skip", "skip", "skip", "skip"}));
        QCOMPARE(c.tcp_step(), 0);
        // A cycle that never moved reports kind 0.
        QCOMPARE(c.tcp_kind(), 0);
    }
};

QTEST_APPLESS_MAIN(TestModbusTransmission)
#include "test_modbus_transmission.moc"
