/*
 * Builds the station's main window and wires the station and its controllers to it. The
 * constructor makes one tab, serial channel and link-timeout timer per system, then the menus, a
 * top band with logo, LED colour key and axis-scale radio buttons, and a message area. It then
 * hands these parts to the logging, alarm window, chart cycle and display controllers. Actions and
 * widgets carry object names, and menu_action and the event filter find them by those names. The
 * destructor removes the station's hooks into this window.
 */
#include "app/mainfrm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "app/main_station_view.h"
#include "base/debug_trace.h"
#include "base/process_age.h"
#include "base/product.h"
#include "base/qt/control_names.h"
#include "base/qt/modal_dialog.h"
#include "base/qt/operator_questions.h"
#include "display/qt/chart_cycle.h"
#include "display/qt/display_controller.h"
#include "display/qt/system_tab.h"
#include "link/qt/serial_channel.h"
#include "logging/qt/frm_message_show.h"
#include "logging/qt/frm_status_text.h"
#include "logging/qt/status_box_view.h"
#include "modbus/qt/modbus_gateway.h"
#include "monitor/qt/alarm_window_owner.h"
#include "setup/qt/frm_log.h"
#include "setup/qt/frm_pwd.h"
#include "setup/qt/frm_scale.h"
#include "setup/qt/frm_setup.h"
#include "setup/qt/frm_splash.h"
#include "setup/qt/setup_effects.h"
#include "station/link_supervision.h"
#include "station/qt/logging_control.h"
#include "station/receive_path.h"
#include "station/station.h"
#include "station/station_status_sink.h"
#include "widgets/qt/led.h"

namespace tqv {

mainfrm::mainfrm(Station& station, QWidget* parent) : QMainWindow(parent), station_(station)
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("Vrin"));
    // The view is handed to the station before the serial channels that deliver data are created.
    view_ = std::make_unique<MainStationView>(*this);
    station_.set_view(view_.get());

    for (int s = 0; s < kSystems; ++s) {
        const auto k = static_cast<std::size_t>(s);
        tabs_[k] = new SystemTab(s, this);
        // Each channel's callback carries its own system index s, captured by value, into
        // on_serial_data.
        channels_[k] = new SerialChannel(
            s, [this, s](std::string_view bytes) { on_serial_data(station_, s, bytes); }, this);
        link_timers_[k] = named(new QTimer(this), "Timer_timeout", s);
        // The timers are only created here and do not run until started; MainStationView restarts
        // a system's timer with kLinkTimeoutMs for each received frame, and the timers are also
        // handed to LoggingControl below.
        link_timers_[k]->setInterval(0);
        connect(link_timers_[k], &QTimer::timeout, this, [this, s] { on_timeout_tick(station_, s); });
    }
    timer_chart_upd_ = named(new QTimer(this), "Timer_chart_upd");
    timer_chart_upd_->setInterval(0);

    modbus_ = new ModbusGateway(station_.state, station_.ini, this, this);
    build_menus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    layout->addWidget(build_top_band());
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int s = 0; s < kSystems; ++s)
        grid->addWidget(tabs_.at(static_cast<std::size_t>(s)), s / 3, s % 3);
    layout->addLayout(grid, 1);
    layout->addWidget(build_message_area());
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    status_panel_ = named(new QLabel(statusBar()), "StatusBar_panel1");
    statusBar()->addWidget(status_panel_, 1);

    // Must follow build_menus: menu_action finds the actions by object name, and start_channel_ is
    // only filled there.
    LoggingControlParts parts;
    parts.startstop = menu_action("startstop");
    parts.start_channel = start_channel_;
    parts.quit = menu_action("Quit");
    parts.chart_timer = timer_chart_upd_;
    parts.link_timers = link_timers_;
    parts.channels = channels_;
    // LoggingControl asks this window, through ask_stop_gate, before it stops logging.
    parts.ask_stop = [this] { return ask_stop_gate(); };
    parts.dialog_parent = this;
    logging_ = std::make_unique<LoggingControl>(station_, parts);
    connect(menu_action("startstop"), &QAction::triggered, this, [this] { logging_->startstop_click(); });
    for (int s = 0; s < kSystems; ++s)
        connect(start_channel_.at(static_cast<std::size_t>(s)), &QAction::triggered, this,
                [this, s] { logging_->start_channel_click(s); });

    // The operator hears once per run that the station-wide event log is not
    // being written. The box does not wait: status evaluation, chart ticks
    // and new alarm windows go on while it is open.
    station_.events.on_failure = [this](const std::string& message) {
        inform_operator(this, QString::fromLatin1(kAppTitle), QString::fromStdString(message));
    };

    // The owner is created before view_ gets the callback below that calls it, so an alarm raised
    // through the view finds it in place.
    alarm_window_owner_ = std::make_unique<AlarmWindowOwner>(
        station_.state, [this](AlarmKind kind) { alarm_confirmed(station_, kind); }, this);
    view_->raise_alarm_window = [this](int s, AlarmKind kind) { alarm_window_owner_->alarm_raise(s, kind); };
    // capture_window_ is only non-null while the "extended view" dialog is open, so frames are
    // copied there only during that modal run.
    view_->capture_frame = [this](int s, std::string_view text) {
        if (capture_window_)
            capture_window_->append_frame(s, text);
    };

    chart_cycle_ = std::make_unique<ChartCycle>(station_, tabs_);
    // first is captured by value in a mutable lambda, so std::exchange yields true on the first
    // tick only and the start-up trace line is written once.
    connect(timer_chart_upd_, &QTimer::timeout, this, [this, first = true]() mutable {
        chart_cycle_->Timer_chart_upd_Timer();
        if (std::exchange(first, false))
            debug_trace(after_process_start("first chart tick done"));
    });

    // Live display: scale buttons, check boxes, "Show details", "Select Sensors", "&Print".
    DisplayParts display_parts;
    display_parts.main_window = this;
    display_parts.tabs = tabs_;
    display_parts.start_channel = start_channel_;
    display_parts.option_scale_x = option_scale_x_;
    display_parts.option_scale_chart = option_scale_chart_;
    display_parts.prt = menu_action("prt");
    // DisplayController takes chart_cycle_ by reference, so the chart cycle must be built first
    // and must outlive it.
    display_ = std::make_unique<DisplayController>(station_, display_parts, *chart_cycle_);
    add_line_diagnostics();
    add_chart_refill();
    add_trend_viewer();
    add_alarm_list();
    add_telemetry();
}

