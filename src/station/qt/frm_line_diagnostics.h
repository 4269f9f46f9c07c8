// The "Line diagnostics" window: one column per configured system with the
// port, the device, the baud rate, the diagnosis in plain words on the colour
// of its severity, and the line's counters. It is not modal, refreshes once a
// second while it is shown and only reads what it is given, so it never holds
// up the receive path. "Reset counters" sets every line's counters back.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <vector>

#include "link/line_diagnosis.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace tqv {

// The colour of a severity, for the diagnosis and the status bar panel.
QColor line_health_colour(LineHealth health);
// The object name of a counter's label: "Lbl" and the caption's words run
// together ("Bytes received" gives "LblBytesReceived"), indexed by system.
QString line_field_name(const std::string& caption);

class frmLineDiagnostics : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    using Source = std::function<std::vector<LineReport>()>;

    frmLineDiagnostics(Source source, std::function<void()> reset, QWidget* parent = nullptr);

    // Reads the reports and shows them; the timer calls it while shown.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build_columns(const std::vector<LineReport>& reports);

    Source source_;
    std::function<void()> reset_;
    QTimer timer_;
    QWidget* table_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::vector<int> shown_systems_;
    std::vector<QLabel*> diagnosis_;
    std::vector<std::vector<QLabel*>> values_;
    QPushButton* Cmdreset = nullptr;
    QPushButton* Cmdclose = nullptr;
};

}  // namespace tqv
