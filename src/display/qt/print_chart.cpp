/*
 * Prints a system's strip chart and provides the dialog choosing which system to print.
 * print_comment_lines builds the header lines, print_dialog_choice wraps a QPrintDialog as a
 * PrinterChoice, and paint_chart_printout draws the header lines and then the chart below them in
 * the printer's page area. frmselectprint offers one option per system, enabled only for
 * configured ones, writes the choice through a reference into the caller's print_sys and, on ok,
 * calls printplot with it.
 */
#include "display/qt/print_chart.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/debug_trace.h"
#include "base/product.h"
#include "base/qt/control_names.h"
#include "base/qt/modal_dialog.h"
#include "base/qt/operator_text.h"
#include "base/qt/window_style.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

QStringList print_comment_lines(int s, const std::string& location)
{
    // Four lines: blank, "TQV System n:  location", blank, product and version; s is zero-based,
    // so s = 0 prints "TQV System 1".
    return {QStringLiteral(" "), QStringLiteral("TQV System %1:  ").arg(s + 1) + QString::fromStdString(location),
            QStringLiteral(" "),
            QStringLiteral("Printed by ") + QLatin1String(kProductName) + QLatin1Char(' ') +
                QLatin1String(kVersionText)};
}

PrinterChoice print_dialog_choice()
{
    // The callable returns true only when the dialog is accepted; settings chosen in the dialog
    // stay in the printer passed in.
    return [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return exec_window_modal(dialog) == QDialog::Accepted;
    };
}

bool paint_chart_printout(QPrinter& printer, const StripChart& chart, const QStringList& comments)
{
    QPainter painter;
    // If the printer cannot be opened nothing is drawn and false is returned.
    if (!painter.begin(&printer)) {
        debug_trace("printplot: the printer cannot be opened");
        return false;
    }
    // Page area in device pixels with origin (0, 0); all positions below are in these units.
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const QFont font = arial(12, true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Metrics for the printer device give line heights in its own resolution, matching the page
    // rectangle.
    const QFontMetricsF metrics(font, &printer);
    double y = 0;
    for (const QString& line : comments) {
        painter.drawText(QRectF(0, y, page.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }
    // Half a line of space separates the header from the chart, which takes all remaining height.
    y += metrics.height() / 2;
    chart.paint_chart(painter, QRectF(0, y, page.width(), page.height() - y));
    painter.end();
    return true;
}

frmselectprint::frmselectprint(const StationState& st, int& print_sys, std::function<void(int)> printplot,
                               QWidget* parent)
    : QDialog(parent), print_sys_(print_sys), printplot_(std::move(printplot))
{
    setObjectName(QStringLiteral("frmselectprint"));
    setModal(true);
    setWindowTitle(QStringLiteral("Select print"));

    auto* header = named(new QLabel(QStringLiteral("xy - diagram printout"), this), "Lblprintheader");
    header->setFont(arial(14.25, true));
    set_text_colour(header, QColor(255, 0, 0));
    auto* second = named(new QLabel(this), "LblPrint");
    second->setFont(arial(14.25, true));
    set_text_colour(second, QColor(0, 128, 0));

    auto* frame = named(new QGroupBox(QStringLiteral("TQV system select"), this), "Frmprint");
    set_background(frame, Qt::white);
    auto* options = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < kSystems; ++i) {
        auto* o = named(
            new QRadioButton(QStringLiteral("System %1:   ").arg(i + 1) + tab_caption_text(st.system(i).location),
                             frame),
            "optPrint", i);
        o->setFont(arial(9.75, true));
        // Systems are numbered from 0, so the first configured() options are enabled and the rest
        // are greyed.
        o->setEnabled(i < st.configured());
        group->addButton(o, i);
        options->addWidget(o);
        options_[static_cast<std::size_t>(i)] = o;
        // clicked, unlike toggled, fires only on user clicks, so the preselection below does not
        // rewrite print_sys_.
        connect(o, &QRadioButton::clicked, this, [this, i] { optPrint_Click(i); });
    }
    // An out-of-range print_sys_ leaves no option checked and the caller's value unchanged.
    if (print_sys_ >= 0 && print_sys_ < kSystems)
        opt_print(print_sys_)->setChecked(true);

    auto* ok = named(new QPushButton(QStringLiteral("ok"), this), "Cmd_ok");
    auto* cancel = named(new QPushButton(QStringLiteral("cancel"), this), "cmd_cancel");
    connect(ok, &QPushButton::clicked, this, &frmselectprint::Cmd_ok_Click);
    connect(cancel, &QPushButton::clicked, this, &frmselectprint::cmd_cancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(second);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void frmselectprint::optPrint_Click(int index)
{
    // print_sys_ refers to the caller's variable, so the choice is visible at once and stays even
    // if the dialog is cancelled.
    print_sys_ = index;
}

void frmselectprint::Cmd_ok_Click()
{
    // With no printplot callable, ok only closes the dialog.
    if (printplot_)
        printplot_(print_sys_);
    accept();
}

void frmselectprint::cmd_cancel_Click()
{
    reject();
}

}  // namespace tqv
