// The station end to end on real serial lines: socat pseudo-terminals linked
// as ports/COM<N>, the real main window offscreen, real log files.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <memory>

#include <csignal>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/qt/operator_questions.h"
#include "display/qt/chart_page.h"
#include "display/qt/relay_panel.h"
#include "display/qt/system_tab.h"
#include "log_texts.h"
#include "monitor/qt/alarm_window_owner.h"
#include "monitor/qt/frm_abort.h"
#include "monitor/status_evaluation.h"
#include "pty_pair.h"
#include "station/station.h"
#include "widgets/qt/led.h"

using namespace tqv;
using tqv::test::PtyPair;

using tqv::test::log_line_texts;

namespace {

// Sensor frame of 12 fields for sensor `a` with the given opacity and status word.
QByteArray sensor_frame(int a, int opa, int status)
{
    // The address goes into two hex digits, the opacity and the status word into four each, the
    // rest is fixed: sensor_frame(0, 0x123, 1) gives
    // ":000123004500670014008900A00001000000000123FFE90005AB\r\n".
    return QString::asprintf(":%02X%04X004500670014008900A0%04X000000000123FFE90005AB\r\n", a, opa, status).toLatin1();
}

// Answers the stop gate when it appears: types `password` and presses the
// button named `button`.
void answer_gate(const QString& password, const char* button)
{
    // Armed before the call that opens the gate; the gate's modal event loop runs this timer, so
    // after 100 ms the gate is the active modal widget.
    QTimer::singleShot(100, [password, button] {
        auto* gate = qobject_cast<FrmAbort*>(QApplication::activeModalWidget());
        // When no FrmAbort is modal at that moment the answer is dropped.
        if (!gate)
            return;
        gate->findChild<QLineEdit*>(QStringLiteral("TextPassword"))->setText(password);
        auto* b = gate->findChild<QPushButton*>(QLatin1String(button));
        // A disabled button falls back to CmdContinue, so the gate is always closed and the call
        // that opened it returns.
        if (b->isEnabled())
            b->click();
        else
            gate->findChild<QPushButton*>(QStringLiteral("CmdContinue"))->click();
    });
}

}  // namespace

