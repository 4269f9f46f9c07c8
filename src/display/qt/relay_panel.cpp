/*
 * Builds one system's relay frame from three round LEDs and their labels in a two-column grid.
 * Each control is named with the system index so it can be found by name. led() maps a RelayLed to
 * the LED in that row.
 */
#include "display/qt/relay_panel.h"

#include <QGridLayout>
#include <QLabel>

#include "base/qt/control_names.h"
#include "base/qt/operator_text.h"
#include "base/qt/window_style.h"
#include "monitor/status_evaluation.h"
#include "widgets/qt/led.h"

namespace tqv {

RelayPanel::RelayPanel(int s, QWidget* parent) : QGroupBox(QStringLiteral("Relay Status"), parent)
{
    setObjectName(indexed_name("Frame_relais", s));
    set_background(this, QColor(224, 224, 224));

    led_rdy_ = named(new Led(Led::Shape::Round, this), "LED_RDY", s);
    led_alarm_ = named(new Led(Led::Shape::Round, this), "LED_Alarm", s);
    // Alarm relay 1 keeps the lamp's default dark state; alarm relay 2 has a
    // dark red one.
    led_alarm_->set_active_colour(QColor(255, 0, 0));
    led_prealarm_ = named(new Led(Led::Shape::Round, this), "LED_Prealarm", s);
    led_prealarm_->set_active_colour(QColor(255, 0, 0));
    led_prealarm_->set_inactive_colour(QColor(64, 0, 0));

    auto* lbl_ready = named(new QLabel(QStringLiteral("System Ready"), this), "Lbl_ready", s);
    // The relay texts of the configuration replace these captions.
    lbl_alm1_ = plain_text_label(named(new QLabel(QStringLiteral("Alarm Relay 1"), this), "Lbl_alm1", s));
    lbl_alm2_ = plain_text_label(named(new QLabel(QStringLiteral("Alarm Relay 2"), this), "Lbl_alm2", s));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Rows in order: ready, alarm relay 1, alarm relay 2. Each LED is fixed at 16 by 16 pixels in
    // column 0, with its label in column 1.
    for (auto [led, label] :
         {std::pair<Led*, QLabel*>{led_rdy_, lbl_ready}, {led_alarm_, lbl_alm1_}, {led_prealarm_, lbl_alm2_}}) {
        led->setFixedSize(16, 16);
        grid->addWidget(led, row, 0);
        grid->addWidget(label, row, 1);
        ++row;
    }
}

Led* RelayPanel::led(RelayLed which) const
{
    switch (which) {
    case RelayLed::Ready: return led_rdy_;
    // Alarm relay 1 is led_alarm_ and alarm relay 2 is led_prealarm_, the same order as the grid
    // rows.
    case RelayLed::Alarm1: return led_alarm_;
    case RelayLed::Alarm2: return led_prealarm_;
    }
    // Reached only for a value outside the three enumerators, which gets the ready LED.
    return led_rdy_;
}

}  // namespace tqv
