/*
 * Builds one read-only page per system showing the parameter set its evaluator reported. Three
 * name/caption tables lay out labelled boxes in a grid, each box named from its table name plus
 * the page index. show_parameters finds each box again by that same name through findChild, so a
 * name must match in both places for its value to appear. The headline reads "Waiting for data !"
 * until parameters are shown.
 */
#include "setup/qt/parameter_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "base/qt/operator_text.h"
#include "base/qt/window_style.h"
#include "setup/evaluator_id.h"

namespace tqv {
namespace {

// The object name of a box and the caption of the label beside it.
struct BoxEntry {
    const char* name;
    const char* caption;
};

// The three columns of the page, top to bottom.
constexpr BoxEntry kLeft[] = {
    {"txt_idcode", "Evaluator ID Code"},
    {"txt_Eva_ver", "Evaluator Version"},
    {"Txt_eva_snr", "Evaluator serial number"},
    {"Txt_eva_nrsens", "No. connected sensors"},
    {"Txt_almlevel", "Main Alarmlevel"},
    {"Txt_prealarmlevel", "Pre Alarmlevel"},
    {"Txt_talmlevel", "Temp. Main Alarmlevel"},
    {"Txt_talmplevel", "Temp. Pre Alarmlevel"},
    {"Txt_trsdirty", "Digits for TRS dirty error"},
    {"Txt_trshyst", "Hysteresis TRS dirty"},
    {"Txt_opalimit", "Max. increase of opacity"},
};
// The middle column, filled from its own row 0.
constexpr BoxEntry kMiddle[] = {
    {"Txt_malarmlevel2", "Main Alarmlevel2"},
    {"Txt_alm2sensor", "Sensor No. Alarm2"},
    {"Txt_td_ena", "Enable COT Temp.Diff measurement"},
    {"Txt_td_ssens", "First sensor Temp.Diff. measurement"},
    {"Txt_td_nsens", "Number of sensors Temp.Diff. measurement"},
    {"Txt_td_alarmlevel", "Alarmlevel Temp.Diff. measurement"},
    {"Txt_td_palarmlevel", "Pre Alarmlevel Temp.Diff. measurement"},
    {"Txt_td_almena", "Enable Temp.Diff measurement for alarm"},
    {"Txt_td_talminh", "Temp.Diff.  Alarm inhibit temperature"},
};
constexpr BoxEntry kRight[] = {
    {"Txt_talmlevel2", "Temp. Main Alarmlevel2"},
    {"Txt_talmplevel2", "Temp. Pre Alarmlevel2"},
};

// Decimal text for any integer field of the record.
QString plain_number(long long v)
{
    return QString::number(v);
}

}  // namespace

ParameterPage::ParameterPage(int index, QWidget* parent) : QGroupBox(parent), index_(index)
{
    setObjectName(indexed_name("Frame_sensor", index));

    auto* outer = new QVBoxLayout(this);
    headline_ = new QLabel(QStringLiteral("Waiting for data !"), this);
    headline_->setObjectName(indexed_name("LblVersion", index));
    headline_->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    headline_->setFont(f);
    outer->addWidget(headline_);

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(12);
    outer->addLayout(grid_);
    outer->addStretch(1);
    // Each table restarts at row 0 in its own column, so the columns hold 11, 9 and 2 boxes.
    int row = 0;
    for (const BoxEntry& b : kLeft)
        add_box(b.name, b.caption, 0, row++);
    row = 0;
    for (const BoxEntry& b : kMiddle)
        add_box(b.name, b.caption, 1, row++);
    row = 0;
    for (const BoxEntry& b : kRight)
        add_box(b.name, b.caption, 2, row++);
}

// Each page column takes two grid columns, caption at 2c and box at 2c+1: the right column uses
// grid columns 4 and 5.
QLineEdit* ParameterPage::add_box(const char* name, const char* caption, int column, int row)
{
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    auto* box = new QLineEdit(this);
    box->setObjectName(indexed_name(name, index_));
    // Nothing on a parameter page is ever sent back to the evaluator. The
    // boxes are read-only rather than disabled: a disabled page greys every
    // text and is hard to read.
    box->setReadOnly(true);
    // With no focus, Tab skips the boxes.
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(110);
    grid_->addWidget(label, row, column * 2);
    grid_->addWidget(box, row, column * 2 + 1);
    return box;
}

// Looks the box up by its indexed name among this page's children; a name with no matching box
// changes nothing.
void ParameterPage::set_box(const char* name, const QString& text)
{
    if (auto* box = findChild<QLineEdit*>(indexed_name(name, index_)))
        box->setText(text);
}

QString ParameterPage::malarmlevel2_text(Word value)
{
    // The value 100 shows as OFF; any other value, such as 85, shows as its number.
    return value == 100 ? QStringLiteral("OFF") : plain_number(value);
}

void ParameterPage::set_location(const std::string& location)
{
    // The group title uses the same text as this system's tab caption.
    setTitle(tab_caption_text(location));
}

void ParameterPage::show_parameters(const SystemRecord& r)
{
    // Every box is rewritten on each call, so no box keeps a value from an earlier record.
    set_box("txt_Eva_ver", QString::fromStdString(r.eva_ver));
    set_box("txt_idcode", QString::fromStdString(r.idcode));
    set_box("Txt_eva_snr", QString::fromStdString(r.eva_snr));
    set_box("Txt_eva_nrsens", plain_number(r.eva_nrsens));
    set_box("Txt_almlevel", plain_number(r.almlevel));
    set_box("Txt_prealarmlevel", plain_number(r.prealarmlevel));
    set_box("Txt_talmlevel", plain_number(r.talmlevel));
    set_box("Txt_talmplevel", plain_number(r.talmplevel));
    set_box("Txt_trsdirty", plain_number(r.trsdirty));
    set_box("Txt_trshyst", plain_number(r.trshyst));
    set_box("Txt_opalimit", plain_number(r.opalimit));
    set_box("Txt_malarmlevel2", malarmlevel2_text(r.malarmlevel2));
    set_box("Txt_alm2sensor", plain_number(r.alm2sensor));
    set_box("Txt_td_ssens", plain_number(r.td_ssens));
    set_box("Txt_td_nsens", plain_number(r.td_nsens));
    set_box("Txt_td_ena", plain_number(r.td_ena));
    set_box("Txt_td_almena", plain_number(r.td_almena));
    set_box("Txt_td_alarmlevel", plain_number(r.td_alarmlevel));
    set_box("Txt_td_palarmlevel", plain_number(r.td_palarmlevel));
    set_box("Txt_td_talminh", plain_number(r.td_talminh));
    set_box("Txt_talmlevel2", plain_number(r.talmlevel2));
    set_box("Txt_talmplevel2", plain_number(r.talmplevel2));

    // Colour, then size, then text: the headline never shows the new text
    // in the old look.
    const EvaluatorKind kind = evaluator_kind(r.idcode);
    // The colour holds in every colour group, also on a disabled tab.
    set_text_colour(headline_, QColor(kind.red, kind.green, kind.blue));
    // 16 points, replacing the 14.25 set in the constructor.
    QFont f = headline_->font();
    f.setPointSizeF(16);
    headline_->setFont(f);
    // The headline text comes from the evaluator kind derived from idcode, like its colour.
    headline_->setText(QString::fromLatin1(kind.headline));
}

}  // namespace tqv
