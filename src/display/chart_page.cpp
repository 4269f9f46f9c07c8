/*
 * Builds page 0 of one system tab for system index s: the strip chart, a sixteen-entry legend, six
 * value check boxes, the relay panel and two buttons. Each control is named with s so that other
 * code can find it by name. The getters hand the widgets out, and the page owns them through Qt
 * parenting.
 */
#include "display/chart_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "display/control_names.h"
#include "display/relay_panel.h"
#include "display/widgets/strip_chart.h"

namespace tqv {

ChartPage::ChartPage(int s, QWidget* parent) : QWidget(parent)
{
    chart_ = named(new StripChart(this), "Chart", s);
    chart_->setMinimumSize(380, 200);

    // Legend: "S01 ---" .. "S16 ---" in the sensor colours; the array of
    // system n is named sleg<n>.
    auto* legend_box = new QWidget(this);
    auto* legend_grid = new QGridLayout(legend_box);
    legend_grid->setContentsMargins(0, 0, 0, 0);
    legend_grid->setHorizontalSpacing(4);
    legend_grid->setVerticalSpacing(0);
    // Legend arrays are numbered from one, so system index 0 gets the name sleg1.
    const QByteArray legend_name = "sleg" + QByteArray::number(s + 1);
    for (int i = 0; i < 16; ++i) {
        auto* l = new QLabel(QStringLiteral("S%1 ---").arg(i + 1, 2, 10, QLatin1Char('0')), legend_box);
        l->setObjectName(indexed_name(legend_name.constData(), i));
        QFont f = l->font();
        f.setPointSizeF(7.5);
        f.setBold(true);
        l->setFont(f);
        // The legend has two rows of eight: label i = 10 reads "S11 ---" and sits in row 1, column
        // 2.
        legend_grid->addWidget(l, i / 8, i % 8);
        legend_[static_cast<std::size_t>(i)] = l;
    }

    check_frame_ = new QGroupBox(QStringLiteral("XY graph displayed values"), this);
    auto* checks_layout = new QVBoxLayout(check_frame_);
    checks_layout->setContentsMargins(4, 2, 4, 2);
    checks_layout->setSpacing(0);
    for (int v = 0; v < kValues; ++v) {
        // The index runs on across systems, kValues per system: system index 1, value 0 is
        // CheckChartDisplay index 6.
        auto* c = named(new QCheckBox(QStringLiteral("Value %1").arg(v + 1), check_frame_), "CheckChartDisplay",
                        kValues * s + v);
        // Values 2, 4 and 5 start checked.
        c->setChecked(v == 1 || v == 3 || v == 4);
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
    // The stretch pushes the two buttons to the bottom of the side column.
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

}  // namespace tqv
