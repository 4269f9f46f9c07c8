// The "Fleet telemetry" window as the operator meets it: from the Setup menu
// of the real main window, not modal, Enter applies, Escape and the close
// box close, the password is masked and lands only in the private
// credentials file, and the station ends cleanly with the window open.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <sys/stat.h>

#include "display_fixture.h"
#include "telemetry/qt/telemetry_publisher.h"
#include "telemetry/telemetry_settings.h"

using namespace tqv;
using namespace tqv::test;

class TestTelemetryWindow : public QObject {
    Q_OBJECT

    static QWidget* open_window(DisplayFixture& f)
    {
        QAction* a = f.window->menu_action("setup_telemetry");
        if (!a)
            return nullptr;
        a->trigger();
        return f.window->findChild<QWidget*>("frmTelemetry");
    }

private slots:
    void menu_opens_a_window_that_enter_applies_and_escape_closes()
    {
        DisplayFixture f(2, {{"MQTTHost", "broker.ship"}, {"MQTTStation", "MV-Nord"}});
        QCOMPARE(f.window->telemetry().status_text(), QString("Off"));
        QWidget* w = open_window(f);
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());
        QVERIFY(!QApplication::activeModalWidget());  // the station goes on while it is open
        auto* host = w->findChild<QLineEdit*>("Txt_host");
        QCOMPARE(host->text(), QString("broker.ship"));
        QCOMPARE(w->findChild<QLineEdit*>("Txt_station")->text(), QString("MV-Nord"));
        QVERIFY(w->findChild<QLabel*>("Lbl_spooldir")->text().endsWith("mqtt-spool"));

        // A password typed and applied with Enter goes to the private file
        // only, and the field does not show it again.
        auto* password = w->findChild<QLineEdit*>("Txt_password");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        password->setText("Top-Secret-1");
        host->setText("broker2.ship");
        QTest::keyClick(host, Qt::Key_Return);
        QCOMPARE(f.station->ini.read("MQTTHost"), std::string("broker2.ship"));
        const std::string cred = credentials_path(f.station->ini.path());
        QCOMPARE(read_password_file(cred), std::string("Top-Secret-1"));
        struct stat st {};
        QCOMPARE(::stat(cred.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QVERIFY(password->text().isEmpty());
        QFile ini(QString::fromStdString(f.station->ini.path()));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("Top-Secret-1"));
        QTRY_VERIFY(w->isVisible());  // Enter applies, it does not close

        // A station id with a control character is refused in the status line.
        auto* id = w->findChild<QLineEdit*>("Txt_station");
        id->setText("MV\tNord");
        QTest::keyClick(id, Qt::Key_Return);
        QCOMPARE(w->findChild<QLabel*>("Lbl_status")->text(), QString("Refused: Station id must not hold blanks"));
        QCOMPARE(f.station->ini.read("MQTTStation"), std::string("MV-Nord"));

        QTest::keyClick(id, Qt::Key_Escape);
        QTRY_VERIFY(!f.window->findChild<QWidget*>("frmTelemetry"));  // closed and gone

        // Again from the menu, closed with the close box.
        w = open_window(f);
        QVERIFY(w);
        QCOMPARE(w->findChild<QLineEdit*>("Txt_host")->text(), QString("broker2.ship"));
        QVERIFY(w->close());
        QTRY_VERIFY(!f.window->findChild<QWidget*>("frmTelemetry"));
    }

    void station_ends_with_the_window_open()
    {
        auto f = std::make_unique<DisplayFixture>(1);
        QWidget* w = open_window(*f);
        QVERIFY(w);
        w->findChild<QCheckBox*>("Chk_enable")->setChecked(true);
        w->findChild<QLineEdit*>("Txt_host")->setText("127.0.0.1");
        w->findChild<QLineEdit*>("Txt_station")->setText("MV-Nord");
        QTest::keyClick(w->findChild<QLineEdit*>("Txt_host"), Qt::Key_Return);
        QVERIFY(f->window->telemetry().status_text().startsWith("Connecting to 127.0.0.1"));
        f.reset();  // the station ends: no crash, no hang
    }
};

QTEST_MAIN(TestTelemetryWindow)
#include "test_telemetry_window.moc"