// Each test gets two pseudo-terminal pairs, linked as ports/COM1 and ports/COM2, in a fresh
// directory.
class TestStationSerial : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<PtyPair> line1_;
    std::unique_ptr<PtyPair> line2_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<mainfrm> window_;
    ScriptedQuestions questions_;
    SystemClock clock_;

    QString path(const QString& rel) const { return dir_->filePath(rel); }

    // Builds one block per system from 1 to systems, each with comport n, location Unitn and logs
    // under logs/, then appends extra; write_ini(3) names COM3, which init never creates.
    void write_ini(int systems, const QString& extra = {})
    {
        QFile f(path(QStringLiteral("TQV-Zidavi6RUZ.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QString ini = QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= %1\n"
                                     "eventfile_ena= 1\nevtpath=%2/\nportdir=%3\n")
                          .arg(systems)
                          .arg(dir_->path(), path(QStringLiteral("ports")));
        for (int n = 1; n <= systems; ++n)
            ini += QStringLiteral("comport %1= %1\nlocation %1=Unit%1\nlogpath %1=%2/logs/\n").arg(n).arg(dir_->path());
        f.write((ini + extra).toLatin1());
    }

    void start_station()
    {
        station_ = std::make_unique<Station>(path(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString(), clock_);
        window_ = std::make_unique<mainfrm>(*station_);
        window_->startup();
    }

    // Returns the first *.slg file, by name, in logs/Unit<n>, or an empty string while none exists
    // yet.
    QString slg(int n) const
    {
        const QDir d(path(QStringLiteral("logs/Unit%1").arg(n)));
        const QStringList files = d.entryList({QStringLiteral("*.slg")});
        return files.isEmpty() ? QString() : d.filePath(files.first());
    }
    QString event_log() const { return path(QStringLiteral("TQV_all_events.txt")); }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir(dir_->path()).mkpath(QStringLiteral("ports"));
        QDir(dir_->path()).mkpath(QStringLiteral("logs"));
        questions_.asked.clear();
        // answers is cleared as well as asked, so no scripted answer carries over into the next
        // test.
        questions_.answers.clear();
        set_operator_questions(&questions_);
        line1_ = std::make_unique<PtyPair>(path(QStringLiteral("ports")), QStringLiteral("COM1"),
                                           QStringLiteral("far1"));
        line2_ = std::make_unique<PtyPair>(path(QStringLiteral("ports")), QStringLiteral("COM2"),
                                           QStringLiteral("far2"));
        QVERIFY(line1_->ready() && line2_->ready());
    }

    // Window before station, then the lines, as the window depends on the station.
    void cleanup()
    {
        window_.reset();
        station_.reset();
        line1_.reset();
        line2_.reset();
        set_operator_questions(nullptr);
    }

    void frames_reach_records_and_logs()
    {
        write_ini(2);
        start_station();
        window_->menu_action("startstop")->trigger();
        QCOMPARE(window_->menu_action("startstop")->text(), QStringLiteral("Stop all channels"));

        // Split across writes, with stray bytes before and a broken frame
        // interrupted by a second ":".
        const QByteArray f1 = sensor_frame(0, 0x123, 0x0001);
        // Stray "xx\r\n", then an unfinished ":0012", then the first 10 bytes of f1, whose leading
        // ":" must end the broken frame.
        const QByteArray first_piece = "xx\r\n:0012" + f1.left(10);
        QVERIFY(line1_->send(first_piece));
        // The second piece only once the station has read the first.
        QTRY_COMPARE_WITH_TIMEOUT(station_->assembly.at(0).counters().bytes,
                                  static_cast<std::uint64_t>(first_piece.size()), 10000);
        QVERIFY(line1_->send(f1.mid(10)));
        QVERIFY(line2_->send(sensor_frame(3, 0x456, 0)));

        QTRY_COMPARE_WITH_TIMEOUT(station_->state.system(0).opa[0], Word(0x123), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(station_->state.system(1).opa[3], Word(0x456), 10000);
        // The status word 1 from f1 is stored as it came.
        QCOMPARE(station_->state.system(0).sens_status[0], Word(1));
        QTRY_VERIFY(window_->text_messages()->toPlainText().startsWith(QStringLiteral("TQV")));

        const QStringList log1 = log_line_texts(slg(1));
        QVERIFY2(log1.size() >= 3, qPrintable(log1.join('|')));
        QCOMPARE(log1.at(0), QStringLiteral(":89 TQV Logger Version 3.16_6DOZ  Unit1"));
        QCOMPARE(log1.at(1), QStringLiteral("Log Started"));
        // The third log line is the frame as received, without its line ending.
        QCOMPARE(log1.at(2), QString::fromLatin1(f1).trimmed());
        // The chart tick evaluates the status word: sensor 1 ready.
        QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(slg(1)).contains(QStringLiteral("Sensor 1 Ready !")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(event_log()).contains(QStringLiteral(";TQV 1 Sensor 1 Ready !")),
                                 10000);
        QVERIFY(log_line_texts(event_log()).contains(QStringLiteral(";TQV 1 Measure started ")));
    }

    void silent_line_reported_once_and_stray_byte_reconnects()
    {
        write_ini(1);
        start_station();
        window_->menu_action("startstop")->trigger();
        // Status 0x00A1 sets the ready relay and alarm relay 1, as its comment says, so the ready
        // LED lights.
        QVERIFY(line1_->send(sensor_frame(0, 1, 0x00A1)));  // ready relay and alarm relay 1
        QTRY_VERIFY_WITH_TIMEOUT(window_->tab(0)->chart_page()->relay_panel()->led(RelayLed::Ready)->is_active(),
                                 10000);

        // Nothing for three seconds: one "not connected" notice, LEDs dark.
        QTRY_VERIFY_WITH_TIMEOUT(station_->state.system(0).connected == kFalse, 10000);
        QCOMPARE(window_->status_panel(), QStringLiteral("Sensor 1 not connected"));
        QVERIFY(!window_->tab(0)->chart_page()->relay_panel()->led(RelayLed::Ready)->is_active());
        // The next timeout renews the status bar but writes no second notice.
        QSignalSpy next_timeout(window_->link_timer(0), &QTimer::timeout);
        QVERIFY(next_timeout.wait(10000));
        QCOMPARE(log_line_texts(event_log()).count(QStringLiteral(";Evaluator 1 not connected")), 1);
        QCOMPARE(log_line_texts(slg(1)).count(QStringLiteral("Evaluator not connected")), 1);

        // One stray byte: connected again, with its lines.
        QVERIFY(line1_->send("x"));
        QTRY_VERIFY_WITH_TIMEOUT(station_->state.system(0).connected == kTrue, 10000);
        QVERIFY(log_line_texts(event_log()).contains(QStringLiteral(";Evaluator 1 connected")));
        QVERIFY(log_line_texts(slg(1)).contains(QStringLiteral("Evaluator connected")));
        QVERIFY(QString::fromStdString(station_->status.text()).contains(QStringLiteral(" Evaluator 1 connected\r\n")));
    }

    void missing_port_stops_the_start()
    {
        // Systems 1 and 2 have lines, 3 has none: only channel 3 fails, and channel 1 still
        // starts.
        write_ini(3);  // COM3 does not exist
        start_station();
        window_->menu_action("startstop")->trigger();
        QCOMPARE(questions_.asked.size(), std::size_t(1));
        QCOMPARE(questions_.asked[0].text, QStringLiteral("no Comport configurated for sensor nr. 3"));
        QCOMPARE(questions_.asked[0].icon, QuestionIcon::Critical);
        QVERIFY(log_line_texts(event_log()).contains(QStringLiteral(";TQV 3 Measure stopped ")));
        QCOMPARE(window_->start_channel_action(0)->text(), QStringLiteral("Stop channel 1"));
        QCOMPARE(window_->start_channel_action(2)->text(), QStringLiteral("Start channel 3"));
        QCOMPARE(station_->state.system(2).log_state, Word(0));
    }

    void stop_goes_through_the_gate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stops");
        QTest::newRow("right") << QStringLiteral("secret") << QStringLiteral("secret") << true;
        QTest::newRow("wrong case") << QStringLiteral("secret") << QStringLiteral("Secret") << false;
        // An empty stored password is matched by an empty typed one.
        QTest::newRow("empty stored, empty typed") << QString() << QString() << true;
    }

    void stop_goes_through_the_gate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, stops);
        write_ini(1, QStringLiteral("passwd=%1\n").arg(stored));
        start_station();
        window_->menu_action("startstop")->trigger();
        // Armed before the second trigger, which opens the gate and waits in it.
        answer_gate(typed, "CmdStop");
        window_->menu_action("startstop")->trigger();
        // A wrong password leaves logging on, Quit disabled and no stopped line.
        QCOMPARE(station_->state.logging_on == kTrue, !stops);
        QCOMPARE(window_->menu_action("Quit")->isEnabled(), stops);
        QCOMPARE(window_->menu_action("startstop")->text(),
                 stops ? QStringLiteral("Start all channels") : QStringLiteral("Stop all channels"));
        QCOMPARE(log_line_texts(event_log()).contains(QStringLiteral(";TQV 1 Measure stopped ")), stops);
    }

    void sigterm_leaves_complete_logs()
    {
        write_ini(1);
        {
            // autostart is appended; write_ini writes no such key, so this is its only value.
            QFile f(path(QStringLiteral("TQV-Zidavi6RUZ.ini")));
            QVERIFY(f.open(QIODevice::Append));
            f.write("autostart=1\n");
        }
        QProcess station;
        station.setWorkingDirectory(dir_->path());
        // Runs the real program from TQV_BINARY_DIR in the temporary directory, so its event log
        // and slg files land where the checks read them.
        station.setProgram(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"));
        station.start();
        QVERIFY(station.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(event_log()).contains(QStringLiteral(";TQV 1 Measure started ")),
                                 15000);
        QVERIFY(line1_->send(sensor_frame(0, 7, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(!slg(1).isEmpty() && log_line_texts(slg(1)).size() >= 3, 15000);
        // On Unix QProcess::terminate sends SIGTERM; the station must still end with code 0 and
        // write its stop lines last.
        station.terminate();
        QVERIFY(station.waitForFinished(10000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
        QCOMPARE(log_line_texts(slg(1)).last(), QStringLiteral("Vrin Data Logger software stopped !"));
        QCOMPARE(log_line_texts(event_log()).last(), QStringLiteral(";Vrin Data Logger software stopped !"));
    }

    // However the station ends while an alarm window waits, nobody confirmed
    // it: the event log ends with the stop line and holds no acknowledgement.
    void signal_with_an_alarm_open_writes_no_acknowledgement_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signal_with_an_alarm_open_writes_no_acknowledgement()
    {
        QFETCH(int, sig);
        write_ini(1, QStringLiteral("autostart=1\npasswd=pw\n"));
        QProcess station;
        station.setWorkingDirectory(dir_->path());
        station.setProgram(qEnvironmentVariable("TQV_BINARY_DIR") + QStringLiteral("/tqv-station"));
        station.start();
        QVERIFY(station.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(event_log()).contains(QStringLiteral(";TQV 1 Measure started ")),
                                 15000);
        // Alarm relay 1 closes: the chart tick reports it and opens the alarm window.
        QVERIFY(line1_->send(sensor_frame(0, 7, 0x00A1)));
        QTRY_VERIFY_WITH_TIMEOUT(log_line_texts(event_log()).contains(QStringLiteral(";TQV 1 Alarm Relay 1 ON !")),
                                 15000);
        // The 700 ms wait lets the alarm window come up and run a while before the signal.
        QTest::qWait(700);  // blinking

        // Each row's signal is sent directly, since QProcess only offers SIGTERM and SIGKILL.
        QCOMPARE(::kill(static_cast<pid_t>(station.processId()), sig), 0);
        QVERIFY(station.waitForFinished(10000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
        const QStringList events = log_line_texts(event_log());
        QCOMPARE(events.last(), QStringLiteral(";Vrin Data Logger software stopped !"));
        QVERIFY2(events.filter(QStringLiteral("confirmed")).isEmpty(), qPrintable(events.join('|')));
        QCOMPARE(log_line_texts(slg(1)).last(), QStringLiteral("Vrin Data Logger software stopped !"));
    }

    // The close box (through the stop gate while logging runs) and File >
    // E&xit end the station's event loop; the open alarm window is not
    // acknowledged on the way, neither in the event log nor in the status box.
    void closing_with_an_alarm_open_writes_no_acknowledgement_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("File > Exit") << QStringLiteral("exit");
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("close box, gate answered stop") << QStringLiteral("gate");
    }

    void closing_with_an_alarm_open_writes_no_acknowledgement()
    {
        QFETCH(QString, way);
        write_ini(1, QStringLiteral("passwd=pw\n"));
        start_station();
        // Shown so that the alarm window can be exposed and the close box path runs as for an
        // operator.
        window_->show();
        if (way == QLatin1String("gate"))
            window_->menu_action("startstop")->trigger();
        window_->alarm_window_owner().alarm_raise(0, AlarmKind::Main);
        QVERIFY(window_->alarm_window_owner().window());
        QVERIFY(QTest::qWaitForWindowExposed(window_->alarm_window_owner().window()));

        // Queued so the quit or close happens once QApplication::exec below is running.
        QTimer::singleShot(0, window_.get(), [this, way] {
            if (way == QLatin1String("exit"))
                window_->menu_action("Quit")->trigger();
            else
                window_->close();
        });
        if (way == QLatin1String("gate"))
            answer_gate(QStringLiteral("pw"), "CmdStop");
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // After 20 s the loop is ended with code 1, so a station that never quits fails the
        // comparison instead of hanging the test.
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(20000);
        QCOMPARE(QApplication::exec(), 0);
        watchdog.stop();

        const QStringList events = log_line_texts(event_log());
        QCOMPARE(events.last(), QStringLiteral(";Vrin Data Logger software stopped !"));
        QVERIFY2(events.filter(QStringLiteral("confirmed")).isEmpty(), qPrintable(events.join('|')));
        QVERIFY(!QString::fromStdString(station_->status.text()).contains(QStringLiteral("confirmed")));
        // The owner holds no alarm window after the close.
        QVERIFY(!window_->alarm_window_owner().window());
    }
};

QTEST_MAIN(TestStationSerial)
#include "test_station_serial.moc"
