/*
 * Wires each chart page's controls, the shared scale buttons and the print entry to handler
 * methods. Each handler forwards to the page, the scale functions or a window, together with the
 * station state. The extended window is created on first use and held through a QPointer. The
 * chart cycle reaches DisplayExtendedChart through a callback that is set in the constructor and
 * cleared in the destructor, so the cycle never calls a destroyed controller.
 */
#include "display/qt/display_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "base/qt/modal_dialog.h"
#include "base/qt/operator_questions.h"
#include "display/qt/chart_cycle.h"
#include "display/qt/chart_page.h"
#include "display/qt/chart_scales.h"
#include "display/qt/display_setup.h"
#include "display/qt/frm_extended.h"
#include "display/qt/frm_select_sens.h"
#include "display/qt/system_tab.h"
#include "station/station.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// Margins of the printout in millimetres: wide at the sides, narrow at top
// and bottom, so the chart keeps most of a landscape page.
const QMarginsF kPrintMargins(20.0, 5.0, 20.0, 5.0);

}  // namespace

DisplayController::DisplayController(Station& station, const DisplayParts& parts, ChartCycle& cycle, QObject* parent)
    : QObject(parent), station_(station), parts_(parts), cycle_(cycle), printer_choice_(print_dialog_choice())
{
    connect_controls();
    cycle_.set_display_extended_chart([this] { DisplayExtendedChart(); });
}

DisplayController::~DisplayController()
{
    cycle_.set_display_extended_chart(nullptr);
}

void DisplayController::connect_controls()
{
    // Every tab is wired, configured or not; display_setup disables the controls of the tabs that
    // are not configured.
    for (int s = 0; s < kSystems; ++s) {
        ChartPage* page = parts_.tab(s)->chart_page();
        // Box v of system s sends the flat index 6s + v: s 2 and v 4 give 16.
        for (int v = 0; v < ChartPage::kValues; ++v)
            connect(page->check(v), &QCheckBox::toggled, this,
                    [this, s, v] { CheckChartDisplay_Click(ChartPage::kValues * s + v); });
        connect(page->chart(), &StripChart::double_clicked, this, [this, s] { Chart_Event13(s); });
        connect(page->cmd_extended(), &QPushButton::clicked, this, [this, s] { CmdExtended_Click(s); });
        connect(page->cmd_sel(), &QPushButton::clicked, this, [this, s] { Cmd_sel_Click(s); });
    }
    for (int i = 1; i <= 3; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        // A missing button is skipped.
        if (QRadioButton* x = parts_.option_scale_x.at(k)) {
            // Only the button being switched on acts, so one switch from one span to another
            // applies the span once, not twice.
            connect(x, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    OptionScaleX_Click();
            });
            // A click on the span already chosen still returns the charts
            // to the present.
            connect(x, &QRadioButton::clicked, this, [this] { OptionScaleX_Click(); });
        }
        if (QRadioButton* y = parts_.option_scale_chart.at(k))
            connect(y, &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    OptionScaleChart_Click(i);
            });
    }
    if (parts_.prt)
        connect(parts_.prt, &QAction::triggered, this, [this] { prt_Click(); });
}

void DisplayController::display_setup()
{
    tqv::display_setup(station_, parts_);
}

void DisplayController::CheckChartDisplay_Click(int index)
{
    // The flat index is split back: 16 gives system 2 and value 4.
    const int s = index / ChartPage::kValues;
    parts_.tab(s)->chart_page()->CheckChartDisplay_Click(index % ChartPage::kValues,
                                                         station_.state.sensor_sel.at(static_cast<std::size_t>(s)));
}

void DisplayController::OptionScaleChart_Click(int index)
{
    tqv::OptionScaleChart_Click(station_.state, parts_, index);
}

void DisplayController::OptionScaleX_Click()
{
    tqv::OptionScaleX_Click(station_.state, parts_);
}

void DisplayController::Chart_Event13(int s)
{
    StripChart* chart = parts_.tab(s)->chart_page()->chart();
    // A double click on the chart shows or hides its toolbar.
    chart->set_toolbar_visible(!chart->toolbar_visible());
}

void DisplayController::CmdExtended_Click(int s)
{
    StationState& st = station_.state;
    if (!is_true(st.system(s).para_loaded)) {
        ask_operator(parts_.main_window, QStringLiteral("Message"),
                     QStringLiteral("       Parameters not loaded from Evaluator !!\r\n"
                                    "Please wait until loading is ready, and try it again !!"),
                     QuestionIcon::Critical);
        return;
    }
    // ext_sys is set before the window is created or updated, so the window works on the system
    // whose button was pressed.
    st.ext_sys = static_cast<Word>(s);
    const bool created = !extended_;
    if (created)
        extended_ = new FrmExtended(st, parts_.main_window);
    extended_->setWindowTitle(QLatin1String(FrmExtended::kDesignCaption) + QStringLiteral("  TQV%1  ").arg(s + 1) +
                              QString::fromStdString(st.system(s).location));
    // The window is centred on the main window only when it is created; after that it stays where
    // it was left.
    if (created && parts_.main_window) {
        extended_->adjustSize();
        QRect frame = extended_->frameGeometry();
        frame.moveCenter(parts_.main_window->frameGeometry().center());
        extended_->move(frame.topLeft());
    }
    extended_->show();
    extended_->raise();
    extended_->activateWindow();
    // The window may already be active (or the platform may not say so):
    // greying and captions follow the new system at once.
    extended_->Form_Activate();
}

void DisplayController::DisplayExtendedChart()
{
    // While the window is closed there is nothing to show.
    if (extended_)
        extended_->DisplayExtendedChart();
}

void DisplayController::Cmd_sel_Click(int s)
{
    // The dialog lives on the stack for the modal run and gets the chart page so it can apply the
    // selection to it.
    Frmselectsens window(station_, s, *parts_.tab(s)->chart_page(), parts_.main_window);
    exec_window_modal(window);
}

void DisplayController::prt_Click()
{
    frmselectprint window(
        station_.state, print_sys_, [this](int s) { printplot(s); }, parts_.main_window);
    exec_window_modal(window);
}

void DisplayController::printplot(int s)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
    // Nothing is printed when no choice is set or when the choice returns false.
    if (!printer_choice_ || !printer_choice_(printer, parts_.main_window))
        return;
    paint_chart_printout(printer, *parts_.tab(s)->chart_page()->chart(),
                         print_comment_lines(s, station_.state.system(s).location));
}

}  // namespace tqv
