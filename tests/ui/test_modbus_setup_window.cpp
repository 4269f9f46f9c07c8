// The TCP setup window without a server: its controls, loading and saving
// the settings, the menus, the register view mode and the close requests.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "base/ini_file.h"
#include "base/qt/operator_questions.h"
#include "base/station_state.h"
#include "modbus/qt/frm_setup_tcp.h"
#include "modbus/qt/modbus_gateway.h"

using namespace tqv;

namespace {

// Fixture for one setup window on its own state and configuration file. Tests set fields of st
// before calling load(), because the window reads them only when it is built.
struct TcpSetupWindow {
    TcpSetupWindow() { st.ip_adr = "127.0.0.1"; }
    // Builds a new window from the current st and ini; a second call replaces the first window.
    // The transmission timer is handed over at once, so the Check1 clicks in the tests act on
    // timer_tcp.
    FrmSetupTCP& load()
    {
        window = std::make_unique<FrmSetupTCP>(st, ini);
        window->set_transmission_timer(&timer_tcp);
        return *window;
    }
    // Returns nullptr when no line edit has that object name; the register view test relies on
    // this to show that box 123 does not exist.
    QLineEdit* field(const QString& name) const { return window->findChild<QLineEdit*>(name); }
    // Boxes are found by number, so check(4) looks for the child named "Check4".
    QCheckBox* check(int n) const { return window->findChild<QCheckBox*>(QStringLiteral("Check%1").arg(n)); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    QGroupBox* view() const { return window->findChild<QGroupBox*>("IP_Test_Frame"); }
    // The result of findChild is used without a check, so the name must belong to an existing push
    // button.
    void click(const char* name) const { window->findChild<QPushButton*>(name)->click(); }
    QString ini_value(const char* key) const { return QString::fromStdString(ini.read(key)); }
    QString status() const { return field("Text5")->text(); }
    // Tests take a missing configuration file as the sign that no save, menu choice or click wrote
    // anything.
    bool ini_exists() const { return QFileInfo::exists(QString::fromStdString(ini.path())); }

    QTemporaryDir dir;
    // Declared after dir, so the temporary directory already exists when the file path is built
    // from it.
    IniFile ini{dir.filePath("TQV-Zidavi6RUZ.ini").toStdString()};
    StationState st;
    QTimer timer_tcp;
    // Declared last, so it is destroyed first, before the timer, state and configuration it was
    // given.
    std::unique_ptr<FrmSetupTCP> window;
};

}  // namespace

class TestModbusSetupWindow : public QObject {
    Q_OBJECT
    ScriptedQuestions questions_;

private slots:
    // Runs before every test function: it clears the questions recorded by the previous test and
    // installs the scripted answerer, so every question the window asks lands in asked and is
    // checked there.
    void init()
    {
        questions_.asked.clear();
        set_operator_questions(&questions_);
    }
    // Runs once after all tests, so the global answerer does not keep pointing at questions_ after
    // the test object is gone.
    void cleanupTestCase() { set_operator_questions(nullptr); }

