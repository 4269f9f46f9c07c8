// The real station on a real desktop: Xvfb with and without a window manager
// (openbox), driven as an operator does with xdotool. Start-up, the windows'
// stacking and focus, and the ways of ending the station.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "log_texts.h"
#include "pty_pair.h"
#include "x_session.h"

using tqv::test::PtyPair;
using tqv::test::XSession;

using tqv::test::log_line_texts;

namespace {

const QString kCaption = QStringLiteral(" Varnel / Vrin Data Logger  Version 3.16_6DOZ ");
const QString kDesignCaption = QStringLiteral("Vrin");
const QString kStartLine = QStringLiteral(";Vrin Logger software started !");
const QString kStopLine = QStringLiteral(";Vrin Data Logger software stopped !");

// The station in a working directory of its own, shown on `session`.
class StationProcess {
public:
    StationProcess(const XSession& session, const QString& extra_settings = {}) : session_(session)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("ports"));
        QFile ini(dir_.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")));
        if (ini.open(QIODevice::WriteOnly))
            // The first of two equal keys counts: extra settings come first.
            ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\n%2max_tqvsys= 1\nupd_periode= 250\neventfile_ena= 1\n"
                                     "evtpath=%1/\nportdir=%1/ports\ncomport 1= 1\nlocation 1=Unit1\nlogpath 1=%1/\n")
                          .arg(dir_.path(), extra_settings)
                          .toLatin1());
    }
    ~StationProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    void start()
    {
        process_.setProcessEnvironment(session_.environment());
        process_.setWorkingDirectory(dir_.path());
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"), QStringList{});
        process_.waitForStarted();
    }

    // Waits for the process to end; true when it ended by itself with code 0.
    bool ended_cleanly(int ms = 15000)
    {
        // An end seen meanwhile (while the test waited) counts as well.
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms)) {
            qWarning("the station is still running");
            return false;
        }
        if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
            qWarning("the station ended with status %d, code %d", int(process_.exitStatus()), process_.exitCode());
            return false;
        }
        return true;
    }
    bool running() const { return process_.state() == QProcess::Running; }
    QProcess& process() { return process_; }

    QString path(const QString& rel) const { return dir_.filePath(rel); }
    QStringList events() const { return log_line_texts(path(QStringLiteral("TQV_all_events.txt"))); }

private:
    const XSession& session_;
    QTemporaryDir dir_;
    QProcess process_;
};

#define REQUIRE_SESSION(session)                                                                                       \
    do {                                                                                                               \
        if (!(session).missing().isEmpty())                                                                            \
            QSKIP(qPrintable(QStringLiteral("not installed: ") + (session).missing()));                                \
        QVERIFY2((session).ready(), qPrintable((session).failure()));                                                  \
    } while (false)

}  // namespace

class TestStationDesktop : public QObject {
    Q_OBJECT

private slots:
    void screen_check_comes_before_the_window_data();
    void screen_check_comes_before_the_window();
    void event_log_failure_box_lies_on_the_window_data();
    void event_log_failure_box_lies_on_the_window();
    void port_message_of_the_automatic_start_comes_before_the_window_data();
    void port_message_of_the_automatic_start_comes_before_the_window();
    void alarm_window_is_usable_while_the_stop_gate_waits_data();
    void alarm_window_is_usable_while_the_stop_gate_waits();
};

void TestStationDesktop::screen_check_comes_before_the_window_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("window_manager");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("answer");  // the key for the warning; empty: no warning

    QTest::newRow("1920 x 1080 with a 40 px panel") << QSize(1920, 1080) << true << 40 << QString();
    QTest::newRow("1910 x 1070, no window manager") << QSize(1910, 1070) << false << 0 << QString();
    QTest::newRow("1909 x 1080, OK") << QSize(1909, 1080) << true << 0 << QStringLiteral("Return");
    QTest::newRow("1920 x 1069, OK, no window manager") << QSize(1920, 1069) << false << 0 << QStringLiteral("Return");
    QTest::newRow("1600 x 900, Cancel") << QSize(1600, 900) << true << 0 << QStringLiteral("Escape");
    QTest::newRow("1600 x 900, Cancel, no window manager")
        << QSize(1600, 900) << false << 0 << QStringLiteral("Escape");
}

