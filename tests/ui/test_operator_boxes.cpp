// The boxes the operator answers while the station runs, on the real main
// window: the event log's failure box tells once and does not wait, and
// whatever dialog waits, the alarm window takes the operator's confirmation.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/qt/operator_questions.h"
#include "monitor/qt/alarm_window_owner.h"
#include "monitor/qt/frm_alert.h"
#include "station/station.h"

using namespace tqv;

namespace {

const QString kFailureText = QStringLiteral("Directory for Eventfile doesn't exist, start setup Installation !");

// The main window on a configuration in a temporary directory whose event
// log directory ("events/") does not exist yet.
struct Fixture {
    QTemporaryDir dir;
    ManualClock clock{DateTime{2024, 3, 7, 14, 5, 9}};
    std::unique_ptr<Station> station;
    std::unique_ptr<mainfrm> window;

    Fixture()
    {
        station = std::make_unique<Station>((dir.path() + "/station.ini").toStdString(), clock);
        IniFile& ini = station->ini;
        ini.write("max_tqvsys", "1");
        ini.write("eventfile_ena", "1");
        ini.write("evtpath", (dir.path() + "/events/").toStdString());
        ini.write("portdir", (dir.path() + "/ports").toStdString());
        ini.write("location 1", "Unit A");
        window = std::make_unique<mainfrm>(*station);
    }
    ~Fixture() { window.reset(); }

    QString event_file() const
    {
        QFile f(dir.path() + "/events/TQV_all_events.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// The failure boxes the station has open.
QList<QMessageBox*> failure_boxes()
{
    QList<QMessageBox*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->text() == kFailureText)
            out << box;
    return out;
}

}  // namespace

class TestOperatorBoxes : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { set_operator_questions(nullptr); }

    void event_log_failure_is_told_once_per_run();
    void event_log_failure_box_does_not_wait();
    void alarm_is_confirmed_while_a_dialog_waits_data();
    void alarm_is_confirmed_while_a_dialog_waits();
};

void TestOperatorBoxes::event_log_failure_is_told_once_per_run()
{
    ScriptedQuestions questions;
    set_operator_questions(&questions);
    Fixture f;
    f.window->show();
    QVERIFY(f.window->startup());

    // The start line is lost: one box, OK only, with the station's title;
    // start-up went on to its end.
    QCOMPARE(questions.informed.size(), std::size_t(1));
    QCOMPARE(questions.informed[0].title, QStringLiteral("TQV-Zidavi6RUZ"));
    QCOMPARE(questions.informed[0].text, kFailureText);
    QCOMPARE(questions.informed[0].icon, QuestionIcon::None);
    QCOMPARE(questions.informed[0].buttons, QuestionButtons::Ok);
    QVERIFY(questions.asked.empty());
    QVERIFY(f.window->windowTitle().startsWith(QStringLiteral(" Varnel / Vrin Data Logger")));

    // Later losses say nothing more; once the directory exists the lines
    // are written again.
    f.station->events.event_write(";TQV 1 Measure started ");
    QVERIFY(QDir(f.dir.path()).mkdir("events"));
    f.station->events.event_write(";TQV 1 Sensor 1 Ready !");
    QCOMPARE(questions.informed.size(), std::size_t(1));
    QCOMPARE(f.event_file(), QStringLiteral("#03-07-2024 14:05:09 ;TQV 1 Sensor 1 Ready !\r\n"));
}

void TestOperatorBoxes::event_log_failure_box_does_not_wait()
{
    // The real box. Should it wait, this test would hang in startup(): a
    // guard answers any modal box and the test fails.
    bool waited = false;
    QTimer guard;
    connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            waited = true;
            modal->close();
        }
    });
    guard.start(200);

    Fixture f;
    // Start-up runs before the window is shown: the box waits for the window
    // to appear, so that it lies on top of it.
    QVERIFY(f.window->startup());
    QVERIFY(!waited);
    QCOMPARE(failure_boxes().size(), 1);
    QPointer<QMessageBox> box = failure_boxes().first();
    QVERIFY(!box->isVisible());
    f.window->show();
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("TQV-Zidavi6RUZ"));
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QCOMPARE(box->parentWidget(), f.window.get());
    QCOMPARE(box->buttons().size(), 1);

    // While it is open the station goes on: an alarm opens its window, which
    // takes the operator's confirmation; no second box comes.
    f.window->alarm_window_owner().alarm_raise(0, AlarmKind::Main);
    QPointer<FrmAlert> alert = f.window->alarm_window_owner().window();
    QVERIFY(alert && QTest::qWaitForWindowExposed(alert));
    QTest::mouseClick(alert->findChild<QPushButton*>("CmdAck"), Qt::LeftButton);
    QTRY_VERIFY(alert.isNull());
    QVERIFY(QString::fromStdString(f.station->status.text()).contains(" Mainalarm confirmed by operator!"));
    QCOMPARE(failure_boxes().size(), 1);

    // Enter answers it, and it is gone.
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(box.isNull());
    QVERIFY(!waited);
}

