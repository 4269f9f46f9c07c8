/*
 * Builds page 2 of one system tab: the COT plot and the difference plot, each named with the
 * system index s, above three columns of headings and values. mcot_temp_init then hands the plot
 * controls to cot_plots_init together with their captions.
 */
#include "display/cot_page.h"

#include <QGridLayout>
#include <QLabel>

#include "display/control_names.h"
#include "display/widgets/xy_plot.h"

namespace tqv {

CotPage::CotPage(int s, QWidget* parent) : QWidget(parent)
{
    controls_.cot = named(new XYPlot(this), "iPlotX_cot", s);
    controls_.diff = named(new XYPlot(this), "iPlotX_diff", s);
    controls_.cot->setMinimumSize(200, 150);
    controls_.diff->setMinimumSize(200, 150);
    for (XYPlot* plot : {controls_.cot, controls_.diff}) {
        QFont f = plot->font();
        f.setPointSizeF(7.5);
        plot->setFont(f);
    }

    // Every text label is 8 point and aligned top-left, so the multi-line value and location texts
    // start on the same line in all three columns.
    auto label = [this, s](const char* name, const QString& text, bool bold) {
        auto* l = named(new QLabel(text, this), name, s);
        QFont f = l->font();
        f.setPointSizeF(8);
        f.setBold(bold);
        l->setFont(f);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    controls_.ztemp1 = label("Lbl_ztemp1", QStringLiteral("COT "), true);
    controls_.ztemp = label("Lbl_ztemp", QString(), false);
    controls_.tddiff1 = label("Lbl_tddiff1", QStringLiteral("T-diff "), true);
    controls_.tddiff = label("Lbl_tddiff", QString(), false);
    auto* loc = label("Labl_loc", QStringLiteral("Location"), true);
    controls_.lblsens = label("lblsens", QString(), false);
    controls_.ztemp1->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    controls_.tddiff1->setStyleSheet(QStringLiteral("color: rgb(192,0,192)"));

    // Plots on top; under them the COT column, the difference column and the
    // locations, whose lines match row by row.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(3);
    grid->addWidget(controls_.cot, 0, 0, 1, 1);
    // The difference plot spans the difference and location columns, so each plot sits above its
    // own text.
    grid->addWidget(controls_.diff, 0, 1, 1, 2);
    grid->addWidget(controls_.ztemp1, 1, 0);
    grid->addWidget(controls_.ztemp, 2, 0);
    grid->addWidget(controls_.tddiff1, 1, 1);
    grid->addWidget(controls_.tddiff, 2, 1);
    grid->addWidget(loc, 1, 2);
    grid->addWidget(controls_.lblsens, 2, 2);
    // Only the plot row and the first two columns grow with the page; the location column keeps
    // its natural width.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void CotPage::mcot_temp_init()
{
    cot_plots_init(controls_, QStringLiteral("Temperature  C"), QStringLiteral("Temp.difference  C"));
}

}  // namespace tqv
