// The Modbus client and the manual register view against a real Modbus TCP
// server on 127.0.0.1, including servers that misbehave on purpose.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/ini_file.h"
#include "base/qt/operator_questions.h"
#include "base/station_state.h"
#include "integration/test_modbus_server_process.h"
#include "modbus/qt/frm_setup_tcp.h"

using namespace tqv;
using namespace std::chrono_literals;

namespace {

constexpr int kWait = 20000;  // generous: other builds may load the machine

// The TCP setup window with its client, aimed at a server on 127.0.0.1.
struct ClientWindow {
    explicit ClientWindow(int port)
    {
        st.ip_adr = "127.0.0.1";
        st.ip_port = static_cast<std::uint16_t>(port);
        window = std::make_unique<FrmSetupTCP>(st, ini);
    }
    ModbusClient& client() { return window->client(); }
    QString status() const { return QString::fromStdString(window->client().status().text); }
    StatusColour colour() const { return window->client().status().colour; }
    QLineEdit* field(const QString& name) const { return window->findChild<QLineEdit*>(name); }
    // The register value boxes are named Text4(k). The tests use k from 0 to 122, the same 123
    // registers a manual transfer is clamped to.
    QLineEdit* box(int k) const { return field(QStringLiteral("Text4(%1)").arg(k)); }
    // click() runs the button's handler synchronously, so a status checked right after it shows
    // the handler's immediate effect.
    void click(const char* name) const { window->findChild<QPushButton*>(name)->click(); }
    bool connect_now()
    {
        // Waits for the status text rather than the socket state, so the test goes on only after
        // the client has reported the connection.
        client().TCP_connect(1);
        return QTest::qWaitFor([this] { return status() == "Connected"; }, kWait);
    }
    // Writes straight into the client's register buffer from index 0, bypassing the boxes.
    // FC16MB_write then sends the first count entries; -1 reaches the server as 65535.
    void set_values(std::initializer_list<int> values)
    {
        int k = 0;
        for (int v : values)
            client().mb_reg_values()[static_cast<std::size_t>(k++)] = v;
    }

    QTemporaryDir dir;
    IniFile ini{dir.filePath("TQV-Zidavi6RUZ.ini").toStdString()};
    StationState st;
    std::unique_ptr<FrmSetupTCP> window;
};

// First argument of each recorded status_changed emission, in order.
QStringList texts(const QSignalSpy& spy)
{
    QStringList out;
    for (const auto& args : spy)
        out << args.at(0).toString();
    return out;
}

}  // namespace

class TestModbusClient : public QObject {
    Q_OBJECT
    ScriptedQuestions questions_;

private slots:
    // questions_ is installed before the first test and removed after the last, so any operator
    // question from the client goes to it during every test.
    void initTestCase() { set_operator_questions(&questions_); }
    void cleanupTestCase() { set_operator_questions(nullptr); }