    void controls_carry_the_station_names()
    {
        TcpSetupWindow s;
        FrmSetupTCP& w = s.load();
        QCOMPARE(w.objectName(), QString("FrmSetupTCP"));
        QCOMPARE(w.windowTitle(), QString("Setup data transmission over Modbus TCP/IP"));
        // QVERIFY2 prints the missing name, so a failure says which control was not found.
        for (const char* name : {"Txt_IPadr", "Txt_IPport", "Txt_regbase", "Text5", "Txt_sendbase", "Txt_regnumber"})
            QVERIFY2(s.field(name), name);
        for (const char* name : {"Cmd_save", "Cmd_read_R", "Cmd_write_R", "Connect", "cmd_discon", "Cmd_close"})
            QVERIFY2(w.findChild<QPushButton*>(name), name);
        QCOMPARE(w.findChild<QGroupBox*>("IP_frame")->title(), QString("TCP IP parameters"));
        QVERIFY(w.findChild<QLabel*>("Image_TCP"));
        // The two blanks in "over  TCP IP" belong to the expected caption.
        QCOMPARE(s.check(2)->text(), QString("Enable linear data over  TCP IP"));
        QCOMPARE(s.check(3)->text(), QString("Enable linear data advanced over TCP IP"));
        QCOMPARE(s.check(4)->text(), QString("Enable system status over TCP IP"));
        QStringList labels;
        for (auto* l : w.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains("Register base address  0 - 62300"));
        QVERIFY(labels.contains("number max.123"));
        QCOMPARE(s.status(), QString("Disconnected"));
        // While disconnected, the status field is shown bold on a red background.
        QCOMPARE(s.field("Text5")->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY(s.field("Text5")->font().bold());
        QVERIFY(w.findChild<QTimer*>("Timer1"));
        QVERIFY(w.findChild<QTimer*>("Timer_reconnect"));
    }

    void register_boxes_stand_in_nine_columns_of_fifteen()
    {
        TcpSetupWindow s;
        // A reg_view of 1 shows the register view, so its 123 boxes exist and are laid out.
        s.st.reg_view = 1;
        FrmSetupTCP& w = s.load();
        w.show();
        // The window must be shown and exposed before the x and y of the boxes are compared, since
        // the layout sets them only then.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The boxes are numbered 0 to 122, so a box named with 123 must not exist.
        QVERIFY(!s.field("Text4(123)"));
        auto box = [&](int k) { return s.field(QStringLiteral("Text4(%1)").arg(k)); };
        for (int k = 0; k < 123; ++k) {
            QVERIFY(box(k));
            QCOMPARE(box(k)->text(), QString("0"));
            // Boxes fill columns of 15 from the top. For k = 37, the column starts at box 30 and
            // the row matches box 7. 123 boxes give eight full columns and a ninth column holding
            // boxes 120 to 122.
            QCOMPARE(box(k)->x(), box((k / 15) * 15)->x());  // same column as the column's first box
            QCOMPARE(box(k)->y(), box(k % 15)->y());         // same row as the first column's box
        }
        QVERIFY(box(15)->x() > box(0)->x());
        QVERIFY(box(120)->x() > box(105)->x());
        QVERIFY(box(14)->y() > box(13)->y());
        // Equal minimum and maximum sizes mean the operator cannot resize the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());  // fixed size
    }

    void loading_shows_the_settings()
    {
        TcpSetupWindow s;
        s.st.ip_adr = "10.1.2.3";
        s.st.ip_port = 50200;
        s.st.reg_base = 1000;
        s.st.reg_number = 0;
        s.st.sendbase = 77;
        s.st.ip_autoc = 1;
        s.st.ip_sysstat = 1;
        s.st.ip_refresh = 1;
        s.st.reg_view = 0;
        s.load();
        QCOMPARE(s.field("Txt_IPadr")->text(), QString("10.1.2.3"));
        QCOMPARE(s.field("Txt_IPport")->text(), QString("50200"));
        QCOMPARE(s.field("Txt_regbase")->text(), QString("1000"));
        QCOMPARE(s.field("Txt_regnumber")->text(), QString("123"));
        QCOMPARE(s.st.reg_number, Word(123));
        QCOMPARE(s.field("Txt_sendbase")->text(), QString("77"));
        QVERIFY(s.check(1)->isChecked());
        QVERIFY(!s.check(2)->isChecked());
        QVERIFY(s.check(4)->isChecked());
        // ip_sysstat 1 checks Check4, a block kind, and that greys the register view, as the block
        // box test also shows.
        QVERIFY(!s.view()->isEnabled());
        QVERIFY(!s.action("mnu_register_content")->isChecked());
        // With reg_view 0, the register view is hidden and the TCP image is shown in its place.
        QVERIFY(s.view()->isHidden());
        QVERIFY(!s.window->findChild<QLabel*>("Image_TCP")->isHidden());
        QVERIFY(!s.action("mnu_refresh_slow")->isChecked());
        // ip_refresh 1 checks the medium entry; the refresh test shows that 0 stands for slow and
        // 2 for fast.
        QVERIFY(s.action("mnu_refresh_medium")->isChecked());
        QVERIFY(!s.action("mnu_refresh_fast")->isChecked());
    }

    // Each row gives the field, the text typed, the text the field shows after saving, the
    // configuration key and the value stored under it.
    void save_clamps_and_writes_the_keys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("saved");
        // clang-format off
        QTest::newRow("port above range") << "Txt_IPport" << "70000" << "65535" << "IPPort" << "65535";
        QTest::newRow("port as typed") << "Txt_IPport" << "50200" << "50200" << "IPPort" << "50200";
        QTest::newRow("base above range") << "Txt_regbase" << "99999" << "62300" << "REGBase" << "62300";
        // A text that is not a plain number stays in the field as typed, because no clamp rewrites
        // it, but only its leading number 12 is stored.
        QTest::newRow("base saved as number") << "Txt_regbase" << "12.5abc" << "12.5abc" << "REGBase" << "12";
        QTest::newRow("count above range") << "Txt_regnumber" << "200" << "123" << "REGNumber" << "123";
        QTest::newRow("count as typed") << "Txt_regnumber" << "10" << "10" << "REGNumber" << "10";
        // The start register is clamped to 65410 when saved.
        QTest::newRow("start register above range") << "Txt_sendbase" << "65500" << "65410" << "Sendbase" << "65410";
        // clang-format on
    }
    // Each row gets a fresh window, so the rows do not see one another's files or values.
    void save_clamps_and_writes_the_keys()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(QString, saved);
        TcpSetupWindow s;
        s.load();
        s.field(field)->setText(typed);
        s.click("Cmd_save");
        QCOMPARE(s.field(field)->text(), shown);
        // The key is turned into a C string because ini_value takes a const char*.
        QCOMPARE(s.ini_value(key.toLatin1().constData()), saved);
    }