void TestStationDesktop::screen_check_comes_before_the_window()
{
    QFETCH(QSize, screen);
    QFETCH(bool, window_manager);
    QFETCH(int, panel);
    QFETCH(QString, answer);

    XSession session({screen, window_manager, panel});
    REQUIRE_SESSION(session);
    StationProcess station(session);
    station.start();

    if (answer.isEmpty()) {
        QVERIFY2(!session.wait_window(kCaption).isEmpty(), "the main window did not appear");
        QVERIFY(session.windows(QStringLiteral("WARNING !")).isEmpty());
        QVERIFY(session.windows(kDesignCaption).isEmpty());
        QCOMPARE(station.events(), QStringList{kStartLine});
        return;
    }

    // The warning stands alone: the window is not there yet, not even with
    // its design caption.
    const QString box = session.wait_window(QStringLiteral("WARNING !"));
    QVERIFY2(!box.isEmpty(), "no screen warning");
    QVERIFY(session.stays_away(kDesignCaption, 500));
    QVERIFY(session.windows(kCaption).isEmpty());
    QVERIFY(station.events().isEmpty());
    const QRect r = session.geometry(box);
    QVERIFY2((r.center() - QRect(QPoint(0, 0), screen).center()).manhattanLength() < 80,
             qPrintable(QStringLiteral("warning at %1,%2").arg(r.x()).arg(r.y())));

    QVERIFY(session.focus(box));
    session.key(answer);
    if (answer == QLatin1String("Escape")) {
        // Cancel: the start line, the stop line, and the end; no window.
        QVERIFY(station.ended_cleanly());
        QVERIFY(session.windows(kDesignCaption).isEmpty() && session.windows(kCaption).isEmpty());
        QCOMPARE(station.events(), (QStringList{kStartLine, kStopLine}));
    } else {
        QVERIFY2(!session.wait_window(kCaption).isEmpty(), "the main window did not appear after OK");
        QVERIFY(session.windows(kDesignCaption).isEmpty());
        QCOMPARE(station.events(), QStringList{kStartLine});
    }
}

void TestStationDesktop::event_log_failure_box_lies_on_the_window_data()
{
    QTest::addColumn<bool>("window_manager");
    QTest::newRow("openbox") << true;
    QTest::newRow("no window manager") << false;
}

void TestStationDesktop::event_log_failure_box_lies_on_the_window()
{
    QFETCH(bool, window_manager);
    XSession session({QSize(1920, 1080), window_manager, 0});
    REQUIRE_SESSION(session);
    StationProcess station(session, QStringLiteral("evtpath=/nonexistent-tqv-events/\n"));
    station.start();

    // The start line is lost at start-up, before the window appears; the box
    // comes up on top of the window, with the keyboard.
    const QString window = session.wait_window(kCaption);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    const QString box = session.wait_window(QStringLiteral("TQV-Zidavi6RUZ"));
    QVERIFY2(!box.isEmpty(), "no event log box");
    if (window_manager) {
        QTRY_COMPARE_WITH_TIMEOUT(session.focused(), box, 10000);
        const QStringList stack = session.stacking();
        QVERIFY2(stack.indexOf(box) > stack.indexOf(window), qPrintable(stack.join(' ')));
    }
    QVERIFY(session.focus(box));
    session.key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(session.windows(QStringLiteral("TQV-Zidavi6RUZ")).isEmpty(), 10000);
    // Once per run: it does not come back, and the station runs on.
    QVERIFY(session.stays_away(QStringLiteral("TQV-Zidavi6RUZ"), 1500));
    QVERIFY(station.running());
    QCOMPARE(session.windows(kCaption), QStringList{window});
}

void TestStationDesktop::port_message_of_the_automatic_start_comes_before_the_window_data()
{
    QTest::addColumn<bool>("window_manager");
    QTest::newRow("openbox") << true;
    QTest::newRow("no window manager") << false;
}

void TestStationDesktop::port_message_of_the_automatic_start_comes_before_the_window()
{
    QFETCH(bool, window_manager);
    XSession session({QSize(1920, 1080), window_manager, 0});
    REQUIRE_SESSION(session);
    // A port that is not there (neither ports/COM250 nor /dev/ttyS249).
    StationProcess station(session, QStringLiteral("autostart=1\ncomport 1= 250\n"));
    station.start();

    const QString box = session.wait_window(QStringLiteral("TQV-Zidavi6RUZ"));
    QVERIFY2(!box.isEmpty(), "no port message");
    QVERIFY(session.stays_away(kDesignCaption, 500));
    QVERIFY(session.windows(kCaption).isEmpty());
    const QRect r = session.geometry(box);
    QVERIFY2((r.center() - QPoint(960, 540)).manhattanLength() < 80,
             qPrintable(QStringLiteral("message at %1,%2").arg(r.x()).arg(r.y())));
    if (window_manager)
        QTRY_COMPARE_WITH_TIMEOUT(session.focused(), box, 10000);

    // OK: start-up completes, then the window appears.
    QVERIFY(session.focus(box));
    session.key(QStringLiteral("Return"));
    QVERIFY2(!session.wait_window(kCaption).isEmpty(), "the main window did not appear");
    QVERIFY(session.windows(QStringLiteral("TQV-Zidavi6RUZ")).isEmpty());
    QCOMPARE(station.events(), (QStringList{kStartLine, QStringLiteral(";TQV 1 Measure stopped ")}));
}

