// The "Relay Status" frame of a system: the evaluator's ready relay and its
// two alarm relays as LEDs with their labels.
#pragma once

#include <QGroupBox>

class QLabel;

namespace tqv {

class Led;
enum class RelayLed;

class RelayPanel : public QGroupBox {
    Q_OBJECT
public:
    RelayPanel(int system_index, QWidget* parent = nullptr);

    Led* led(RelayLed which) const;
    QLabel* label_alarm1() const { return lbl_alm1_; }
    QLabel* label_alarm2() const { return lbl_alm2_; }

private:
    Led* led_rdy_;
    Led* led_alarm_;
    Led* led_prealarm_;
    QLabel* lbl_alm1_;
    QLabel* lbl_alm2_;
};

}  // namespace tqv
