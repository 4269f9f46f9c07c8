/*
 * Builds the gauge page of one system: for each of the sixteen sensors, a bar gauge, a read-only
 * value box and six LEDs in one shared grid, then two option frames that choose the value kind and
 * the scale the gauges show. Every control gets an object name and an index offset by the system
 * index, so the controls of all systems are numbered in one sequence. The page only creates, lays
 * out and holds its controls for the getters; it fills in no measured values.
 */
#include "display/gauge_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "display/control_names.h"
#include "display/widgets/led.h"
#include "display/widgets/linear_gauge.h"

namespace tqv {
namespace {

// Name and colours of one LED row; kLedStyles is indexed by GaugePage::LedRow, so its entries must
// stay in the enum's order.
struct LedStyle {
    const char* name;
    QColor active;
    QColor inactive;
};

// Row order on screen: R (ready, inhibit), O (oil-mist pre, main), T (temperature pre, main).
const LedStyle kLedStyles[GaugePage::LedRows] = {
    {"sled_rdy", QColor(0, 255, 0), QColor(0, 64, 0)},
    {"sled_alminh", QColor(255, 0, 255), QColor(64, 0, 64)},
    {"oled_palm", QColor(255, 128, 0), QColor(64, 32, 0)},
    {"oled_malm", QColor(255, 0, 0), QColor(64, 0, 0)},
    {"tled_palm", QColor(255, 128, 0), QColor(64, 32, 0)},
    {"tled_malm", QColor(255, 0, 0), QColor(64, 0, 0)},
};

QFont small_font(const QWidget* w, double points, bool bold = false)
{
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

GaugePage::GaugePage(int s, QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    // Index offset of this system's sensor controls: system 1 (s = 1) numbers its gauges 16..31.
    const int base = kSensors * s;
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* g = named(new LinearGauge(this), "iLinearGaugeX1", base + i);
        g->setMinimumWidth(22);
        g->setMinimumHeight(120);
        gauges_[k] = g;
        // Each sensor owns two grid columns, 2i and 2i+1, so the gauge and the value box span
        // both.
        grid->addWidget(g, 0, 2 * i, 1, 2);

        auto* box = named(new QLineEdit(this), "TextGauge", base + i);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(small_font(this, 7));
        box->setMinimumWidth(22);
        box->setMaximumWidth(40);
        boxes_[k] = box;
        grid->addWidget(box, 1, 2 * i, 1, 2);

        for (int row = 0; row < LedRows; ++row) {
            auto* led = named(new Led(Led::Shape::Rectangle, this), kLedStyles[row].name, base + i);
            led->set_active_colour(kLedStyles[row].active);
            led->set_inactive_colour(kLedStyles[row].inactive);
            led->setFixedSize(10, 8);
            leds_[static_cast<std::size_t>(row)][k] = led;
            // LED row r goes to grid row 2 + r/2 and to the left or right column by r%2: for
            // sensor 0, OilPre (2) lands at row 3, column 0 and OilMain (3) at row 3, column 1.
            grid->addWidget(led, 2 + row / 2, 2 * i + row % 2, Qt::AlignCenter);
        }
        // Row marks exist for every sensor; the first column shows them.
        const char* marks[3][2] = {{"lbl_rdy", "R"}, {"Lbl_opa", "O"}, {"Lbl_temp", "T"}};
        for (int m = 0; m < 3; ++m) {
            auto* l = named(new QLabel(QLatin1String(marks[m][1]), this), marks[m][0], base + i);
            l->setFont(small_font(this, 7, true));
            // Only sensor 0's marks go into column 32, right of the 32 sensor columns; the marks
            // of the other sensors stay as hidden children that still carry their names.
            if (i == 0)
                grid->addWidget(l, 2 + m, 32);
            else
                l->hide();
        }
    }
    // The two end captions share one name, indexed 2s and 2s+1.
    auto* s01 = named(new QLabel(QStringLiteral("S01"), this), "Label3", 2 * s);
    auto* s16 = named(new QLabel(QStringLiteral("S16"), this), "Label3", 2 * s + 1);
    s01->setFont(small_font(this, 7, true));
    s16->setFont(small_font(this, 7, true));
    grid->addWidget(s01, 5, 0, 1, 2);
    grid->addWidget(s16, 5, 30, 1, 2, Qt::AlignRight);

    value_frame_ = new QGroupBox(QStringLiteral("Gauges displayed values"), this);
    auto* vl = new QVBoxLayout(value_frame_);
    vl->setContentsMargins(4, 2, 4, 2);
    vl->setSpacing(0);
    auto* value_group = new QButtonGroup(this);
    // k runs 1..8, so the option index kValueKinds*s + k starts at 1 for system 0; Value 2 is
    // checked by default.
    for (int k = 1; k <= kValueKinds; ++k) {
        auto* o = named(new QRadioButton(QStringLiteral("Value %1").arg(k), value_frame_), "OptionDisplayGauge",
                        kValueKinds * s + k);
        o->setFont(small_font(this, 8));
        o->setChecked(k == 2);
        // Each frame has its own QButtonGroup, so one value option and one scale option are
        // checked at the same time.
        value_group->addButton(o);
        vl->addWidget(o);
        value_options_[static_cast<std::size_t>(k - 1)] = o;
    }

    scale_frame_ = new QGroupBox(QStringLiteral("Gauges scale"), this);
    auto* sl = new QVBoxLayout(scale_frame_);
    sl->setContentsMargins(4, 2, 4, 2);
    sl->setSpacing(0);
    auto* scale_group = new QButtonGroup(this);
    const char* scales[3] = {"   0......10", "   0......50", "   0.....150"};
    for (int m = 1; m <= 3; ++m) {
        auto* o = named(new QRadioButton(QLatin1String(scales[m - 1]), scale_frame_), "OptionScaleGauge", 3 * s + m);
        o->setFont(small_font(this, 8));
        // The widest scale, 0 to 150, is the default.
        o->setChecked(m == 3);
        scale_group->addButton(o);
        sl->addWidget(o);
        scale_options_[static_cast<std::size_t>(m - 1)] = o;
    }

    auto* side = new QVBoxLayout;
    side->setSpacing(2);
    side->addWidget(value_frame_);
    side->addWidget(scale_frame_);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addLayout(grid, 1);
    layout->addLayout(side);
}

}  // namespace tqv
