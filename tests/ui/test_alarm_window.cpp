// The alarm window: rows and captions, blinking with its sounds, and the
// confirmation that writes the status box and the event log and ends the
// window.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/debug_trace.h"
#include "monitor/qt/alarm_sound.h"
#include "monitor/qt/alarm_window_owner.h"
#include "monitor/qt/frm_alert.h"
#include "station/station.h"
#include "station/station_status_sink.h"

using namespace tqv;

namespace {

// The fixed clock time; every expected confirmation line carries it as "03-07-2024 14:05:09".
const DateTime kNow{2024, 3, 7, 14, 5, 9};

// A station with three named systems, an event log in a temporary
// directory, and a shown main window the alarm window belongs to.
struct Fixture {
    // Member order matters: dir must exist before station builds its ini path from it, and main
    // must exist before alarms takes it as parent.
    QTemporaryDir dir;
    ManualClock clock{kNow};
    Station station{(dir.path() + "/station.ini").toStdString(), clock};
    QWidget main;
    // Each confirmation of the alarm window goes to alarm_confirmed(), which writes the status
    // text and the event log that the tests read back.
    AlarmWindowOwner alarms{station.state, [this](AlarmKind kind) { alarm_confirmed(station, kind); }, &main};

    // An empty evtpath means the temporary directory; a path that does not exist makes writing the
    // event fail.
    explicit Fixture(const QString& evtpath = {})
    {
        // Only indices 0, 1, 3 and 5 get texts; they are shown as TQV1, TQV2, TQV4 and TQV6.
        SystemRecord& s0 = station.state.system(0);
        s0.location = "Engine room port";
        s0.text_almrel1 = "Shutdown";
        s0.text_almrel2 = "Pre-Alarm";
        SystemRecord& s1 = station.state.system(1);
        s1.location = "Engine room starboard side aft";  // 30 characters
        s1.text_almrel1 = "Emergency shutdown now";
        s1.text_almrel2 = "Slowdown requested";
        SystemRecord& s5 = station.state.system(5);
        s5.location = "<b>Aft</b> & <i>hold</i>";
        s5.text_almrel1 = "Shutdown";
        SystemRecord& s3 = station.state.system(3);
        s3.location = "Aux 1";
        s3.text_almrel1 = "Shutdown";
        s3.text_almrel2 = "Pre-Alarm";

        // The event log is enabled and its path is written before event_init() is called.
        station.state.eventfile_ena = 1;
        station.ini.write("evtpath", (evtpath.isEmpty() ? dir.path() + "/" : evtpath).toStdString());
        station.events.event_init();

        // A fixed place for main, so the test can check that the alarm window opens centred on it.
        main.setGeometry(300, 200, 1200, 760);
        main.show();
    }

