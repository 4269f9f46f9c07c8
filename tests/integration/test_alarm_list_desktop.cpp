// The alarm list of the real station on a real desktop (Xvfb with openbox),
// driven with xdotool as an operator does: an evaluator on a serial line
// raises a pre-alarm and a main alarm on sensor 1, alarm relay 1 and a fault
// on sensor 2; F8 opens "Alarm list" with the count in its title; "Acknowledge
// all" by the keyboard writes one line per alert, confirms the alarm window
// with its usual line, and the count drops to 0; the station then ends with
// the list open.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "log_texts.h"
#include "pty_pair.h"
#include "x_session.h"

using tqv::test::PtyPair;
using tqv::test::XSession;

using tqv::test::log_line_texts;

namespace {

const QString kCaption = QStringLiteral(" Varnel / Vrin Data Logger  Version 3.16_6DOZ ");

// Sensor 1: ready, ready relay, alarm relay 1, oil-mist pre- and main alarm.
const QByteArray kSensor1 = ":000007004500670014008900A003A1000000000123FFE90005AB\r\n";
// Sensor 2: ready, the "TRS DIRTY" fault.
const QByteArray kSensor2 = ":010007004500670014008900A00001001000000123FFE90005AB\r\n";

}  // namespace

class TestAlarmListDesktop : public QObject {
    Q_OBJECT

private slots:
    void acknowledge_all_from_the_alarm_list();
};

void TestAlarmListDesktop::acknowledge_all_from_the_alarm_list()
{
    XSession session({QSize(1920, 1080), true, 0});
    if (!session.missing().isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + session.missing()));
    QVERIFY2(session.ready(), qPrintable(session.failure()));

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("ports"));
    QFile ini(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[TQV-Zidavi6RUZ]\nautostart=1\npasswd=pw\nmax_tqvsys= 1\nupd_periode= 250\n"
                             "eventfile_ena= 1\nevtpath=%1/\nportdir=%1/ports\ncomport 1= 1\nlocation 1=Unit1\n"
                             "logpath 1=%1/\n")
                  .arg(dir.path())
                  .toLatin1());
    ini.close();
    const QString events = dir.filePath(QStringLiteral("TQV_all_events.txt"));
    PtyPair line(dir.filePath(QStringLiteral("ports")), QStringLiteral("COM1"), QStringLiteral("far1"));
    QVERIFY(line.ready());

    QProcess station;
    station.setProcessEnvironment(session.environment());
    station.setWorkingDirectory(dir.path());
    station.setProcessChannelMode(QProcess::ForwardedChannels);
    station.start(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"), QStringList{});
    QVERIFY(station.waitForStarted());
    const auto end = qScopeGuard([&] {
        if (station.state() != QProcess::NotRunning) {
            station.kill();
            station.waitForFinished(5000);
        }
    });

    const QString window = session.wait_window(kCaption);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(events).contains(QStringLiteral(";TQV 1 Measure started ")), 15000);
    // The evaluator keeps talking, so its link is never lost.
    QVERIFY(line.send(kSensor1 + kSensor2));
    QTimer talk;
    talk.callOnTimeout([&] { line.send(kSensor1 + kSensor2); });
    talk.start(500);
    const QString alarm = session.wait_window(QStringLiteral("Alarm info"));
    QVERIFY2(!alarm.isEmpty(), "no alarm window");
    QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(events).contains(QStringLiteral(";TQV 1 Sensor 2 Error TRS DIRTY !")),
                             10000);

    QVERIFY(session.focus(window));
    session.key(QStringLiteral("F8"));
    const QString list = session.wait_window(QStringLiteral("Alarm list (4 unacknowledged)"));
    QVERIFY2(!list.isEmpty(), "F8 did not open the alarm list");

    // From the list of alerts: Tab to "Acknowledge", Tab to "Acknowledge all", Space.
    QVERIFY(session.focus(list));
    for (const char* k : {"Tab", "Tab", "space"}) {
        session.key(QLatin1String(k));
        QTest::qWait(300);
    }
    QVERIFY2(!session.wait_window(QStringLiteral("Alarm list (0 unacknowledged)"), 10000).isEmpty(),
             "the count did not drop to 0");
    QTRY_VERIFY_WITH_TIMEOUT(session.windows(QStringLiteral("Alarm info")).isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(events).contains(QStringLiteral(";Mainalarm confirmed by operator!")),
                             10000);
    // One line per alert (newest first; the two frames may fall into one
    // chart tick or two), then the alarm window's own line.
    const QStringList lines = log_line_texts(events);
    QCOMPARE(lines.last(), QStringLiteral(";Mainalarm confirmed by operator!"));
    QStringList acknowledged = lines.mid(lines.size() - 5, 4);
    acknowledged.sort();
    QCOMPARE(acknowledged, (QStringList{";TQV 1 Alarm Relay 1 acknowledged by operator!",
                                        ";TQV 1 Sensor 1 Oilmist Mainalarm acknowledged by operator!",
                                        ";TQV 1 Sensor 1 Oilmist Prealarm acknowledged by operator!",
                                        ";TQV 1 Sensor 2 Error TRS DIRTY acknowledged by operator!"}));

    // The station ends through its stop gate while the list is open.
    QVERIFY(session.focus(window));
    session.key(QStringLiteral("alt+F4"));
    const QString gate = session.wait_window(QStringLiteral("stop data logging"));
    QVERIFY2(!gate.isEmpty(), "no stop gate");
    QVERIFY(session.focus(gate));
    session.type(QStringLiteral("pw"));
    session.key(QStringLiteral("Return"));
    QVERIFY(station.waitForFinished(15000));
    QCOMPARE(station.exitStatus(), QProcess::NormalExit);
    QCOMPARE(station.exitCode(), 0);
    QCOMPARE(log_line_texts(events).last(), QStringLiteral(";Vrin Data Logger software stopped !"));
}

QTEST_GUILESS_MAIN(TestAlarmListDesktop)
#include "test_alarm_list_desktop.moc"
