/*
 * Builds the modal scale window from two radio-button groups, each inside its own frame: the
 * log-file interval and the chart refresh period. Each option's id is its table index. A click
 * writes the matching value from kLogModes or kPeriods into the station state at once, and OK
 * writes both state values to the configuration file before closing. While logging runs, both
 * frames are disabled.
 */
#include "setup/qt/frm_scale.h"
#include "base/qt/window_style.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ini_keys.h"
#include "base/qt/control_names.h"
#include "base/text_format.h"

namespace tqv {
namespace {

// Option 0 "1 hour" is log mode 1, option 1 the daily file, log mode 0.
constexpr Word kLogModes[2] = {1, 0};

}  // namespace

frmscale::frmscale(StationState& state, IniFile& ini, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), st_(state), ini_(ini)
{
    setObjectName(QStringLiteral("frmscale"));
    setWindowTitle(QStringLiteral("Setup scale"));
    setModal(true);

    QGroupBox* logtime = white_frame("Frame_logtime", "Time interval for creating new logfile");
    Opt_logtime_ = new QButtonGroup(this);
    const char* logtime_captions[] = {"1 hour", "1 day  (24 hours)"};
    for (int k = 0; k < 2; ++k) {
        auto* option = new QRadioButton(QString::fromLatin1(logtime_captions[k]), logtime);
        option->setObjectName(indexed_name("Opt_logtime", k));
        // An option is pre-checked only if the state equals its table value, so a log_mode that is
        // neither 1 nor 0 leaves the group with no option checked.
        option->setChecked(st_.log_mode == kLogModes[k]);
        Opt_logtime_->addButton(option, k);
        logtime->layout()->addWidget(option);
    }

    QGroupBox* refresh = white_frame("Frame_refresh", "Refresh time for chart in ms");
    Opt_refr_ = new QButtonGroup(this);
    for (int k = 0; k < 4; ++k) {
        // Captions come from kPeriods, so option 2 reads "750 ms" and sets upd_periode to 750 when
        // clicked.
        auto* option = new QRadioButton(QStringLiteral("%1 ms").arg(kPeriods[k]), refresh);
        option->setObjectName(indexed_name("Opt_refr", k));
        option->setChecked(st_.upd_periode == kPeriods[k]);
        Opt_refr_->addButton(option, k);
        refresh->layout()->addWidget(option);
    }

    // While logging runs the settings are shown but cannot change.
    const bool editable = !is_true(st_.logging_on);
    logtime->setEnabled(editable);
    refresh->setEnabled(editable);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Cmd_ok"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logtime);
    layout->addWidget(refresh);
    layout->addWidget(ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked fires on operator clicks only, not on the setChecked calls above, so building the
    // dialog never changes the state. Id 0 gives log_mode 1, and id 1 gives 0.
    connect(Opt_logtime_, &QButtonGroup::idClicked, this, [this](int k) { st_.log_mode = kLogModes[k]; });
    connect(Opt_refr_, &QButtonGroup::idClicked, this,
            [this](int k) { st_.upd_periode = static_cast<Word>(kPeriods[k]); });
    connect(ok, &QPushButton::clicked, this, &frmscale::ok_clicked);
}

QGroupBox* frmscale::white_frame(const char* name, const char* caption)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption), this);
    frame->setObjectName(QString::fromLatin1(name));
    set_background(frame, Qt::white);
    // The layout is installed on the frame itself, which is how callers reach it through
    // frame->layout() when adding options.
    new QVBoxLayout(frame);
    return frame;
}

void frmscale::ok_clicked()
{
    // Saves what the state already holds, including every click made since opening; accept follows
    // only after both writes.
    ini_.write(key::kLogMode, number_text(st_.log_mode));
    ini_.write(key::kUpdPeriode, number_text(st_.upd_periode));
    accept();
}

}  // namespace tqv
