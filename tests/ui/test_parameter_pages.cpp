// The evaluator parameter pages of the setup dialog: boxes, headline, tab
// captions and enabled states.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/ini_file.h"
#include "base/station_state.h"
#include "setup/qt/frm_setup.h"

using namespace tqv;

namespace {

// Drives the setup dialog frmSetup against a StationState filled in by hand and an IniFile kept in
// a temporary directory, then reads its widgets back by object name. ParameterPageSettings builds
// that state, and receive_parameters fills one system record the way an arriving parameter block
// does. Every slot fills the state before constructing the dialog, except the last one, which
// changes the state while the dialog is open and needs cmd_Refresh to show the change. Widgets are
// found through names of the form "Name(i)", where i is the system index, and tab i+1 of SSTab
// shows system i. The slots check box texts, the headline text, colour and font, tab captions,
// enabled states, and that the boxes can neither be edited nor drawn in disabled grey.
QString nm(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// dir is declared before ini, so the directory is created before the IniFile is built and removed
// only after it is destroyed.
struct ParameterPageSettings {
    QTemporaryDir dir;
    std::unique_ptr<IniFile> ini;
    StationState st;

    // systems becomes max_tqvsys, the count of configured systems; with 3, tabs 1 to 3 get
    // captions and tabs 4 to 6 read "No system".
    explicit ParameterPageSettings(int systems)
    {
        ini = std::make_unique<IniFile>(dir.filePath(QStringLiteral("TQV-Zidavi6RUZ.ini")).toStdString());
        st.max_tqvsys = static_cast<Word>(systems);
        st.port_list = std::vector<Word>{1, 2};
        // at() throws if baudrate holds fewer than kSystems entries, so the loop relies on
        // baudrate being at least that long.
        for (int i = 0; i < kSystems; ++i)
            st.baudrate.at(i) = "57600";
    }

    // What the frame interpretation stores when a parameter block arrives.
    void receive_parameters(int i, const std::string& idcode)
    {
        // Each value is distinct, so a box showing the wrong field fails its comparison.
        // malarmlevel2 is 100, which the page shows as "OFF", and td_talminh and talmplevel2 are
        // negative to check the sign.
        SystemRecord& r = st.system(i);
        r.idcode = idcode;
        r.eva_ver = "V2.07 12.2025";
        r.eva_snr = "00471123";
        r.eva_nrsens = 12;
        r.almlevel = 70;
        r.prealarmlevel = 50;
        r.talmlevel = 95;
        r.talmplevel = 85;
        r.trsdirty = 300;
        r.trshyst = 20;
        r.opalimit = 5;
        r.malarmlevel2 = 100;
        r.alm2sensor = 3;
        r.td_ssens = 1;
        r.td_nsens = 6;
        r.td_ena = 1;
        r.td_alarmlevel = 40;
        r.td_palarmlevel = 30;
        r.td_almena = 0;
        r.td_talminh = -15;
        r.talmlevel2 = 99;
        r.talmplevel2 = -1;
        // Together with the values, these flags make the page filled and its tab enabled; a record
        // left untouched gives empty boxes and the "Waiting for data !" headline.
        r.para_loaded = kTrue;
        r.para_page_ena = kTrue;
    }
};

// Returns a marker text naming the object when no box exists, so a missing widget fails QCOMPARE
// with a readable message instead of dereferencing null.
QString box(QWidget& w, const char* name, int i)
{
    auto* b = w.findChild<QLineEdit*>(nm(name, i));
    return b ? b->text() : QStringLiteral("<missing %1>").arg(nm(name, i));
}

// Returns null when the label is absent; callers dereference it at once.
QLabel* headline(QWidget& w, int i)
{
    return w.findChild<QLabel*>(nm("LblVersion", i));
}

}  // namespace

class TestParameterPages : public QObject {
    Q_OBJECT
private slots:
    void every_box_shows_its_parameter()
    {
        ParameterPageSettings s(2);
        s.st.system(1).location = "Aft";
        s.receive_parameters(1, "05K01");
        frmSetup w(s.st, *s.ini);
        // Pairs of object name prefix and expected text, taken from receive_parameters. The one
        // exception is Txt_malarmlevel2, where the stored 100 reads "OFF".
        const std::pair<const char*, const char*> expected[] = {
            {"txt_idcode", "05K01"},     {"txt_Eva_ver", "V2.07 12.2025"},
            {"Txt_eva_snr", "00471123"}, {"Txt_eva_nrsens", "12"},
            {"Txt_almlevel", "70"},      {"Txt_prealarmlevel", "50"},
            {"Txt_talmlevel", "95"},     {"Txt_talmplevel", "85"},
            {"Txt_trsdirty", "300"},     {"Txt_trshyst", "20"},
            {"Txt_opalimit", "5"},       {"Txt_malarmlevel2", "OFF"},
            {"Txt_alm2sensor", "3"},     {"Txt_td_ena", "1"},
            {"Txt_td_ssens", "1"},       {"Txt_td_nsens", "6"},
            {"Txt_td_alarmlevel", "40"}, {"Txt_td_palarmlevel", "30"},
            {"Txt_td_almena", "0"},      {"Txt_td_talminh", "-15"},
            {"Txt_talmlevel2", "99"},    {"Txt_talmplevel2", "-1"},
        };
        for (const auto& [name, text] : expected)
            QCOMPARE(box(w, name, 1), QString::fromLatin1(text));
        // The page of the system without a parameter block stays empty.
        for (const auto& [name, text] : expected)
            QCOMPARE(box(w, name, 0), QString());
        // System 0 never got a block, so its headline keeps the waiting text at 14.25 points,
        // unlike the 16-point headline of a reporting system.
        QCOMPARE(headline(w, 0)->text(), QStringLiteral("Waiting for data !"));
        QCOMPARE(headline(w, 0)->font().pointSizeF(), 14.25);
    }

