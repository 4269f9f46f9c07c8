// A serial device that vanishes while the channel runs (an unplugged adapter;
// here a pseudo-terminal whose far end closes) is closed at once and opened
// again when it comes back, while the link supervision reports the loss.
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <mutex>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/qt/operator_questions.h"
#include "link/qt/serial_channel.h"
#include "pty_pair.h"
#include "station/station.h"

using namespace tqv;
using tqv::test::PtyPair;

// One test with everything local: the directory, the line, the station and the window are all
// destroyed when the function returns.
class TestSerialReconnect : public QObject {
    Q_OBJECT

private slots:
    void vanished_device_is_reopened()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("ports"));
        QDir(dir.path()).mkpath(QStringLiteral("logs"));
        {
            QFile ini(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 1\nportdir=%1/ports\n"
                                     "comport 1= 1\nlocation 1=Unit1\nlogpath 1=%1/logs/\n")
                          .arg(dir.path())
                          .toLatin1());
        }
        QStringList trace;
        // The sink captures the local trace by reference; it is unset at the end, before trace
        // goes out of scope.
        set_debug_trace_sink(
            [&trace](std::string_view line) { trace << QString::fromLatin1(line.data(), qsizetype(line.size())); });
        ScriptedQuestions questions;
        set_operator_questions(&questions);

        // Held by pointer so the far end can be destroyed and created again under the same name in
        // the middle of the test.
        auto line = std::make_unique<PtyPair>(dir.filePath(QStringLiteral("ports")), QStringLiteral("COM1"),
                                              QStringLiteral("far1"));
        QVERIFY(line->ready());
        SystemClock clock;
        Station station(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString(), clock);
        // Declared after the station, so the window is destroyed first.
        mainfrm window(station);
        window.startup();
        // A 300 ms retry interval lets several reopen attempts fall within the 10 s waits below.
        window.channel(0)->set_reopen_interval_ms(300);
        window.menu_action("startstop")->trigger();
        QVERIFY(window.channel(0)->is_open());
        QVERIFY(line->send(":00000100020003000400050006000700080009000A000B000CAB\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(station.state.system(0).opa[0], Word(1), 10000);

        // The far end goes away: the port is closed, not spun on.
        line.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!window.channel(0)->is_open(), 10000);
        QVERIFY(window.channel(0)->is_reopening());
        // Exactly one "reopening" trace line although the device stays gone over several retry
        // intervals.
        QCOMPARE(trace.filter(QStringLiteral(", reopening ")).size(), 1);
        // Connection state is checked separately from the port being closed.
        QTRY_VERIFY_WITH_TIMEOUT(station.state.system(0).connected == kFalse, 10000);

        // The device comes back under the same name: reopened, frames flow.
        line = std::make_unique<PtyPair>(dir.filePath(QStringLiteral("ports")), QStringLiteral("COM1"),
                                         QStringLiteral("far1"));
        QVERIFY(line->ready());
        QTRY_VERIFY_WITH_TIMEOUT(window.channel(0)->is_open(), 10000);
        // One "reopened" line once the device is back.
        QCOMPARE(trace.filter(QStringLiteral("reopened")).size(), 1);
        QVERIFY(line->send(":00000200020003000400050006000700080009000A000B000CAB\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(station.state.system(0).opa[0], Word(2), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(station.state.system(0).connected == kTrue, 10000);

        // Both hooks point at locals of this function, so they must be unset before it returns.
        set_debug_trace_sink({});
        set_operator_questions(nullptr);
    }
};

QTEST_MAIN(TestSerialReconnect)
#include "test_serial_reconnect.moc"