    void save_takes_the_settings_over()
    {
        TcpSetupWindow s;
        s.load();
        s.field("Txt_IPadr")->setText("192.168.5.6");
        // The port is clamped to 65535 in the field, in the file and in st.ip_port.
        s.field("Txt_IPport")->setText("70000");
        s.field("Txt_regbase")->setText("2000");
        s.field("Txt_regnumber")->setText("50");
        s.field("Txt_sendbase")->setText("9");
        // Checking Check3 before the save is what makes the file hold Ippolar 1, while IpenaTRS
        // stays 0.
        s.check(3)->click();
        s.click("Cmd_save");
        QCOMPARE(s.st.ip_adr, std::string("192.168.5.6"));
        QCOMPARE(s.st.ip_port, std::uint16_t(65535));
        QCOMPARE(s.st.reg_base, 2000);
        QCOMPARE(s.st.reg_number, Word(50));
        QCOMPARE(s.st.sendbase, 0);  // saved, but not taken over
        QCOMPARE(s.ini_value("IPAdr"), QString("192.168.5.6"));
        QCOMPARE(s.ini_value("IPAutoC"), QString("0"));
        QCOMPARE(s.ini_value("Ippolar"), QString("1"));
        QCOMPARE(s.ini_value("IpenaTRS"), QString("0"));
        // Written with a leading blank, as every number the station writes.
        QFile f(QString::fromStdString(s.ini.path()));
        // The raw file is read to check the written format, which ini_value would hide.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("REGBase= 2000"));
        QVERIFY(text.contains("Ippolar= 1"));
        QCOMPARE(s.status(), QString("Disconnected"));  // no automatic connection: nothing tried
        // A valid save asks the operator nothing.
        QVERIFY(questions_.asked.empty());
    }