    // Nothing on a page can be edited: no box takes the focus, typing into
    // one changes nothing.
    void boxes_cannot_be_edited()
    {
        ParameterPageSettings s(2);
        s.receive_parameters(1, "05K01");
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab"));
        // Index 2 is the page of system 1, because tab t shows system t-1.
        tabs->setCurrentIndex(2);
        const auto boxes = w.findChild<QGroupBox*>(nm("Frame_sensor", 1))->findChildren<QLineEdit*>();
        // The 22 boxes match the names listed in every_box_shows_its_parameter, so any box added
        // to the page changes this count.
        QCOMPARE(boxes.size(), 22);
        for (QLineEdit* b : boxes) {
            QVERIFY2(b->isReadOnly(), qPrintable(b->objectName()));
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            const QString before = b->text();
            // The click must not give focus. keyClicks still sends its events straight to the
            // widget, so only read-only keeps the text unchanged.
            QTest::mouseClick(b, Qt::LeftButton);
            QVERIFY2(!b->hasFocus(), qPrintable(b->objectName()));
            QTest::keyClicks(b, QStringLiteral("9x"));
            QTest::keyClick(b, Qt::Key_Backspace);
            QCOMPARE(b->text(), before);
        }
        // After all the typing, the value from the state is still shown.
        QCOMPARE(box(w, "Txt_almlevel", 1), QStringLiteral("70"));
    }

    // The pages are for reading: their values and captions are drawn in the
    // normal text colours, not in the pale grey of disabled controls.
    void page_texts_are_drawn_in_the_normal_colours_data()
    {
        QTest::addColumn<QString>("control");
        // The role travels as int and is cast back to QPalette::ColorRole in the test function.
        QTest::addColumn<int>("role");
        QTest::newRow("value box") << QStringLiteral("Txt_trsdirty(1)") << int(QPalette::Text);
        QTest::newRow("identity box") << QStringLiteral("Txt_eva_snr(1)") << int(QPalette::Text);
        // "caption" is no object name; the test function finds this label by its text instead.
        QTest::newRow("caption") << QStringLiteral("caption") << int(QPalette::WindowText);
    }

