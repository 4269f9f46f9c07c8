#include "display/cot_page.h"

#include <QGridLayout>
#include <QLabel>

#include "display/control_names.h"
#include "display/widgets/xy_plot.h"

namespace tqv {

CotPage::CotPage(int s, QWidget* parent) : QWidget(parent)
{
    cot_ = named(new XYPlot(this), "iPlotX_cot", s);
    diff_ = named(new XYPlot(this), "iPlotX_diff", s);
    cot_->setMinimumSize(200, 150);
    diff_->setMinimumSize(200, 150);

    auto label = [this, s](const char* name, const QString& text, bool bold) {
        auto* l = named(new QLabel(text, this), name, s);
        QFont f = l->font();
        f.setPointSizeF(8);
        f.setBold(bold);
        l->setFont(f);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    ztemp1_ = label("Lbl_ztemp1", QStringLiteral("COT "), true);
    ztemp_ = label("Lbl_ztemp", QString(), false);
    tddiff1_ = label("Lbl_tddiff1", QStringLiteral("T-diff "), true);
    tddiff_ = label("Lbl_tddiff", QString(), false);
    auto* loc = label("Labl_loc", QStringLiteral("Location"), true);
    lblsens_ = label("lblsens", QString(), false);
    ztemp1_->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    tddiff1_->setStyleSheet(QStringLiteral("color: rgb(192,0,192)"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(3);
    grid->addWidget(cot_, 0, 0, 1, 1);
    grid->addWidget(diff_, 0, 1, 1, 2);
    grid->addWidget(ztemp1_, 1, 0);
    grid->addWidget(ztemp_, 2, 0);
    grid->addWidget(tddiff1_, 1, 1);
    grid->addWidget(tddiff_, 2, 1);
    grid->addWidget(loc, 1, 2);
    grid->addWidget(lblsens_, 2, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

}  // namespace tqv
