/*
 * Builds and runs the extended window for one system: a gauge frame holding sixteen bar gauges,
 * value boxes, a two-column LED matrix per sensor, captions, option frames and a colour key, above
 * a frame with two XY plots and their labels. The constructor builds both frames, puts the gauges
 * on the design scale, writes the value captions, sets up the plots and wires the scale buttons to
 * this window's own gauges. Each window activation runs Form_Activate, which greys absent sensors
 * and rewrites captions from st_.sensor_location. DisplayExtendedChart refreshes everything from
 * the record of st_.ext_sys, and closing resets ext_sys to 0.
 */
#include "display/qt/frm_extended.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "base/qt/operator_text.h"
#include "base/qt/window_style.h"
#include "base/text_format.h"
#include "display/cot_redraw.h"
#include "widgets/qt/led.h"
#include "widgets/qt/linear_gauge.h"
#include "widgets/qt/xy_plot.h"

namespace tqv {

namespace {

// Sensor locations longer than this are cut for the captions, e.g. a 12-character location shows
// only its first 9 characters.
constexpr std::size_t kCaptionChars = 9;

// The always-lit key of the LED colours.
QWidget* colour_key(QWidget* parent)
{
    // Three lit rectangular LEDs with their names fill rows 0..2 in two columns; the three
    // row-mark explanations follow in rows 3..5, each spanning both columns.
    auto* key = new QWidget(parent);
    auto* grid = new QGridLayout(key);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    const struct {
        const char* text;
        QColor colour;
    } keys[] = {
        {"Mainalarm", QColor(255, 0, 0)}, {"Prealarm", QColor(255, 128, 0)}, {"Alarminhibit", QColor(255, 0, 255)}};
    int row = 0;
    for (const auto& k : keys) {
        auto* led = new Led(Led::Shape::Rectangle, key);
        led->set_active_colour(k.colour);
        led->set_active(true);
        led->setFixedSize(16, 10);
        grid->addWidget(led, row, 0);
        grid->addWidget(new QLabel(QLatin1String(k.text), key), row, 1);
        ++row;
    }
    for (const char* text : {"R = Sensor Ready", "O = Opacity", "T = Temperature"})
        grid->addWidget(new QLabel(QLatin1String(text), key), row++, 0, 1, 2);
    return key;
}

}  // namespace

// With Qt::CustomizeWindowHint only the listed title and close hints apply, so the window has no
// minimise or maximise buttons.
FrmExtended::FrmExtended(StationState& st, QWidget* main_window)
    : QWidget(main_window, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      st_(st)
{
    setObjectName(QStringLiteral("FrmExtended"));
    setWindowTitle(QLatin1String(kDesignCaption));
    // The widget is deleted once it closes, so no pointer to it may be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    set_background(this, Qt::white);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(build_gauge_frame());
    // Stretch factor 1 gives any extra height to the plot frame rather than the gauge frame.
    layout->addWidget(build_cot_frame(), 1);
    // The border is fixed: the window keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    set_gauge_scale(gauges_, kDesignGaugeScale);
    set_value_captions(gauges_);
    cot_plots_init(cot_, QStringLiteral("Temperature \u00b0C"), QStringLiteral("Temp. difference \u00b0C"));
    // Only toggled(true) acts, so moving the choice from one option to another rescales once, not
    // once per option changed.
    for (int m = 1; m <= 3; ++m)
        connect(gauges_.scale_options.at(static_cast<std::size_t>(m - 1)), &QRadioButton::toggled, this,
                [this, m](bool on) {
                    if (on)
                        OptionScaleGauge_Click(m);
                });
}

QWidget* FrmExtended::build_gauge_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("Sensor Gauges"), this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Each sensor uses two grid columns: gauge, value box and caption span both, and the LEDs
        // take one each.
        LinearGauge* g = make_gauge(frame, i);
        g->set_background_colour(Qt::white);
        g->setFixedSize(52, 260);
        gauges_.gauges[k] = g;
        grid->addWidget(g, 0, 2 * i, 1, 2, Qt::AlignHCenter);

        QLineEdit* box = make_value_box(frame, i);
        box->setFont(sized_font(frame, 8));
        box->setFixedSize(50, 18);
        gauges_.boxes[k] = box;
        grid->addWidget(box, 1, 2 * i, 1, 2, Qt::AlignHCenter);

        for (int row = 0; row < kSensorLeds; ++row) {
            Led* led = make_sensor_led(static_cast<SensorLed>(row), frame, i);
            led->setFixedSize(18, 10);
            gauges_.leds[static_cast<std::size_t>(row)][k] = led;
            // LED row r goes to grid row 2 + r / 2 and column 2i + r % 2, e.g. row 3 of sensor 0
            // lands in grid row 3, column 1, so each pair of LEDs shares the line of its R, O or T
            // mark.
            grid->addWidget(led, 2 + row / 2, 2 * i + row % 2, Qt::AlignCenter);
        }

        // Replaced by the sensor's location when the window is activated.
        auto* caption = plain_text_label(
            named(new QLabel(QStringLiteral("S%1").arg(i + 1, 2, 10, QLatin1Char('0')), frame), "Label3", i));
        caption->setFont(sized_font(frame, 7.5, true));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setFixedWidth(56);
        captions_[k] = caption;
        grid->addWidget(caption, 5, 2 * i, 1, 2, Qt::AlignHCenter);
    }
    const char* marks[3][2] = {{"lbl_rdy", "R"}, {"Lbl_opa", "O"}, {"Lbl_temp", "T"}};
    for (int m = 0; m < 3; ++m) {
        auto* l = named(new QLabel(QLatin1String(marks[m][1]), frame), marks[m][0]);
        l->setFont(sized_font(frame, 8, true));
        // The marks sit in column 2 * kSensors, just right of the last sensor's two columns and on
        // the three LED rows.
        grid->addWidget(l, 2 + m, 2 * kSensors);
    }