mainfrm::~mainfrm()
{
    // These hooks hold lambdas or a view that point into this window; clearing them keeps the
    // station from calling into a destroyed window.
    station_.status.on_change = nullptr;
    station_.events.on_failure = nullptr;
    station_.set_view(nullptr);
}

void mainfrm::build_menus()
{
    // Each action gets an object name so that menu_action and LoggingControl can find it later.
    auto add = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "prt", QStringLiteral("&Print"));
    file->addSeparator()->setObjectName(QStringLiteral("null"));
    QAction* quit = add(file, "Quit", QStringLiteral("E&xit"));
    connect(quit, &QAction::triggered, this, &mainfrm::on_quit);

    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    setup->setObjectName(QStringLiteral("Setup_menue"));
    // The setup preferences entry is hidden from the menu but keeps its object name, so code can
    // still look it up with menu_action.
    add(setup, "setup", QStringLiteral("Setup preferences"))->setVisible(false);
    add(setup, "setup_scale", QStringLiteral("Setup scales"));
    add(setup, "setup_passwd", QStringLiteral("Setup password"));
    QAction* tcp = add(setup, "setup_tcp", QStringLiteral("Setup Modbus TCP/IP"));
    connect(tcp, &QAction::triggered, this, [this] { modbus_->show_setup_window(); });

    QMenu* start = menuBar()->addMenu(QStringLiteral("&Start/Stop Log"));
    start->setObjectName(QStringLiteral("start"));
    add(start, "startstop", QStringLiteral("Start all channels"));
    start->addSeparator()->setObjectName(QStringLiteral("null1"));
    for (int s = 0; s < kSystems; ++s) {
        QAction* a = start->addAction(QStringLiteral("Start channel %1").arg(s + 1));
        a->setObjectName(indexed_name("start_channel", s));
        start_channel_.at(static_cast<std::size_t>(s)) = a;
    }

    QAction* about = menuBar()->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("about"));

    // Each dialog lives on the stack for its modal run only. A save in the setup dialog applies
    // the new settings to the main window at once.
    connect(menu_action("setup"), &QAction::triggered, this, [this] {
        frmSetup dialog(station_.state, station_.ini, this);
        connect(&dialog, &frmSetup::settings_saved, this, [this] { apply_setup_to_main_window(this, station_.state); });
        exec_window_modal(dialog);
    });
    connect(menu_action("setup_scale"), &QAction::triggered, this, [this] {
        frmscale dialog(station_.state, station_.ini, this);
        exec_window_modal(dialog);
    });
    connect(menu_action("setup_passwd"), &QAction::triggered, this, [this] {
        frmpwd dialog(station_.ini, this);
        exec_window_modal(dialog);
    });
    connect(about, &QAction::triggered, this, [this] {
        frmSplash dialog(this);
        exec_window_modal(dialog);
    });
}

bool mainfrm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed only on the logo label. A double click there opens the log dialog,
    // and returning true consumes the event.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("Lbl_logger")) {
        Frmlog dialog(this);
        exec_window_modal(dialog);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QMenu* mainfrm::view_menu()
{
    // The View menu is created on first use and inserted before the About entry, so callers can
    // add to it in any order.
    if (!view_menu_) {
        view_menu_ = new QMenu(QStringLiteral("&View"), this);
        view_menu_->setObjectName(QStringLiteral("view_menu"));
        menuBar()->insertMenu(menu_action("about"), view_menu_);
    }
    return view_menu_;
}

QAction* mainfrm::menu_action(const char* name) const
{
    // Returns null when no action carries the name, for example a misspelt one.
    return findChild<QAction*>(QLatin1String(name));
}

