/*
 * Builds and drives the chart page of one system: a strip chart, a two-row legend in the sensor
 * colours, six value check boxes, the relay panel and two buttons. chart_setup creates the 96
 * channels sensor by sensor, so channel 6i + v holds value v of sensor i; the visibility methods,
 * add_samples and the cursor namer all address channels by that formula. Visibility combines the
 * ticked check boxes with the sensor selection, where only an entry equal to 1 counts as selected.
 */
#include "display/qt/chart_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "base/qt/window_style.h"
#include "display/qt/relay_panel.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// kSensorColour.at throws std::out_of_range for an index outside 0..15.
QColor sensor_qcolor(int i)
{
    const Rgb c = kSensorColour.at(static_cast<std::size_t>(i));
    return QColor(c.r, c.g, c.b);
}

}  // namespace

ChartPage::ChartPage(int s, QWidget* parent) : QWidget(parent)
{
    chart_ = named(new StripChart(this), "Chart", s);
    chart_->setMinimumSize(380, 200);
    {
        QFont f = chart_->font();
        f.setPointSizeF(7.5);
        chart_->setFont(f);
    }

    // Legend: "S01 ---" .. "S16 ---" in the sensor colours; the array of
    // system n is named sleg<n>.
    auto* legend_box = new QWidget(this);
    auto* legend_grid = new QGridLayout(legend_box);
    legend_grid->setContentsMargins(0, 0, 0, 0);
    legend_grid->setHorizontalSpacing(4);
    legend_grid->setVerticalSpacing(0);
    // Legend labels are named sleg<s+1> with index i, so here the system is numbered from 1.
    const QByteArray legend_name = "sleg" + QByteArray::number(s + 1);
    for (int i = 0; i < kSensors; ++i) {
        auto* l = new QLabel(QStringLiteral("S%1 ---").arg(i + 1, 2, 10, QLatin1Char('0')), legend_box);
        l->setObjectName(indexed_name(legend_name.constData(), i));
        QFont f = l->font();
        f.setPointSizeF(7.5);
        f.setBold(true);
        l->setFont(f);
        // Eight labels per row: S01..S08 on row 0, S09..S16 on row 1.
        legend_grid->addWidget(l, i / 8, i % 8);
        legend_[static_cast<std::size_t>(i)] = l;
    }

    check_frame_ = new QGroupBox(QStringLiteral("XY graph displayed values"), this);
    auto* checks_layout = new QVBoxLayout(check_frame_);
    checks_layout->setContentsMargins(4, 0, 4, 2);
    checks_layout->setSpacing(0);
    for (int v = 0; v < kValues; ++v) {
        auto* c = named(new QCheckBox(QStringLiteral("Value %1").arg(v + 1), check_frame_), "CheckChartDisplay",
                        kValues * s + v);
        // Values 2, 4 and 5 (v = 1, 3, 4: OMC rel. to Almlevel, Temperature, Oilmist mg/l) start
        // ticked; the name index kValues*s + v counts from 0.
        c->setChecked(v == 1 || v == 3 || v == 4);
        QFont f = c->font();
        f.setPointSizeF(8);
        c->setFont(f);
        checks_layout->addWidget(c);
        checks_[static_cast<std::size_t>(v)] = c;
    }

    relays_ = new RelayPanel(s, this);
    cmd_extended_ = named(new QPushButton(QStringLiteral("Show details"), this), "CmdExtended", s);
    cmd_sel_ = named(new QPushButton(QStringLiteral("Select Sensors"), this), "Cmd_sel", s);

    auto* side = new QVBoxLayout;
    side->setSpacing(3);
    side->addWidget(check_frame_);
    side->addWidget(relays_);
    side->addStretch(1);
    side->addWidget(cmd_extended_);
    side->addWidget(cmd_sel_);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(chart_, 1);
    left->addWidget(legend_box);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(4);
    layout->addLayout(left, 1);
    layout->addLayout(side);
}