    auto* side = new QVBoxLayout;
    side->addWidget(make_value_frame(frame, 0, gauges_));
    side->addWidget(make_scale_frame(frame, 0, gauges_));
    side->addWidget(colour_key(frame));
    side->addStretch(1);
    auto* brand = new QLabel(QStringLiteral("Varnel"), frame);
    brand->setFont(sized_font(frame, 26, true));
    set_text_colour(brand, QColor(0, 0, 255));
    side->addWidget(brand, 0, Qt::AlignHCenter);

    // Passing the frame installs this row as the frame's layout; grid and side, built without a
    // parent, become its children when added.
    auto* row = new QHBoxLayout(frame);
    row->addLayout(grid);
    row->addSpacing(8);
    row->addLayout(side);
    return frame;
}

QWidget* FrmExtended::build_cot_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("COT Temperature"), this);
    cot_.cot = named(new XYPlot(frame), "iPlotX_cot");
    cot_.diff = named(new XYPlot(frame), "iPlotX_diff");
    for (XYPlot* plot : {cot_.cot, cot_.diff})
        plot->setFixedSize(620, 300);

    auto label = [frame](const char* name, bool bold, const QColor& colour) {
        auto* l = named(new QLabel(frame), name);
        l->setFont(sized_font(frame, 9, bold));
        set_text_colour(l, colour);
        return l;
    };
    cot_.ztemp1 = label("Lbl_ztemp1", true, QColor(255, 0, 0));
    cot_.ztemp = label("Lbl_ztemp", false, Qt::black);
    cot_.tddiff1 = label("Lbl_tddiff1", true, QColor(192, 0, 192));
    cot_.tddiff = label("Lbl_tddiff", false, Qt::black);
    // Word wrap with a fixed width of 520 makes long texts grow in height instead of widening the
    // window.
    cot_.ztemp->setWordWrap(true);
    cot_.tddiff->setWordWrap(true);
    cot_.ztemp->setFixedWidth(520);
    cot_.tddiff->setFixedWidth(520);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(cot_.cot, 0, 0, 1, 2);
    grid->addWidget(cot_.diff, 0, 2, 1, 2);
    grid->addWidget(cot_.ztemp1, 1, 0, Qt::AlignTop);
    grid->addWidget(cot_.ztemp, 1, 1, Qt::AlignTop);
    grid->addWidget(cot_.tddiff1, 1, 2, Qt::AlignTop);
    grid->addWidget(cot_.tddiff, 1, 3, Qt::AlignTop);
    // Only the two text columns stretch, so the bold labels in columns 0 and 2 keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

void FrmExtended::Form_Activate()
{
    // ext_sys is read on every activation, so the greying and captions follow whichever system it
    // names at that moment.
    const int system = st_.ext_sys;
    grey_gauges(gauges_, st_.system(system).eva_nrsens);
    // A negative sensor count is treated as 0, so every caption is disabled; e.g. eva_nrsens = 12
    // disables captions 12..15, matching the gauges greyed just above.
    for (int i = std::max<int>(st_.system(system).eva_nrsens, 0); i < kSensors; ++i)
        sensor_caption(i)->setEnabled(false);
    const auto& locations = st_.sensor_location.at(static_cast<std::size_t>(system));
    for (int i = 0; i < kSensors; ++i) {
        const std::string& loc = locations.at(static_cast<std::size_t>(i));
        // An empty location falls back to "S" plus a two-digit number, e.g. i = 4 gives "S05";
        // otherwise the first kCaptionChars characters are shown.
        sensor_caption(i)->setText(loc.empty() ? QString::fromStdString("S" + format_mask(i + 1, "00"))
                                               : QString::fromStdString(first_characters(loc, kCaptionChars)));
    }
}

void FrmExtended::DisplayExtendedChart()
{
    const SystemRecord& r = st_.system(st_.ext_sys);
    // The gauges use this window's own value option, independent of the system tab's selection.
    refresh_gauges(gauges_, r);
    cot_plots_redraw(cot_, plan_cot_redraw(r, st_.sensor_location.at(static_cast<std::size_t>(st_.ext_sys)),
                                           CotStyle::Extended, locale_decimal_point()));
}

void FrmExtended::OptionScaleGauge_Click(int m)
{
    set_gauge_scale(gauges_, m);
}

bool FrmExtended::event(QEvent* e)
{
    // Activation is caught before the base class handles the event, so captions are current each
    // time the window is brought to the front.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void FrmExtended::closeEvent(QCloseEvent* e)
{
    // Only the COT plot's data is cleared here; the difference plot keeps its data until the
    // window is deleted.
    st_.ext_sys = 0;
    cot_.cot->clear_data();
    QWidget::closeEvent(e);
}

}  // namespace tqv
