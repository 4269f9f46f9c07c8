// The setup dialog's settings tab, driven offscreen by control name, with a
// real configuration file in a temporary directory.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "base/config.h"
#include "base/ini_file.h"
#include "base/station_state.h"
#include "setup/browse_path.h"
#include "setup/qt/frm_browse.h"
#include "setup/qt/frm_setup.h"
#include "setup/qt/setup_effects.h"

using namespace tqv;

namespace {

// Builds a per-row object name from a base and a zero-based index. For example, nm("Select_com",
// 2) gives "Select_com(2)". The tests use it for the dialog's own controls and for the main-window
// actions and labels they create themselves.
QString nm(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Four configured systems on ports 3, 4, 5 and 7; ports 1, 3, 4, 5 and 12
// were found. System 4 has a baud rate typed into the file by hand.
struct SetupDialogSettings {
    // The configuration file lives in this directory, which is removed with the fixture. Each test
    // therefore starts with no file on disk, which the Cancel and Escape tests rely on when they
    // check that no file exists afterwards.
    QTemporaryDir dir;
    // Built in the constructor body because its path comes from dir. Declared after dir, so it is
    // destroyed before the directory goes away. The tests that expect no file after Cancel also
    // expect that constructing it does not create the file.
    std::unique_ptr<IniFile> ini;
    // Passed to the dialog by reference; the tests read it back to see what OK, Cancel or an
    // immediate control change stored.
    StationState st;

    // Builds the same state for every test, so each test changes only what it needs before
    // constructing the dialog.
    SetupDialogSettings()
    {
        ini = std::make_unique<IniFile>(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString());
        // Four systems means rows 0 to 3 open enabled and the remaining rows disabled.
        st.max_tqvsys = 4;
        // Ports 3, 4 and 5 appear in port_list, so rows 0 to 2 show a selection. Port 7 of row 3
        // and port 9 of row 4 do not, so those lists open with index -1 while the saved numbers
        // stay in the record.
        st.comport = {3, 4, 5, 7, 9, 0};
        // 4800 for the fourth system is not one of the four rates the lists offer. This is the
        // hand-typed value that must survive OK unchanged.
        st.baudrate = {"57600", "9600", "19200", "4800", "38400", ""};
        // The found ports, in this order, become the list entries COM1, COM3, COM4, COM5 and
        // COM12. An empty list means discovery found nothing; a reset value means it did not run,
        // and the tests cover both.
        st.port_list = std::vector<Word>{1, 3, 4, 5, 12};
        st.evtpath = "/var/events/";
        // A value of 1 checks Opt_event(1); the event-log option tests override it with 0 and 2.
        st.eventfile_ena_set = 1;
        st.upd_periode = 500;
        // Gives rows 0 to 4 distinct locations, so the tests can see which record a row was
        // refilled from, for example "Spare" for row 4.
        const char* locations[] = {"Engine room", "Aft", "Fore", "Generator", "Spare", ""};
        // Paths and relay texts use one-based numbers. Row 0 gets "/logs/sys1/", "Shutdown 1" and
        // "Pre-Alarm 1", matching the one-based keys the file uses.
        for (int i = 0; i < kSystems; ++i) {
            SystemRecord& r = st.system(i);
            r.location = locations[i];
            r.logpath = "/logs/sys" + std::to_string(i + 1) + "/";
            r.text_almrel1 = "Shutdown " + std::to_string(i + 1);
            r.text_almrel2 = "Pre-Alarm " + std::to_string(i + 1);
        }
    }
    QString ini_path() const { return QString::fromStdString(ini->path()); }
};

// Looks up a control by object name anywhere below w. On a miss it logs the name and returns null,
// so the log shows which control was missing.
template <class T>
T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    if (!c)
        qWarning("missing control %s", qPrintable(name));
    return c;
}

// Collects a list's entries in display order, so comparisons check both contents and order.
QStringList entries(QComboBox* box)
{
    QStringList out;
    for (int k = 0; k < box->count(); ++k)
        out << box->itemText(k);
    return out;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any existing file, so the bytes given are the whole content.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Chooses the next entry of a list the way the keyboard does, so the dialog
// sees an operator's choice.
void choose_next(QComboBox* box)
{
    // Focus comes first so the list takes Down as an operator's key. Down moves one entry forward,
    // for example COM3 to COM4 or 9600 to 19200.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
}

// Clicks the named push button with the mouse, so the dialog runs the same slot as an operator's
// click.
void click(QWidget& w, const char* name)
{
    auto* b = child<QPushButton>(w, QString::fromLatin1(name));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Answers every path-select window that opens while it lives: chooses
// `directory` and presses Ok, or leaves without a choice by the close box or
// by Escape. Counts the windows it saw.
class PathSelectAnswer {
public:
    // CloseBox and Escape both leave without a choice; only Choose selects directory_ and presses
    // Ok.
    enum class Way { Choose, CloseBox, Escape };

    // The click that opens a path-select window does not return until that modal window closes.
    // The window is answered from this timer, which keeps firing in the modal window's event loop,
    // checking every 20 ms.
    explicit PathSelectAnswer(Way way, const QString& directory = QString()) : way_(way), directory_(directory)
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start();
    }
    // The tests expect exactly one count per window they open, so a window must be gone before the
    // next tick sees it.
    int opened() const { return opened_; }

private:
    // Does nothing while no visible path-select window is the active modal widget. This lets one
    // object wait across ticks and answer several windows in turn during its lifetime.
    void answer()
    {
        auto* w = qobject_cast<frmbrowse*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        ++opened_;
        // The directory tree is both where a choice is made and where Escape is sent, since it is
        // a child of the window that accepts keys.
        auto* tree = w->findChild<QTreeView*>(QStringLiteral("dirList"));
        switch (way_) {
        case Way::Choose: {
            // The tree's model is a file-system model, so the temporary directory's path maps
            // straight to an index to select before Ok is pressed.
            auto* model = qobject_cast<QFileSystemModel*>(tree->model());
            tree->setCurrentIndex(model->index(directory_));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
            break;
        }
        // Closing the window directly behaves like the title-bar close box: no choice is made.
        case Way::CloseBox: w->close(); break;
        case Way::Escape: QTest::keyClick(tree, Qt::Key_Escape); break;
        }
    }

    // The timer is a member, so polling stops when the object is destroyed. The tests scope each
    // object in braces to limit which clicks it answers.
    Way way_;
    QString directory_;
    QTimer poll_;
    int opened_ = 0;
};

// The settings tab's input controls that take keys, with their names.
QList<QWidget*> key_inputs(QWidget& w)
{
    // Takes only enabled line edits and lists inside frame_comport, so the disabled rows and the
    // buttons are left out.
    QList<QWidget*> out;
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("frame_comport"));
    for (QWidget* c : frame->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)) && c->isEnabled())
            out << c;
    return out;
}

