// Printing one system's time chart: the window `frmselectprint` that picks
// the system, and the printout itself, four comment lines over the chart as
// it stands (visible channels, current scales). The chart paints onto the
// printer's painter, so a PDF keeps its text.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <string>

#include "base/station_state.h"

class QPrinter;
class QRadioButton;

namespace tqv {

class StripChart;

// " ", "TQV System 2:  Unit A", " ", "Printed by ... Version ...".
QStringList print_comment_lines(int s, const std::string& location);

// Sets up the page (landscape, margins) and lets the operator choose the
// printer; false when the operator cancels. Tests replace the dialog.
using PrinterChoice = std::function<bool(QPrinter& printer, QWidget* parent)>;
PrinterChoice print_dialog_choice();

// Paints the comment lines and the chart onto the printer's page. False when
// the printer cannot be opened (debug trace).
bool paint_chart_printout(QPrinter& printer, const StripChart& chart, const QStringList& comments);

class frmselectprint : public QDialog {
    Q_OBJECT
public:
    // Form_Load: one option per system, those of configured systems
    // enabled, `print_sys` selected. `printplot` prints a system's chart.
    frmselectprint(const StationState& st, int& print_sys, std::function<void(int)> printplot,
                   QWidget* parent = nullptr);

    QRadioButton* opt_print(int i) const { return options_.at(static_cast<std::size_t>(i)); }

    void optPrint_Click(int index);
    void Cmd_ok_Click();
    void cmd_cancel_Click();

private:
    int& print_sys_;
    std::function<void(int)> printplot_;
    std::array<QRadioButton*, kSystems> options_{};
};

}  // namespace tqv
