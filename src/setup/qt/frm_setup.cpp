#include "setup/qt/frm_setup.h"
#include "base/qt/window_style.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "base/config.h"
#include "base/qt/modal_dialog.h"
#include "base/qt/operator_text.h"
#include "base/text_format.h"
#include "setup/browse_path.h"
#include "setup/qt/enter_key.h"
#include "setup/qt/frm_browse.h"
#include "setup/qt/parameter_page.h"

namespace tqv {
namespace {

QString qtext(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

frmSetup::frmSetup(StationState& state, IniFile& ini, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), st_(state), ini_(ini)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);

    SSTab_ = new QTabWidget(this);
    SSTab_->setObjectName(QStringLiteral("SSTab"));
    SSTab_->addTab(build_settings_tab(), QStringLiteral("Varnel Settings"));
    for (int i = 0; i < kSystems; ++i) {
        auto* page = new QWidget;
        auto* page_layout = new QVBoxLayout(page);
        pages_.at(i) = new ParameterPage(i, page);
        page_layout->addWidget(pages_.at(i));
        SSTab_->addTab(page, QString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab_);
    layout->addWidget(build_buttons());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter in a text box presses no button (above all no "Browse").
    no_automatic_default_button(*this);

    // While logging runs the settings are only shown; the dialog then opens on
    // the first system's page. The tab is chosen after the pages are filled,
    // since disabling the current tab would move the selection.
    const bool logging = is_true(st_.logging_on);
    frame_comport_->setEnabled(!logging);
    refresh_para();
    SSTab_->setCurrentIndex(logging ? 1 : 0);
}

void frmSetup::keyPressEvent(QKeyEvent* event)
{
    if (!press_focused_button_on_enter(*this, event))
        QDialog::keyPressEvent(event);
}

void frmSetup::refresh_para()
{
    // The operator stays on the tab he looks at. Disabling the current tab
    // (the first system's page while logging runs and its evaluator has not
    // reported yet) would make the tab control select another one.
    const int shown_tab = SSTab_->currentIndex();
    dlg_nsys_ = st_.configured();
    for (int i = 0; i < dlg_nsys_; ++i) {
        const SystemRecord& r = st_.system(i);
        SSTab_->setTabText(i + 1, QStringLiteral("%1 : ").arg(i + 1) + tab_caption_text(r.location));
        pages_.at(i)->set_location(r.location);
        if (is_true(r.para_loaded))
            pages_.at(i)->show_parameters(r);
        SSTab_->setTabEnabled(i + 1, is_true(r.para_page_ena));
    }
    setup_frame_commport();
    for (int i = dlg_nsys_; i < kSystems; ++i) {
        SSTab_->setTabText(i + 1, QStringLiteral("No system"));
        SSTab_->setTabEnabled(i + 1, false);
    }
    show_number_of_systems(st_.configured());
    SSTab_->setCurrentIndex(shown_tab);
}

void frmSetup::show_number_of_systems(int n)
{
    Text_num_sensors_->setText(QString::number(n));
    // The scroll bar follows the configured count, so its first step moves
    // from there (its range starts at 1, so a count of 0 shows as 1).
    const QSignalBlocker quiet(scroll_max_commport_);
    scroll_max_commport_->setValue(n);
}

void frmSetup::setup_frame_commport()
{
    dlg_comport_ = st_.comport;
    dlg_baudrate_ = st_.baudrate;

    select_event_option(st_.eventfile_ena_set);

    const bool logging = is_true(st_.logging_on);
    // Without any port found the lists are left as they are and the saved
    // ports stay in dlg_comport_, so OK does not lose them.
    const bool have_ports = st_.port_list.has_value() && !st_.port_list->empty();
    for (int i = 0; i < dlg_nsys_; ++i) {
        Row& r = rows_.at(i);
        const SystemRecord& rec = st_.system(i);
        if (have_ports)
            fill_port_list(i);
        r.Text_sensor_loc->setText(qtext(rec.location));
        r.Text_logfile_path->setText(qtext(rec.logpath));
        r.Text_alm1->setText(qtext(rec.text_almrel1));
        r.Text_alm2->setText(qtext(rec.text_almrel2));
        fill_baud_list(i);
        set_row_enabled(i, !logging);
        scroll_max_commport_->setEnabled(!logging);
    }
    for (int i = dlg_nsys_; i < kSystems; ++i) {
        rows_.at(i).Select_com->clear();
        set_row_enabled(i, false);
    }

    Text_evtlogfile_path_->setText(qtext(st_.evtpath));
    Text_evtlogfile_path_->setEnabled(!logging);
    cmd_browse_evtpath_->setEnabled(!logging);
}

void frmSetup::select_event_option(Word value)
{
    // A value other than 0 or 1 selects neither option; an exclusive group
    // cannot clear its checked button, so exclusiveness is lifted meanwhile.
    Opt_event_->setExclusive(false);
    Opt_event_->button(0)->setChecked(value == 0);
    Opt_event_->button(1)->setChecked(value == 1);
    Opt_event_->setExclusive(true);
}

void frmSetup::fill_port_list(int row)
{
    QComboBox* list = rows_.at(row).Select_com;
    list->clear();
    int selected = -1;
    for (Word port : *st_.port_list) {
        if (port == dlg_comport_.at(row) && selected < 0)
            selected = list->count();
        list->addItem(QStringLiteral("COM%1").arg(port));
    }
    list->setCurrentIndex(selected);
}

void frmSetup::fill_baud_list(int row)
{
    QComboBox* list = rows_.at(row).select_baud;
    list->clear();
    int selected = -1;
    for (const char* rate : kBaudRates) {
        if (dlg_baudrate_.at(row) == rate)
            selected = list->count();
        list->addItem(QString::fromLatin1(rate));
    }
    list->setCurrentIndex(selected);
}

void frmSetup::set_row_enabled(int row, bool enabled)
{
    Row& r = rows_.at(row);
    for (QWidget* w : {static_cast<QWidget*>(r.Select_com), static_cast<QWidget*>(r.select_baud),
                       static_cast<QWidget*>(r.Text_logfile_path), static_cast<QWidget*>(r.cmd_browse_path),
                       static_cast<QWidget*>(r.Text_alm1), static_cast<QWidget*>(r.Text_alm2),
                       static_cast<QWidget*>(r.Text_sensor_loc)})
        w->setEnabled(enabled);
}

void frmSetup::number_of_systems_changed(int value)
{
    Text_num_sensors_->setText(QString::number(value));
    dlg_nsys_ = value;
    setup_frame_commport();
}

void frmSetup::port_chosen(int row)
{
    // "COM12" gives 12: the number after the three letters.
    const QString entry = rows_.at(row).Select_com->currentText();
    if (entry.isEmpty())
        return;
    dlg_comport_.at(row) = static_cast<Word>(
        setting_number(entry.mid(3).toStdString(), std::numeric_limits<Word>::min(), std::numeric_limits<Word>::max()));
}

void frmSetup::baud_rate_chosen(int row)
{
    const QString entry = rows_.at(row).select_baud->currentText();
    if (!entry.isEmpty())
        dlg_baudrate_.at(row) = entry.toStdString();
}

void frmSetup::event_option_clicked(int option)
{
    // Takes effect in the state at once; saved with OK, used from the next start.
    st_.eventfile_ena_set = static_cast<Word>(option);
}

void frmSetup::browse_log_path(int row)
{
    frmbrowse browse(this);
    // Only a directory chosen with "Ok" is taken; a window closed otherwise
    // leaves the row as it was. The record changes at once, before OK.
    if (exec_window_modal(browse) != QDialog::Accepted)
        return;
    st_.system(row).logpath = browse_path();
    rows_.at(row).Text_logfile_path->setText(qtext(browse_path()));
}

void frmSetup::browse_event_path()
{
    frmbrowse browse(this);
    // As for the rows: no choice, no change. Reaches evtpath only with OK.
    if (exec_window_modal(browse) != QDialog::Accepted)
        return;
    Text_evtlogfile_path_->setText(qtext(browse_path()));
}

void frmSetup::save_parameter()
{
    st_.max_tqvsys = static_cast<Word>(dlg_nsys_);
    // All six rows, also those beyond the count: a row that comes back later
    // shows what was last typed into it.
    for (int i = 0; i < kSystems; ++i) {
        const Row& r = rows_.at(i);
        SystemRecord& rec = st_.system(i);
        st_.comport.at(i) = dlg_comport_.at(i);
        st_.baudrate.at(i) = dlg_baudrate_.at(i);
        rec.location = r.Text_sensor_loc->text().toStdString();
        rec.logpath = r.Text_logfile_path->text().toStdString();
        rec.text_almrel1 = r.Text_alm1->text().toStdString();
        rec.text_almrel2 = r.Text_alm2->text().toStdString();
    }
    st_.evtpath = Text_evtlogfile_path_->text().toStdString();
    var_save(st_, ini_);
    emit settings_saved();
}

void frmSetup::ok_clicked()
{
    save_parameter();
    accept();
}

}  // namespace tqv