// Every text of the settings tab, to see that nothing changed.
QStringList texts_of(QWidget& w)
{
    // Records every field in frame_comport as name=text. The result is compared as a whole list,
    // so it relies on the same widgets coming back in the same order on each call.
    QStringList out;
    auto* frame = w.findChild<QGroupBox*>(QStringLiteral("frame_comport"));
    for (QLineEdit* e : frame->findChildren<QLineEdit*>())
        out << e->objectName() + QLatin1Char('=') + e->text();
    for (QComboBox* c : frame->findChildren<QComboBox*>())
        out << c->objectName() + QLatin1Char('=') + c->currentText();
    return out;
}

}  // namespace

// QtTest runs each private slot as one test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestSetupDialog : public QObject {
    Q_OBJECT
private slots:
    // browse_path() keeps the last chosen directory between path-select windows. Clearing it
    // before every test stops one test's choice from changing where the next one starts.
    void init() { browse_path().clear(); }

    // Checks the dialog as it opens from the fixture: seven tabs with the settings tab shown, rows
    // 0 to 3 filled and enabled, and the other rows disabled with empty port lists.
    void opens_with_four_systems()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Setup"));
        auto* tabs = child<QTabWidget>(w, QStringLiteral("SSTab"));
        QCOMPARE(tabs->count(), 7);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Varnel Settings"));
        QCOMPARE(child<QLineEdit>(w, QStringLiteral("Text_num_sensors"))->text(), QStringLiteral("4"));
        QCOMPARE(w.dlg_nsys(), 4);
        // The scroll bar starts at the configured count.
        QCOMPARE(child<QScrollBar>(w, QStringLiteral("scroll_max_commport"))->value(), 4);

        const QStringList ports{"COM1", "COM3", "COM4", "COM5", "COM12"};
        const QString chosen_port[] = {"COM3", "COM4", "COM5"};
        const QString chosen_baud[] = {"57600", "9600", "19200"};
        // Only rows 0 to 2 have a current port and rate to compare. Row 3's port 7 and rate 4800
        // are not in its lists.
        for (int i = 0; i < 4; ++i) {
            auto* com = child<QComboBox>(w, nm("Select_com", i));
            auto* baud = child<QComboBox>(w, nm("select_baud", i));
            QCOMPARE(entries(com), ports);
            // The rates always appear in ascending order, whatever rate the record holds, so 57600
            // saved for row 0 is the last entry.
            QCOMPARE(entries(baud), (QStringList{"9600", "19200", "38400", "57600"}));
            if (i < 3) {
                QCOMPARE(com->currentText(), chosen_port[i]);
                QCOMPARE(baud->currentText(), chosen_baud[i]);
            }
            QCOMPARE(child<QLineEdit>(w, nm("Text_sensor_loc", i))->text(),
                     QString::fromStdString(s.st.system(i).location));
            QCOMPARE(child<QLineEdit>(w, nm("Text_logfile_path", i))->text(),
                     QString::fromStdString(s.st.system(i).logpath));
            QCOMPARE(child<QLineEdit>(w, nm("Text_alm1", i))->text(), QStringLiteral("Shutdown %1").arg(i + 1));
            QCOMPARE(child<QLineEdit>(w, nm("Text_alm2", i))->text(), QStringLiteral("Pre-Alarm %1").arg(i + 1));
            // Every control of an enabled row, including its Browse button, is enabled.
            for (const char* name : {"Select_com", "select_baud", "Text_alm1", "Text_alm2", "Text_sensor_loc",
                                     "Text_logfile_path", "cmd_browse_path"})
                QVERIFY2(child<QWidget>(w, nm(name, i))->isEnabled(), qPrintable(nm(name, i)));
        }
        // Rows for systems 5 and 6 open disabled and get no port entries.
        for (int i = 4; i < 6; ++i) {
            QCOMPARE(child<QComboBox>(w, nm("Select_com", i))->count(), 0);
            for (const char* name : {"Select_com", "select_baud", "Text_alm1", "Text_alm2", "Text_sensor_loc",
                                     "Text_logfile_path", "cmd_browse_path"})
                QVERIFY2(!child<QWidget>(w, nm(name, i))->isEnabled(), qPrintable(nm(name, i)));
        }
        QCOMPARE(child<QPushButton>(w, nm("cmd_browse_path", 0))->text(), QStringLiteral(" Browse"));
        QCOMPARE(child<QPushButton>(w, nm("cmd_browse_path", 1))->text(), QStringLiteral("Browse"));
        QCOMPARE(child<QLineEdit>(w, QStringLiteral("Text_evtlogfile_path"))->text(), QStringLiteral("/var/events/"));
        // Follows from eventfile_ena_set being 1 in the fixture.
        QVERIFY(child<QRadioButton>(w, nm("Opt_event", 1))->isChecked());
    }

    // A saved port missing from port_list shows no selection. OK must still store it rather than
    // clearing it or taking the first entry.
    void saved_port_not_found_has_no_selection_and_is_kept()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        // Port 7 of system 4 was not found on this machine.
        QCOMPARE(child<QComboBox>(w, nm("Select_com", 3))->currentIndex(), -1);
        click(w, "cmd_OK");
        QCOMPARE(s.st.comport.at(3), Word(7));
        // File keys for ports are one-based with a space, so the fourth system's port is under
        // "comport 4".
        QCOMPARE(QString::fromStdString(s.ini->read("comport 4")), QStringLiteral("7"));
    }

    // Runs the next test once with discovery that found no ports and once with discovery that
    // never ran.
    void no_ports_found_keeps_saved_ports_and_texts_data()
    {
        QTest::addColumn<bool>("discovery_ran");
        QTest::newRow("discovery found nothing") << true;
        QTest::newRow("discovery failed") << false;
    }

    // With no found ports, the lists of rows 0 to 3 are empty but enabled. OK must then write back
    // the saved ports, 3, 4, 5, 7, 9 and 0, and the texts unchanged.
    void no_ports_found_keeps_saved_ports_and_texts()
    {
        QFETCH(bool, discovery_ran);
        SetupDialogSettings s;
        if (discovery_ran)
            s.st.port_list = std::vector<Word>{};
        else
            s.st.port_list.reset();
        frmSetup w(s.st, *s.ini);
        w.show();
        for (int i = 0; i < 4; ++i) {
            auto* com = child<QComboBox>(w, nm("Select_com", i));
            QCOMPARE(com->count(), 0);
            QVERIFY(com->isEnabled());
            QCOMPARE(child<QLineEdit>(w, nm("Text_sensor_loc", i))->text(),
                     QString::fromStdString(s.st.system(i).location));
        }
        click(w, "cmd_OK");
        QCOMPARE(s.st.comport, (std::array<Word, kSystems>{3, 4, 5, 7, 9, 0}));
        QCOMPARE(s.st.system(0).location, std::string("Engine room"));
        QCOMPARE(s.ini->read("comport 1"), std::string("3"));
        QCOMPARE(s.ini->read("location 1"), std::string("Engine room"));
        QCOMPARE(s.ini->read("text_almrel2 4"), std::string("Pre-Alarm 4"));
    }

    // Choices reach the record only on OK. Port and rate keys are spelt differently: row 0's port
    // goes under "comport 1" and row 1's rate under "baudrate2".
    void chosen_port_and_baud_rate_are_saved_with_ok()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        choose_next(child<QComboBox>(w, nm("Select_com", 0)));   // COM3 -> COM4
        choose_next(child<QComboBox>(w, nm("select_baud", 1)));  // 9600 -> 19200
        QCOMPARE(s.st.comport.at(0), Word(3));                   // nothing stored before OK
        click(w, "cmd_OK");
        QCOMPARE(s.st.comport.at(0), Word(4));
        QCOMPARE(s.st.baudrate.at(1), std::string("19200"));
        QCOMPARE(s.ini->read("comport 1"), std::string("4"));
        QCOMPARE(s.ini->read("baudrate2"), std::string("19200"));
        // The port settings text is built only at start-up.
        QCOMPARE(s.st.comsettings.at(1), std::string());
    }

    // Moving the scroll bar refills every row from the record, so an unsaved choice is lost. Here
    // row 0 goes back from COM4 to the saved COM3. The raised count brings in row 4 with its saved
    // port 9 and location "Spare".
    void moving_the_scroll_bar_drops_an_unsaved_port_choice()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* com0 = child<QComboBox>(w, nm("Select_com", 0));
        choose_next(com0);
        QCOMPARE(com0->currentText(), QStringLiteral("COM4"));

        auto* scroll = child<QScrollBar>(w, QStringLiteral("scroll_max_commport"));
        scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(child<QLineEdit>(w, QStringLiteral("Text_num_sensors"))->text(), QStringLiteral("5"));
        QCOMPARE(w.dlg_nsys(), 5);
        QCOMPARE(com0->currentText(), QStringLiteral("COM3"));
        // Row 5 comes back filled from the saved settings.
        QVERIFY(child<QComboBox>(w, nm("Select_com", 4))->isEnabled());
        QCOMPARE(child<QComboBox>(w, nm("Select_com", 4))->currentIndex(), -1);  // port 9 not found
        QCOMPARE(child<QLineEdit>(w, nm("Text_sensor_loc", 4))->text(), QStringLiteral("Spare"));

        click(w, "cmd_OK");
        QCOMPARE(s.st.comport.at(0), Word(3));
        // OK stores the new count and writes it along with the fifth system's saved port.
        QCOMPARE(s.st.max_tqvsys, Word(5));
        QCOMPARE(s.ini->read("max_tqvsys"), std::string("5"));
        QCOMPARE(s.ini->read("comport 5"), std::string("9"));
    }

    // Two steps down take the count from 4 to 2. Rows 2 and 3 are disabled and their port lists
    // emptied, while their texts stay as loaded.
    void fewer_systems_disable_rows_but_keep_their_texts()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* scroll = child<QScrollBar>(w, QStringLiteral("scroll_max_commport"));
        scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
        scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(w.dlg_nsys(), 2);
        for (int i = 2; i < 4; ++i) {
            QVERIFY(!child<QLineEdit>(w, nm("Text_sensor_loc", i))->isEnabled());
            QCOMPARE(child<QComboBox>(w, nm("Select_com", i))->count(), 0);
            QCOMPARE(child<QLineEdit>(w, nm("Text_sensor_loc", i))->text(),
                     QString::fromStdString(s.st.system(i).location));
        }
    }

    // The list cannot show 4800, so it has no selection and still offers only its four rates. OK
    // writes the saved 4800 back to both record and file.
    void saved_baud_rate_outside_the_four_is_saved_unchanged()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* baud = child<QComboBox>(w, nm("select_baud", 3));
        QCOMPARE(baud->currentIndex(), -1);
        QCOMPARE(baud->count(), 4);
        click(w, "cmd_OK");
        QCOMPARE(s.st.baudrate.at(3), std::string("4800"));
        QCOMPARE(s.ini->read("baudrate4"), std::string("4800"));
    }

    // Refresh rebuilds the lists instead of adding to them. After three refreshes each rate list
    // still has four entries and row 0 still has the five found ports.
    void refresh_keeps_exactly_four_baud_rates()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        for (int k = 0; k < 3; ++k)
            click(w, "cmd_Refresh");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(entries(child<QComboBox>(w, nm("select_baud", i))),
                     (QStringList{"9600", "19200", "38400", "57600"}));
        QCOMPARE(child<QComboBox>(w, nm("Select_com", 0))->count(), 5);
    }

    // System 0's parameter block either has arrived, enabling its page, or has not.
    void logging_running_opens_on_tab_one_with_nothing_editable_data()
    {
        QTest::addColumn<bool>("parameters_received");
        QTest::newRow("parameter block received") << true;
        QTest::newRow("no parameter block yet") << false;
    }

    // While logging runs, the dialog opens on tab 1, system 0's page, even when that page itself
    // is disabled. The whole settings frame is disabled in both cases.
    void logging_running_opens_on_tab_one_with_nothing_editable()
    {
        QFETCH(bool, parameters_received);
        SetupDialogSettings s;
        s.st.logging_on = kTrue;
        s.st.system(0).para_loaded = to_flag(parameters_received);
        s.st.system(0).para_page_ena = to_flag(parameters_received);
        frmSetup w(s.st, *s.ini);
        w.show();
        QCOMPARE(child<QTabWidget>(w, QStringLiteral("SSTab"))->currentIndex(), 1);
        auto* frame = child<QGroupBox>(w, QStringLiteral("frame_comport"));
        QVERIFY(!frame->isEnabled());
        // A child of a disabled widget reports itself disabled, so any enabled input counted here
        // would mean the frame check passed wrongly.
        const auto inputs = frame->findChildren<QWidget*>();
        int editable = 0;
        for (QWidget* c : inputs)
            if ((qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractButton*>(c) ||
                 qobject_cast<QScrollBar*>(c)) &&
                c->isEnabled())
                ++editable;
        QCOMPARE(editable, 0);
        // The rows are also disabled in their own right, so a refresh does
        // not bring them back; the dialog stays on the first system's page.
        click(w, "cmd_Refresh");
        QCOMPARE(child<QTabWidget>(w, QStringLiteral("SSTab"))->currentIndex(), 1);
        QVERIFY(!frame->isEnabled());
        QVERIFY(!child<QComboBox>(w, nm("Select_com", 0))->isEnabled());
        QVERIFY(!child<QLineEdit>(w, QStringLiteral("Text_evtlogfile_path"))->isEnabled());
    }

    // Refresh keeps the tab the operator looks at, also one whose page is
    // disabled and one that a parameter block arriving meanwhile enables.
    void refresh_stays_on_the_shown_tab_data()
    {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("block_arrives");
        QTest::newRow("logging, first page, no block") << true << 1 << false;
        QTest::newRow("logging, first page, block arrives") << true << 1 << true;
        QTest::newRow("logging, settings") << true << 0 << false;
        QTest::newRow("not logging, settings") << false << 0 << true;
        QTest::newRow("not logging, second page") << false << 2 << false;
    }

    // System 1's block is present from the start, so tab 2 is enabled. For system 0, a block that
    // arrives after opening takes effect at refresh: tab 1 ends enabled only when it arrived.
    void refresh_stays_on_the_shown_tab()
    {
        QFETCH(bool, logging);
        QFETCH(int, tab);
        QFETCH(bool, block_arrives);
        SetupDialogSettings s;
        s.st.logging_on = to_flag(logging);
        s.st.system(1).para_loaded = kTrue;
        s.st.system(1).para_page_ena = kTrue;
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* tabs = child<QTabWidget>(w, QStringLiteral("SSTab"));
        tabs->setCurrentIndex(tab);
        // Changing the record after the dialog is built shows what a refresh picks up without
        // reopening the dialog.
        if (block_arrives) {
            s.st.system(0).para_loaded = kTrue;
            s.st.system(0).para_page_ena = kTrue;
        }
        // Two refreshes in a row check that keeping the tab does not depend on the previous
        // refresh.
        for (int k = 0; k < 2; ++k) {
            click(w, "cmd_Refresh");
            QCOMPARE(tabs->currentIndex(), tab);
        }
        QCOMPARE(tabs->isTabEnabled(1), block_arrives);
    }

    // Only 0 and 1 select an option. Any other stored value, here 2, leaves both options
    // unchecked.
    void event_log_option_follows_the_setting_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("disabled_checked");
        QTest::addColumn<bool>("enabled_checked");
        QTest::newRow("0") << 0 << true << false;
        QTest::newRow("1") << 1 << false << true;
        QTest::newRow("other") << 2 << false << false;
    }

    void event_log_option_follows_the_setting()
    {
        QFETCH(int, value);
        QFETCH(bool, disabled_checked);
        QFETCH(bool, enabled_checked);
        SetupDialogSettings s;
        s.st.eventfile_ena_set = static_cast<Word>(value);
        frmSetup w(s.st, *s.ini);
        w.show();
        QCOMPARE(child<QRadioButton>(w, nm("Opt_event", 0))->isChecked(), disabled_checked);
        QCOMPARE(child<QRadioButton>(w, nm("Opt_event", 1))->isChecked(), enabled_checked);
    }

    // The option writes eventfile_ena_set at the click, not at OK, and only eventfile_ena_set. The
    // running value eventfile_ena keeps 1.
    void event_log_option_changes_the_setting_at_once()
    {
        SetupDialogSettings s;
        s.st.eventfile_ena = 1;
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* disabled = child<QRadioButton>(w, nm("Opt_event", 0));
        // The click goes to a point near the left edge at half height, inside the button's
        // indicator area.
        QTest::mouseClick(disabled, Qt::LeftButton, {}, QPoint(6, disabled->height() / 2));
        QCOMPARE(s.st.eventfile_ena_set, Word(0));
        click(w, "cmd_cancel");
        // Cancel does not undo it; the event log itself switches at the next start.
        QCOMPARE(s.st.eventfile_ena_set, Word(0));
        QCOMPARE(s.st.eventfile_ena, Word(1));
    }

    // A row's Browse writes the chosen directory, with a trailing '/', into both the record and
    // the field as soon as Ok is pressed.
    void browse_sets_the_log_directory_at_once()
    {
        SetupDialogSettings s;
        QTemporaryDir logs;
        frmSetup w(s.st, *s.ini);
        w.show();
        {
            PathSelectAnswer answer(PathSelectAnswer::Way::Choose, logs.path());
            // The inner braces end the answer object before the checks, so its timer no longer
            // runs.
            click(w, "cmd_browse_path(1)");
            QCOMPARE(answer.opened(), 1);
        }
        const std::string expected = (logs.path() + QLatin1Char('/')).toStdString();
        QCOMPARE(s.st.system(1).logpath, expected);
        QCOMPARE(child<QLineEdit>(w, nm("Text_logfile_path", 1))->text().toStdString(), expected);
    }

    // The event-log Browse changes only its field. The record and the file get the new path on OK,
    // again ending in '/'.
    void browse_for_the_event_log_reaches_evtpath_only_with_ok()
    {
        SetupDialogSettings s;
        QTemporaryDir events;
        frmSetup w(s.st, *s.ini);
        w.show();
        {
            PathSelectAnswer answer(PathSelectAnswer::Way::Choose, events.path());
            click(w, "cmd_browse_evtpath");
        }
        const QString expected = events.path() + QLatin1Char('/');
        QCOMPARE(child<QLineEdit>(w, QStringLiteral("Text_evtlogfile_path"))->text(), expected);
        QCOMPARE(s.st.evtpath, std::string("/var/events/"));
        click(w, "cmd_OK");
        QCOMPARE(QString::fromStdString(s.st.evtpath), expected);
        QCOMPARE(QString::fromStdString(s.ini->read("evtpath")), expected);
    }

    // A path-select window left without a choice changes neither the field it
    // serves nor the record, for both kinds of Browse, at the first use (no
    // choice yet) and after an earlier choice; OK then saves the old paths.
    void browse_left_without_a_choice_changes_nothing_data()
    {
        // The way is carried as an int and cast back in the test function.
        QTest::addColumn<QString>("browse_button");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("earlier_choice");
        const auto close_box = int(PathSelectAnswer::Way::CloseBox);
        const auto escape = int(PathSelectAnswer::Way::Escape);
        QTest::newRow("row, close box, first use") << QStringLiteral("cmd_browse_path(2)") << close_box << false;
        QTest::newRow("row, Escape, earlier choice") << QStringLiteral("cmd_browse_path(2)") << escape << true;
        QTest::newRow("event log, close box, first use") << QStringLiteral("cmd_browse_evtpath") << close_box << false;
        QTest::newRow("event log, Escape, earlier choice") << QStringLiteral("cmd_browse_evtpath") << escape << true;
    }

    // Leaving a path-select window without a choice must leave every field and system 2's log path
    // as they were. OK then writes the old paths to "logpath 3" and "evtpath".
    void browse_left_without_a_choice_changes_nothing()
    {
        QFETCH(QString, browse_button);
        QFETCH(int, way);
        QFETCH(bool, earlier_choice);
        SetupDialogSettings s;
        QTemporaryDir earlier;
        frmSetup w(s.st, *s.ini);
        w.show();
        // The earlier choice is made through row 0, so browse_path() already holds a directory
        // when the tested window opens.
        if (earlier_choice) {
            PathSelectAnswer answer(PathSelectAnswer::Way::Choose, earlier.path());
            click(w, "cmd_browse_path(0)");
            QVERIFY(!browse_path().empty());
        }
        const QStringList before = texts_of(w);
        {
            PathSelectAnswer answer(static_cast<PathSelectAnswer::Way>(way));
            click(w, qPrintable(browse_button));
            QCOMPARE(answer.opened(), 1);
        }
        QCOMPARE(texts_of(w), before);
        QCOMPARE(s.st.system(2).logpath, std::string("/logs/sys3/"));
        click(w, "cmd_OK");
        QCOMPARE(s.ini->read("logpath 3"), std::string("/logs/sys3/"));
        QCOMPARE(s.ini->read("evtpath"), std::string("/var/events/"));
    }

    // Enter in any text box or list of the settings tab presses no button:
    // no path-select window opens, nothing changes and the dialog stays open.
    void enter_in_a_field_presses_no_button()
    {
        // Every enabled text box and list of the settings tab gets both Return and Enter. The
        // answer closes any path-select window, which would show up as a count above zero instead
        // of blocking the test.
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        // Waiting for the window to be exposed lets focus and key events reach the fields.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList before = texts_of(w);
        const QList<QWidget*> inputs = key_inputs(w);
        // Four enabled rows alone give 24 inputs, so a lower count means controls were not found.
        QVERIFY(inputs.size() > 20);
        PathSelectAnswer answer(PathSelectAnswer::Way::CloseBox);
        for (QWidget* input : inputs) {
            input->setFocus();
            for (auto key : {Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(input, key);
            QVERIFY2(w.isVisible(), qPrintable(input->objectName()));
            QVERIFY2(answer.opened() == 0, qPrintable(input->objectName()));
        }
        QCOMPARE(texts_of(w), before);
        // No push button is the dialog's default, so no key in a field is turned into a button
        // press.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
        click(w, "cmd_OK");
        QCOMPARE(s.st.evtpath, std::string("/var/events/"));
        QCOMPARE(s.st.system(0).logpath, std::string("/logs/sys1/"));
    }

    // The keyboard still reaches every button: Enter on a focused Browse opens
    // the path-select window, Enter on a focused OK saves.
    void enter_on_a_focused_button_presses_it()
    {
        // Return on a focused button presses it: on the event-log Browse it opens the path-select
        // window, and on OK it saves and hides the dialog with the chosen path.
        SetupDialogSettings s;
        QTemporaryDir events;
        frmSetup w(s.st, *s.ini);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        {
            PathSelectAnswer answer(PathSelectAnswer::Way::Choose, events.path());
            auto* browse = child<QPushButton>(w, QStringLiteral("cmd_browse_evtpath"));
            browse->setFocus();
            QTest::keyClick(browse, Qt::Key_Return);
            QCOMPARE(answer.opened(), 1);
        }
        auto* ok = child<QPushButton>(w, QStringLiteral("cmd_OK"));
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(QString::fromStdString(s.st.evtpath), events.path() + QLatin1Char('/'));
    }

    // Escape in a field and the close box leave like Cancel.
    void escape_and_close_box_store_nothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }

    // Typing into a relay text and then leaving by Escape or the close box stores nothing. The
    // text stays in the record as loaded and no configuration file is written.
    void escape_and_close_box_store_nothing()
    {
        QFETCH(bool, escape);
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* alm = child<QLineEdit>(w, nm("Text_alm1", 0));
        alm->setFocus();
        QTest::keyClicks(alm, QStringLiteral(" changed"));
        if (escape)
            QTest::keyClick(alm, Qt::Key_Escape);
        else
            w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(s.st.system(0).text_almrel1, std::string("Shutdown 1"));
        QVERIFY(!QFile::exists(s.ini_path()));
    }

    // A text edit, a port choice and a count change are all dropped by Cancel. None reaches the
    // record and no file is created.
    void cancel_stores_nothing()
    {
        SetupDialogSettings s;
        frmSetup w(s.st, *s.ini);
        w.show();
        child<QLineEdit>(w, nm("Text_alm1", 0))->setText(QStringLiteral("Changed"));
        choose_next(child<QComboBox>(w, nm("Select_com", 0)));
        child<QScrollBar>(w, QStringLiteral("scroll_max_commport"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
        click(w, "cmd_cancel");
        QVERIFY(!w.isVisible());
        QCOMPARE(s.st.system(0).text_almrel1, std::string("Shutdown 1"));
        QCOMPARE(s.st.comport.at(0), Word(3));
        QCOMPARE(s.st.max_tqvsys, Word(4));
        QVERIFY(!QFile::exists(s.ini_path()));
    }

    // OK rewrites exactly what var_save writes for the new state; every other
    // line of the file stays as it was.
    void ok_writes_what_var_save_writes_and_nothing_else()
    {
        // The file holds lines the dialog does not own: another section with its own "comport 1",
        // a key in capitals, and unrelated entries.
        SetupDialogSettings s;
        const QByteArray original = "[Other]\r\n"
                                    "comport 1=99\r\n"
                                    "[TQV-Zidavi6RUZ]\r\n"
                                    "upd_periode= 500\r\n"
                                    "MAX_TQVSYS= 4\r\n"
                                    "passwd=secret\r\n"
                                    "IPAdr=10.0.0.5\r\n"
                                    "comport 1= 3\r\n"
                                    "comport 5= 9\r\n"
                                    "Sensor_location1_0=Cyl 1\r\n"
                                    "baudrate4=4800\r\n";
        write_file(s.ini_path(), original);

        // Three changes follow: row 0's first relay text, row 2's location, and row 1's port
        // moving from COM4 to COM5.
        frmSetup w(s.st, *s.ini);
        w.show();
        child<QLineEdit>(w, nm("Text_alm1", 0))->setText(QStringLiteral("Stop engine"));
        child<QLineEdit>(w, nm("Text_sensor_loc", 2))->setText(QStringLiteral("Bow"));
        choose_next(child<QComboBox>(w, nm("Select_com", 1)));  // COM4 -> COM5
        // The spy counts settings_saved, so one emission per OK is checked together with the
        // accepted result.
        QSignalSpy saved(&w, &frmSetup::settings_saved);
        click(w, "cmd_OK");
        QCOMPARE(saved.count(), 1);
        QCOMPARE(w.result(), int(QDialog::Accepted));

        // The same writer applied to a copy of the original file.
        const QString reference_path = s.dir.filePath(QStringLiteral("reference.ini"));
        write_file(reference_path, original);
        IniFile reference(reference_path.toStdString());
        var_save(s.st, reference);
        const QByteArray after = file_bytes(s.ini_path());
        QCOMPARE(after, file_bytes(reference_path));

        // Number values are written after "= " and texts directly after "=", for example "comport
        // 2= 5" and "location 3=Bow". The "comport 1" of [Other] keeps 99 and the unowned lines
        // stay.
        for (const char* line :
             {"[Other]\r\ncomport 1=99\r\n", "passwd=secret\r\n", "IPAdr=10.0.0.5\r\n", "comport 5= 9\r\n",
              "Sensor_location1_0=Cyl 1\r\n", "max_tqvsys= 4\r\n", "comport 1= 3\r\n", "comport 2= 5\r\n",
              "baudrate4=4800\r\n", "text_almrel1 1=Stop engine\r\n", "location 3=Bow\r\n", "eventfile_ena= 1\r\n",
              "autostart=0\r\n", "upd_periode= 500\r\n"})
            QVERIFY2(after.contains(line), line);
        // No sixth-port line is added, and the capitalised MAX_TQVSYS line is replaced by
        // lower-case "max_tqvsys= 4".
        QVERIFY(!after.contains("comport 6"));
        QVERIFY(!after.contains("MAX_TQVSYS"));
    }

    // Builds menu actions and relay labels with the names the main window uses, then checks that a
    // saved dialog updates them through apply_setup_to_main_window.
    void saved_settings_reach_the_main_window()
    {
        SetupDialogSettings s;
        // Stand-in for the main window's menu entries and relay labels.
        QWidget main;
        auto* menu = new QMenu(&main);
        for (int i = 0; i < kSystems; ++i) {
            auto* a = menu->addAction(QStringLiteral("Start channel %1").arg(i + 1));
            a->setObjectName(nm("start_channel", i));
            a->setEnabled(i < 4);
            (new QLabel(QStringLiteral("Alarm Relay 1"), &main))->setObjectName(nm("Lbl_alm1", i));
            (new QLabel(QStringLiteral("Alarm Relay 2"), &main))->setObjectName(nm("Lbl_alm2", i));
        }
        // w is declared after main, so it is destroyed first and leaves main's children before
        // main deletes them.
        frmSetup w(s.st, *s.ini, &main);
        // Updating runs on settings_saved, so only OK reaches the main window.
        connect(&w, &frmSetup::settings_saved, &main, [&] { apply_setup_to_main_window(&main, s.st); });
        w.show();
        // One step down leaves three systems: actions 0 to 2 end enabled and action 3, enabled
        // before, is disabled.
        child<QScrollBar>(w, QStringLiteral("scroll_max_commport"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
        child<QLineEdit>(w, nm("Text_alm2", 2))->setText(QStringLiteral("Slow down"));
        click(w, "cmd_OK");

        for (int i = 0; i < kSystems; ++i)
            QCOMPARE(main.findChild<QAction*>(nm("start_channel", i))->isEnabled(), i < 3);
        QCOMPARE(main.findChild<QLabel*>(nm("Lbl_alm1", 0))->text(), QStringLiteral("Shutdown 1"));
        QCOMPARE(main.findChild<QLabel*>(nm("Lbl_alm2", 2))->text(), QStringLiteral("Slow down"));
        // A system no longer configured keeps whatever its label showed.
        QCOMPARE(main.findChild<QLabel*>(nm("Lbl_alm1", 3))->text(), QStringLiteral("Alarm Relay 1"));
    }
};

// Creates the application object that the widgets need and runs every test slot in declaration
// order.
QTEST_MAIN(TestSetupDialog)
#include "test_setup_dialog.moc"
