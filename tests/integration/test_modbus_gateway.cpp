// The transmission cycle driven by Timer_TCP, writing the station's records
// into a real Modbus TCP server on 127.0.0.1.
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "base/ini_file.h"
#include "base/qt/operator_questions.h"
#include "base/station_state.h"
#include "integration/test_modbus_server_process.h"
#include "modbus/qt/modbus_gateway.h"

using namespace tqv;
using namespace std::chrono_literals;

namespace {

constexpr int kWait = 30000;

// Field f (0..11) of sensor i of system s: distinct everywhere, negative for
// the signed fields, so a value in the wrong register or with the wrong sign
// is seen.
int field_value(int s, int f, int i, bool negative)
{
    // Builds one distinct value, e.g. system 1, field 2, sensor 3: 2000 + 200 + 4 = 2204, or -2204
    // for a signed field. Values stay distinct while the sensor index stays below 99 and the field
    // index below 20.
    const int v = s * 2000 + f * 100 + i + 1;
    return negative ? -v : v;
}

void fill_record(SystemRecord& r, int s)
{
    for (int i = 0; i < kSensors; ++i) {
        const auto u = static_cast<std::size_t>(i);
        r.omc_rel[u] = Word(field_value(s, 0, i, false));
        r.ref[u] = Word(field_value(s, 1, i, false));
        r.temp[u] = Word(field_value(s, 2, i, true));
        r.oilmist[u] = Word(field_value(s, 3, i, false));
        r.cot_temp[u] = field_value(s, 4, i, true);
        r.tdiff[u] = Word(field_value(s, 5, i, true));
        r.peak_accel[u] = Word(field_value(s, 6, i, true));
        r.opa[u] = Word(field_value(s, 7, i, false));
        r.trans[u] = Word(field_value(s, 8, i, false));
        r.sens_status[u] = Word(field_value(s, 9, i, false));
        r.sens_error[u] = Word(field_value(s, 10, i, false));
        r.eva_error[u] = Word(field_value(s, 11, i, false));
    }
    // The four system-wide values. Their expected registers are offsets 196 to 199 of the system's
    // block.
    r.td_ssens = Word(s + 3);
    r.td_nsens = Word(s + 12);
    r.td_alarmlevel = Word(-40 - s);
    r.td_palarmlevel = Word(30 + s);
}

// The registers a full cycle must leave in the server, written out by offset.
QMap<int, int> expected_registers(int reg_base, int systems)
{
    QMap<int, int> m;
    // Converts to the 16-bit word the server stores, e.g. -2204 becomes 63332.
    auto word = [](int v) { return v < 0 ? v + 65536 : v; };
    for (int s = 0; s < systems; ++s) {
        const int b = reg_base + 210 * s;
        for (int offset : {0, 113, 146, 195})
            m[b + offset] = s + 1;
        const struct {
            int first;
            int field;
            bool negative;
        } runs[] = {{1, 0, false},   {17, 1, false},  {33, 2, true},    {49, 3, false},
                    {65, 4, true},   {81, 5, true},   {97, 6, true},    {114, 7, false},
                    {130, 8, false}, {147, 9, false}, {163, 10, false}, {179, 11, false}};
        for (const auto& r : runs)
            for (int i = 0; i < kSensors; ++i)
                m[b + r.first + i] = word(field_value(s, r.field, i, r.negative));
        m[b + 196] = s + 3;
        m[b + 197] = s + 12;
        m[b + 198] = word(-40 - s);
        m[b + 199] = 30 + s;
    }
    return m;
}

struct GatewaySetup {
    // ip_autoc = 1 makes startup_connect connect; one test clears it to check the other path. The
    // records are filled here, before any gateway exists.
    GatewaySetup(int port, int systems)
    {
        st.ip_adr = "127.0.0.1";
        st.ip_port = static_cast<std::uint16_t>(port);
        st.max_tqvsys = Word(systems);
        st.ip_autoc = 1;
        for (int s = 0; s < systems; ++s)
            fill_record(st.system(s), s);
    }
    // The gateway is built only here, so the flags a test sets on st after construction are in
    // place when the gateway is created.
    void start()
    {
        gateway = std::make_unique<ModbusGateway>(st, ini);
        gateway->startup_connect();
    }
    QString status() const { return QString::fromStdString(gateway->setup_window().client().status().text); }
    ModbusClient& client() { return gateway->setup_window().client(); }

    QTemporaryDir dir;
    IniFile ini{dir.filePath("TQV-Zidavi6RUZ.ini").toStdString()};
    StationState st;
    std::unique_ptr<ModbusGateway> gateway;
};

}  // namespace