void TestOperatorBoxes::alarm_is_confirmed_while_a_dialog_waits_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("name");  // the dialog's object name, or its title for a message box
    // clang-format off
    QTest::newRow("stop gate") << "gate" << "FrmAbort";
    QTest::newRow("message box") << "box" << "Message";
    QTest::newRow("status window") << "status" << "frmstatustext";
    QTest::newRow("raw message window") << "raw" << "FrmMessage_show";
    QTest::newRow("scale window") << "scale" << "frmscale";
    QTest::newRow("About") << "about" << "frmSplash";
    // clang-format on
}

void TestOperatorBoxes::alarm_is_confirmed_while_a_dialog_waits()
{
    QFETCH(QString, dialog);
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("events"));
    f.window->show();
    QVERIFY(f.window->startup());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

    // While the dialog waits in its own loop: an alarm comes, the operator
    // confirms it, then closes the dialog.
    QString seen;
    Qt::WindowModality modality = Qt::NonModal;
    bool own_window = false;
    bool confirmed = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        auto* waiting = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!waiting)
            return;
        poll.stop();
        seen = waiting->objectName().isEmpty() ? waiting->windowTitle() : waiting->objectName();
        modality = waiting->windowModality();
        f.window->alarm_window_owner().alarm_raise(0, AlarmKind::Main);
        QPointer<FrmAlert> alert = f.window->alarm_window_owner().window();
        if (alert && QTest::qWaitForWindowExposed(alert)) {
            own_window = !alert->parentWidget() && (alert->windowFlags() & Qt::WindowStaysOnTopHint);
            // Through the window system, as a real click comes, so that a
            // window blocked by a modal one does not get it.
            auto* ack = alert->findChild<QPushButton*>("CmdAck");
            QTest::mouseClick(alert->windowHandle(), Qt::LeftButton, {}, ack->mapTo(alert, ack->rect().center()));
            confirmed = QTest::qWaitFor([&alert] { return alert.isNull() || alert->closing(); }, 5000);
        }
        if (alert)
            alert->dismiss();
        waiting->reject();
    });
    poll.start();

    if (dialog == QLatin1String("gate")) {
        f.station->state.logging_on = kTrue;  // the close asks the gate
        QVERIFY(!f.window->close());
    } else if (dialog == QLatin1String("box")) {
        ask_operator(f.window.get(), QStringLiteral("Message"), QStringLiteral("text"));
    } else if (dialog == QLatin1String("status")) {
        QTest::mouseDClick(f.window->text_status()->viewport(), Qt::LeftButton);
    } else if (dialog == QLatin1String("raw")) {
        QTest::mouseClick(f.window->findChild<QPushButton*>("Cmd_extended"), Qt::LeftButton);
    } else if (dialog == QLatin1String("scale")) {
        f.window->menu_action("setup_scale")->trigger();
    } else {
        f.window->menu_action("about")->trigger();
    }
    poll.stop();
    QCOMPARE(seen, name);
    QVERIFY(confirmed);
    // Modal to the main window, not to the application; the alarm window is
    // a window of its own, above the others.
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(own_window);
    QVERIFY(QString::fromStdString(f.station->status.text()).contains(" Mainalarm confirmed by operator!"));
    QVERIFY(f.event_file().endsWith(";Mainalarm confirmed by operator!\r\n"));
}

QTEST_MAIN(TestOperatorBoxes)
#include "test_operator_boxes.moc"