    void page_texts_are_drawn_in_the_normal_colours()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        ParameterPageSettings s(2);
        s.receive_parameters(1, "05K01");
        frmSetup w(s.st, *s.ini);
        w.show();
        // The window must be exposed before the pixels are grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QTabWidget*>(QStringLiteral("SSTab"))->setCurrentIndex(2);
        auto* page = w.findChild<QGroupBox*>(nm("Frame_sensor", 1));
        QWidget* target = nullptr;
        if (control == QStringLiteral("caption")) {
            for (QLabel* l : page->findChildren<QLabel*>())
                if (l->text() == QStringLiteral("Digits for TRS dirty error"))
                    target = l;
        } else {
            target = page->findChild<QWidget*>(control);
        }
        QVERIFY(target);

        const auto colour_role = static_cast<QPalette::ColorRole>(role);
        const QColor normal = target->palette().color(QPalette::Active, colour_role);
        const QColor grey = target->palette().color(QPalette::Disabled, colour_role);
        // If the style gave the active and disabled colours similar lightness, the pixel check
        // below could not tell them apart, so it first requires a gap above 40.
        QVERIFY(qAbs(normal.lightness() - grey.lightness()) > 40);  // the style tells them apart

        // The darkest pixel of the drawn control is a pixel of its text.
        const QImage image = target->grab().toImage();
        // For example, with normal lightness 0 and grey 120, a darkest pixel of 10 is 10 from
        // normal and 110 from grey, so the check passes; text drawn at 120 would fail.
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = qMin(darkest, QColor(image.pixel(x, y)).lightness());
        QVERIFY2(qAbs(darkest - normal.lightness()) < qAbs(darkest - grey.lightness()),
                 qPrintable(QStringLiteral("darkest %1, normal %2, grey %3")
                                .arg(darkest)
                                .arg(normal.lightness())
                                .arg(grey.lightness())));
    }