class TestModbusGateway : public QObject {
    Q_OBJECT
    ScriptedQuestions questions_;

private slots:
    void initTestCase() { set_operator_questions(&questions_); }
    void cleanupTestCase() { set_operator_questions(nullptr); }

    void full_cycle_writes_exactly_the_register_map()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        GatewaySetup s(server.port(), 2);
        s.st.reg_base = 1000;
        s.st.ip_ena_trs = 1;
        s.st.ip_sysstat = 1;
        s.st.ip_polar = 1;
        s.st.ip_parameter = 1;
        s.start();
        // Blocks of 113, 49, 33 and 5 registers start at offsets 0, 146, 113 and 195. Each block
        // is written for system 0 and then for system 1 (+210) before the next block starts.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 8, kWait);
        QCOMPARE(server.requests().mid(0, 8),
                 (QStringList{"fc=16 start=1000 count=113", "fc=16 start=1210 count=113", "fc=16 start=1146 count=49",
                              "fc=16 start=1356 count=49", "fc=16 start=1113 count=33", "fc=16 start=1323 count=33",
                              "fc=16 start=1195 count=5", "fc=16 start=1405 count=5"}));
        // dump() returns every register written, so equality also proves that nothing outside the
        // map was touched.
        QCOMPARE(server.dump(), expected_registers(1000, 2));

        // While the cycle writes, the register view is greyed and shows the blocks.
        auto* view = s.gateway->setup_window().findChild<QGroupBox*>("IP_Test_Frame");
        QVERIFY(!view->isEnabled());
        QCOMPARE(view->title(), QString("TCP IP FC16 transmission to holding registers"));
    }

    void system_status_only_walks_its_own_registers()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        GatewaySetup s(server.port(), 2);
        s.st.ip_sysstat = 1;
        s.start();
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 4, kWait);
        // With reg_base left at 0, only the 49-register block at offset 146 is sent. The cycle
        // repeats the same pair of requests.
        QCOMPARE(server.requests().mid(0, 4), (QStringList{"fc=16 start=146 count=49", "fc=16 start=356 count=49",
                                                           "fc=16 start=146 count=49", "fc=16 start=356 count=49"}));
    }

    void silent_server_gets_one_request_and_then_refusals()
    {
        ModbusServerProcess server;
        QVERIFY(server.start({"--fault", "silent"}));
        GatewaySetup s(server.port(), 1);
        s.st.ip_ena_trs = 1;
        s.start();
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Modbus Time Out"), kWait);
        // The ticks during the wait were skipped, the ones after it refused.
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Error writting registers"), kWait);
        // Three more ticks of the transmission timer: refused, none sent.
        QSignalSpy ticks(&s.gateway->Timer_TCP(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, kWait);
        QCOMPARE(server.requests().size(), 1);
    }

    void dead_server_is_reconnected_and_the_cycle_resumes()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        const int port = server.port();
        GatewaySetup s(port, 1);
        // Only the 5-register block at offset 195 is enabled.
        s.st.ip_parameter = 1;
        s.start();
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 1, kWait);
        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Error writting registers"), kWait);
        QVERIFY(s.gateway->setup_window().findChild<QTimer*>("Timer_reconnect")->isActive());

        QVERIFY(server.start({}, port));
        s.client().set_reconnect_interval(300ms);
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 2, kWait);
        // For system 0: 1 at the block start, then 3, 12, -40 as 65496, and 30.
        QCOMPARE(server.dump(), (QMap<int, int>{{195, 1}, {196, 3}, {197, 12}, {198, 65536 - 40}, {199, 30}}));
    }

    void startup_connects_only_with_automatic_connection()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        {
            // The inner scope destroys this gateway before the second one is built against the
            // same server.
            GatewaySetup s(server.port(), 1);
            s.start();
            QCOMPARE(s.gateway->Timer_TCP().objectName(), QString("Timer_TCP"));
            QCOMPARE(s.gateway->Timer_TCP().interval(), 300);
            QVERIFY(s.gateway->Timer_TCP().isActive());
            QVERIFY(s.gateway->setup_window_loaded());
            QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Connected"), kWait);
        }
        GatewaySetup s(server.port(), 1);
        s.st.ip_autoc = 0;
        s.st.ip_ena_trs = 1;
        s.start();
        // Without automatic connection, even an enabled transmission leaves Timer_TCP stopped and
        // the setup window unloaded.
        QVERIFY(!s.gateway->Timer_TCP().isActive());
        QVERIFY(!s.gateway->setup_window_loaded());
        // 700 ms is more than two 300 ms timer intervals, showing that nothing starts later
        // either.
        QTest::qWait(700);
        QVERIFY(!s.gateway->setup_window_loaded());
        QCOMPARE(server.requests().size(), 0);
    }
};

QTEST_MAIN(TestModbusGateway)
#include "test_modbus_gateway.moc"