void ChartPage::chart_setup()
{
    {
        const UpdateScope scope(*chart_);
        chart_->remove_all_channels();
        chart_->set_y_range(0, 150);
        chart_->set_x_label_format(QStringLiteral("d/m hh:nn:ss"));
        chart_->set_toolbar_visible(false);
        // Sensor-major order fixes the channel numbers: sensor 3 (i = 2) with Temperature (v = 3)
        // is channel 6*2 + 3 = 15.
        for (int i = 0; i < kSensors; ++i) {
            for (int v = 0; v < kValues; ++v) {
                const ChartValue& value = kChartValueTable[static_cast<std::size_t>(v)];
                chart_->add_channel(QString::fromStdString(chart_channel_title(i, v)), sensor_qcolor(i),
                                    value.line_style, value.line_width);
            }
        }
    }
    // Captions go back to the table, so the first box reads Opacity until add_samples finds that
    // the frames carry peak acceleration.
    for (int v = 0; v < kValues; ++v) {
        check(v)->setText(QLatin1String(kChartValueTable[static_cast<std::size_t>(v)].caption));
        check(v)->setEnabled(true);
    }
    // The history keeps its default capacity: six hours at the shortest
    // update period, the widest window the X scale offers.
}

void ChartPage::chart_setup_off()
{
    // Only the channels are removed; the check box captions and states stay as they were.
    chart_->remove_all_channels();
    chart_->set_toolbar_visible(false);
}

// Shows each ticked value for every sensor, without regard to the sensor selection.
void ChartPage::apply_value_checks()
{
    const UpdateScope scope(*chart_);
    for (int v = 0; v < kValues; ++v) {
        const bool shown = check(v)->isChecked();
        for (int i = 0; i < kSensors; ++i)
            chart_->set_channel_visible(kValues * i + v, shown);
    }
}

void ChartPage::CheckChartDisplay_Click(int v, const PerSensor<Word>& sensor_sel)
{
    // Unticking hides the value for all sensors; ticking shows it only for the selected sensors
    // and leaves the unselected ones as they were.
    const bool ticked = check(v)->isChecked();
    const UpdateScope scope(*chart_);
    for (int i = 0; i < kSensors; ++i) {
        if (!ticked)
            chart_->set_channel_visible(kValues * i + v, false);
        else if (sensor_sel[static_cast<std::size_t>(i)] == 1)
            chart_->set_channel_visible(kValues * i + v, true);
    }
}

void ChartPage::apply_sensor_selection(const PerSensor<Word>& sensor_sel)
{
    const UpdateScope scope(*chart_);
    for (int i = 0; i < kSensors; ++i) {
        // A channel is visible only when its sensor is selected and its value box is ticked.
        const bool selected = sensor_sel[static_cast<std::size_t>(i)] == 1;
        for (int v = 0; v < kValues; ++v)
            chart_->set_channel_visible(kValues * i + v, selected && check(v)->isChecked());
    }
}

void ChartPage::add_samples(const SystemRecord& r, bool ext_frame)
{
    const QLatin1String caption(first_chart_caption(ext_frame));
    // Compared first, so the caption is set only when the frame type changes and not on every
    // tick.
    if (check(0)->text() != caption)
        check(0)->setText(caption);
    const UpdateScope scope(*chart_);
    // One sample for each of the 96 channels per call.
    for (int i = 0; i < kSensors; ++i)
        for (int v = 0; v < kValues; ++v)
            chart_->add_sample(kValues * i + v, -1, chart_sample(r, ext_frame, i, v));
}

void ChartPage::name_cursor_channels(const StationState& st, int s)
{
    const auto k = static_cast<std::size_t>(s);
    chart_->set_cursor_heading(QString::fromStdString(st.system(s).location));
    // The namer keeps a reference to st and reads it on each call, so st must outlive the chart's
    // use of the namer, and the names follow later location changes.
    chart_->set_cursor_namer([&st, k](int channel) {
        const auto i = static_cast<std::size_t>(channel / kValues);
        const auto v = static_cast<std::size_t>(channel % kValues);
        // Channels past 95 get an empty name. Example: channel 15 gives "S03 <sensor location> -
        // Temperature", and the location is left out when it is empty.
        if (i >= kSensors)
            return QString();
        QString name = QStringLiteral("S%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const std::string& where = st.sensor_location.at(k)[i];
        if (!where.empty())
            name += QLatin1Char(' ') + QString::fromStdString(where);
        const char* caption = v == 0 ? first_chart_caption(st.ext_frame.at(k) == kTrue) : kChartValueTable[v].caption;
        return name + QStringLiteral(" - ") + QLatin1String(caption);
    });
}

void ChartPage::colour_legend()
{
    for (int i = 0; i < kSensors; ++i) {
        QLabel* l = legend(i);
        // Each legend label takes its sensor's chart colour.
        set_text_colour(l, sensor_qcolor(i));
    }
}

}  // namespace tqv