    // Each row leads to a refused save with one message. The count row is refused at 0, a value
    // that is not negative, because the count must be at least 1.
    void save_refuses_negative_numbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("port") << "Txt_IPport" << "-1" << "The target IP port must not be negative !";
        QTest::newRow("base") << "Txt_regbase" << "-210" << "The register base address must not be negative !";
        QTest::newRow("start") << "Txt_sendbase" << "-5" << "The start register must not be negative !";
        QTest::newRow("count 0") << "Txt_regnumber" << "0" << "The number of registers must be at least 1 !";
        // clang-format on
    }
    void save_refuses_negative_numbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TcpSetupWindow s;
        s.load();
        s.field(field)->setText(typed);
        s.click("Cmd_save");
        // Exactly one message is shown, even though only one field is wrong.
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        QCOMPARE(questions_.asked[0].text, message);
        QVERIFY(!s.ini_exists());  // nothing saved
    }

    // A start register or count from the configuration file that cannot be
    // saved, in the register view greyed by a block kind: the operator cannot
    // correct it there, so the save goes through for everything else and the
    // value stays as it was, shown and stored. Once the view can be edited
    // again, the save is refused with the message.
    void save_leaves_a_greyed_value_it_cannot_save_data()
    {
        // The stored values are written into the configuration file before the window loads, as if
        // the file came that way.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("start register") << "Txt_sendbase" << "Sendbase" << "-5"
                                        << "The start register must not be negative !";
        QTest::newRow("count") << "Txt_regnumber" << "REGNumber" << "-4"
                               << "The number of registers must be at least 1 !";
        // clang-format on
    }
    void save_leaves_a_greyed_value_it_cannot_save()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TcpSetupWindow s;
        // The bad value goes both to the file and to st, so the window shows it and the save later
        // finds it in the file.
        s.ini.write(key.toStdString(), stored.toStdString());
        if (field == "Txt_sendbase")
            s.st.sendbase = stored.toInt();
        else
            s.st.reg_number = Word(stored.toInt());
        // The register view is shown and greyed, because the system status block kind is on.
        s.st.reg_view = 1;
        s.st.ip_sysstat = 1;
        s.load();
        QVERIFY(!s.field(field)->isEnabled());
        QCOMPARE(s.field(field)->text(), stored);

        s.field("Txt_IPadr")->setText("192.168.5.6");
        // The base is typed above its range, to show that clamping still works while the greyed
        // value is left alone.
        s.field("Txt_regbase")->setText("99999");
        s.click("Cmd_save");
        QVERIFY(questions_.asked.empty());
        QCOMPARE(s.ini_value("IPAdr"), QString("192.168.5.6"));
        QCOMPARE(s.ini_value("Ipsysstat"), QString("1"));
        QCOMPARE(s.field("Txt_regbase")->text(), QString("62300"));
        QCOMPARE(s.ini_value("REGBase"), QString("62300"));
        QCOMPARE(s.field(field)->text(), stored);
        QCOMPARE(s.ini_value(key.toLatin1().constData()), stored);
        // For the count, st keeps the value it was loaded with, and the save does not replace it.
        if (field == "Txt_regnumber")
            QCOMPARE(s.st.reg_number, Word(-4));
        // The other field of the view is saved as usual.
        const QString other = field == "Txt_sendbase" ? "REGNumber" : "Sendbase";
        // The other field of the view, the one that holds a valid value, is still written to the
        // file.
        QVERIFY(!s.ini_value(other.toLatin1().constData()).isEmpty());

        s.check(4)->click();  // no block kind left: the view can be edited
        QVERIFY(s.field(field)->isEnabled());
        s.field("Txt_IPadr")->setText("192.168.5.7");
        s.click("Cmd_save");
        // Now that the field can be edited, the same bad value stops the save. The address in the
        // file stays at .6, so nothing from this save was written.
        QCOMPARE(questions_.asked.size(), std::size_t{1});
        QCOMPARE(questions_.asked[0].text, message);
        QCOMPARE(s.ini_value("IPAdr"), QString("192.168.5.6"));
    }

    // Enter and Escape in any field press no button: nothing is saved, sent
    // or closed.
    void enter_and_escape_in_the_fields_do_nothing()
    {
        TcpSetupWindow s;
        // With the register view shown, the 123 register boxes join the six named fields, hence
        // the count above 120.
        s.st.reg_view = 1;
        FrmSetupTCP& w = s.load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString status = s.status();
        const auto fields = w.findChildren<QLineEdit*>();
        QVERIFY(fields.size() > 120);
        for (QLineEdit* f : fields) {
            // Disabled or hidden fields cannot take focus, so keys sent to them would prove
            // nothing.
            if (!f->isEnabled() || !f->isVisible())
                continue;
            const QString before = f->text();
            f->setFocus();
            for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(f, key);
            // Escape must not close or hide the window; the field's name is printed if it does.
            QVERIFY2(w.isVisible(), qPrintable(f->objectName()));
            QCOMPARE(f->text(), before);
        }
        QCOMPARE(s.status(), status);
        QVERIFY(questions_.asked.empty());
        QVERIFY(!s.ini_exists());
    }

    void manual_transfer_needs_a_connection()
    {
        TcpSetupWindow s;
        s.load();
        for (const char* button : {"Cmd_read_R", "Cmd_write_R"}) {
            // The text is typed again on each pass. Because the transfer stops before the clamps,
            // 70000 would stay in the field anyway.
            s.field("Txt_sendbase")->setText("70000");
            s.click(button);
            QCOMPARE(s.status(), QString("Device not connected via TCP/IP"));
            QCOMPARE(s.field("Text5")->palette().color(QPalette::Base), QColor(255, 0, 0));
            QCOMPARE(s.field("Txt_sendbase")->text(), QString("70000"));  // stopped before the clamps
        }
    }

    void block_boxes_switch_the_register_view()
    {
        TcpSetupWindow s;
        s.load();
        QVERIFY(s.view()->isEnabled());
        QCOMPARE(s.view()->title(), QString("TCP IP manual transmission to holding registers"));
        // Each of Check2 to Check5 greys the view and switches its title to FC16 when checked; a
        // second click restores both.
        for (int n : {2, 3, 4, 5}) {
            s.check(n)->click();
            QVERIFY(!s.view()->isEnabled());
            QCOMPARE(s.view()->title(), QString("TCP IP FC16 transmission to holding registers"));
            s.check(n)->click();
            QVERIFY(s.view()->isEnabled());
        }
        // After the loop every box is unchecked again, so these clicks check Check5 and Check4 and
        // set their state fields to 1.
        s.check(5)->click();
        QCOMPARE(s.st.ip_parameter, Word(1));
        s.check(4)->click();
        QCOMPARE(s.st.ip_sysstat, Word(1));
        QVERIFY(!s.ini_exists());  // a click is not a save
    }

    void automatic_connection_box_restarts_the_transmission_timer()
    {
        TcpSetupWindow s;
        s.load();
        // The timer is idle until Check1 is clicked.
        QVERIFY(!s.timer_tcp.isActive());
        s.check(1)->click();
        QCOMPARE(s.st.ip_autoc, std::uint8_t(1));
        QVERIFY(s.timer_tcp.isActive());
        s.check(1)->click();
        QCOMPARE(s.st.ip_autoc, std::uint8_t(0));
        QVERIFY(s.timer_tcp.isActive());  // clearing leaves it running
    }

    void register_content_menu_switches_the_view()
    {
        TcpSetupWindow s;
        s.st.reg_view = 1;
        s.load();
        QAction* entry = s.action("mnu_register_content");
        QVERIFY(entry->isChecked());
        // Each trigger toggles the checked entry and, with no save, sets reg_view, shows or hides
        // the view and writes REGView to the file.
        entry->trigger();
        QVERIFY(!entry->isChecked());
        QVERIFY(s.view()->isHidden());
        QCOMPARE(s.st.reg_view, std::uint8_t(0));
        QCOMPARE(s.ini_value("REGView"), QString("0"));
        entry->trigger();
        QVERIFY(entry->isChecked());
        QVERIFY(!s.view()->isHidden());
        QCOMPARE(s.ini_value("REGView"), QString("1"));
    }

    void data_refresh_sets_the_interval_once()
    {
        TcpSetupWindow s;
        // A refresh value of 2 loads with the fast entry checked.
        s.st.ip_refresh = 2;
        s.load();
        // A known interval is set first, so that a change, or its absence, can be seen.
        s.timer_tcp.setInterval(300);
        s.action("mnu_refresh_fast")->trigger();  // already checked: nothing happens
        QVERIFY(s.action("mnu_refresh_fast")->isChecked());
        QVERIFY(!s.ini_exists());
        s.action("mnu_refresh_slow")->trigger();
        // Slow gives 600 ms and is stored as 0; medium gives 450 ms and sets ip_refresh to 1.
        QCOMPARE(s.timer_tcp.interval(), 600);
        QCOMPARE(s.ini_value("IPRefresh"), QString("0"));
        QVERIFY(s.action("mnu_refresh_slow")->isChecked());
        QVERIFY(!s.action("mnu_refresh_fast")->isChecked());
        s.action("mnu_refresh_medium")->trigger();
        QCOMPARE(s.timer_tcp.interval(), 450);
        QCOMPARE(s.st.ip_refresh, std::uint8_t(1));
    }

    void unknown_refresh_setting_leaves_every_entry_checked()
    {
        TcpSetupWindow s;
        // 5 matches no refresh entry, and every entry then behaves as already checked.
        s.st.ip_refresh = 5;
        s.load();
        s.timer_tcp.setInterval(300);
        for (const char* name : {"mnu_refresh_slow", "mnu_refresh_medium", "mnu_refresh_fast"}) {
            s.action(name)->trigger();
            QVERIFY(s.action(name)->isChecked());
        }
        // No trigger changed the interval or wrote the file.
        QCOMPARE(s.timer_tcp.interval(), 300);
        QVERIFY(!s.ini_exists());
    }

    void close_requests_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        using R = FrmSetupTCP::CloseReason;
        // The close box is refused with a message. Program, session ending and owner close the
        // window after a message. Other closes it without one, which an empty message stands for.
        QTest::newRow("close box") << int(R::UserCloseBox)
                                   << R"(User tries to close the form via the "X" ! Please use 'close' button below !)"
                                   << false;
        QTest::newRow("program") << int(R::Program) << "The Unload statement is invoked from code." << true;
        QTest::newRow("session ending") << int(R::SessionEnding)
                                        << "The current Microsoft Windows operating environment session is ending."
                                        << true;
        QTest::newRow("owner") << int(R::Owner) << "A form is closing because its owner is closing." << true;
        QTest::newRow("other") << int(R::Other) << "" << true;
    }
    void close_requests()
    {
        QFETCH(int, reason);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        TcpSetupWindow s;
        FrmSetupTCP& w = s.load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The reason travels through the data table as an int and is turned back into the enum
        // here.
        const auto r = FrmSetupTCP::CloseReason(reason);
        // A plain close() stands for the operator's title bar box; every other reason goes through
        // close_for.
        if (r == FrmSetupTCP::CloseReason::UserCloseBox)
            w.close();
        else
            w.close_for(r);
        // The window stays visible exactly when the close was refused.
        QCOMPARE(w.isVisible(), !closes);
        if (message.isEmpty()) {
            QVERIFY(questions_.asked.empty());
        } else {
            QCOMPARE(questions_.asked.size(), std::size_t{1});
            QCOMPARE(questions_.asked[0].text, message);
            // Every close message is shown with no icon and an OK button only.
            QCOMPARE(questions_.asked[0].icon, QuestionIcon::None);
            QCOMPARE(questions_.asked[0].buttons, QuestionButtons::Ok);
        }
    }

    void close_button_only_hides()
    {
        TcpSetupWindow s;
        FrmSetupTCP& w = s.load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The typed text must survive hiding, which shows that the close button only hides the
        // window and neither rebuilds nor reloads it.
        s.field("Txt_IPadr")->setText("typed");
        s.click("Cmd_close");
        QVERIFY(!w.isVisible());
        QVERIFY(questions_.asked.empty());
        w.show();
        QCOMPARE(s.field("Txt_IPadr")->text(), QString("typed"));
    }

    void block_sent_while_unconnected_is_shown_and_refused()
    {
        TcpSetupWindow s;
        s.st.reg_base = 1000;
        s.st.system(2).td_ssens = 3;
        s.st.system(2).td_palarmlevel = -7;
        s.load();
        // Sends system 2's block of kind 3 without a connection; the values still reach the
        // register boxes before the write fails.
        s.window->TCP_send(2, 3);
        // Positive values are shown with a leading blank, while -7 is shown without one.
        QCOMPARE(s.field("Text4(0)")->text(), QString(" 3"));
        QCOMPARE(s.field("Text4(1)")->text(), QString(" 3"));
        QCOMPARE(s.field("Text4(4)")->text(), QString("-7"));
        QCOMPARE(s.field("Txt_sendbase")->text(), QString("1615"));
        QCOMPARE(s.field("Txt_regnumber")->text(), QString("5"));
        // The block's register count is also taken over into st.
        QCOMPARE(s.st.reg_number, Word(5));
        QCOMPARE(s.status(), QString("Error writting registers"));
        // The failed write starts the reconnect timer.
        QVERIFY(s.window->findChild<QTimer*>("Timer_reconnect")->isActive());

        s.window->TCP_send(0, 4);  // no such kind: nothing happens
        QCOMPARE(s.field("Txt_regnumber")->text(), QString("5"));
    }

    void gateway_owns_timer_and_window()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("TQV-Zidavi6RUZ.ini").toStdString());
        StationState st;
        // The gateway builds its own Timer_TCP, already running at 300 ms.
        ModbusGateway gateway(st, ini);
        auto* timer = gateway.findChild<QTimer*>("Timer_TCP");
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300);
        gateway.startup_connect();  // "IPAutoC" 0: the timer stops
        QVERIFY(!timer->isActive());
        // The setup window is not built until it is first shown.
        QVERIFY(!gateway.setup_window_loaded());
        gateway.show_setup_window();
        FrmSetupTCP& w = gateway.setup_window();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Clicking Check1 restarts the gateway's timer, which shows that the window was handed
        // that same timer.
        w.findChild<QCheckBox*>("Check1")->click();
        QVERIFY(timer->isActive());
        w.findChild<QAction*>("mnu_refresh_medium")->trigger();
        QCOMPARE(timer->interval(), 450);
    }
};

// QTEST_MAIN supplies main() with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestModbusSetupWindow)
#include "test_modbus_setup_window.moc"
