// The scale and password windows, with a real configuration file in a
// temporary directory and scripted answers for the message box.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/ini_file.h"
#include "base/password.h"
#include "base/qt/operator_questions.h"
#include "base/station_state.h"
#include "setup/qt/frm_pwd.h"
#include "setup/qt/frm_scale.h"

using namespace tqv;

namespace {

// Exercises frmscale and frmpwd against a StationState and an IniFile kept in a temporary
// directory. set_operator_questions routes the windows' message boxes to a ScriptedQuestions
// object, which records each question in asked and takes its answers from answers. init installs
// and empties that object before every slot and cleanup removes it, so questions never carry over
// from one slot to the next. The scale slots check which radio options start checked, that a click
// changes the StationState at once while only Cmd_ok writes the file, and that both frames are
// locked while logging. The password slots check hidden entry, when CmdOK is enabled or default,
// that only the salted form is stored, which questions are asked, how every way of leaving stores
// nothing, and where the window opens.
QString nm(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// dir is declared before ini, so the file's directory outlives the IniFile.
struct Config {
    QTemporaryDir dir;
    std::unique_ptr<IniFile> ini;
    Config() { ini = std::make_unique<IniFile>(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString()); }
};

QRadioButton* option(QWidget& w, const char* name, int i)
{
    // Returns null when no such option exists.
    return w.findChild<QRadioButton*>(nm(name, i));
}

QLineEdit* field(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A click on the option's indicator (the button may be wider than its caption).
// Types the old password and the new one twice, as the operator does.
void type_passwords(QWidget& w, const QString& old_password, const QString& new1, const QString& new2)
{
    // keyClicks appends to whatever a field holds, so callers start from empty fields.
    QTest::keyClicks(field(w, "oldpasswd"), old_password);
    QTest::keyClicks(field(w, "newpasswd"), new1);
    QTest::keyClicks(field(w, "newpasswd2"), new2);
}

void click_option(QRadioButton* b)
{
    // The point is 6 pixels from the left edge and halfway down; for a 20-pixel-high button that
    // is (6, 10), left of any caption text.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

}  // namespace

class TestScalePassword : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The pointer is installed first, and the object is then emptied by assignment, which
        // keeps its address, so the pointer stays valid.
        set_operator_questions(&questions_);
        questions_ = {};
    }
    // Removing the pointer keeps later code from reaching a member of a destroyed test object.
    void cleanup() { set_operator_questions(nullptr); }

    void scale_window_selects_the_current_settings_data()
    {
        QTest::addColumn<int>("log_mode");
        QTest::addColumn<int>("upd_periode");
        QTest::addColumn<int>("logtime_option");
        QTest::addColumn<int>("refresh_option");
        // log_mode 1 checks Opt_logtime 0 and log_mode 0 checks option 1. Periods 250, 500, 750
        // and 1000 check Opt_refr 0 to 3. In the last row, -1 matches no k, so no option may be
        // checked.
        QTest::newRow("hourly, 250") << 1 << 250 << 0 << 0;
        QTest::newRow("daily, 500") << 0 << 500 << 1 << 1;
        QTest::newRow("daily, 750") << 0 << 750 << 1 << 2;
        QTest::newRow("hourly, 1000") << 1 << 1000 << 0 << 3;
        QTest::newRow("other values") << 2 << 300 << -1 << -1;
    }

    void scale_window_selects_the_current_settings()
    {
        QFETCH(int, log_mode);
        QFETCH(int, upd_periode);
        QFETCH(int, logtime_option);
        QFETCH(int, refresh_option);
        Config c;
        StationState st;
        st.log_mode = static_cast<Word>(log_mode);
        st.upd_periode = static_cast<Word>(upd_periode);
        frmscale w(st, *c.ini);
        // Comparing every option with k == expected makes exactly one option checked, or none for
        // -1.
        for (int k = 0; k < 2; ++k)
            QCOMPARE(option(w, "Opt_logtime", k)->isChecked(), k == logtime_option);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(option(w, "Opt_refr", k)->isChecked(), k == refresh_option);
        QCOMPARE(option(w, "Opt_logtime", 1)->text(), QStringLiteral("1 day  (24 hours)"));
        QCOMPARE(option(w, "Opt_refr", 3)->text(), QStringLiteral("1000 ms"));
    }

    // 300 matches no option, yet OK must write it back as it was.
    void scale_ok_saves_an_untouched_period_unchanged()
    {
        Config c;
        StationState st;
        st.upd_periode = 300;
        st.log_mode = 1;
        frmscale w(st, *c.ini);
        w.show();
        QTest::mouseClick(button(w, "Cmd_ok"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(c.ini->read("upd_periode"), std::string("300"));
        QCOMPARE(c.ini->read("log_mode"), std::string("1"));
        // The raw file is read to check the written "key= value" form, not only what IniFile::read
        // returns.
        QFile f(QString::fromStdString(c.ini->path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("upd_periode= 300"));
        QVERIFY(text.contains("log_mode= 1"));
    }

    // A click changes st at once. Closing the window neither undoes that change nor writes the
    // file.
    void scale_click_sets_at_once_and_only_ok_saves()
    {
        Config c;
        StationState st;
        st.upd_periode = 1000;
        st.log_mode = 0;
        {
            frmscale w(st, *c.ini);
            w.show();
            click_option(option(w, "Opt_refr", 1));
            click_option(option(w, "Opt_logtime", 0));
            QCOMPARE(st.upd_periode, Word(500));
            QCOMPARE(st.log_mode, Word(1));
            w.close();  // the close box: kept in memory, not saved
        }
        QCOMPARE(st.upd_periode, Word(500));
        // read gives an empty string for a key that was never written.
        QCOMPARE(c.ini->read("upd_periode"), std::string());

        // The second window starts from the 500 already in st. OK then writes that value along
        // with the log_mode 0 chosen by the click.
        frmscale w(st, *c.ini);
        w.show();
        click_option(option(w, "Opt_logtime", 1));
        QTest::mouseClick(button(w, "Cmd_ok"), Qt::LeftButton);
        QCOMPARE(c.ini->read("upd_periode"), std::string("500"));
        QCOMPARE(c.ini->read("log_mode"), std::string("0"));
    }

    // With logging on, both frames are disabled, so a click on an option leaves st unchanged.
    void scale_window_is_read_only_while_logging()
    {
        Config c;
        StationState st;
        st.logging_on = kTrue;
        st.upd_periode = 250;
        frmscale w(st, *c.ini);
        w.show();
        QVERIFY(!w.findChild<QWidget*>(QStringLiteral("Frame_logtime"))->isEnabled());
        QVERIFY(!w.findChild<QWidget*>(QStringLiteral("Frame_refresh"))->isEnabled());
        click_option(option(w, "Opt_refr", 3));
        QCOMPARE(st.upd_periode, Word(250));
    }

    void password_fields_hide_what_is_typed()
    {
        Config c;
        frmpwd w(*c.ini);
        QCOMPARE(w.windowTitle(), QStringLiteral("Setup Password"));
        for (const char* name : {"oldpasswd", "newpasswd", "newpasswd2"})
            QCOMPARE(field(w, name)->echoMode(), QLineEdit::Password);
    }

    // With no stored password, an empty old field matches only after a text change: OK is disabled
    // on opening, stays disabled for "X", and is enabled once Backspace empties the field again.
    void without_stored_password_ok_needs_a_change_of_the_field()
    {
        Config c;
        frmpwd w(*c.ini);
        w.show();
        QVERIFY(!button(w, "CmdOK")->isEnabled());
        QTest::keyClick(field(w, "oldpasswd"), Qt::Key_X);
        QVERIFY(!button(w, "CmdOK")->isEnabled());
        QTest::keyClick(field(w, "oldpasswd"), Qt::Key_Backspace);
        QVERIFY(button(w, "CmdOK")->isEnabled());

        // An empty pair is a valid new password, stored in its salted form
        // once the operator has confirmed it.
        QTest::mouseClick(button(w, "CmdOK"), Qt::LeftButton);
        // The single question is the empty-password confirmation; with no scripted answers it
        // counts as accepted, so the window closes and the salted form is written.
        QCOMPARE(questions_.asked.size(), std::size_t(1));
        QVERIFY(!w.isVisible());
        const std::string stored = c.ini->read("passwd");
        QVERIFY(is_password_store_form(stored));
        QVERIFY(password_matches(stored, ""));
        QVERIFY(!password_matches(stored, "x"));
    }

    // passwd may hold either the salted store form or an older plain value; both must be checked
    // the same way.
    void old_password_must_match_exactly_data()
    {
        QTest::addColumn<bool>("legacy_plain");
        QTest::newRow("salted form") << false;
        QTest::newRow("legacy plain value") << true;
    }

    void old_password_must_match_exactly()
    {
        QFETCH(bool, legacy_plain);
        Config c;
        c.ini->write("passwd", legacy_plain ? std::string("Secret") : password_store_form("Secret"));
        frmpwd w(*c.ini);
        w.show();
        QLineEdit* old = field(w, "oldpasswd");
        // The comparison is case sensitive, and a trailing space disables OK again.
        QTest::keyClicks(old, QStringLiteral("secret"));
        QVERIFY(!button(w, "CmdOK")->isEnabled());
        old->clear();
        QTest::keyClicks(old, QStringLiteral("Secret"));
        QVERIFY(button(w, "CmdOK")->isEnabled());
        QTest::keyClick(old, Qt::Key_Space);
        QVERIFY(!button(w, "CmdOK")->isEnabled());
    }

    void mismatching_new_entries_store_nothing()
    {
        Config c;
        // A plain value is stored here, so the old password is checked against the legacy form.
        c.ini->write("passwd", "Secret");
        frmpwd w(*c.ini);
        w.show();
        type_passwords(w, QStringLiteral("Secret"), QStringLiteral("Harbour7"), QStringLiteral("Harbour8"));
        QTest::mouseClick(button(w, "CmdOK"), Qt::LeftButton);

        // A mismatch asks one critical question with only Ok, and then leaves the window open.
        QCOMPARE(questions_.asked.size(), std::size_t(1));
        QCOMPARE(questions_.asked[0].text,
                 QStringLiteral("New password inputs different !! \r\nPlease enter password again ! "));
        QCOMPARE(questions_.asked[0].icon, QuestionIcon::Critical);
        QCOMPARE(questions_.asked[0].buttons, QuestionButtons::Ok);
        QVERIFY(w.isVisible());
        // The typed entries are kept, so the operator can correct them.
        QCOMPARE(field(w, "newpasswd2")->text(), QStringLiteral("Harbour8"));
        QCOMPARE(c.ini->read("passwd"), std::string("Secret"));
    }

    void matching_new_entries_store_the_salted_form()
    {
        Config c;
        c.ini->write("passwd", password_store_form("Secret"));
        frmpwd w(*c.ini);
        w.show();
        type_passwords(w, QStringLiteral("Secret"), QStringLiteral("Harbour7"), QStringLiteral("Harbour7"));
        QTest::mouseClick(button(w, "CmdOK"), Qt::LeftButton);
        QVERIFY(questions_.asked.empty());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));

        const std::string stored = c.ini->read("passwd");
        // Neither the stored value nor the file contains the plain new password.
        QVERIFY(stored.find("Harbour7") == std::string::npos);
        QVERIFY(is_password_store_form(stored));
        QVERIFY(password_matches(stored, "Harbour7"));
        QVERIFY(!password_matches(stored, "Secret"));
        QFile f(QString::fromStdString(c.ini->path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("Harbour7"));

        // The window checks against the file, so the new password opens it at once.
        frmpwd again(*c.ini);
        again.show();
        QTest::keyClicks(field(again, "oldpasswd"), QStringLiteral("Harbour7"));
        QVERIFY(button(again, "CmdOK")->isEnabled());
    }

    // Enter in any field, with the right old password and the new fields
    // empty, stores nothing and asks nothing: OK is not the default button.
    void enter_with_empty_new_fields_stores_nothing_data()
    {
        // Each row focuses a different field before Return and Enter are pressed.
        QTest::addColumn<QString>("field_name");
        QTest::newRow("old password") << QStringLiteral("oldpasswd");
        QTest::newRow("new password") << QStringLiteral("newpasswd");
        QTest::newRow("confirmation") << QStringLiteral("newpasswd2");
    }

    void enter_with_empty_new_fields_stores_nothing()
    {
        QFETCH(QString, field_name);
        Config c;
        const std::string before = password_store_form("Secret");
        c.ini->write("passwd", before);
        frmpwd w(*c.ini);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(field(w, "oldpasswd"), QStringLiteral("Secret"));
        QVERIFY(button(w, "CmdOK")->isEnabled());

        QLineEdit* f = w.findChild<QLineEdit*>(field_name);
        f->setFocus();
        // Both the main Return key and the keypad Enter are sent.
        for (auto key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(f, key);
        QVERIFY(w.isVisible());
        QVERIFY(questions_.asked.empty());
        QCOMPARE(c.ini->read("passwd"), before);
        // OK is enabled, but neither button is the default, so Enter has no button to trigger.
        QVERIFY(!button(w, "CmdOK")->isDefault());
        QVERIFY(!button(w, "CmdCancel")->isDefault());
    }

    // A new password typed in one field only is not stored by Enter either;
    // typed twice, Enter in the confirmation field stores it.
    void enter_stores_a_new_password_typed_twice()
    {
        Config c;
        c.ini->write("passwd", password_store_form("Secret"));
        frmpwd w(*c.ini);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(field(w, "oldpasswd"), QStringLiteral("Secret"));
        QTest::keyClicks(field(w, "newpasswd"), QStringLiteral("Harbour7"));
        // One new field alone doesn't make OK the default, so Return there does nothing.
        QVERIFY(!button(w, "CmdOK")->isDefault());
        QTest::keyClick(field(w, "newpasswd"), Qt::Key_Return);
        QVERIFY(w.isVisible());
        QVERIFY(password_matches(c.ini->read("passwd"), "Secret"));

        QTest::keyClicks(field(w, "newpasswd2"), QStringLiteral("Harbour7"));
        // Once the confirmation holds the same text, OK becomes the default, and Return stores the
        // new password without a question.
        QVERIFY(button(w, "CmdOK")->isDefault());
        QTest::keyClick(field(w, "newpasswd2"), Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QVERIFY(questions_.asked.empty());
        QVERIFY(password_matches(c.ini->read("passwd"), "Harbour7"));
    }

    // OK with an empty pair asks first, naming the consequence; Cancel in the
    // question stores nothing and leaves the window open.
    void empty_new_password_needs_a_confirmation()
    {
        Config c;
        const std::string before = password_store_form("Secret");
        c.ini->write("passwd", before);
        frmpwd w(*c.ini);
        w.show();
        QTest::keyClicks(field(w, "oldpasswd"), QStringLiteral("Secret"));
        // Only one answer is queued, and the second click's question finds the list empty.
        questions_.answers = {Answer::Cancel};
        QTest::mouseClick(button(w, "CmdOK"), Qt::LeftButton);
        QCOMPARE(questions_.asked.size(), std::size_t(1));
        QCOMPARE(questions_.asked[0].text,
                 QStringLiteral("The new password is empty: anyone can then stop logging. Store an empty password?"));
        // An empty password gets an OK/Cancel warning, unlike the Ok-only critical message for a
        // mismatch.
        QCOMPARE(questions_.asked[0].buttons, QuestionButtons::OkCancel);
        QCOMPARE(questions_.asked[0].icon, QuestionIcon::Warning);
        QVERIFY(w.isVisible());
        QCOMPARE(c.ini->read("passwd"), before);

        QTest::mouseClick(button(w, "CmdOK"), Qt::LeftButton);  // answered OK
        QCOMPARE(questions_.asked.size(), std::size_t(2));
        QVERIFY(!w.isVisible());
        QVERIFY(password_matches(c.ini->read("passwd"), ""));
    }

    // Enter on the focused Cancel button cancels, even when OK is the default.
    void enter_on_cancel_and_escape_and_close_box_store_nothing_data()
    {
        // way chooses how the window is left: 0 is Enter on a focused Cancel, 1 is Escape in a
        // field, 2 is close().
        QTest::addColumn<int>("way");
        QTest::newRow("Enter on Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }

    void enter_on_cancel_and_escape_and_close_box_store_nothing()
    {
        QFETCH(int, way);
        Config c;
        c.ini->write("passwd", "Secret");
        frmpwd w(*c.ini);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        type_passwords(w, QStringLiteral("Secret"), QStringLiteral("a"), QStringLiteral("a"));
        // OK is the default here, so the Enter row shows that the focused Cancel wins over the
        // default button.
        QVERIFY(button(w, "CmdOK")->isDefault());
        if (way == 0) {
            button(w, "CmdCancel")->setFocus();
            QTest::keyClick(button(w, "CmdCancel"), Qt::Key_Return);
        } else if (way == 1) {
            QTest::keyClick(field(w, "newpasswd2"), Qt::Key_Escape);
        } else {
            w.close();
        }
        QVERIFY(!w.isVisible());
        // Every way ends with Rejected, and the stored plain value is left as it was.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(c.ini->read("passwd"), std::string("Secret"));
    }

    void password_window_opens_clear_of_the_alarm_window()
    {
        // Centred on the screen as it opens, unless the alarm window, which
        // stays on top in the middle of the screen, would hide it there.
        Config c;
        QWidget alarm(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        // The window spans x 554 to 1368 and y 354 to 803.
        alarm.setGeometry(554, 354, 815, 450);
        alarm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alarm));
        frmpwd w(*c.ini);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The password window must avoid that rectangle and stay fully inside the screen's
        // available area.
        QVERIFY(!w.frameGeometry().intersects(alarm.frameGeometry()));
        QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
        w.close();

        alarm.hide();
        // With the other window hidden, the password window opens exactly centred.
        frmpwd alone(*c.ini);
        alone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        QCOMPARE(alone.frameGeometry().center(), alone.screen()->availableGeometry().center());
    }

    void cancel_stores_nothing()
    {
        Config c;
        c.ini->write("passwd", "Secret");
        frmpwd w(*c.ini);
        w.show();
        type_passwords(w, QStringLiteral("Secret"), QStringLiteral("a"), QStringLiteral("a"));
        QTest::mouseClick(button(w, "CmdCancel"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // Cancel leaves the plain stored value unchanged even with a matching new pair typed.
        QCOMPARE(c.ini->read("passwd"), std::string("Secret"));
    }

private:
    // The slots share this member; init empties it and set_operator_questions points at it, and it
    // lives as long as the test object.
    ScriptedQuestions questions_;
};

QTEST_MAIN(TestScalePassword)
#include "test_scale_password.moc"
