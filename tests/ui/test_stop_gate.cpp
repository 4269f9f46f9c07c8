// The stop-logging gate: "Stop Logging" is usable only while the typed text
// matches the stored password, and every other way out answers "continue".
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/password.h"
#include "monitor/qt/frm_abort.h"

using namespace tqv;

namespace {

// Runs `steps` on the gate as soon as it is up modally, while `open` waits in
// its exec(). A gate the steps leave open is closed, so a failing check never
// leaves the test waiting.
void drive_gate(const std::function<void()>& open, const std::function<void(FrmAbort&)>& steps)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* gate = qobject_cast<FrmAbort*>(QApplication::activeModalWidget());
        if (!gate)
            return;
        poll.stop();
        // Focus moves only within the active window.
        if (!QTest::qWaitForWindowActive(gate, 20000))
            qWarning("the gate did not become active");
        steps(*gate);
        if (gate->isVisible())
            gate->reject();
    });
    poll.start();
    open();
}

bool ask_stop(const std::string& stored, const std::function<void(FrmAbort&)>& steps)
{
    bool answer = false;
    drive_gate([&] { answer = FrmAbort::ask_stop(nullptr, stored); }, steps);
    return answer;
}

QPushButton* stop_button(FrmAbort& g)
{
    return g.findChild<QPushButton*>("CmdStop");
}

QLineEdit* entry(FrmAbort& g)
{
    return g.findChild<QLineEdit*>("TextPassword");
}

const std::string kHashed = password_store_form("Secret1", "0123456789abcdef", 1000);

}  // namespace

class TestStopGate : public QObject {
    Q_OBJECT

private slots:
    void empty_password_enables_stop_at_once();
    void typed_text_must_match_exactly_data();
    void typed_text_must_match_exactly();
    void every_other_way_out_continues_data();
    void every_other_way_out_continues();
    void each_opening_starts_afresh();
    void opens_clear_of_the_window_on_top();
};

void TestStopGate::empty_password_enables_stop_at_once()
{
    const bool stop = ask_stop("", [](FrmAbort& g) {
        QCOMPARE(g.windowTitle(), QStringLiteral("stop data logging"));
        QVERIFY(g.isModal());
        QCOMPARE(g.findChild<QLabel*>("Label1")->text(), QStringLiteral("To stop data-logging enter password :"));
        QCOMPARE(stop_button(g)->text(), QStringLiteral("Stop Logging"));
        QCOMPARE(g.findChild<QPushButton*>("CmdContinue")->text(), QStringLiteral("Continue Logging"));
        QCOMPARE(entry(g)->echoMode(), QLineEdit::Password);

        QVERIFY(stop_button(g)->isEnabled());
        QTest::keyClicks(entry(g), "a");
        QVERIFY(!stop_button(g)->isEnabled());
        QTest::keyClick(entry(g), Qt::Key_Backspace);
        QVERIFY(stop_button(g)->isEnabled());
        QVERIFY(stop_button(g)->hasFocus());
        QTest::mouseClick(stop_button(g), Qt::LeftButton);
    });
    QVERIFY(stop);
}

void TestStopGate::typed_text_must_match_exactly_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stops");

    QTest::newRow("plain, exact") << QByteArray("Secret1") << "Secret1" << true;
    QTest::newRow("plain, other case") << QByteArray("Secret1") << "secret1" << false;
    QTest::newRow("plain, trailing blank") << QByteArray("Secret1") << "Secret1 " << false;
    QTest::newRow("plain, too short") << QByteArray("Secret1") << "Secret" << false;
    QTest::newRow("plain, nothing typed") << QByteArray("Secret1") << "" << false;
    QTest::newRow("salted key, exact") << QByteArray::fromStdString(kHashed) << "Secret1" << true;
    QTest::newRow("salted key, other case") << QByteArray::fromStdString(kHashed) << "SECRET1" << false;
    QTest::newRow("salted key, its own text typed")
        << QByteArray::fromStdString(kHashed) << QString::fromStdString(kHashed) << false;
}

void TestStopGate::typed_text_must_match_exactly()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, typed);
    QFETCH(bool, stops);

    const bool stop = ask_stop(stored.toStdString(), [&](FrmAbort& g) {
        QTest::keyClicks(entry(g), typed);
        QCOMPARE(stop_button(g)->isEnabled(), stops);
        QCOMPARE(stop_button(g)->hasFocus(), stops);
        // A disabled button does not answer; then "Continue Logging" does.
        QTest::mouseClick(stop_button(g), Qt::LeftButton);
        if (g.isVisible())
            QTest::mouseClick(g.findChild<QPushButton*>("CmdContinue"), Qt::LeftButton);
        QVERIFY(!g.isVisible());
    });
    QCOMPARE(stop, stops);
}

void TestStopGate::every_other_way_out_continues_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Continue Logging") << "continue";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestStopGate::every_other_way_out_continues()
{
    QFETCH(QString, way);
    const bool stop = ask_stop("pw", [&](FrmAbort& g) {
        QTest::keyClicks(entry(g), "pw");
        QVERIFY(stop_button(g)->isEnabled());
        if (way == "continue")
            QTest::mouseClick(g.findChild<QPushButton*>("CmdContinue"), Qt::LeftButton);
        else if (way == "close")
            QVERIFY(g.close());
        else
            QTest::keyClick(&g, Qt::Key_Escape);
        QVERIFY(!g.isVisible());
    });
    QVERIFY(!stop);
}

void TestStopGate::each_opening_starts_afresh()
{
    // One gate kept for the whole run, as the main window may keep it.
    FrmAbort gate;
    gate.SetPassword("pw");
    drive_gate([&] { gate.exec(); },
               [](FrmAbort& g) {
                   QTest::keyClicks(entry(g), "pw");
                   QTest::mouseClick(stop_button(g), Qt::LeftButton);
               });
    QVERIFY(gate.GetStatus());

    // The earlier "stop" and the earlier entry are gone at the next opening.
    drive_gate([&] { gate.exec(); },
               [](FrmAbort& g) {
                   QVERIFY(!g.GetStatus());
                   QVERIFY(entry(g)->text().isEmpty());
                   QVERIFY(!stop_button(g)->isEnabled());
                   g.close();
               });
    QVERIFY(!gate.GetStatus());
}

void TestStopGate::opens_clear_of_the_window_on_top()
{
    // The alarm window stays above the others, centred on the screen as the
    // gate is: the gate must open where it can be seen, not behind it.
    QWidget main_window;
    main_window.setGeometry(0, 0, 1920, 1040);
    main_window.show();
    QWidget alarm(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    alarm.setGeometry(554, 354, 815, 450);
    alarm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alarm));
    QRect gate_frame;
    drive_gate([&] { FrmAbort::ask_stop(&main_window, "pw"); }, [&](FrmAbort& g) { gate_frame = g.frameGeometry(); });
    QVERIFY(!gate_frame.isEmpty());
    QVERIFY2(!gate_frame.intersects(alarm.frameGeometry()),
             qPrintable(QStringLiteral("gate at %1,%2").arg(gate_frame.x()).arg(gate_frame.y())));
    QVERIFY(main_window.screen()->availableGeometry().contains(gate_frame));

    // Nothing on top: the gate opens where Qt places it, over the middle of
    // its main window.
    alarm.hide();
    drive_gate([&] { FrmAbort::ask_stop(&main_window, "pw"); }, [&](FrmAbort& g) { gate_frame = g.frameGeometry(); });
    QVERIFY(gate_frame.contains(main_window.frameGeometry().center()));
}

QTEST_MAIN(TestStopGate)
#include "test_stop_gate.moc"