    void write_then_read_back()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());
        QCOMPARE(s.colour(), StatusColour::Green);
        QCOMPARE(s.field("Text5")->text(), QString("Connected"));

        // Registers 300 to 302 get 1, -1 and 65535. The dump below shows -1 stored as 65535.
        s.set_values({1, -1, 65535});
        QCOMPARE(s.client().FC16MB_write(300, 3), ModbusClient::WriteResult::Sent);
        QVERIFY(s.client().busy());
        // Only one request is ever outstanding.
        QCOMPARE(s.client().FC16MB_write(300, 3), ModbusClient::WriteResult::Skipped);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers written"), kWait);
        QVERIFY(!s.client().busy());
        QCOMPARE(server.dump(), (QMap<int, int>{{300, 1}, {301, 65535}, {302, 65535}}));
        QCOMPARE(server.requests(), QStringList{"fc=16 start=300 count=3"});

        // A connection request while connected changes nothing, not even the status.
        s.client().TCP_connect(1);
        QCOMPARE(s.status(), QString("Registers written"));

        s.field("Txt_sendbase")->setText("300");
        s.field("Txt_regnumber")->setText("3");
        s.click("Cmd_read_R");
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers read"), kWait);
        // Read values are shown with a leading space. Every box past the read count, up to the
        // last box 122, shows "*****".
        QCOMPARE(s.box(0)->text(), QString(" 1"));
        QCOMPARE(s.box(1)->text(), QString(" 65535"));
        QCOMPARE(s.box(2)->text(), QString(" 65535"));
        QCOMPARE(s.box(3)->text(), QString("*****"));
        QCOMPARE(s.box(122)->text(), QString("*****"));
    }

    void manual_transfer_clamps_fields_and_values()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());

        // Start 65500 with count 200 is expected to become start 65410 with count 123, so the
        // block runs from 65410 to 65532, inside the 16-bit register range.
        s.field("Txt_sendbase")->setText("65500");
        s.field("Txt_regnumber")->setText("200");
        // Each box shows a different rule: -1 wraps to 65535, 12.7 rounds to 13, 70000 is capped
        // at 65535, and text that is not a number becomes 0. The boxes are rewritten before the
        // request is sent, as the checks straight after the click show.
        s.box(0)->setText("-1");
        s.box(1)->setText("12.7");
        s.box(2)->setText("70000");
        s.box(3)->setText("abc");
        s.click("Cmd_write_R");
        QCOMPARE(s.field("Txt_sendbase")->text(), QString("65410"));
        QCOMPARE(s.field("Txt_regnumber")->text(), QString("123"));
        QCOMPARE(s.box(0)->text(), QString(" 65535"));
        QCOMPARE(s.box(1)->text(), QString(" 13"));
        QCOMPARE(s.box(2)->text(), QString(" 65535"));
        QCOMPARE(s.box(3)->text(), QString(" 0"));
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers written"), kWait);
        // The range string limits the dump to the four registers set from boxes 0 to 3.
        QCOMPARE(server.dump("65410-65413"), (QMap<int, int>{{65410, 65535}, {65411, 13}, {65412, 65535}, {65413, 0}}));

        s.field("Txt_sendbase")->setText("65500");
        s.field("Txt_regnumber")->setText("200");
        s.click("Cmd_read_R");
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers read"), kWait);
        // The read is clamped the same way as the write.
        QCOMPARE(server.requests().last(), QString("fc=3 start=65410 count=123"));
        QCOMPARE(s.box(1)->text(), QString(" 13"));
        // Box 122 is register 65532, which was never written, so the server returns 0.
        QCOMPARE(s.box(122)->text(), QString(" 0"));
    }

    // A manual Read or Write pressed while another request waits is not sent,
    // and the status line says so instead of keeping the earlier success.
    void manual_request_while_another_waits_is_not_sent()
    {
        ModbusServerProcess server;
        // The server answers the first request only and stays silent afterwards.
        QVERIFY(server.start({"--fault", "silent", "--fault-after", "1"}));
        ClientWindow s(server.port());
        // A 3 s response limit ends the wait well inside kWait.
        s.client().set_response_timeout(3000ms);
        QVERIFY(s.connect_now());
        s.field("Txt_sendbase")->setText("10");
        s.field("Txt_regnumber")->setText("3");
        s.click("Cmd_read_R");
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers read"), kWait);

        s.click("Cmd_read_R");  // sent; the server no longer answers
        // Waiting until the server has logged the second request makes sure the client is busy
        // before the buttons are tried.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, kWait);
        QVERIFY(s.client().busy());
        // Both buttons are given inputs that a sent request would clamp or rewrite, so untouched
        // fields show that nothing was prepared.
        for (const char* button : {"Cmd_read_R", "Cmd_write_R"}) {
            s.box(0)->setText("-1");
            s.field("Txt_regnumber")->setText("200");
            s.click(button);
            QCOMPARE(s.status(), QString("Request not sent: another request is waiting"));
            QCOMPARE(s.colour(), StatusColour::Yellow);
            // Nothing of the request was prepared: no clamps, no box rewritten.
            QCOMPARE(s.field("Txt_regnumber")->text(), QString("200"));
            QCOMPARE(s.box(0)->text(), QString("-1"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Modbus Time Out"), kWait);
        // The refused presses added no request, even after the time-out.
        QCOMPARE(server.requests().size(), 2);
    }

    // Replies cut in two arrivals, or two replies in one arrival, keep the
    // stream in step: every later reply is still read right.
    void replies_are_taken_by_length_data()
    {
        // Rows for replies_are_taken_by_length: each row starts the server with a different
        // framing fault.
        QTest::addColumn<QString>("fault");
        QTest::newRow("reply split over two arrivals") << "split";
        QTest::newRow("two replies in one arrival") << "double";
    }
    void replies_are_taken_by_length()
    {
        QFETCH(QString, fault);
        ModbusServerProcess server;
        QVERIFY(server.start({"--fault", fault}));
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());
        // Two rounds with different values, so a reply left in the stream from round 0 would show
        // as wrong values in round 1. Box 2 expects 65536-30 = 65506, then 65505.
        for (int round = 0; round < 2; ++round) {
            s.set_values({round + 10, round + 20, -round - 30});
            s.client().FC16MB_write(10, 3);
            QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers written"), kWait);
            QVERIFY(!s.client().busy());
            QVERIFY(s.client().FC3MB_read(10, 3));
            QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers read"), kWait);
            QCOMPARE(s.box(0)->text(), QString(" %1").arg(round + 10));
            QCOMPARE(s.box(2)->text(), QString(" %1").arg(65536 - round - 30));
            QCOMPARE(s.box(3)->text(), QString("*****"));
        }
        QVERIFY(!s.client().mb_timeout());
        // One write and one read per round. No extra or repeated request was needed to stay in
        // step.
        QCOMPARE(server.requests().size(), 4);
    }

    // An exception reply and the real reply in one arrival: both are read, in
    // order, so the write ends written instead of timing out.
    void two_different_replies_in_one_arrival_are_both_read()
    {
        ModbusServerProcess server;
        QVERIFY(server.start({"--fault", "exception-first"}));
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());
        // The spy is attached after the connection, so it records only the statuses this write
        // causes.
        QSignalSpy statuses(&s.client(), &ModbusClient::status_changed);
        s.set_values({42});
        s.client().FC16MB_write(7, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!s.client().busy(), kWait);
        // The exception reply is reported first, and the write still completes with the real reply
        // that followed it.
        QCOMPARE(texts(statuses), (QStringList{"Error writting registers feedback", "Registers written"}));
        QVERIFY(!s.client().mb_timeout());
        QCOMPARE(server.dump(), (QMap<int, int>{{7, 42}}));
    }

    void silent_server_times_out_and_writes_are_refused_until_reconnect()
    {
        ModbusServerProcess server;
        QVERIFY(server.start({"--fault", "silent"}));
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());
        QSignalSpy statuses(&s.client(), &ModbusClient::status_changed);
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Sent);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Modbus Time Out"), kWait);
        QCOMPARE(s.colour(), StatusColour::Red);
        QVERIFY(s.client().mb_timeout());
        QVERIFY(!s.client().busy());
        // The default reconnect interval is 40000 ms, armed by the time-out.
        auto* reconnect = s.window->findChild<QTimer*>("Timer_reconnect");
        QVERIFY(reconnect->isActive());
        QCOMPARE(reconnect->interval(), 40000);

        // After a time-out, writes are refused without reaching the server until the client
        // reconnects; the request count stays 1.
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Refused);
        QCOMPARE(s.status(), QString("Error writting registers"));
        QCOMPARE(server.requests().size(), 1);

        // Shortening the interval lets the armed timer fire within the test. The reconnect then
        // clears mb_timeout, stops the timer and reports the auto reset.
        s.client().set_reconnect_interval(200ms);
        QTRY_VERIFY_WITH_TIMEOUT(!s.client().mb_timeout(), kWait);
        QCOMPARE(s.status(), QString("Connected"));
        QVERIFY(!reconnect->isActive());
        QVERIFY(texts(statuses).contains("TCP IP connection auto reset!"));
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Sent);
    }

    void exception_replies_show_in_red()
    {
        ModbusServerProcess server;
        QVERIFY(server.start({"--fault", "exception"}));
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());

        // Boxes preset to 7 detect whether an exception reply overwrites them.
        for (int k = 0; k < 3; ++k)
            s.box(k)->setText("7");
        QVERIFY(s.client().FC3MB_read(0, 3));
        // The exception code is shown as the server sent it.
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Error reading registers, exception code 2"), kWait);
        QCOMPARE(s.colour(), StatusColour::Red);
        QCOMPARE(s.box(0)->text(), QString("7"));  // nothing stale is shown
        QVERIFY(!s.client().busy());

        // A write keeps waiting after its feedback error and ends in a time-out.
        QSignalSpy statuses(&s.client(), &ModbusClient::status_changed);
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Sent);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Modbus Time Out"), kWait);
        QCOMPARE(texts(statuses), (QStringList{"Error writting registers feedback", "Modbus Time Out"}));
        // The time-out that ended the write refuses the next write, as with a silent server.
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Refused);
    }

    void garbage_reply_resets_the_connection()
    {
        ModbusServerProcess server;
        // The server answers the first request correctly and replies with garbage afterwards.
        QVERIFY(server.start({"--fault", "garbage", "--fault-after", "1"}));
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());
        s.client().FC16MB_write(0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers written"), kWait);
        s.client().FC16MB_write(0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Bad Modbus reply, connection reset"), kWait);
        QCOMPARE(s.colour(), StatusColour::Red);
        // The client closes the socket itself and arms the reconnect timer.
        QCOMPARE(s.client().socket_state(), kSocketClosed);
        QVERIFY(!s.client().busy());
        QVERIFY(s.window->findChild<QTimer*>("Timer_reconnect")->isActive());
        // The next write finds the socket closed.
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Refused);
    }

    void reply_cut_off_by_a_close_times_out()
    {
        ModbusServerProcess server;
        // The server closes the connection partway through each reply, before and after the
        // reconnect.
        QVERIFY(server.start({"--fault", "close-mid-reply"}));
        ClientWindow s(server.port());
        QVERIFY(s.connect_now());
        s.client().FC16MB_write(0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Modbus Time Out"), kWait);
        QVERIFY(!s.client().busy());
        // The reconnect starts from a clean stream: the half reply is gone.
        s.client().set_reconnect_interval(200ms);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Connected"), kWait);
        // The server still cuts this reply off, so the read can end only in a time-out. Any other
        // status would mean leftover bytes were taken as a reply.
        QVERIFY(s.client().FC3MB_read(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Modbus Time Out"), kWait);
    }

    void dead_server_is_noticed_at_the_next_write_and_reconnected()
    {
        ModbusServerProcess server;
        QVERIFY(server.start());
        // Kept so the server can be restarted on the same port for the reconnect.
        const int port = server.port();
        ClientWindow s(port);
        QVERIFY(s.connect_now());
        s.set_values({5});
        s.client().FC16MB_write(0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers written"), kWait);

        server.kill();
        // Waits until the client's socket has left the connected state after the kill.
        QTRY_VERIFY_WITH_TIMEOUT(s.client().socket_state() != kSocketConnected, kWait);
        QVERIFY(s.client().tcp_connected());  // only an attempt or a disconnect clears it
        // The write finds the broken connection, is refused without sending, and arms the
        // reconnect timer.
        QCOMPARE(s.client().FC16MB_write(0, 1), ModbusClient::WriteResult::Refused);
        QCOMPARE(s.status(), QString("Error writting registers"));
        auto* reconnect = s.window->findChild<QTimer*>("Timer_reconnect");
        QVERIFY(reconnect->isActive());

        QSignalSpy statuses(&s.client(), &ModbusClient::status_changed);
        // Restarted on the old port, where the client's reconnect attempts go.
        QVERIFY(server.start({}, port));
        s.client().set_reconnect_interval(300ms);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Connected"), kWait);
        QVERIFY(texts(statuses).contains("TCP IP connection auto reset!"));
        QVERIFY(!reconnect->isActive());
        s.set_values({6});
        s.client().FC16MB_write(0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Registers written"), kWait);
        QCOMPARE(server.dump(), (QMap<int, int>{{0, 6}}));
    }

    void three_failed_attempts_lock_the_client()
    {
        ModbusServerProcess live;
        QVERIFY(live.start());
        ModbusServerProcess gone;
        QVERIFY(gone.start());
        // gone's port is taken while the server listens; after the kill, nothing listens there, so
        // connections to it fail.
        const QString dead_port = QString::number(gone.port());
        gone.kill();

        // The window starts on the dead port, but attempt() sets Txt_IPport before each try, and
        // the test expects that field to take effect.
        ClientWindow s(gone.port());
        const QString cant = "Can't connect to 127.0.0.1  State:  9";
        auto attempt = [&](const QString& port) {
            s.field("Txt_IPport")->setText(port);
            s.client().TCP_connect(1);
            // Waits until the attempt has finished, whether it succeeded or failed.
            return QTest::qWaitFor([&] { return !s.client().busy(); }, kWait);
        };
        QVERIFY(attempt(dead_port));
        QCOMPARE(s.status(), cant);
        QCOMPARE(s.colour(), StatusColour::Red);
        QVERIFY(attempt(dead_port));
        QCOMPARE(s.client().tcp_fail_count(), 2);
        // A success in between does not reset the count.
        QVERIFY(attempt(QString::number(live.port())));
        QCOMPARE(s.status(), QString("Connected"));
        s.client().TCP_disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Disconnected"), kWait);
        // The third failure locks the client and resets the count to 0, even though a success came
        // between the failures.
        QVERIFY(attempt(dead_port));
        QVERIFY(s.client().tcp_locked());
        QCOMPARE(s.client().tcp_fail_count(), 0);

        s.field("Txt_IPport")->setText(QString::number(live.port()));
        // While locked, TCP_connect makes no attempt; the status changes at once, with no wait.
        s.client().TCP_connect(1);
        QCOMPARE(s.status(), QString("Connection locked"));
        QCOMPARE(s.colour(), StatusColour::Yellow);

        // Disconnect clears the lock; "Reset connection" clears it and connects.
        s.click("cmd_discon");
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Disconnected"), kWait);
        QVERIFY(!s.client().tcp_locked());
        QVERIFY(attempt(dead_port));
        QVERIFY(attempt(dead_port));
        QVERIFY(attempt(dead_port));
        QVERIFY(s.client().tcp_locked());
        s.field("Txt_IPport")->setText(QString::number(live.port()));
        QSignalSpy statuses(&s.client(), &ModbusClient::status_changed);
        // Reset connection is expected to emit its own status and then connect on the live port,
        // in that order.
        s.window->findChild<QAction*>("mnu_reset_connection")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(s.status(), QString("Connected"), kWait);
        QCOMPARE(texts(statuses), (QStringList{"TCP IP connection reset!", "Connected"}));
    }
};

QTEST_MAIN(TestModbusClient)
#include "test_modbus_client.moc"
