// The boxes the operator answers while the station runs, on the real main
// window: the event log's failure box tells once and does not wait.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/clock.h"
#include "core/mainfrm.h"
#include "core/operator_questions.h"
#include "core/station.h"
#include "monitor/alarm_window.h"
#include "monitor/frm_alert.h"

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
    f.window->alarm_window().alarm_raise(0, AlarmKind::Main);
    QPointer<FrmAlert> alert = f.window->alarm_window().window();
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

QTEST_MAIN(TestOperatorBoxes)
#include "test_operator_boxes.moc"
