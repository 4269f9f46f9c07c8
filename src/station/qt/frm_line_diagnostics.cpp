/*
 * Lays out a caption column and one column per reported system, then fills them from the report
 * source. refresh() rebuilds the grid only when the list of system numbers changes; otherwise it
 * rewrites texts and the diagnosis colour. The timer drives refresh only between show and hide.
 * Labels are named from the system index and the field caption.
 */
#include "station/qt/frm_line_diagnostics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "base/qt/window_style.h"

namespace tqv {

QColor line_health_colour(LineHealth health)
{
    switch (health) {
    case LineHealth::healthy: return {144, 238, 144};
    case LineHealth::warning: return {255, 191, 0};
    case LineHealth::fault: return {255, 96, 96};
    case LineHealth::idle: break;
    }
    // idle, and any value outside the enum, get a neutral grey.
    return {212, 212, 212};
}

QString line_field_name(const std::string& caption)
{
    QString name = QStringLiteral("Lbl");
    // Example: "Bytes received" gives "Lbl", then "B" (word start, upper case), "ytes"; the space
    // sets word start, then "R" and "eceived" follow, giving "LblBytesReceived". A caption of only
    // punctuation gives "Lbl".
    bool word_start = true;
    for (const char ch : caption) {
        const QChar c = QLatin1Char(ch);
        if (!c.isLetterOrNumber()) {
            word_start = true;
            continue;
        }
        name += word_start ? c.toUpper() : c;
        word_start = false;
    }
    return name;
}

namespace {

QLabel* plain_label(const QString& text, QWidget* parent)
{
    // Device paths and settings come from the configuration file: never markup.
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

}  // namespace

frmLineDiagnostics::frmLineDiagnostics(Source source, std::function<void()> reset, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), source_(std::move(source)), reset_(std::move(reset)), timer_(this)
{
    setObjectName(QStringLiteral("frmLineDiagnostics"));
    setWindowTitle(QStringLiteral("Line diagnostics"));
    setModal(false);

    table_ = new QWidget(this);
    grid_ = new QGridLayout(table_);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(3);

    Cmdreset = named(new QPushButton(QStringLiteral("Reset counters"), this), "Cmdreset");
    Cmdreset->setAutoDefault(false);
    // Refreshes right after the reset, so the counters show at once instead of on the next tick.
    connect(Cmdreset, &QPushButton::clicked, this, [this] {
        if (reset_)
            reset_();
        refresh();
    });
    Cmdclose = named(new QPushButton(QStringLiteral("Close"), this), "Cmdclose");
    Cmdclose->setAutoDefault(false);
    connect(Cmdclose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmdreset);
    buttons->addWidget(Cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    // The window takes the size of its columns.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &frmLineDiagnostics::refresh);
    refresh();
}

void frmLineDiagnostics::showEvent(QShowEvent* event)
{
    // Refreshed before the timer starts, so stale values are not shown for the first second.
    refresh();
    timer_.start();
    QDialog::showEvent(event);
}

void frmLineDiagnostics::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QDialog::hideEvent(event);
}

void frmLineDiagnostics::build_columns(const std::vector<LineReport>& reports)
{
    // Deletes every label in the grid; the pointer vectors are cleared next because they would
    // otherwise point at deleted labels.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    diagnosis_.clear();
    values_.clear();
    shown_systems_.clear();
    // The single "no system" label keeps grid_->count() above zero, so refresh doesn't rebuild on
    // every tick while the list stays empty.
    if (reports.empty()) {
        grid_->addWidget(named(plain_label(QStringLiteral("No system is configured."), table_), "LblNoSystem"), 0, 0);
        return;
    }
    grid_->addWidget(plain_label(QStringLiteral("Diagnosis"), table_), 1, 0);
    // Row captions come only from the first report, so every column expects the same fields in the
    // same order. Field rows start at 2, because row 0 holds the system heads and row 1 the
    // diagnosis.
    const auto& captions = reports.front().fields;
    for (std::size_t k = 0; k < captions.size(); ++k)
        grid_->addWidget(plain_label(QString::fromStdString(captions[k].first), table_), static_cast<int>(k) + 2, 0);
    for (std::size_t col = 0; col < reports.size(); ++col) {
        // Labels are indexed by system_number - 1, not by column. With systems 1 and 3 reported,
        // columns 1 and 2 hold labels indexed 0 and 2.
        const int index = reports[col].system_number - 1;
        const int c = static_cast<int>(col) + 1;
        shown_systems_.push_back(reports[col].system_number);
        auto* head = named(plain_label(QStringLiteral("System %1").arg(index + 1), table_), "LblSystem", index);
        head->setFont(sized_font(head, head->font().pointSizeF(), true));
        grid_->addWidget(head, 0, c);
        auto* diag = named(plain_label(QString(), table_), "LblDiagnosis", index);
        diag->setWordWrap(true);
        // Room for the longest diagnosis on three lines.
        diag->setFixedWidth(300);
        diag->setMinimumHeight(3 * diag->fontMetrics().lineSpacing() + 8);
        diag->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        diag->setMargin(3);
        grid_->addWidget(diag, 1, c);
        diagnosis_.push_back(diag);
        std::vector<QLabel*> values;
        for (std::size_t k = 0; k < reports[col].fields.size(); ++k) {
            const QString name = line_field_name(reports[col].fields[k].first);
            auto* v = named(plain_label(QString(), table_), name.toLatin1().constData(), index);
            grid_->addWidget(v, static_cast<int>(k) + 2, c);
            values.push_back(v);
        }
        values_.push_back(std::move(values));
    }
}

void frmLineDiagnostics::refresh()
{
    const std::vector<LineReport> reports = source_ ? source_() : std::vector<LineReport>{};
    std::vector<int> systems;
    for (const LineReport& r : reports)
        systems.push_back(r.system_number);
    // The count check covers the first call, when shown_systems_ and an empty report list are
    // equal but the grid is still empty.
    if (systems != shown_systems_ || grid_->count() == 0)
        build_columns(reports);
    for (std::size_t col = 0; col < reports.size(); ++col) {
        const LineReport& r = reports[col];
        diagnosis_[col]->setText(QString::fromStdString(r.diagnosis.text));
        set_background(diagnosis_[col], line_health_colour(r.diagnosis.health));
        // The bound on values_[col] stops a report with more fields than its column was built for
        // from indexing past the labels; the extra fields are not shown.
        for (std::size_t k = 0; k < r.fields.size() && k < values_[col].size(); ++k)
            values_[col][k]->setText(QString::fromStdString(r.fields[k].second));
    }
}

}  // namespace tqv