void TestStationDesktop::alarm_window_is_usable_while_the_stop_gate_waits_data()
{
    QTest::addColumn<bool>("window_manager");
    // "close box": the gate ends the program; "menu": Stop all channels, then File > E&xit
    QTest::addColumn<QString>("gate_by");
    QTest::addColumn<bool>("confirm");  // the operator confirms the alarm before the gate
    QTest::addColumn<bool>("sigterm");  // the session ends while the gate and the alarm wait

    QTest::newRow("openbox, close box, confirm, stop") << true << "close box" << true << false;
    QTest::newRow("openbox, close box, stop with the alarm open") << true << "close box" << false << false;
    QTest::newRow("openbox, close box, SIGTERM with the gate and the alarm open")
        << true << "close box" << false << true;
    QTest::newRow("openbox, Stop all channels, confirm, stop") << true << "menu" << true << false;
    QTest::newRow("no window manager, Stop all channels, confirm, stop") << false << "menu" << true << false;
    QTest::newRow("no window manager, Stop all channels, stop with the alarm open")
        << false << "menu" << false << false;
}

void TestStationDesktop::alarm_window_is_usable_while_the_stop_gate_waits()
{
    QFETCH(bool, window_manager);
    QFETCH(QString, gate_by);
    QFETCH(bool, confirm);
    QFETCH(bool, sigterm);
    const QString confirmed = QStringLiteral(";Mainalarm confirmed by operator!");

    XSession session({QSize(1920, 1080), window_manager, 0});
    REQUIRE_SESSION(session);
    StationProcess station(session, QStringLiteral("autostart=1\npasswd=pw\n"));
    PtyPair line(station.path(QStringLiteral("ports")), QStringLiteral("COM1"), QStringLiteral("far1"));
    QVERIFY(line.ready());
    station.start();
    const QString window = session.wait_window(kCaption);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(station.events().contains(QStringLiteral(";TQV 1 Measure started ")), 15000);

    // The stop gate, from the window's close box or from the menu.
    QVERIFY(session.focus(window));
    if (gate_by == QLatin1String("close box"))
        session.key(QStringLiteral("alt+F4"));
    else  // the Setup menu, then the next one: Start/Stop Log > Stop all channels
        for (const char* k : {"alt+s", "Right", "Return"}) {
            session.key(QLatin1String(k));
            QTest::qWait(400);
        }
    const QString gate = session.wait_window(QStringLiteral("stop data logging"));
    QVERIFY2(!gate.isEmpty(), "no stop gate");

    // Alarm relay 1 closes while the gate waits: the alarm window comes up
    // over everything and has the keyboard.
    QVERIFY(line.send(":000007004500670014008900A000A1000000000123FFE90005AB\r\n"));
    const QString alarm = session.wait_window(QStringLiteral("Alarm info"));
    QVERIFY2(!alarm.isEmpty(), "no alarm window");
    if (window_manager) {
        QTRY_COMPARE_WITH_TIMEOUT(session.focused(), alarm, 10000);
        const QStringList stack = session.stacking();
        QVERIFY2(stack.indexOf(alarm) > stack.indexOf(gate) && stack.indexOf(gate) > stack.indexOf(window),
                 qPrintable(stack.join(' ')));
    }
    const QRect a = session.geometry(alarm);
    const QRect w = session.geometry(window);
    QVERIFY2((a.center() - w.center()).manhattanLength() < 80, "the alarm window is not centred on the main window");

    if (confirm) {
        // Space presses "confirm", which has the focus in the alarm window.
        QVERIFY(session.focus(alarm));
        session.key(QStringLiteral("space"));
        QTRY_VERIFY_WITH_TIMEOUT(session.windows(QStringLiteral("Alarm info")).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(station.events().contains(confirmed), 10000);
    }

    if (sigterm) {
        // The stop lines are the last: nobody confirmed the alarm.
        station.process().terminate();
        QVERIFY(station.ended_cleanly());
        const QStringList events = station.events();
        QCOMPARE(events.last(), kStopLine);
        QCOMPARE(events.count(kStopLine), 1);
        QCOMPARE(events.count(confirmed), 0);
        return;
    }

    // The gate under (or behind) the alarm window still takes the password.
    QVERIFY(session.focus(gate));
    session.type(QStringLiteral("pw"));
    session.key(QStringLiteral("Return"));
    if (gate_by == QLatin1String("close box")) {
        QVERIFY(station.ended_cleanly());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(station.events().contains(QStringLiteral(";TQV 1 Measure stopped ")), 10000);
        QVERIFY(station.running());
        QCOMPARE(session.windows(QStringLiteral("Alarm info")).isEmpty(), confirm);
        // Logging is off, so File > E&xit ends the station at once.
        QVERIFY(session.focus(window));
        for (const char* k : {"alt+f", "x"}) {
            session.key(QLatin1String(k));
            QTest::qWait(400);
        }
        QVERIFY(station.ended_cleanly());
    }
    const QStringList events = station.events();
    QCOMPARE(events.last(), kStopLine);
    QCOMPARE(events.count(confirmed), confirm ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestStationDesktop)
#include "test_station_desktop.moc"
