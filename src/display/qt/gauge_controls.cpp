/*
 * Builds and drives one set of sensor gauge controls shared by the gauge page and the extended
 * window. Factory functions create named gauges, value boxes, LEDs and the two radio-button
 * frames, filling the option pointers of a GaugeControls. refresh_gauges reads the selected value
 * kind and a SystemRecord to set bar colours, positions, value texts and LED states, while
 * set_gauge_scale, set_value_captions and grey_gauges change the set in place. The tables at the
 * top give LED colours by LED row and scale captions and ranges by scale option minus one.
 */
#include "display/qt/gauge_controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "base/qt/changed_text.h"
#include "base/qt/control_names.h"
#include "base/qt/window_style.h"
#include "widgets/qt/led.h"
#include "widgets/qt/linear_gauge.h"

namespace tqv {

namespace {

QColor to_qcolor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

struct LedStyle {
    const char* name;
    // An empty optional leaves that colour unset on the LED.
    std::optional<QColor> active;  // none: the lamp's own default
    std::optional<QColor> inactive;
};

// Only the inhibit lamp has its own dark colour; the others keep the lamp's
// default dark state, so a dark matrix looks the same in every row.
const std::array<LedStyle, kSensorLeds> kLedStyles = {{
    {"sled_rdy", std::nullopt, std::nullopt},
    {"sled_alminh", QColor(255, 0, 255), QColor(64, 0, 64)},
    {"oled_palm", QColor(255, 128, 0), std::nullopt},
    {"oled_malm", QColor(255, 0, 0), std::nullopt},
    {"tled_palm", QColor(255, 128, 0), std::nullopt},
    {"tled_malm", QColor(255, 0, 0), std::nullopt},
}};

// Entry order matches kGaugeScales, so caption m - 1 describes scale m - 1.
constexpr std::array<const char*, 3> kScaleCaptions = {"   0......10", "   0......50", "   0.....150"};

struct GaugeScale {
    double maximum;
    int major, minor;
};
// Each entry is {maximum, major ticks, minor ticks}, indexed by m - 1.
constexpr std::array<GaugeScale, 3> kGaugeScales = {{{10, 11, 4}, {50, 11, 4}, {150, 7, 4}}};

const QColor kGreyedBackground(255, 255, 255);
const QColor kGreyedScale(192, 192, 192);

}  // namespace

char locale_decimal_point()
{
    const QString p = QLocale().decimalPoint();
    // Only a single ASCII character is accepted; a multi-character or non-ASCII separator falls
    // back to '.', while a locale using ',' yields ','.
    return p.size() == 1 && p.at(0).unicode() < 128 ? static_cast<char>(p.at(0).unicode()) : '.';
}

int GaugeControls::selected_kind() const
{
    // Returns the first checked option as a kind 1..kValueKinds; options share one exclusive
    // group, so at most one is checked.
    for (int k = 1; k <= kValueKinds; ++k)
        if (value_options[static_cast<std::size_t>(k - 1)]->isChecked())
            return k;
    return 0;
}

LinearGauge* make_gauge(QWidget* parent, int index)
{
    auto* g = named(new LinearGauge(parent), "iLinearGaugeX1", index);
    g->set_background_colour(QColor(224, 224, 224));
    // kDesignGaugeScale = 3 selects index 2, i.e. maximum 150 with 7 major and 4 minor ticks.
    const GaugeScale& scale = kGaugeScales.at(kDesignGaugeScale - 1);
    g->set_scale_max(scale.maximum);
    g->set_ticks(scale.major, scale.minor);
    return g;
}

QLineEdit* make_value_box(QWidget* parent, int index)
{
    auto* box = named(new QLineEdit(parent), "TextGauge", index);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(sized_font(parent, 7));
    box->setTextMargins(0, 0, 0, 0);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

Led* make_sensor_led(SensorLed row, QWidget* parent, int index)
{
    const LedStyle& style = kLedStyles.at(static_cast<std::size_t>(row));
    auto* led = named(new Led(Led::Shape::Rectangle, parent), style.name, index);
    if (style.active)
        led->set_active_colour(*style.active);
    if (style.inactive)
        led->set_inactive_colour(*style.inactive);
    return led;
}

QGroupBox* make_value_frame(QWidget* parent, int option_base, GaugeControls& out, int rows)
{
    auto* frame = new QGroupBox(QStringLiteral("Gauges displayed values"), parent);
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setVerticalSpacing(0);
    layout->setHorizontalSpacing(10);
    // A separate group per frame keeps value options and scale options exclusive only among
    // themselves.
    auto* group = new QButtonGroup(frame);
    for (int k = 1; k <= kValueKinds; ++k) {
        auto* o = named(new QRadioButton(QStringLiteral("Value %1").arg(k), frame), "OptionDisplayGauge",
                        option_base + k);
        o->setChecked(k == 2);
        group->addButton(o);
        // Options fill columns of `rows`, e.g. rows = 3 and k = 5 give row 1, column 1; the
        // default rows = kValueKinds gives one column.
        layout->addWidget(o, (k - 1) % rows, (k - 1) / rows);
        out.value_options.at(static_cast<std::size_t>(k - 1)) = o;
    }
    return frame;
}

QGroupBox* make_scale_frame(QWidget* parent, int option_base, GaugeControls& out)
{
    auto* frame = new QGroupBox(QStringLiteral("Gauges scale"), parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(0);
    auto* group = new QButtonGroup(frame);
    for (int m = 1; m <= 3; ++m) {
        auto* o = named(new QRadioButton(QLatin1String(kScaleCaptions.at(static_cast<std::size_t>(m - 1))), frame),
                        "OptionScaleGauge", option_base + m);
        o->setChecked(m == kDesignGaugeScale);
        group->addButton(o);
        layout->addWidget(o);
        out.scale_options.at(static_cast<std::size_t>(m - 1)) = o;
    }
    return frame;
}

void refresh_gauges(const GaugeControls& c, const SystemRecord& r)
{
    const int k = c.selected_kind();
    // With no kind selected, bars and value boxes keep their last values, but the LEDs below are
    // still refreshed.
    if (k != 0) {
        const QColor bar = to_qcolor(value_kind(k).bar);
        const char point = locale_decimal_point();
        for (int i = 0; i < kSensors; ++i) {
            LinearGauge* g = c.gauge(i);
            {
                const UpdateScope scope(*g);  // colour and bar repaint once
                g->set_bar_colour(bar);
                g->set_position(gauge_position(r, k, i));
            }
            set_changed_text(c.box(i), QString::fromStdString(gauge_text(r, k, i, point)));
        }
    }
    for (int i = 0; i < kSensors; ++i) {
        // Each LED's new state is computed from the change for its row and its current state, so
        // the result can depend on what was lit before.
        const auto changes = sensor_led_changes(r.sens_status[static_cast<std::size_t>(i)]);
        for (int row = 0; row < kSensorLeds; ++row) {
            Led* led = c.led(static_cast<SensorLed>(row), i);
            led->set_active(apply_led_change(changes[static_cast<std::size_t>(row)], led->is_active()));
        }
    }
}

void set_gauge_scale(const GaugeControls& c, int m)
{
    // at() throws std::out_of_range for m outside 1..3, before any gauge is touched.
    const GaugeScale& scale = kGaugeScales.at(static_cast<std::size_t>(m - 1));
    for (LinearGauge* g : c.gauges) {
        g->set_scale_max(scale.maximum);
        g->set_ticks(scale.major, scale.minor);
    }
}

void set_value_captions(const GaugeControls& c)
{
    for (int k = 1; k <= kValueKinds; ++k)
        c.value_options.at(static_cast<std::size_t>(k - 1))->setText(QLatin1String(value_kind(k).caption));
}

void grey_gauges(const GaugeControls& c, int first_missing)
{
    // A negative first_missing greys all sixteen sensors, 16 or more greys none, and e.g. 12 greys
    // sensors 12..15.
    for (int i = std::max(first_missing, 0); i < kSensors; ++i) {
        c.gauge(i)->set_background_colour(kGreyedBackground);
        c.gauge(i)->set_scale_colours(kGreyedScale, kGreyedScale, kGreyedScale);
        c.box(i)->setEnabled(false);
    }
}

}  // namespace tqv
