// The controls of the setup dialog and their arrangement.
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/qt/control_names.h"
#include "setup/qt/frm_setup.h"

namespace tqv {

// Builds tab 0 as one Settings group holding the count line, the event-log path line and the grid
// of rows. Every control here is a child of frame_comport_, so disabling that single frame while
// logging locks them all.
QWidget* frmSetup::build_settings_tab()
{
    auto* tab = new QWidget;
    auto* tab_layout = new QVBoxLayout(tab);

    frame_comport_ = new QGroupBox(QStringLiteral("Settings"), tab);
    frame_comport_->setObjectName(QStringLiteral("frame_comport"));
    tab_layout->addWidget(frame_comport_);
    // The stretch keeps the group at the top of the tab instead of spreading it over the tab's
    // height.
    tab_layout->addStretch(1);
    auto* frame_layout = new QVBoxLayout(frame_comport_);

    // Number of systems: a read-only box beside a vertical scroll bar.
    auto* count_line = new QHBoxLayout;
    count_line->addWidget(new QLabel(QStringLiteral("Number of connected systems"), frame_comport_));
    Text_num_sensors_ = new QLineEdit(frame_comport_);
    Text_num_sensors_->setObjectName(QStringLiteral("Text_num_sensors"));
    // Read-only, so the count can change only through the scroll bar beside it.
    Text_num_sensors_->setReadOnly(true);
    Text_num_sensors_->setFixedWidth(40);
    count_line->addWidget(Text_num_sensors_);
    scroll_max_commport_ = new QScrollBar(Qt::Vertical, frame_comport_);
    scroll_max_commport_->setObjectName(QStringLiteral("scroll_max_commport"));
    // The range runs from 1 to kSystems, so the count can never drop below one or exceed the
    // number of rows built below. Each arrow step moves it by one.
    scroll_max_commport_->setRange(1, kSystems);
    scroll_max_commport_->setPageStep(1);
    scroll_max_commport_->setFixedHeight(40);
    count_line->addWidget(scroll_max_commport_);
    count_line->addSpacing(30);
    // The event-log option frame shares the count line, after a 30-pixel gap.
    count_line->addWidget(build_event_log_frame());
    count_line->addStretch(1);
    frame_layout->addLayout(count_line);

    auto* evt_line = new QHBoxLayout;
    evt_line->addWidget(new QLabel(QStringLiteral("Path for  all events logfile"), frame_comport_));
    Text_evtlogfile_path_ = new QLineEdit(frame_comport_);
    Text_evtlogfile_path_->setObjectName(QStringLiteral("Text_evtlogfile_path"));
    Text_evtlogfile_path_->setMinimumWidth(360);
    evt_line->addWidget(Text_evtlogfile_path_, 1);
    cmd_browse_evtpath_ = new QPushButton(QStringLiteral("Browse"), frame_comport_);
    cmd_browse_evtpath_->setObjectName(QStringLiteral("cmd_browse_evtpath"));
    evt_line->addWidget(cmd_browse_evtpath_);
    frame_layout->addLayout(evt_line);

    auto* grid = new QGridLayout;
    const char* headings[] = {"Port",     "Baudrate",         "Text alarm relay 1", "Text alarm relay 2",
                              "Location", "Path for logfiles"};
    // Headings fill columns 1 to 6 of grid row 0. Column 0 holds the row numbers and column 7 the
    // Browse buttons, so neither has a heading.
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[c]), frame_comport_), 0, c + 1);
    // A row is built for every possible system; rows beyond the configured count are later only
    // cleared and disabled, never removed.
    for (int i = 0; i < kSystems; ++i)
        build_row(i, grid);
    frame_layout->addLayout(grid);

    // valueChanged also fires on setValue, which is why show_number_of_systems blocks the bar's
    // signals while it shows a refreshed count.
    connect(scroll_max_commport_, &QScrollBar::valueChanged, this, &frmSetup::number_of_systems_changed);
    connect(cmd_browse_evtpath_, &QPushButton::clicked, this, &frmSetup::browse_event_path);
    return tab;
}

