/*
 * Builds page 1 of a system tab for system s: a grid of sixteen gauges, value boxes, LEDs and row
 * marks, with the value and scale option frames in a row beneath it. Control names carry indexes
 * offset by the system number, so each tab's controls have distinct indexes; for s = 2 the gauges
 * are 32..47, the value options 17..24 and the scale options 7..9. The scale buttons call
 * OptionScaleGauge_Click, which rescales only this page's gauges.
 */
#include "display/qt/gauge_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "base/qt/window_style.h"
#include "widgets/qt/led.h"
#include "widgets/qt/linear_gauge.h"

namespace tqv {

namespace {

// Grid rows: gauges, value boxes, the three LED rows, the sensor marks.
constexpr int kGaugeRow = 0;
constexpr int kBoxRow = 1;
constexpr int kFirstLedRow = 2;
constexpr int kMarkRow = 5;
// Column of the row marks "R", "O", "T", right of the sixteen sensor columns.
constexpr int kRowMarkColumn = 2 * kSensors;
// The value options in columns of three.
constexpr int kOptionRows = 3;

}  // namespace

GaugePage::GaugePage(int s, QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(2);
    // Sensor controls of system s are numbered from kSensors * s, e.g. 16..31 for s = 1.
    const int base = kSensors * s;
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        LinearGauge* g = make_gauge(this, base + i);
        g->setMinimumSize(30, 110);
        controls_.gauges[k] = g;
        grid->addWidget(g, kGaugeRow, 2 * i, 1, 2);

        QLineEdit* box = make_value_box(this, base + i);
        box->setMinimumWidth(24);
        box->setFixedHeight(16);
        controls_.boxes[k] = box;
        grid->addWidget(box, kBoxRow, 2 * i, 1, 2);

        for (int row = 0; row < kSensorLeds; ++row) {
            Led* led = make_sensor_led(static_cast<SensorLed>(row), this, base + i);
            led->setFixedSize(11, 8);
            controls_.leds[static_cast<std::size_t>(row)][k] = led;
            // Same placement as in the extended window: LED row r goes to grid row 2 + r / 2 and
            // column 2i + r % 2.
            grid->addWidget(led, kFirstLedRow + row / 2, 2 * i + row % 2, Qt::AlignCenter);
        }
        // Every sensor has its row marks; only the last column shows them.
        const char* marks[3][2] = {{"lbl_rdy", "R"}, {"Lbl_opa", "O"}, {"Lbl_temp", "T"}};
        for (int m = 0; m < 3; ++m) {
            // Labels of the hidden columns still exist as named children of the page; they are
            // only kept off the grid.
            auto* l = named(new QLabel(QLatin1String(marks[m][1]), this), marks[m][0], base + i);
            l->setFont(sized_font(this, 7, true));
            if (i == kSensors - 1)
                grid->addWidget(l, kFirstLedRow + m, kRowMarkColumn);
            else
                l->hide();
        }
    }
    // The two Label3 indexes per system are 2s and 2s + 1; "S16" is right-aligned under the last
    // sensor's two columns.
    auto* s01 = named(new QLabel(QStringLiteral("S01"), this), "Label3", 2 * s);
    auto* s16 = named(new QLabel(QStringLiteral("S16"), this), "Label3", 2 * s + 1);
    s01->setFont(sized_font(this, 7, true));
    s16->setFont(sized_font(this, 7, true));
    grid->addWidget(s01, kMarkRow, 0, 1, 2);
    grid->addWidget(s16, kMarkRow, 2 * kSensors - 2, 1, 2, Qt::AlignRight);
    // Gauges take all extra height, so the boxes and LEDs keep their fixed size.
    grid->setRowStretch(kGaugeRow, 1);

    // The option frames sit under the gauges, so the sixteen gauges get the
    // whole width of the page.
    value_frame_ = make_value_frame(this, kValueKinds * s, controls_, kOptionRows);
    scale_frame_ = make_scale_frame(this, 3 * s, controls_);
    // findChildren collects the radio buttons of both frames, giving every option the smaller
    // 7.5-point font.
    for (QGroupBox* frame : {value_frame_, scale_frame_})
        for (auto* o : frame->findChildren<QRadioButton*>())
            o->setFont(sized_font(this, 7.5));
    // Only toggled(true) acts, so a change of scale rescales once.
    for (int m = 1; m <= 3; ++m)
        connect(scale_option(m), &QRadioButton::toggled, this, [this, m](bool on) {
            if (on)
                OptionScaleGauge_Click(m);
        });

    auto* options = new QHBoxLayout;
    options->setSpacing(4);
    options->addWidget(value_frame_);
    options->addWidget(scale_frame_);
    // The stretch keeps both frames packed to the left at their natural width.
    options->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addLayout(grid, 1);
    layout->addLayout(options);
}

void GaugePage::OptionScaleGauge_Click(int m)
{
    set_gauge_scale(controls_, m);
}

}  // namespace tqv