    // Returns an empty string when the log file was never created.
    QString event_file() const
    {
        QFile f(dir.path() + "/TQV_all_events.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// "M3" = main alarm of system index 3, "P0" = pre-alarm of index 0.
void raise_all(AlarmWindowOwner& alarms, const QString& raises)
{
    // "M3" gives mid(1) == "3", so index 3 and a main alarm; any other first letter means a
    // pre-alarm.
    for (const QString& r : raises.split(' ', Qt::SkipEmptyParts))
        alarms.alarm_raise(r.mid(1).toInt(), r.startsWith('M') ? AlarmKind::Main : AlarmKind::Pre);
}

// qFatal aborts the whole run, so a renamed label fails loudly instead of crashing on null.
QLabel* label(QWidget* w, const QString& name)
{
    auto* l = w->findChild<QLabel*>(name);
    if (!l)
        qFatal("no label %s", qPrintable(name));
    return l;
}

// A label as the operator sees it: its text, or "~" while hidden.
QString seen(QWidget* w, const QString& name)
{
    QLabel* l = label(w, name);
    return l->isHidden() ? QStringLiteral("~") : l->text();
}

// The three labels are joined as name, relay 2 text and relay 1 text; "P0" gives "TQV1: Engine
// room port|Pre-Alarm!|~".
QString row(QWidget* w, int i)
{
    return seen(w, QStringLiteral("lbl_inst(%1)").arg(i)) + '|' + seen(w, QStringLiteral("lbl_inst1(%1)").arg(i)) +
           '|' + seen(w, QStringLiteral("lbl_inst2(%1)").arg(i));
}

// The window's background as shown: a pixel of its margin.
QColor background(QWidget* w)
{
    // Pixel (1,1) lies in the margin, away from every label.
    return w->grab().toImage().pixelColor(1, 1);
}

const QColor kRed(255, 0, 0);
const QColor kGrey(224, 224, 224);

}  // namespace

// Each slot builds its own Fixture, so no window, file or clock is shared between tests.
class TestAlarmWindow : public QObject {
    Q_OBJECT

private slots:
    void rows_and_alarm_lines_data();
    void rows_and_alarm_lines();
    void blinks_red_first_and_switches_to_the_main_alarm_sound();
    void confirmation_is_logged_and_ends_the_window_data();
    void confirmation_is_logged_and_ends_the_window();
    void next_alarm_after_confirmation_starts_empty();
    void alarm_while_confirmation_waits_gets_a_new_window();
    void unknown_system_opens_no_window();
    void sound_files_are_generated_and_played_by_name();
};

void TestAlarmWindow::rows_and_alarm_lines_data()
{
    QTest::addColumn<QString>("raises");
    // Each data row lists exactly six rows; the check loops over kSystems, so these counts must
    // match.
    QTest::addColumn<QStringList>("rows");  // rows 0..5 as "name|relay 2|relay 1"
    QTest::addColumn<bool>("main_line");
    QTest::addColumn<bool>("pre_line");

    const QString empty = "~|~|~";
    QTest::newRow("main alarm of system 1")
        << "M0" << QStringList{"TQV1: Engine room port|~|Shutdown!", empty, empty, empty, empty, empty} << true
        << false;
    // The name is cut to 31 characters, "TQV2: " plus 25 characters of location, and each relay
    // text is cut to 15 characters before the "!".
    QTest::newRow("both relays of one system, long texts cut")
        << "P1 M1"
        << QStringList{empty, "TQV2: Engine room starboard sid|Slowdown reques!|Emergency shutd!", empty, empty, empty,
                       empty}
        << true << true;
    QTest::newRow("pre-alarm, then main alarm of another system")
        << "P0 M3"
        << QStringList{"TQV1: Engine room port|Pre-Alarm!|~", empty, empty, "TQV4: Aux 1|~|Shutdown!", empty, empty}
        << true << true;
    // The label must be plain text; the check of textFormat() below makes sure no tag is
    // interpreted.
    QTest::newRow("markup in a location is shown as written")
        << "M5" << QStringList{empty, empty, empty, empty, empty, "TQV6: <b>Aft</b> & <i>hold</i>|~|Shutdown!"} << true
        << false;
    // Raising the same pre-alarm twice fills one row and shows only the pre-alarm line.
    QTest::newRow("raising the same alarm again changes nothing")
        << "P3 P3" << QStringList{empty, empty, empty, "TQV4: Aux 1|Pre-Alarm!|~", empty, empty} << false << true;
}

void TestAlarmWindow::rows_and_alarm_lines()
{
    QFETCH(QString, raises);
    QFETCH(QStringList, rows);
    QFETCH(bool, main_line);
    QFETCH(bool, pre_line);

    Fixture f;
    raise_all(f.alarms, raises);
    FrmAlert* w = f.alarms.window();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Alarm info"));
    QVERIFY(!w->isModal());
    for (int i = 0; i < kSystems; ++i) {
        QCOMPARE(row(w, i), rows.at(i));
        QCOMPARE(label(w, QStringLiteral("lbl_inst(%1)").arg(i))->textFormat(), Qt::PlainText);
    }
    QCOMPARE(seen(w, "Lbl_relay"), main_line ? QStringLiteral("Main Alarm Relay triggered!") : QStringLiteral("~"));
    QCOMPARE(seen(w, "Lbl_relay2"), pre_line ? QStringLiteral("Pre- Alarm Relay triggered!") : QStringLiteral("~"));
    QCOMPARE(seen(w, "Lbl_attention"), QStringLiteral("ATTENTION !!"));
    QCOMPARE(w->findChild<QPushButton*>("CmdAck")->text(), QStringLiteral("confirm"));
}

// Follows one blink cycle: grey at first, red with a sound on the first tick, grey with the
// pictures hidden, then red again.
void TestAlarmWindow::blinks_red_first_and_switches_to_the_main_alarm_sound()
{
    Fixture f;
    f.alarms.alarm_raise(0, AlarmKind::Pre);
    FrmAlert* w = f.alarms.window();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // Opened on the middle of the main window, grey, black texts, both
    // pictures shown.
    QVERIFY((w->frameGeometry().center() - f.main.frameGeometry().center()).manhattanLength() <= 4);
    QCOMPARE(background(w), kGrey);
    QCOMPARE(label(w, "Lbl_attention")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(!label(w, "Image1")->isHidden() && !label(w, "Image2")->isHidden());
    // A 500 ms timer drives the phases, and no sound is played before its first tick.
    auto* timer = w->findChild<QTimer*>("timer_alert");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QVERIFY(w->last_sound_file().isEmpty());

    // The first tick is red: red window, red alarm line, pictures and the
    // pre-alarm sound.
    QTRY_COMPARE_WITH_TIMEOUT(background(w), kRed, 10000);
    QCOMPARE(label(w, "Lbl_relay2")->palette().color(QPalette::WindowText), kRed);
    QVERIFY(!label(w, "Image1")->isHidden() && !label(w, "Image2")->isHidden());
    // A pre-alarm alone plays the pre-alarm file.
    QCOMPARE(w->last_sound_file(), QStringLiteral("625ppalm.wav"));

    QTRY_COMPARE_WITH_TIMEOUT(background(w), kGrey, 10000);
    QCOMPARE(label(w, "Lbl_attention")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(label(w, "Image1")->isHidden() && label(w, "Image2")->isHidden());

    // A main alarm of another system joins the open window; the next red
    // phase plays the main-alarm sound.
    f.alarms.alarm_raise(3, AlarmKind::Main);
    // A new alarm joins the open window instead of opening a second one.
    QCOMPARE(f.alarms.window(), w);
    QTRY_COMPARE_WITH_TIMEOUT(background(w), kRed, 10000);
    // Once a main alarm is present, the red phase plays the main-alarm sound.
    QCOMPARE(w->last_sound_file(), QStringLiteral("ralarm_1.wav"));
}

void TestAlarmWindow::confirmation_is_logged_and_ends_the_window_data()
{
    QTest::addColumn<QString>("raises");
    QTest::addColumn<bool>("by_close_box");
    QTest::addColumn<QString>("status_text");
    QTest::addColumn<QString>("event_text");

    // The status box line has no "#" and no ";", the event line has both, and both end in CR LF.
    // With a pre-alarm and a main alarm together, only the main confirmation is written.
    const QString main_status = "03-07-2024 14:05:09 Mainalarm confirmed by operator!\r\n";
    const QString main_event = "#03-07-2024 14:05:09 ;Mainalarm confirmed by operator!\r\n";
    const QString pre_status = "03-07-2024 14:05:09 Pre-Alarm confirmed by operator!\r\n";
    const QString pre_event = "#03-07-2024 14:05:09 ;Pre-Alarm confirmed by operator!\r\n";
    QTest::newRow("main alarm, confirm") << "M0" << false << main_status << main_event;
    QTest::newRow("main alarm, close box") << "M0" << true << main_status << main_event;
    QTest::newRow("pre-alarm, confirm") << "P3" << false << pre_status << pre_event;
    QTest::newRow("pre-alarm, close box") << "P3" << true << pre_status << pre_event;
    QTest::newRow("pre-alarm and main alarm") << "P0 M3" << false << main_status << main_event;
}

void TestAlarmWindow::confirmation_is_logged_and_ends_the_window()
{
    QFETCH(QString, raises);
    QFETCH(bool, by_close_box);
    QFETCH(QString, status_text);
    QFETCH(QString, event_text);

    Fixture f;
    raise_all(f.alarms, raises);
    // A QPointer because the window is destroyed after the owner has already dropped it; the final
    // check waits for that.
    QPointer<FrmAlert> w = f.alarms.window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (by_close_box)
        QVERIFY(w->close());
    else
        QTest::mouseClick(w->findChild<QPushButton*>("CmdAck"), Qt::LeftButton);

    QCOMPARE(QString::fromStdString(f.station.status.text()), status_text);
    // The caret of the status box ends up behind the last character written.
    QCOMPARE(f.station.status.caret(), f.station.status.text().size());
    QCOMPARE(f.event_file(), event_text);
    QVERIFY(!f.alarms.window());
    QTRY_VERIFY(w.isNull());
}

void TestAlarmWindow::next_alarm_after_confirmation_starts_empty()
{
    Fixture f;
    f.alarms.alarm_raise(0, AlarmKind::Main);
    QPointer<FrmAlert> first = f.alarms.window();
    QTest::mouseClick(first->findChild<QPushButton*>("CmdAck"), Qt::LeftButton);
    QTRY_VERIFY(first.isNull());

    f.alarms.alarm_raise(3, AlarmKind::Pre);
    FrmAlert* w = f.alarms.window();
    QVERIFY(w && w->isVisible());
    // The second window starts empty: no row or line is left over from the confirmed alarm, and
    // the first phase is grey.
    QCOMPARE(row(w, 0), QStringLiteral("~|~|~"));
    QCOMPARE(row(w, 3), QStringLiteral("TQV4: Aux 1|Pre-Alarm!|~"));
    QCOMPARE(seen(w, "Lbl_relay"), QStringLiteral("~"));
    QCOMPARE(background(w), kGrey);
}

void TestAlarmWindow::alarm_while_confirmation_waits_gets_a_new_window()
{
    // The event log directory is missing: writing the confirmation shows a
    // message, and an alarm arrives while it is open.
    Fixture f(QStringLiteral("/nonexistent-tqv-dir/"));
    // Writing the confirmation fails because the directory is missing, and the failure hook raises
    // a new alarm while the first window is still closing.
    f.station.events.on_failure = [&](const std::string&) { f.alarms.alarm_raise(1, AlarmKind::Main); };
    f.alarms.alarm_raise(0, AlarmKind::Main);
    QPointer<FrmAlert> first = f.alarms.window();
    QVERIFY(first->close());

    FrmAlert* second = f.alarms.window();
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(second->isVisible());
    QCOMPARE(row(second, 0), QStringLiteral("~|~|~"));
    // The new alarm must get a fresh window holding only its own row, not the one that is closing.
    QCOMPARE(row(second, 1), QStringLiteral("TQV2: Engine room starboard sid|~|Emergency shutd!"));
    QTRY_VERIFY(first.isNull());
    QCOMPARE(f.alarms.window(), second);
}

void TestAlarmWindow::unknown_system_opens_no_window()
{
    std::vector<std::string> trace;
    // The sink is restored before the checks, so the captured vector is no longer written once the
    // assertions run.
    const DebugTraceSink previous = set_debug_trace_sink([&](std::string_view l) { trace.emplace_back(l); });
    Fixture f;
    f.alarms.alarm_raise(6, AlarmKind::Main);
    f.alarms.alarm_raise(-1, AlarmKind::Pre);
    set_debug_trace_sink(previous);
    QVERIFY(!f.alarms.window());
    // Indices 6 and -1 are outside the systems, and the trace reports each one plus one.
    QCOMPARE(trace, (std::vector<std::string>{"alarm_raise: no system 7", "alarm_raise: no system 0"}));
}

void TestAlarmWindow::sound_files_are_generated_and_played_by_name()
{
    // Needs sox and TQV_SOURCE_DIR, which gives the location of the sound script.
    if (QStandardPaths::findExecutable("sox").isEmpty())
        QSKIP("sox is not installed");
    QTemporaryDir dir;
    const QString script = qEnvironmentVariable("TQV_SOURCE_DIR") + "/scripts/make-sounds.sh";
    QCOMPARE(QProcess::execute("sh", {script, dir.path()}), 0);

    for (const char* name : {FrmAlert::kMainAlarmSound, FrmAlert::kPreAlarmSound}) {
        QFile f(dir.path() + '/' + name);
        QVERIFY2(f.open(QIODevice::ReadOnly), name);
        const QByteArray h = f.read(44);
        // Standard WAV header: "RIFF" at 0, "WAVE" at 8, audio format at 20 and bits per sample at
        // 34.
        QVERIFY(h.startsWith("RIFF") && h.mid(8, 4) == "WAVE");
        QCOMPARE(static_cast<int>(h[20]), 1);   // PCM
        QCOMPARE(static_cast<int>(h[34]), 16);  // bits per sample
    }
    // The pre-alarm file is removed so the second play finds nothing.
    QFile(dir.path() + "/625ppalm.wav").remove();

    // Looked up by bare name in the current directory; a missing file
    // plays nothing.
    const QString cwd = QDir::currentPath();
    // Sounds are looked up by bare name, so the current directory is switched to the generated
    // files and restored afterwards.
    QDir::setCurrent(dir.path());
    AlarmSound sound;
    sound.play(FrmAlert::kMainAlarmSound);
    QVERIFY(sound.last_sound_found());
    sound.play(FrmAlert::kPreAlarmSound);
    QCOMPARE(sound.last_sound_file(), QStringLiteral("625ppalm.wav"));
    QVERIFY(!sound.last_sound_found());
    QDir::setCurrent(cwd);

    // The script leaves existing files alone and fills in the missing one.
    QFile main(dir.path() + "/ralarm_1.wav");
    QVERIFY(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
    main.write("kept");
    main.close();
    // A second run must keep the four-byte main file and write the missing pre-alarm file again.
    QCOMPARE(QProcess::execute("sh", {script, dir.path()}), 0);
    QCOMPARE(QFileInfo(dir.path() + "/ralarm_1.wav").size(), 4);
    QVERIFY(QFileInfo(dir.path() + "/625ppalm.wav").size() > 44);
}

QTEST_MAIN(TestAlarmWindow)
#include "test_alarm_window.moc"
