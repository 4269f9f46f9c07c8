// The live display's part of the main window: the start-up set-up of the
// tabs, the value check boxes, the shared scale buttons, the chart's own
// toggle, the extended view, the sensor selection and printing. The main
// window creates one and hands it its controls.
#pragma once

#include <QObject>
#include <QPointer>

#include "display/qt/display_parts.h"
#include "display/qt/frm_extended.h"
#include "display/qt/print_chart.h"

namespace tqv {

class ChartCycle;
class Station;

class DisplayController : public QObject {
    Q_OBJECT
public:
    // Connects the controls of `parts`; the chart cycle gets the refresh of
    // the extended view.
    DisplayController(Station& station, const DisplayParts& parts, ChartCycle& cycle, QObject* parent = nullptr);
    ~DisplayController() override;

    // Runs once at start-up, after the configuration has been read.
    void display_setup();

    void CheckChartDisplay_Click(int index);  // 6s + v
    void OptionScaleChart_Click(int index);   // 1..3
    void OptionScaleX_Click();
    void Chart_Event13(int s);

    // "Show details": the extended view of system s, or the message
    // "Parameters not loaded" while its evaluator has not sent them.
    void CmdExtended_Click(int s);
    FrmExtended* extended_window() const { return extended_; }
    void DisplayExtendedChart();

    // "Select Sensors": the modal sensor selection of system s.
    void Cmd_sel_Click(int s);

    // "&Print": the modal system choice, then the printout.
    void prt_Click();
    void printplot(int s);
    int print_sys() const { return print_sys_; }
    // Where printouts go; the print dialog unless replaced.
    void set_printer_choice(PrinterChoice choice) { printer_choice_ = std::move(choice); }

private:
    void connect_controls();

    Station& station_;
    DisplayParts parts_;
    ChartCycle& cycle_;
    QPointer<FrmExtended> extended_;
    int print_sys_ = 0;
    PrinterChoice printer_choice_;
};

}  // namespace tqv
