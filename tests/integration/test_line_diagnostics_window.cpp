// The "Line diagnostics" window on real serial lines: one line gets good
// frames, one garbage, one silence and then its device vanishes and comes
// back. The window is opened from the "&View" menu while logging runs and is
// found, with every control, by name. The diagnosis spans are shortened so
// that the test waits for conditions, not for the real ten seconds.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/qt/operator_questions.h"
#include "link/qt/serial_channel.h"
#include "pty_pair.h"
#include "station/qt/frm_line_diagnostics.h"
#include "station/qt/logging_control.h"
#include "station/station.h"

using namespace tqv;
using tqv::test::PtyPair;

namespace {

// The frame that the good line receives every 100 ms, and that the third line receives after its
// device comes back.
const QByteArray kFrame = ":00000100020003000400050006000700080009000A000B000CAB\r\n";

}  // namespace

class TestLineDiagnosticsWindow : public QObject {
    Q_OBJECT

private slots:
    void diagnoses_real_lines()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("ports"));
        QDir(dir.path()).mkpath(QStringLiteral("logs"));
        {
            // The QFile closes when this block ends, so all the text is on disk before Station
            // reads the file. Each of the three systems gets its port number, a log path and 57600
            // baud.
            QFile ini(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            QString text =
                QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 3\nportdir=%1/ports\n").arg(dir.path());
            for (int n = 1; n <= 3; ++n)
                text += QStringLiteral("comport %1= %1\nlocation %1=Unit%1\nlogpath %1=%2/logs/\nbaudrate%1=57600\n")
                            .arg(n)
                            .arg(dir.path());
            ini.write(text.toLatin1());
        }
        // The trace sink discards every line; it is reset to the default at the end of the test.
        set_debug_trace_sink([](std::string_view) {});
        ScriptedQuestions questions;
        set_operator_questions(&questions);

        const QString ports = dir.filePath(QStringLiteral("ports"));
        PtyPair good(ports, QStringLiteral("COM1"), QStringLiteral("far1"));
        PtyPair garbage(ports, QStringLiteral("COM2"), QStringLiteral("far2"));
        // The third line is held through a unique_ptr so that reset() can destroy its
        // pseudo-terminal in the middle of the test, making the device vanish.
        auto quiet = std::make_unique<PtyPair>(ports, QStringLiteral("COM3"), QStringLiteral("far3"));
        QVERIFY(good.ready() && garbage.ready() && quiet->ready());

        SystemClock clock;
        Station station(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString(), clock);
        mainfrm window(station);
        window.startup();
        // The diagnosis spans are shortened to 1 s and 2 s so that the waits below take seconds
        // instead of the real ten seconds.
        window.set_line_limits(LineLimits{std::chrono::seconds(1), std::chrono::seconds(2)});
        // Channel index 2 is the third system. It retries opening every 300 ms so that it reopens
        // quickly once its device returns.
        window.channel(2)->set_reopen_interval_ms(300);
        window.menu_action("startstop")->trigger();
        for (int s = 0; s < 3; ++s)
            QVERIFY(window.channel(s)->is_open());

        // The third line stays silent until this flag is set, which produces the "No bytes"
        // diagnosis first.
        bool third_sends = false;
        QTimer evaluator;
        evaluator.setInterval(100);
        connect(&evaluator, &QTimer::timeout, this, [&] {
            good.send(kFrame);
            garbage.send(QByteArray("\x13\xf7\x80 q;\xfe\x0a\x7f garbage without a frame", 37));
            // `quiet` is null between reset() and its re-creation, and the timer keeps firing
            // during that time.
            if (third_sends && quiet)
                quiet->send(kFrame);
        });
        evaluator.start();

        // The entry sits in "&View", placed before "&About".
        QAction* entry = window.menu_action("line_diagnostics");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Line diagnostics"));
        const QList<QAction*> bar = window.menuBar()->actions();
        // The "&View" menu must sit directly before the "About" entry in the menu bar.
        QCOMPARE(bar.indexOf(window.view_menu()->menuAction()) + 1, bar.indexOf(window.menu_action("about")));
        entry->trigger();
        // The window is found by object name as a child of the main window, so the later checks
        // reuse this same pointer.
        auto* diag = window.findChild<frmLineDiagnostics*>(QStringLiteral("frmLineDiagnostics"));
        QVERIFY(diag);
        QVERIFY(diag->isVisible());
        QVERIFY(!diag->isModal());
        QCOMPARE(diag->windowTitle(), QStringLiteral("Line diagnostics"));

        // Labels are named "name(index)" with zero-based system indexes. A missing label yields a
        // marker text, so the failed compare shows which label was missing.
        auto text = [diag](const char* name, int s) {
            const auto* l = diag->findChild<QLabel*>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(s));
            return l ? l->text() : QStringLiteral("<no %1(%2)>").arg(QLatin1String(name)).arg(s);
        };
        // One column per configured system.
        QVERIFY(diag->findChild<QLabel*>(QStringLiteral("LblDiagnosis(2)")));
        QVERIFY(!diag->findChild<QLabel*>(QStringLiteral("LblDiagnosis(3)")));
        // Index 1 is the second system, the line fed with garbage.
        QCOMPARE(text("LblPort", 1), QStringLiteral("COM2"));
        QCOMPARE(text("LblDevice", 1), ports + QStringLiteral("/COM2"));
        QCOMPARE(text("LblBaudRate", 1), QStringLiteral("57600"));

        QTRY_COMPARE_WITH_TIMEOUT(text("LblDiagnosis", 0), QStringLiteral("Frames arrive: line healthy"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            text("LblDiagnosis", 1),
            QStringLiteral("Bytes arrive but no frame is accepted: check the baud rate (57600 expected)"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(text("LblDiagnosis", 2).startsWith(QStringLiteral("No bytes for ")), 10000);
        QVERIFY(text("LblDiagnosis", 2).endsWith(QStringLiteral(" s: check the cable and the evaluator's power")));
        // The panel counts systems from 1, so "system 2" is label index 1.
        QTRY_COMPARE_WITH_TIMEOUT(window.line_state_panel()->text(), QStringLiteral("Lines: fault on system 2"), 10000);

        // The counters behind it. A pseudo-terminal counts no UART errors.
        QVERIFY(text("LblFramesAccepted", 0).toInt() > 0);
        QCOMPARE(text("LblFramesAccepted", 1), QStringLiteral("0"));
        QVERIFY(text("LblBytesReceived", 1).toInt() > 0);
        QVERIFY(text("LblStrayBytesBefore", 1).toInt() > 0);
        QCOMPARE(text("LblFramingErrors", 0), QStringLiteral("not reported by this device"));
        QCOMPARE(text("LblSinceLastByte", 2), QStringLiteral("never"));
        QTRY_VERIFY_WITH_TIMEOUT(text("LblFramesPerSecond10S", 0).toDouble() > 0.0, 10000);

        // The silent line's device vanishes and comes back; then frames flow.
        quiet.reset();
        QTRY_COMPARE_WITH_TIMEOUT(text("LblDiagnosis", 2),
                                  QStringLiteral("Device vanished: waiting for it to come back, check the adapter"),
                                  10000);
        // The same names are created again, so the channel's reopen timer finds the device.
        quiet = std::make_unique<PtyPair>(ports, QStringLiteral("COM3"), QStringLiteral("far3"));
        QVERIFY(quiet->ready());
        QTRY_VERIFY_WITH_TIMEOUT(window.channel(2)->is_open(), 10000);
        third_sends = true;
        QTRY_COMPARE_WITH_TIMEOUT(text("LblDiagnosis", 2),
                                  QStringLiteral("Device vanished once in the last hour: check the adapter"), 10000);
        QCOMPARE(text("LblDeviceVanished", 2), QStringLiteral("1"));
        QCOMPARE(text("LblDeviceCameBack", 2), QStringLiteral("1"));

        // Escape closes the window; the status bar panel opens it again.
        QTest::keyClick(diag, Qt::Key_Escape);
        QVERIFY(!diag->isVisible());
        QTest::mouseClick(window.line_state_panel(), Qt::LeftButton);
        QVERIFY(diag->isVisible());

        // The reset forgets the vanish; the garbage line stays what it is.
        auto* reset = diag->findChild<QPushButton*>(QStringLiteral("Cmdreset"));
        QVERIFY(reset);
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(text("LblDeviceVanished", 2), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(text("LblDiagnosis", 2), QStringLiteral("Frames arrive: line healthy"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            text("LblDiagnosis", 1),
            QStringLiteral("Bytes arrive but no frame is accepted: check the baud rate (57600 expected)"), 10000);

        // Stopping the logging (past the stop gate) leaves the lines idle.
        evaluator.stop();
        // Once logging is stopped, every line reports that it is not started.
        window.logging().stop_log();
        QTRY_COMPARE_WITH_TIMEOUT(text("LblDiagnosis", 0),
                                  QStringLiteral("Line not started: logging of this system is stopped"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window.line_state_panel()->text(), QStringLiteral("Lines: not started"), 10000);

        // The window stays open while the station ends.
        set_operator_questions(nullptr);
        set_debug_trace_sink({});
    }
};

QTEST_MAIN(TestLineDiagnosticsWindow)
#include "test_line_diagnostics_window.moc"