    // The rows around 100 and a negative one show that only exactly 100 is replaced by "OFF".
    void main_alarm_level_2_of_100_reads_off_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("99") << 99 << QStringLiteral("99");
        QTest::newRow("100") << 100 << QStringLiteral("OFF");
        QTest::newRow("101") << 101 << QStringLiteral("101");
        QTest::newRow("negative") << -100 << QStringLiteral("-100");
    }

    void main_alarm_level_2_of_100_reads_off()
    {
        QFETCH(int, value);
        QFETCH(QString, shown);
        ParameterPageSettings s(1);
        s.receive_parameters(0, "05K01");
        // This overrides the 100 set by receive_parameters. The negative row expects "-100" after
        // the cast to Word, so the page shows the value signed.
        s.st.system(0).malarmlevel2 = static_cast<Word>(value);
        frmSetup w(s.st, *s.ini);
        QCOMPARE(box(w, "Txt_malarmlevel2", 0), shown);
    }

    void headline_names_the_evaluator_data()
    {
        QTest::addColumn<QString>("idcode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        // clang-format off
        const QColor green(0, 128, 0), red(255, 0, 0), blue(0, 0, 255);
        // The headline depends on the exact idcode: lower case, a trailing blank and the empty
        // string all fall through to the unknown text in blue.
        QTest::newRow("05K01") << "05K01" << "Ostervane TQV System connected" << green;
        QTest::newRow("05K02") << "05K02" << "Ostervane TQV CAN System connected" << green;
        QTest::newRow("05K03") << "05K03" << "Ostervane TQV RMU connected" << green;
        QTest::newRow("02T01") << "02T01" << "Kovrin TQV System connected" << red;
        QTest::newRow("02T02") << "02T02" << "Kovrin TQV CAN System connected" << red;
        QTest::newRow("02T03") << "02T03" << "Kovrin TQV RMU connected" << red;
        QTest::newRow("lower case") << "05k02" << "Unknown System connected" << blue;
        QTest::newRow("trailing blank") << "05K02 " << "Unknown System connected" << blue;
        QTest::newRow("empty") << "" << "Unknown System connected" << blue;
        // clang-format on
    }

    void headline_names_the_evaluator()
    {
        QFETCH(QString, idcode);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        ParameterPageSettings s(1);
        // toStdString converts to UTF-8; the empty row gives an empty idcode.
        s.receive_parameters(0, idcode.toStdString());
        frmSetup w(s.st, *s.ini);
        QLabel* h = headline(w, 0);
        QCOMPARE(h->text(), text);
        // The colour holds in every colour group, also on a disabled tab.
        QCOMPARE(h->palette().color(QPalette::Disabled, QPalette::WindowText), colour);
        QCOMPARE(h->palette().color(QPalette::Active, QPalette::WindowText), colour);
        // A reporting system's headline uses 16 points, against 14.25 while waiting.
        QCOMPARE(h->font().pointSizeF(), 16.0);
    }

    void tab_captions_and_enabled_states()
    {
        ParameterPageSettings s(3);
        s.st.system(0).location = "Engine room";
        s.st.system(1).location = "Aft";
        s.st.system(2).location = "P&S";
        // Index 4 lies beyond max_tqvsys 3, so neither its location nor its block may appear.
        s.st.system(4).location = "Not configured";
        s.receive_parameters(1, "02T01");
        s.receive_parameters(4, "02T01");  // beyond the count: never shown
        frmSetup w(s.st, *s.ini);
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab"));
        // The caption is the index plus one, " : ", then the location.
        QCOMPARE(tabs->tabText(1), QStringLiteral("1 : Engine room"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("2 : Aft"));
        // tabText returns the stored text, where a single "&" would mark a shortcut, so the dialog
        // doubles it.
        QCOMPARE(tabs->tabText(3), QStringLiteral("3 : P&&S"));  // "&" shown as itself
        // The page frame's title is the bare location, without the number.
        QCOMPARE(w.findChild<QGroupBox*>(nm("Frame_sensor", 1))->title(), QStringLiteral("Aft"));
        // A configured system whose evaluator never reported keeps its
        // caption and a disabled tab.
        QVERIFY(!tabs->isTabEnabled(1));
        QVERIFY(tabs->isTabEnabled(2));
        QVERIFY(!tabs->isTabEnabled(3));
        // Tabs 4 to 6 belong to indexes 3 to 5, which are at or beyond the count.
        for (int t = 4; t <= 6; ++t) {
            QCOMPARE(tabs->tabText(t), QStringLiteral("No system"));
            QVERIFY(!tabs->isTabEnabled(t));
        }
        // System 4 received a block, but no page shows it.
        QCOMPARE(box(w, "txt_idcode", 4), QString());
    }

    void parameters_arriving_while_open_show_after_refresh()
    {
        ParameterPageSettings s(2);
        s.st.system(1).location = "Aft";
        frmSetup w(s.st, *s.ini);
        w.show();
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab"));
        // The state changes after construction, and the open dialog keeps showing the old state:
        // the tab stays disabled and the headline stays waiting.
        s.receive_parameters(1, "05K03");
        s.st.system(1).location = "Aft deck";
        QVERIFY(!tabs->isTabEnabled(2));
        QCOMPARE(headline(w, 1)->text(), QStringLiteral("Waiting for data !"));

        // Refresh reads the state again and updates the tab's enabled state and caption, the
        // headline and the boxes together.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmd_Refresh")), Qt::LeftButton);
        QVERIFY(tabs->isTabEnabled(2));
        QCOMPARE(tabs->tabText(2), QStringLiteral("2 : Aft deck"));
        QCOMPARE(headline(w, 1)->text(), QStringLiteral("Ostervane TQV RMU connected"));
        QCOMPARE(box(w, "Txt_almlevel", 1), QStringLiteral("70"));
    }
};

QTEST_MAIN(TestParameterPages)
#include "test_parameter_pages.moc"
