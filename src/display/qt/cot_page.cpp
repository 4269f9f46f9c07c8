/*
 * Builds page 2 of a system tab: two XY plots and label columns, all in 7.5-point type, placed in
 * a two-row grid. The widgets are stored in a CotControls, so the functions of cot_controls.cpp
 * draw them the same way as the extended view. The constructor only builds the page;
 * mcot_temp_init must run afterwards to give the plots their channels and axes.
 */
#include "display/qt/cot_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "base/qt/operator_text.h"
#include "widgets/qt/xy_plot.h"

namespace tqv {

CotPage::CotPage(int s, QWidget* parent) : QWidget(parent)
{
    controls_.cot = named(new XYPlot(this), "iPlotX_cot", s);
    controls_.diff = named(new XYPlot(this), "iPlotX_diff", s);
    controls_.cot->setMinimumSize(200, 130);
    controls_.diff->setMinimumSize(200, 130);
    for (XYPlot* plot : {controls_.cot, controls_.diff}) {
        QFont f = plot->font();
        f.setPointSizeF(7.5);
        plot->setFont(f);
    }

    // Each label gets a 7.5-point font and top-left alignment; only the captions are bold.
    auto label = [this, s](const char* name, const QString& text, bool bold) {
        // Plain text throughout: the location column shows the configured
        // sensor locations.
        auto* l = plain_text_label(named(new QLabel(text, this), name, s));
        QFont f = l->font();
        f.setPointSizeF(7.5);
        f.setBold(bold);
        l->setFont(f);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    controls_.ztemp1 = label("Lbl_ztemp1", QStringLiteral("COT "), true);
    controls_.ztemp = label("Lbl_ztemp", QString(), false);
    controls_.tddiff1 = label("Lbl_tddiff1", QStringLiteral("T-diff "), true);
    controls_.tddiff = label("Lbl_tddiff", QString(), false);
    // The "Location" caption is not kept in controls_, since nothing rewrites it.
    auto* loc = label("Labl_loc", QStringLiteral("Location"), true);
    controls_.lblsens = label("lblsens", QString(), false);
    // The caption colours match the signal colours of the plots: red for COT, purple (192,0,192)
    // for the difference.
    controls_.ztemp1->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    controls_.tddiff1->setStyleSheet(QStringLiteral("color: rgb(192,0,192)"));

    // Plots side by side; under them the COT column, and under the
    // difference plot its column with the locations beside it, so the
    // lines of the three columns match row by row.
    auto column = [](QLabel* caption, QLabel* lines) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        box->addWidget(caption);
        box->addWidget(lines);
        // The stretch keeps caption and lines at the top of the column.
        box->addStretch(1);
        return box;
    };
    auto* diff_columns = new QHBoxLayout;
    diff_columns->setSpacing(12);
    diff_columns->addLayout(column(controls_.tddiff1, controls_.tddiff));
    diff_columns->addLayout(column(loc, controls_.lblsens));
    diff_columns->addStretch(1);

    // Row 0 holds the plots and takes all the extra height through its stretch. Row 1 holds the
    // columns. The equal column stretches split the width in half.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(controls_.cot, 0, 0);
    grid->addWidget(controls_.diff, 0, 1);
    grid->addLayout(column(controls_.ztemp1, controls_.ztemp), 1, 0);
    grid->addLayout(diff_columns, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void CotPage::mcot_temp_init()
{
    // These are the Y titles for the tab; the extended view passes its own.
    cot_plots_init(controls_, QStringLiteral("Temperature  C"), QStringLiteral("Temp.difference  C"));
}

}  // namespace tqv