QWidget* frmSetup::build_event_log_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("All events logfile"), frame_comport_);
    frame->setObjectName(QStringLiteral("Frame_events"));
    auto* layout = new QHBoxLayout(frame);
    // Button ids 0 and 1 are the very values stored in eventfile_ena_set: 0 for disabled, 1 for
    // enabled.
    Opt_event_ = new QButtonGroup(this);
    const char* captions[] = {"disabled", "enabled"};
    for (int k = 0; k < 2; ++k) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[k]), frame);
        option->setObjectName(indexed_name("Opt_event", k));
        Opt_event_->addButton(option, k);
        layout->addWidget(option);
    }
    // idClicked reacts only to clicks, so select_event_option setting the buttons during a refresh
    // does not write the state.
    connect(Opt_event_, &QButtonGroup::idClicked, this, &frmSetup::event_option_clicked);
    return frame;
}

void frmSetup::build_row(int i, QGridLayout* grid)
{
    Row& r = rows_.at(i);
    // Grid row 0 holds the headings, so system i sits on grid row i + 1 and is labelled with its
    // 1-based number: system 0 shows 1.
    const int line = i + 1;
    grid->addWidget(new QLabel(QString::number(i + 1), frame_comport_), line, 0);

    r.Select_com = new QComboBox(frame_comport_);
    r.Select_com->setObjectName(indexed_name("Select_com", i));
    r.Select_com->setMinimumWidth(90);
    grid->addWidget(r.Select_com, line, 1);

    r.select_baud = new QComboBox(frame_comport_);
    r.select_baud->setObjectName(indexed_name("select_baud", i));
    r.select_baud->setMinimumWidth(80);
    grid->addWidget(r.select_baud, line, 2);

    // Captures grid, line and i by reference; this is safe only because the lambda is used within
    // this call.
    auto text_box = [&](const char* name, int column, int width) {
        auto* box = new QLineEdit(frame_comport_);
        box->setObjectName(indexed_name(name, i));
        box->setMinimumWidth(width);
        grid->addWidget(box, line, column);
        return box;
    };
    r.Text_alm1 = text_box("Text_alm1", 3, 130);
    r.Text_alm2 = text_box("Text_alm2", 4, 130);
    r.Text_sensor_loc = text_box("Text_sensor_loc", 5, 160);
    r.Text_logfile_path = text_box("Text_logfile_path", 6, 300);

    r.cmd_browse_path = new QPushButton(i == 0 ? QStringLiteral(" Browse") : QStringLiteral("Browse"), frame_comport_);
    r.cmd_browse_path->setObjectName(indexed_name("cmd_browse_path", i));
    grid->addWidget(r.cmd_browse_path, line, 7);

    // activated fires on operator choices only, not when fill_port_list or fill_baud_list set the
    // index, so a refill never overwrites dlg_comport_ or dlg_baudrate_. Each lambda copies i, so
    // every row keeps its own index.
    connect(r.Select_com, &QComboBox::activated, this, [this, i] { port_chosen(i); });
    connect(r.select_baud, &QComboBox::activated, this, [this, i] { baud_rate_chosen(i); });
    connect(r.cmd_browse_path, &QPushButton::clicked, this, [this, i] { browse_log_path(i); });
}

QWidget* frmSetup::build_buttons()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // The leading stretch pushes OK, Cancel and Refresh, in that order, to the right edge.
    layout->addStretch(1);
    auto add = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), bar);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    };
    QPushButton* ok = add("cmd_OK", "OK");
    QPushButton* cancel = add("cmd_cancel", "Cancel");
    QPushButton* refresh = add("cmd_Refresh", "Refresh");
    connect(ok, &QPushButton::clicked, this, &frmSetup::ok_clicked);
    // Cancel saves nothing, but an event option already clicked and a row directory already chosen
    // with Browse are in the station state by then and stay there.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Refresh rereads pages, tab captions and rows from the state, dropping list choices not yet
    // saved.
    connect(refresh, &QPushButton::clicked, this, &frmSetup::refresh_para);
    return bar;
}

}  // namespace tqv
