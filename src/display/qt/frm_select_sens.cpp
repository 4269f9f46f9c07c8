/*
 * Builds the modal sensor selection dialog of system sel_sys: one row per sensor with a check box,
 * a coloured name and an editable location, plus select all, select none and store buttons. Check
 * boxes and locations start from st.sensor_sel and st.sensor_location. Select all and select none
 * change the boxes and sensor_sel together, and Store location writes the non-empty locations to
 * the ini. done copies every box and location back into the state and then hands the selection to
 * the chart page, whichever way the dialog closes.
 */
#include "display/qt/frm_select_sens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ini_keys.h"
#include "base/qt/control_names.h"
#include "base/qt/window_style.h"
#include "display/display_values.h"
#include "display/qt/chart_page.h"
#include "station/station.h"

namespace tqv {

namespace {

// Locations are cut to this length before being written to the ini, e.g. "Furnace inlet" is stored
// as "Furnace i".
constexpr std::size_t kStoredLocationChars = 9;

}  // namespace

Frmselectsens::Frmselectsens(Station& station, int sel_sys, ChartPage& chart_page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      station_(station), sel_sys_(sel_sys), chart_page_(chart_page)
{
    setObjectName(QStringLiteral("Frmselectsens"));
    setModal(true);
    setWindowTitle(QStringLiteral("Sensor selection TQV %1").arg(sel_sys + 1));

    auto* frame = new QGroupBox(QStringLiteral("Sensor selection"), this);
    set_background(frame, QColor(192, 192, 192));
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Location"), frame), 0, 2);

    const StationState& st = station_.state;
    const auto sys = static_cast<std::size_t>(sel_sys);
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* check = named(new QCheckBox(frame), "Check_sens", i);
        // Only an entry equal to 1 counts as selected; any other value leaves the box unchecked.
        check->setChecked(st.sensor_sel.at(sys)[k] == 1);
        checks_[k] = check;

        auto* name = named(new QLabel(QStringLiteral("Sensor %1  -----------").arg(i + 1), frame), "Lbl_sensor", i);
        QFont f = name->font();
        f.setPointSizeF(10);
        name->setFont(f);
        // Each name label takes the colour of its sensor from kSensorColour, so the list matches
        // the colours the sensors use elsewhere.
        const Rgb c = kSensorColour[k];
        set_text_colour(name, QColor(c.r, c.g, c.b));
        names_[k] = name;

        auto* location = named(new QLineEdit(QString::fromStdString(st.sensor_location.at(sys)[k]), frame), "senslbl",
                               i);
        location->setMinimumWidth(180);
        locations_[k] = location;

        grid->addWidget(check, i + 1, 0);
        grid->addWidget(name, i + 1, 1);
        grid->addWidget(location, i + 1, 2);
    }

    auto* all = named(new QPushButton(QStringLiteral("select all"), this), "Cmdall");
    auto* none = named(new QPushButton(QStringLiteral("select none"), this), "Cmdnone");
    auto* store = named(new QPushButton(QStringLiteral("Store location"), this), "Cmd_loc");
    // In a QDialog push buttons are auto-default, so Enter in a location field would click one;
    // turning this off keeps Enter from triggering select all or store.
    for (QPushButton* b : {all, none, store})
        b->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &Frmselectsens::Cmdall_Click);
    connect(none, &QPushButton::clicked, this, &Frmselectsens::Cmdnone_Click);
    connect(store, &QPushButton::clicked, this, &Frmselectsens::Cmd_loc_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(store);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Frmselectsens::select_all(bool selected)
{
    for (QCheckBox* c : checks_)
        c->setChecked(selected);
    // The state changes together with the boxes; done later rewrites the same values from the
    // boxes, so the two agree.
    station_.state.sensor_sel.at(static_cast<std::size_t>(sel_sys_)).fill(selected ? 1 : 0);
}

void Frmselectsens::Cmdall_Click()
{
    select_all(true);
}

void Frmselectsens::Cmdnone_Click()
{
    select_all(false);
}

void Frmselectsens::Cmd_loc_Click()
{
    for (int i = 0; i < kSensors; ++i) {
        const std::string text = senslbl(i)->text().toStdString();
        // A blank field never overwrites the ini entry, so clearing a field does not erase a
        // stored location.
        if (text.empty())
            continue;  // the stored location stays as it was
        // The key takes the one-based system number and the zero-based sensor index, e.g. sel_sys_
        // = 0 and i = 3 give sensor_location_key(1, 3).
        station_.ini.write(sensor_location_key(sel_sys_ + 1, i), first_characters(text, kStoredLocationChars));
    }
}

// Runs on accept, reject and the close button alike, so every way out applies the selection;
// locations go into the state in full here, while Store location cuts them to 9 characters.
void Frmselectsens::done(int result)
{
    StationState& st = station_.state;
    const auto sys = static_cast<std::size_t>(sel_sys_);
    for (int i = 0; i < kSensors; ++i) {
        const auto k = static_cast<std::size_t>(i);
        st.sensor_sel.at(sys)[k] = check_sens(i)->isChecked() ? 1 : 0;
        st.sensor_location.at(sys)[k] = senslbl(i)->text().toStdString();
    }
    // Called after the state is updated, with the array just written, so the chart and the state
    // agree.
    chart_page_.apply_sensor_selection(st.sensor_sel.at(sys));
    QDialog::done(result);
}

}  // namespace tqv
