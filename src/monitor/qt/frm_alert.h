// The alarm window "Alarm info": opened by a closing alarm relay, it lists
// every system whose relay closed since it opened, blinks red with a beep and
// a sound every second, and stays until the operator confirms it. The
// confirmation is handed to the owner (the station writes it to the status
// box and the event log), and the window is destroyed so that the next alarm
// starts with no rows.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "base/station_state.h"
#include "monitor/status_evaluation.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tqv {

class AlarmSound;

// What happens when the operator confirms the alarm window.
using AlarmConfirmed = std::function<void(AlarmKind)>;

class FrmAlert : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 500;
    static constexpr const char* kMainAlarmSound = "ralarm_1.wav";
    static constexpr const char* kPreAlarmSound = "625ppalm.wav";

    // Not modal; `main_window` is the window it is centred on and stays
    // above. Its owner deletes it (it has no parent). The rows show the
    // locations and relay texts of `state`.
    FrmAlert(const StationState& state, AlarmConfirmed confirmed, QWidget* main_window);

    // Adds or refreshes the row of system `system_index` and the alarm line of
    // `kind`, then shows the window in front.
    void raise_alarm(int system_index, AlarmKind kind);

    // One tick of timer_alert: the red phase (beep and sound) and the dark
    // phase alternate, starting with red.
    void timer_alert_Timer();

    // True from the moment the operator confirmed (or the station ended):
    // the window is on its way out, so a new alarm needs a new window.
    bool closing() const { return closing_; }

    // The station is ending: the window goes without a word. Nobody
    // confirmed anything, so neither the status box nor the event log
    // hears of it.
    void dismiss();

    // The sound file chosen at the last red phase.
    QString last_sound_file() const;
    const AlarmSound& sound() const { return *sound_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void set_red_phase(bool red);
    // The window's background in the current blink phase.
    QColor background_colour() const;
    void CmdAck_Click();
    void place_on_main_window();

    const StationState& state_;
    AlarmConfirmed confirmed_;
    QPointer<QWidget> main_window_;
    AlarmSound* sound_ = nullptr;
    bool red_phase_ = false;
    bool closing_ = false;
    bool placed_ = false;

    QLabel* Lbl_attention = nullptr;
    QLabel* Lbl_relay2 = nullptr;
    QLabel* Lbl_relay = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    std::array<QLabel*, kSystems> lbl_inst{};
    std::array<QLabel*, kSystems> lbl_inst1{};
    std::array<QLabel*, kSystems> lbl_inst2{};
    QPushButton* CmdAck = nullptr;
    QTimer* timer_alert = nullptr;
};

}  // namespace tqv
