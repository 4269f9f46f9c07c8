// The display's own windows on the real main window: the extended view
// ("Show details"), the sensor selection ("Select Sensors") and the chart
// printout ("&Print") into a real PDF file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

#include "display/qt/display_controller.h"
#include "display/qt/frm_extended.h"
#include "display/qt/frm_select_sens.h"
#include "display/qt/print_chart.h"
#include "display/qt/system_tab.h"
#include "ui/display_fixture.h"
#include "widgets/qt/led.h"
#include "widgets/qt/linear_gauge.h"
#include "widgets/qt/strip_chart.h"
#include "widgets/qt/xy_plot.h"

using namespace tqv;
using tqv::test::DisplayFixture;

namespace {

// Looks a control up by object name among all descendants of `parent`. A missing name ends the
// whole test run through qFatal, so a renamed control fails at once, naming the control, instead
// of failing later through a null pointer.
template <class W>
W* child(QWidget* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Builds the indexed object name as the base name followed by the index in parentheses; for
// example child<QLabel>(x, "Label3", 15) looks for "Label3(15)".
template <class W>
W* child(QWidget* parent, const char* name, int index)
{
    return child<W>(parent, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
}

// Runs `interact` on the modal window of type W once it is open.
template <class W>
void when_modal(std::function<void(W*)> interact)
{
    // The zero-delay timer fires only once the event loop runs, for instance inside the loop of
    // the modal window opened by the click that follows, so call this before that click or
    // trigger. It polls for up to 10 s until the active modal widget is a W, then hands it to
    // `interact`.
    QTimer::singleShot(0, [interact] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<W*>(QApplication::activeModalWidget()), 10000);
        interact(qobject_cast<W*>(QApplication::activeModalWidget()));
    });
}

// Counts the channels whose visibility flag is set; an untouched chart gives 48 in the selection
// test.
int shown_channels(StripChart* chart)
{
    int n = 0;
    for (int c = 0; c < chart->channel_count(); ++c)
        n += chart->channel_visible(c) ? 1 : 0;
    return n;
}

// Runs pdftotext with -layout and "-" so the text goes to standard output. If it does not finish
// within 60 s the result is empty, and the contains checks then fail with the empty text as their
// message.
QString pdf_text(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    // pdftotext folds runs of blanks in places; so does the comparison.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// What a caption that marks its shortcut with "&" shows: "&&" draws one "&",
// a single "&" draws nothing.
QString shown_caption(const QString& caption)
{
    QString out;
    // For "A&&B", the '&' at k=1 moves k to 2 and the second '&' is appended, giving "A&B"; "A&B"
    // gives "AB". A trailing lone '&' reaches the end and stops the loop.
    for (qsizetype k = 0; k < caption.size(); ++k) {
        if (caption[k] == QLatin1Char('&') && ++k == caption.size())
            break;
        out += caption[k];
    }
    return out;
}

// A label draws its text as written unless it takes it for rich text.
bool shows_as_written(const QLabel* label)
{
    // Qt::mightBeRichText is a tag heuristic: an AutoText label holding "<b>x</b>" would be drawn
    // bold, so it does not count as shown as written.
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

}  // namespace

// Each private slot is one test case run by QTEST_MAIN; a slot ending in _data supplies the rows
// of the slot with the same name without it.
class TestDisplayWindows : public QObject {
    Q_OBJECT

private slots:
    void extended_view_refuses_a_system_without_parameters();
    void extended_view_shows_one_system();
    void extended_view_and_tab_choose_values_apart();
    void extended_view_switches_system_and_starts_afresh();
    void sensor_selection_reaches_the_chart_when_it_closes();
    void sensor_selection_stores_locations_of_9_characters();
    void print_window_options_and_preselection();
    void printout_carries_comments_and_the_chart_as_text();
    void cancel_prints_nothing();
    void operator_texts_show_as_written_data();
    void operator_texts_show_as_written();
};

void TestDisplayWindows::extended_view_refuses_a_system_without_parameters()
{
    DisplayFixture f(2);
    // Resetting ext_sys first lets the later comparison show that the refused click did not change
    // it.
    f.st().ext_sys = 0;
    // No parameter frame has been received for the second system, which is what leads to the
    // refusal.
    f.find<QPushButton>("CmdExtended", 1)->click();
    QCOMPARE(f.questions.asked.size(), std::size_t{1});
    const Question& q = f.questions.asked.front();
    QCOMPARE(q.title, "Message");
    QCOMPARE(q.icon, QuestionIcon::Critical);
    QCOMPARE(q.buttons, QuestionButtons::Ok);
    // Compared exactly, including the leading blanks, the CR LF and the doubled "!!".
    QCOMPARE(q.text, "       Parameters not loaded from Evaluator !!\r\n"
                     "Please wait until loading is ready, and try it again !!");
    QCOMPARE(f.st().ext_sys, Word{0});
    QVERIFY(!f.window->display().extended_window());
}

void TestDisplayWindows::extended_view_shows_one_system()
{
    DisplayFixture f(2, {{"Sensor_location2_0", "Crank case aft"}, {"Sensor_location2_2", "Cyl 3 at bottom"}});
    // Unlike the test above, a parameter frame for system index 1 has arrived, so the extended
    // view may open.
    f.receive(1, DisplayFixture::parameter_frame(6, 1, 3, 35));
    SystemRecord& r = f.record(1);
    r.omc_rel[2] = 71;
    r.cot_temp[0] = 455;
    r.cot_temp[1] = 460;
    r.cot_temp[2] = 1234;
    r.tdiff[0] = -23;
    // The status of sensor index 4 is checked after the tick through the LED oled_palm(4).
    r.sens_status[4] = 0x0201;
    f.find<QPushButton>("CmdExtended", 1)->click();
    FrmExtended* x = f.window->display().extended_window();
    QVERIFY(x);
    QVERIFY(x->isVisible());
    QCOMPARE(f.st().ext_sys, Word{1});
    QCOMPARE(x->windowTitle(), " Extended display  TQV2  Unit B");

    // Captions: the location cut to 9 characters (a trailing blank kept), or the sensor number.
    QCOMPARE(child<QLabel>(x, "Label3", 0)->text(), "Crank cas");
    QCOMPARE(child<QLabel>(x, "Label3", 1)->text(), "S02");
    QCOMPARE(child<QLabel>(x, "Label3", 2)->text(), "Cyl 3 at ");
    QCOMPARE(child<QLabel>(x, "Label3", 15)->text(), "S16");
    // Sensors 7 to 16 do not exist on this evaluator.
    for (int i : {5, 6, 15}) {
        auto* g = child<LinearGauge>(x, "iLinearGaugeX1", i);
        const bool missing = i >= 6;
        QCOMPARE(g->background_colour() == QColor(255, 255, 255) && g->tick_colour() == QColor(192, 192, 192), missing);
        QCOMPARE(child<QLineEdit>(x, "TextGauge", i)->isEnabled(), !missing);
        QCOMPARE(child<QLabel>(x, "Label3", i)->isEnabled(), !missing);
    }
    // A present sensor's gauge keeps black ticks on white and the default scale maximum of 150.
    QCOMPARE(child<LinearGauge>(x, "iLinearGaugeX1", 0)->background_colour(), QColor(255, 255, 255));
    QCOMPARE(child<LinearGauge>(x, "iLinearGaugeX1", 0)->tick_colour(), QColor(0, 0, 0));
    QCOMPARE(child<LinearGauge>(x, "iLinearGaugeX1", 0)->scale_max(), 150.0);
    QCOMPARE(child<QRadioButton>(x, "OptionDisplayGauge", 8)->text(), "Peak acceleration 1/10 g");

    // The chart tick of system 2 refreshes the window after its evaluation.
    f.tick({1});
    // The value 71 set in omc_rel[2] appears with a leading blank under the default display
    // choice.
    QCOMPARE(child<QLineEdit>(x, "TextGauge", 2)->text(), " 71");
    QVERIFY(child<Led>(x, "oled_palm", 4)->is_active());
    QCOMPARE(child<QLabel>(x, "Lbl_ztemp1")->text(), "S1 - S3: ");
    QCOMPARE(child<QLabel>(x, "Lbl_tddiff1")->text(), "S1 - S3: ");
    // Temperatures are stored in tenths: 455 shows as "45.5C" and 1234 as "123.4C". Likewise tdiff
    // -23 shows as "-2.3C", and the unset differences show as "0.0C".
    QCOMPARE(child<QLabel>(x, "Lbl_ztemp")->text(), "45.5C 46.0C 123.4C ");
    QCOMPARE(child<QLabel>(x, "Lbl_tddiff")->text(), "-2.3C 0.0C 0.0C ");
    auto* cot = child<XYPlot>(x, "iPlotX_cot");
    // One point for each of the three COT temperatures.
    QCOMPARE(cot->points(0).size(), std::size_t{3});
    QCOMPARE(cot->axis(XYPlot::Axis::Y).title, QString::fromUtf8("Temperature \xc2\xb0"
                                                                 "C"));
    QCOMPARE(child<XYPlot>(x, "iPlotX_diff")->points(1).size(), std::size_t{5});

    // Closing: ext_sys returns to 0 and the window is gone.
    QPointer<FrmExtended> guard = x;
    x->close();
    QCOMPARE(f.st().ext_sys, Word{0});
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
    // The tick after closing must not reach the destroyed window.
    f.tick({1});  // nothing to show, nothing breaks
}

// The tab and the extended view keep separate display and scale choices for the same system.
void TestDisplayWindows::extended_view_and_tab_choose_values_apart()
{
    DisplayFixture f(1);
    f.receive(0, DisplayFixture::parameter_frame(16, 0, 0, 0));
    f.record(0).temp[0] = 42;
    f.record(0).omc_rel[0] = 17;
    f.find<QPushButton>("CmdExtended", 0)->click();
    FrmExtended* x = f.window->display().extended_window();
    // Display option 4 makes the extended view show temp (42), while the tab keeps showing omc_rel
    // (17).
    child<QRadioButton>(x, "OptionDisplayGauge", 4)->click();
    child<QRadioButton>(x, "OptionScaleGauge", 1)->click();
    f.tick({0});
    QCOMPARE(child<QLineEdit>(x, "TextGauge", 0)->text(), " 42");
    QCOMPARE(child<LinearGauge>(x, "iLinearGaugeX1", 0)->scale_max(), 10.0);
    QCOMPARE(f.find<QLineEdit>("TextGauge", 0)->text(), " 17");
    QCOMPARE(f.find<LinearGauge>("iLinearGaugeX1", 0)->scale_max(), 150.0);

    // Changing the tab's scale choice leaves the extended view's maximum at 10.
    f.find<QRadioButton>("OptionScaleGauge", 2)->click();
    QCOMPARE(child<LinearGauge>(x, "iLinearGaugeX1", 0)->scale_max(), 10.0);
    x->close();
}

void TestDisplayWindows::extended_view_switches_system_and_starts_afresh()
{
    DisplayFixture f(2, {{"Sensor_location1_3", "Bearing 4"}});
    f.receive(0, DisplayFixture::parameter_frame(4, 0, 0, 0));
    f.receive(1, DisplayFixture::parameter_frame(10, 0, 0, 0));
    f.find<QPushButton>("CmdExtended", 1)->click();
    FrmExtended* x = f.window->display().extended_window();
    // This choice is expected to survive the switch to the other system.
    child<QRadioButton>(x, "OptionDisplayGauge", 1)->click();
    QVERIFY(!child<QLineEdit>(x, "TextGauge", 12)->isEnabled());

    // Opening for system 1 reuses the window: new caption, new greying on
    // top of the old one, captions of the new system.
    f.find<QPushButton>("CmdExtended", 0)->click();
    QCOMPARE(f.window->display().extended_window(), x);
    QCOMPARE(f.st().ext_sys, Word{0});
    QCOMPARE(x->windowTitle(), " Extended display  TQV1  Unit A");
    QVERIFY(!child<QLineEdit>(x, "TextGauge", 5)->isEnabled());
    QCOMPARE(child<QLabel>(x, "Label3", 3)->text(), "Bearing 4");
    QVERIFY(child<QRadioButton>(x, "OptionDisplayGauge", 1)->isChecked());

    // A new window starts with the design choices.
    QPointer<FrmExtended> guard = x;
    x->close();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
    f.find<QPushButton>("CmdExtended", 1)->click();
    x = f.window->display().extended_window();
    QVERIFY(child<QRadioButton>(x, "OptionDisplayGauge", 2)->isChecked());
    QVERIFY(child<QRadioButton>(x, "OptionScaleGauge", 3)->isChecked());
    QVERIFY(child<QLineEdit>(x, "TextGauge", 5)->isEnabled());
    x->close();
}

void TestDisplayWindows::sensor_selection_reaches_the_chart_when_it_closes()
{
    DisplayFixture f(2, {{"Sensor_location2_1", "Pump"}});
    auto* chart = f.find<StripChart>("Chart", 1);
    // 48 channels are visible before any selection.
    QCOMPARE(shown_channels(chart), 48);

    // "select none" through the button of the tab, then close: all hidden.
    bool seen = false;
    // Queued before the click on Cmd_sel; `seen` proves that the modal window opened and the
    // lambda ran.
    when_modal<Frmselectsens>([&seen](Frmselectsens* w) {
        seen = true;
        QCOMPARE(w->windowTitle(), "Sensor selection TQV 2");
        QCOMPARE(w->lbl_sensor(15)->text(), "Sensor 16  -----------");
        QCOMPARE(w->lbl_sensor(3)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(w->senslbl(1)->text(), "Pump");
        child<QPushButton>(w, "Cmdnone")->click();
        QVERIFY(!w->check_sens(7)->isChecked());
        // The edited location is expected in the station's sensor_location only after the window
        // closes.
        w->senslbl(1)->setText("Pump room");
        w->close();
    });
    f.find<QPushButton>("Cmd_sel", 1)->click();
    QVERIFY(seen);
    QCOMPARE(shown_channels(chart), 0);
    QCOMPARE(f.st().sensor_location[1][1], "Pump room");
    // Select-none clears every selection word of system index 1, while the chart of system index 0
    // keeps its 48 channels.
    for (Word w : f.st().sensor_sel[1])
        QCOMPARE(w, Word{0});
    QCOMPARE(shown_channels(f.find<StripChart>("Chart", 0)), 48);

    // "select all" shows exactly the ticked values; one sensor left out.
    f.find<QCheckBox>("CheckChartDisplay", 6 + 4)->click();  // "Oilmist mg/l" off
    // Built directly rather than modally, so the test can tick boxes before show() and close().
    // Closing is what applies the selection to the chart.
    Frmselectsens window(*f.station, 1, *f.window->tab(1)->chart_page(), f.window.get());
    child<QPushButton>(&window, "Cmdall")->click();
    window.check_sens(9)->setChecked(false);
    window.show();
    window.close();
    QCOMPARE(shown_channels(chart), 15 * 2);
    // Sensor index 8 keeps value 3 visible. Sensor 9 was unticked in the window, and value 4 was
    // turned off on the tab.
    QVERIFY(chart->channel_visible(6 * 8 + 3));
    QVERIFY(!chart->channel_visible(6 * 9 + 3));
    QVERIFY(!chart->channel_visible(6 * 8 + 4));
    QCOMPARE(f.st().sensor_sel[1][9], Word{0});
}

void TestDisplayWindows::sensor_selection_stores_locations_of_9_characters()
{
    DisplayFixture f(1, {{"Sensor_location1_2", "Old place"}});
    // System index 0 matches the "Sensor_location1_" keys.
    Frmselectsens window(*f.station, 0, *f.window->tab(0)->chart_page(), f.window.get());
    window.senslbl(0)->setText("Crank case 1");  // 12 characters
    window.senslbl(2)->clear();
    // Cmd_loc writes only the non-empty fields to the ini, each cut to 9 characters. The cleared
    // field 2 leaves "Old place" in the ini, and untouched fields write nothing.
    child<QPushButton>(&window, "Cmd_loc")->click();
    QCOMPARE(f.station->ini.read("Sensor_location1_0"), "Crank cas");
    QCOMPARE(f.station->ini.read("Sensor_location1_2"), "Old place");
    QVERIFY(f.station->ini.read("Sensor_location1_5").empty());
    // The running station keeps what was typed once the window closes.
    QCOMPARE(f.st().sensor_location[0][0], "");
    window.show();
    window.close();
    // The station state receives the full 12-character text, not the 9-character ini value, and
    // the cleared field becomes empty there.
    QCOMPARE(f.st().sensor_location[0][0], "Crank case 1");
    QCOMPARE(f.st().sensor_location[0][2], "");
}

void TestDisplayWindows::print_window_options_and_preselection()
{
    DisplayFixture f(3);
    int printed = -1;
    int print_sys = 0;
    {
        frmselectprint window(
            f.st(), print_sys, [&printed](int s) { printed = s; }, f.window.get());
        QCOMPARE(window.windowTitle(), "Select print");
        QCOMPARE(child<QLabel>(&window, "Lblprintheader")->text(), "xy - diagram printout");
        QCOMPARE(child<QGroupBox>(&window, "Frmprint")->title(), "TQV system select");
        QCOMPARE(window.opt_print(1)->text(), "System 2:   Unit B");
        // System 5 has no configured location, so nothing follows the label. Options beyond
        // max_tqvsys (3 here) are disabled.
        QCOMPARE(window.opt_print(4)->text(), "System 5:   ");
        QVERIFY(window.opt_print(2)->isEnabled());
        QVERIFY(!window.opt_print(3)->isEnabled());
        QVERIFY(window.opt_print(0)->isChecked());
        window.opt_print(2)->click();
        child<QPushButton>(&window, "cmd_cancel")->click();
    }
    // Cancel still stores the selected system in print_sys, but it does not call the print
    // callback.
    QCOMPARE(print_sys, 2);
    QCOMPARE(printed, -1);

    // The choice stays for the next opening, even when that system is dropped.
    f.st().max_tqvsys = 2;
    // With max_tqvsys lowered to 2, option 2 stays checked from print_sys although it is disabled.
    // Ok then passes 2 to the callback.
    frmselectprint window(
        f.st(), print_sys, [&printed](int s) { printed = s; }, f.window.get());
    QVERIFY(window.opt_print(2)->isChecked());
    QVERIFY(!window.opt_print(2)->isEnabled());
    child<QPushButton>(&window, "Cmd_ok")->click();
    QCOMPARE(printed, 2);
}

void TestDisplayWindows::printout_carries_comments_and_the_chart_as_text()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    DisplayFixture f(2);
    const QString pdf = f.dir.path() + "/chart.pdf";
    bool landscape = false;
    // Replaces the printer dialog. It records the orientation the display set, sends the output to
    // a PDF file in the fixture's directory, and returns true so printing goes ahead.
    f.window->display().set_printer_choice([&pdf, &landscape](QPrinter& printer, QWidget*) {
        landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    f.record(1).omc_rel.fill(60);
    // Two ticks put the omc_rel value of 60 into the chart before it is printed.
    f.tick({1});
    f.tick({1});

    // Queued before the menu trigger: it picks the second system and confirms.
    when_modal<frmselectprint>([](frmselectprint* w) {
        w->opt_print(1)->click();
        child<QPushButton>(w, "Cmd_ok")->click();
    });
    f.window->menu_action("prt")->trigger();
    // The choice made in the window stays stored in the display.
    QCOMPARE(f.window->display().print_sys(), 1);
    QVERIFY(QFile::exists(pdf));
    QVERIFY(landscape);

    const QString text = pdf_text(pdf);
    QVERIFY2(text.contains("TQV System 2: Unit B"), qPrintable(text));
    QVERIFY2(text.contains("Printed by Varnel / Vrin Data Logger Version 3.16_6DOZ"), qPrintable(text));
    // The system header must come before the "Printed by" line.
    QVERIFY2(text.indexOf("TQV System 2") < text.indexOf("Printed by"), qPrintable(text));
    // Axis labels: the Y scale 0..150 and date-time labels "d/m hh:mm:ss".
    for (const char* label : {"150", "135", "75"})
        QVERIFY2(text.contains(QLatin1String(label)), qPrintable(text));
    // Matches a date-time axis label such as "3/7 14:05:09".
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b\\d{1,2}/\\d{1,2} \\d\\d:\\d\\d:\\d\\d\\b"))),
             qPrintable(text));
}

void TestDisplayWindows::cancel_prints_nothing()
{
    DisplayFixture f(2);
    int asked = 0;
    // Counts calls to the printer choice and always reports it as cancelled.
    f.window->display().set_printer_choice([&asked](QPrinter&, QWidget*) {
        ++asked;
        return false;
    });
    when_modal<frmselectprint>([](frmselectprint* w) { child<QPushButton>(w, "cmd_cancel")->click(); });
    f.window->menu_action("prt")->trigger();
    // Cancelling the selection window never reaches the printer choice.
    QCOMPARE(asked, 0);
    // The printer dialog cancelled: nothing is painted, nothing breaks.
    f.window->display().printplot(0);
    QCOMPARE(asked, 1);
}

void TestDisplayWindows::operator_texts_show_as_written_data()
{
    QTest::addColumn<QString>("text");
    // Each row holds text that Qt could take as a shortcut marker or as rich text.
    QTest::newRow("ampersand") << "A&B";
    QTest::newRow("bold tag") << "<b>x</b>";
    QTest::newRow("image tag") << "<img src=x>";
}

// Locations, sensor locations and relay texts of the configuration, in every
// place the display shows them.
void TestDisplayWindows::operator_texts_show_as_written()
{
    QFETCH(QString, text);
    const std::string t = text.toStdString();
    DisplayFixture f(2, {{"location 2", t},
                         {"Sensor_location2_0", t},
                         {"Sensor_location2_2", t},
                         {"text_almrel1 2", t},
                         {"text_almrel2 2", t}});
    // The first 9 characters are the form the sensor captions use. For example "<img src=x>"
    // becomes "<img src=", while the 8-character "<b>x</b>" stays whole.
    const QString cut = text.left(9);

    // The system tab's page captions and relay labels.
    auto* tab = f.find<QTabWidget>("SSTab1", 1);
    // Tab texts go through shown_caption, so "A&B" passes only if the tab stores it with the '&'
    // doubled.
    QCOMPARE(shown_caption(tab->tabText(0)), "XY graph   TQV2  " + text);
    QCOMPARE(shown_caption(tab->tabText(2)), "COT   TQV2  " + text);
    for (const char* name : {"Lbl_alm1", "Lbl_alm2"}) {
        auto* label = f.find<QLabel>(name, 1);
        QCOMPARE(label->text(), text);
        QVERIFY2(shows_as_written(label), name);
    }

    // The COT page's location column.
    f.receive(1, DisplayFixture::parameter_frame(16, 1, 3, 35));
    f.tick({1});
    auto* column = f.find<QLabel>("lblsens", 1);
    // One line per sensor index 0 to 2: the cut location for the configured sensors 0 and 2, and a
    // single blank for sensor 1.
    QCOMPARE(column->text(), cut + "\n \n" + cut + "\n");
    QVERIFY(shows_as_written(column));

    // The extended view: its title and the sensor captions.
    f.find<QPushButton>("CmdExtended", 1)->click();
    FrmExtended* x = f.window->display().extended_window();
    QVERIFY(x);
    QCOMPARE(x->windowTitle(), " Extended display  TQV2  " + text);
    for (int i : {0, 2}) {
        auto* caption = child<QLabel>(x, "Label3", i);
        QCOMPARE(caption->text(), cut);
        QVERIFY(shows_as_written(caption));
    }
    x->close();

    // The print window's system options.
    int print_sys = 0;
    frmselectprint window(
        f.st(), print_sys, [](int) {}, f.window.get());
    // The option text is also checked after shortcut marking is removed.
    QCOMPARE(shown_caption(window.opt_print(1)->text()), "System 2:   " + text);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDisplayWindows)
#include "test_display_windows.moc"
