// The scale window "Setup scale": the chart refresh period and whether a new
// measurement log file starts every hour or every day. A click changes the
// setting in memory at once; OK also saves both to the configuration file.
// There is no Cancel: the close box keeps what was clicked, unsaved.
#pragma once

#include <QDialog>

#include "base/ini_file.h"
#include "base/station_state.h"

class QButtonGroup;
class QGroupBox;

namespace tqv {

class frmscale : public QDialog {
    Q_OBJECT
public:
    frmscale(StationState& state, IniFile& ini, QWidget* parent = nullptr);

    // Refresh periods offered, in option order.
    static constexpr int kPeriods[4] = {250, 500, 750, 1000};

private:
    QGroupBox* white_frame(const char* name, const char* caption);
    void ok_clicked();

    StationState& st_;
    IniFile& ini_;
    QButtonGroup* Opt_logtime_ = nullptr;
    QButtonGroup* Opt_refr_ = nullptr;
};

}  // namespace tqv
