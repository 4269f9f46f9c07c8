// The setup dialog "Setup": the number of systems and, per system, its serial
// port, baud rate, relay texts, location and log directory, plus the event
// log option and directory (tab 0); tabs 1 to 6 show the parameter sets the
// evaluators reported. While logging runs everything is shown but nothing on
// the settings tab can be changed.
//
// The dialog edits the station state; OK stores it with var_save and then
// emits settings_saved(), on which the main window enables its "Start
// channel" entries and relabels its relays (apply_setup_to_main_window).
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "base/ini_file.h"
#include "base/station_state.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace tqv {

class ParameterPage;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    frmSetup(StationState& state, IniFile& ini, QWidget* parent = nullptr);

    // Fills the rows of the settings tab from the saved settings; choices
    // made in the lists and not yet saved are dropped.
    void setup_frame_commport();
    // Stores the dialog's settings in the station state and saves them.
    void save_parameter();
    // Fills the parameter pages and tab captions, then the rows.
    void refresh_para();

    int dlg_nsys() const { return dlg_nsys_; }

signals:
    // After OK has stored and saved the settings.
    void settings_saved();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QComboBox* Select_com = nullptr;
        QComboBox* select_baud = nullptr;
        QLineEdit* Text_alm1 = nullptr;
        QLineEdit* Text_alm2 = nullptr;
        QLineEdit* Text_sensor_loc = nullptr;
        QLineEdit* Text_logfile_path = nullptr;
        QPushButton* cmd_browse_path = nullptr;
    };

    // Building the controls (frm_setup_layout.cpp).
    QWidget* build_settings_tab();
    QWidget* build_event_log_frame();
    void build_row(int i, QGridLayout* grid);
    QWidget* build_buttons();

    // Reactions to the operator.
    void number_of_systems_changed(int value);
    void port_chosen(int row);
    void baud_rate_chosen(int row);
    void event_option_clicked(int option);
    void browse_log_path(int row);
    void browse_event_path();
    void ok_clicked();

    void show_number_of_systems(int n);
    void select_event_option(Word value);
    void fill_port_list(int row);
    void fill_baud_list(int row);
    void set_row_enabled(int row, bool enabled);

    StationState& st_;
    IniFile& ini_;

    int dlg_nsys_ = 0;
    std::array<Word, kSystems> dlg_comport_{};
    std::array<std::string, kSystems> dlg_baudrate_{};

    QTabWidget* SSTab_ = nullptr;
    QGroupBox* frame_comport_ = nullptr;
    QLineEdit* Text_num_sensors_ = nullptr;
    QScrollBar* scroll_max_commport_ = nullptr;
    QButtonGroup* Opt_event_ = nullptr;
    QLineEdit* Text_evtlogfile_path_ = nullptr;
    QPushButton* cmd_browse_evtpath_ = nullptr;
    std::array<Row, kSystems> rows_{};
    std::array<ParameterPage*, kSystems> pages_{};
};

// Baud rates offered, in this order.
inline constexpr std::array<const char*, 4> kBaudRates{"9600", "19200", "38400", "57600"};

}  // namespace tqv