QWidget* mainfrm::build_top_band()
{
    auto* band = new QWidget(this);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* logo = named(new QLabel(QString::fromLatin1(kProductName), band), "Lbl_logger");
    logo->installEventFilter(this);
    QFont lf = logo->font();
    lf.setPointSizeF(14);
    lf.setBold(true);
    logo->setFont(lf);
    logo->setStyleSheet(QStringLiteral("color: rgb(192,0,0)"));
    auto* title = named(new QLabel(QStringLiteral("Condition Monitoring Safety"), band), "Label1");
    QFont tf = title->font();
    tf.setPointSizeF(12);
    tf.setBold(true);
    title->setFont(tf);
    row->addWidget(logo);
    row->addWidget(title);
    row->addStretch(1);

    // Colour key of the LED matrix.
    auto* key = new QWidget(band);
    auto* key_grid = new QGridLayout(key);
    key_grid->setContentsMargins(0, 0, 0, 0);
    key_grid->setHorizontalSpacing(6);
    key_grid->setVerticalSpacing(0);
    const struct {
        const char* name;
        const char* text;
        QColor colour;
    } keys[] = {{"LedKeyMainalarm", "Mainalarm", QColor(255, 0, 0)},
                {"LedKeyPrealarm", "Prealarm", QColor(255, 128, 0)},
                {"LedKeyAlarminhibit", "Alarminhibit", QColor(255, 0, 255)}};
    int col = 0;
    for (const auto& k : keys) {
        auto* led = named(new Led(Led::Shape::Rectangle, key), k.name);
        led->set_active_colour(k.colour);
        led->set_active(true);
        led->setFixedSize(14, 10);
        key_grid->addWidget(led, 0, col);
        key_grid->addWidget(new QLabel(QLatin1String(k.text), key), 0, col + 1);
        col += 2;
    }
    key_grid->addWidget(new QLabel(QStringLiteral("R = Sensor Ready"), key), 1, 0, 1, 2);
    key_grid->addWidget(new QLabel(QStringLiteral("O = Opacity"), key), 1, 2, 1, 2);
    key_grid->addWidget(new QLabel(QStringLiteral("T = Temperature"), key), 1, 4, 1, 2);
    row->addWidget(key);

    // Buttons are named with the indices 1 to 3, and checked is 1-based: the X scale starts on "2
    // Min" (1) and the Y scale on the third range (3).
    auto option_frame = [band](const QString& caption, const char* name, const char* const captions[3],
                               std::array<QRadioButton*, 3>& out, int checked) {
        auto* frame = new QGroupBox(caption, band);
        auto* l = new QHBoxLayout(frame);
        l->setContentsMargins(4, 0, 4, 0);
        for (int i = 1; i <= 3; ++i) {
            auto* o = named(new QRadioButton(QLatin1String(captions[i - 1]), frame), name, i);
            o->setChecked(i == checked);
            l->addWidget(o);
            out.at(static_cast<std::size_t>(i - 1)) = o;
        }
        return frame;
    };
    const char* const x_captions[3] = {"2 Min", "1 Hour", "6 Hours"};
    const char* const y_captions[3] = {"   0......10", "   0......50", "   0.....150"};
    row->addWidget(option_frame(QStringLiteral("X-Axis scale"), "OptionScaleX", x_captions, option_scale_x_, 1));
    row->addWidget(
        option_frame(QStringLiteral("Y-Axis scale"), "OptionScaleChart", y_captions, option_scale_chart_, 3));
    return band;
}

QWidget* mainfrm::build_message_area()
{
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QGroupBox(QStringLiteral("Data messages from evaluators"), area);
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(4, 2, 4, 2);
    text_messages_ = named(new QPlainTextEdit(frame), "TextMessages");
    text_messages_->setReadOnly(true);
    text_messages_->setFixedHeight(48);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSizeF(8);
    text_messages_->setFont(mono);
    auto* extended = named(new QPushButton(QStringLiteral("extended view"), frame), "Cmd_extended");
    // capture_window_ points at a stack object only during exec_window_modal and is reset as soon
    // as that returns, before the window is destroyed.
    connect(extended, &QPushButton::clicked, this, [this] {
        FrmMessage_show window(station_.state, this);
        capture_window_ = &window;
        exec_window_modal(window);
        capture_window_ = nullptr;
    });
    fl->addWidget(text_messages_);
    fl->addWidget(extended, 0, Qt::AlignLeft);
    row->addWidget(frame, 1);

    // The status box reads the station's status store directly; a double click opens the full
    // status text window over the same store.
    auto* status_view = new StatusBoxView(station_.status, area);
    text_status_ = status_view;
    text_status_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(status_view, &StatusBoxView::doubleClicked, this, [this] {
        frmstatustext window(station_.status, this);
        exec_window_modal(window);
    });
    text_status_->setFixedHeight(96);
    text_status_->setFont(mono);
    row->addWidget(text_status_, 2);
    return area;
}

void mainfrm::set_status_panel(const QString& text)
{
    status_panel_->setText(text);
}

QString mainfrm::status_panel() const
{
    return status_panel_->text();
}

}  // namespace tqv
