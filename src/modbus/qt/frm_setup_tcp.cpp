// The TCP setup window itself: loading the settings, the check boxes and
// menus, the status box and the close requests.
#include "modbus/qt/frm_setup_tcp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ini_keys.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"
#include "base/qt/window_style.h"
#include "base/text_format.h"
#include "modbus/modbus_request.h"
#include "modbus/qt/register_view.h"

namespace tqv {

namespace {

// Refresh entries "slow", "medium", "fast" and their transmission intervals.
constexpr std::array<int, 3> kRefreshIntervals{600, 450, 300};

// Converts using the view's size, because a string_view need not end in a null character.
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor status_background(StatusColour c)
{
    switch (c) {
    case StatusColour::Red: return QColor(255, 0, 0);
    case StatusColour::Green: return QColor(0, 255, 0);
    case StatusColour::Yellow: return QColor(255, 255, 0);
    }
    // Reached only for a value outside the enumerators, which then shows red.
    return QColor(255, 0, 0);
}

std::optional<QString> close_message(FrmSetupTCP::CloseReason reason)
{
    using R = FrmSetupTCP::CloseReason;
    switch (reason) {
    case R::UserCloseBox:
        return QStringLiteral(R"(User tries to close the form via the "X" ! Please use 'close' button below !)");
    case R::Program: return QStringLiteral("The Unload statement is invoked from code.");
    case R::SessionEnding:
        return QStringLiteral("The current Microsoft Windows operating environment session is ending.");
    case R::Owner: return QStringLiteral("A form is closing because its owner is closing.");
    // Other shows no message, so closeEvent closes without asking.
    case R::Other: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

FrmSetupTCP::FrmSetupTCP(StationState& state, IniFile& ini, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      st_(state), ini_(ini), client_(new ModbusClient(this))
{
    setObjectName("FrmSetupTCP");
    setWindowTitle(QStringLiteral("Setup data transmission over Modbus TCP/IP"));
    set_background(this, Qt::white);

    auto* root = new QVBoxLayout(this);
    // The fixed size constraint makes the window follow its contents, for example when the stacked
    // area switches between the view and the picture.
    root->setSizeConstraint(QLayout::SetFixedSize);
    // build_menus and build_parameters_frame create the widgets and members that the lines below
    // look up by object name or use directly. They must run before any connect or load_settings.
    build_menus();
    root->setMenuBar(findChild<QMenuBar*>("menubar"));

    auto* body = new QHBoxLayout;
    build_parameters_frame();
    body->addWidget(findChild<QGroupBox*>("IP_frame"), 0, Qt::AlignTop);

    view_ = new RegisterView(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("Image_TCP");
    picture_->setPixmap(link_picture());
    picture_->setAlignment(Qt::AlignCenter);
    // Page order is the view first, then the picture. show_register_view picks one of them.
    view_area_ = new QStackedWidget(this);
    view_area_->setObjectName("register_area");
    view_area_->addWidget(view_);
    view_area_->addWidget(picture_);
    body->addWidget(view_area_);
    root->addLayout(body);

    auto* close_button = new QPushButton(QStringLiteral("close"), this);
    close_button->setObjectName("Cmd_close");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close_button);
    root->addLayout(bottom);

    // The lambdas read the fields when the client calls them, so edited address and port text is
    // used without saving.
    client_->set_target([this] { return ip_adr_->text(); }, [this] { return ip_port_->text(); });
    connect(client_, &ModbusClient::status_changed, this, &FrmSetupTCP::show_status);
    connect(client_, &ModbusClient::registers_read, view_, &RegisterView::show_read_values);
    // Fills the status box with the client's current status before any status_changed signal
    // arrives.
    show_status(qs(client_->status().text), client_->status().colour);

    connect(save_, &QPushButton::clicked, this, &FrmSetupTCP::save_parameters);
    connect(view_->read_button(), &QPushButton::clicked, this, &FrmSetupTCP::read_registers);
    connect(view_->write_button(), &QPushButton::clicked, this, &FrmSetupTCP::write_registers);
    connect(view_->connect_button(), &QPushButton::clicked, this, [this] { client_->TCP_connect(1); });
    connect(view_->disconnect_button(), &QPushButton::clicked, this, [this] {
        client_->TCP_disconnect();
        client_->clear_lock();
    });
    // The close button hides the window instead of closing it, so no closeEvent runs and the
    // client stays alive.
    connect(close_button, &QPushButton::clicked, this, &QWidget::hide);
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { close_for(CloseReason::SessionEnding); });
#endif

    // Runs last, because it fills the fields, check boxes and menu marks created above.
    load_settings();
}

void FrmSetupTCP::load_settings()
{
    ip_adr_->setText(QString::fromStdString(st_.ip_adr));
    ip_port_->setText(QString::number(st_.ip_port));
    reg_base_->setText(QString::number(st_.reg_base));
    // A stored count of 0 is replaced by the full 123 and written back into the station state.
    if (st_.reg_number == 0)
        st_.reg_number = kMaxRequestRegisters;
    view_->count_field()->setText(QString::number(st_.reg_number));
    view_->start_field()->setText(QString::number(st_.sendbase));

    // The order follows the checks_ indices 0..4, not the order in which the boxes are shown.
    const int values[] = {st_.ip_autoc, st_.ip_ena_trs, st_.ip_polar, st_.ip_sysstat, st_.ip_parameter};
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked(values[i] == 1);

    apply_register_view_mode();
    show_register_view(st_.reg_view == 1);
    // Values above 2 leave the marks as they were; at start-up that means all three are checked.
    if (st_.ip_refresh <= 2)
        refresh_checked_ = {st_.ip_refresh == 0, st_.ip_refresh == 1, st_.ip_refresh == 2};
    sync_refresh_actions();
}

void FrmSetupTCP::apply_register_view_mode()
{
    // Automatic connection alone does not switch the view into transmission mode; only the four
    // data flags do.
    view_->set_transmission_mode(st_.ip_ena_trs == 1 || st_.ip_polar == 1 || st_.ip_sysstat == 1 ||
                                 st_.ip_parameter == 1);
}

void FrmSetupTCP::show_register_view(bool shown)
{
    // Keeps the stored flag in step with the action, because triggering the action toggles its own
    // mark before toggle_register_content reads the flag.
    register_content_checked_ = shown;
    register_content_->setChecked(shown);
    view_area_->setCurrentWidget(shown ? static_cast<QWidget*>(view_) : picture_);
}

void FrmSetupTCP::sync_refresh_actions()
{
    for (std::size_t i = 0; i < refresh_.size(); ++i)
        refresh_[i]->setChecked(refresh_checked_[i]);
}

void FrmSetupTCP::check_clicked(int box)
{
    // box is the checks_ index, which is also the station flag number.
    const int value = checks_[static_cast<std::size_t>(box)]->isChecked() ? 1 : 0;
    switch (box) {
    case 0:
        st_.ip_autoc = static_cast<std::uint8_t>(value);
        // Checking automatic connection starts the timer only if one is set and idle. Unchecking
        // does not stop it, and the view mode is untouched.
        if (value == 1 && timer_tcp_ && !timer_tcp_->isActive())
            timer_tcp_->start();
        return;
    case 1: st_.ip_ena_trs = static_cast<std::uint8_t>(value); break;
    case 2: st_.ip_polar = static_cast<Word>(value); break;
    case 3: st_.ip_sysstat = static_cast<Word>(value); break;
    case 4: st_.ip_parameter = static_cast<Word>(value); break;
    }
    apply_register_view_mode();
}

void FrmSetupTCP::write_key(std::string_view key, std::string_view value)
{
    ini_.write(key, value);
}

void FrmSetupTCP::toggle_register_content()
{
    // Inverts the stored flag, not the action's mark, so the window and the station state stay in
    // agreement. The choice is written to the ini file at once.
    const bool show = !register_content_checked_;
    show_register_view(show);
    st_.reg_view = show ? 1 : 0;
    write_key(key::kREGView, number_text(st_.reg_view));
}

void FrmSetupTCP::choose_refresh(int entry)
{
    const auto i = static_cast<std::size_t>(entry);
    // Choosing the entry that is already marked changes nothing. For example, entry 2 ("fast")
    // sets interval 300 only if it was not already the choice.
    if (!refresh_checked_[i]) {
        refresh_checked_ = {false, false, false};
        refresh_checked_[i] = true;
        st_.ip_refresh = static_cast<std::uint8_t>(entry);
        write_key(key::kIPRefresh, number_text(entry));
        if (timer_tcp_)
            timer_tcp_->setInterval(kRefreshIntervals[i]);
    }
    // The action toggled its own mark; the entries show the station's choice.
    sync_refresh_actions();
}

void FrmSetupTCP::show_status(const QString& text, StatusColour colour)
{
    status_->setText(text);
    set_field_background(status_, status_background(colour));
    // The text is always black, whatever background the colour gives.
    set_field_text_colour(status_, Qt::black);
}

void FrmSetupTCP::close_for(CloseReason reason)
{
    // close() delivers closeEvent synchronously, so the reason is visible there. It is cleared
    // afterwards so a later plain close() counts as the close box again.
    pending_close_ = reason;
    close();
    pending_close_.reset();
}

void FrmSetupTCP::closeEvent(QCloseEvent* event)
{
    const CloseReason reason = pending_close_.value_or(CloseReason::UserCloseBox);
    // The reason is used once; the next close event starts from the default again.
    pending_close_.reset();
    if (const auto text = close_message(reason))
        ask_operator(this, QString::fromLatin1(kAppTitle), *text);
    if (reason == CloseReason::UserCloseBox) {
        // Only the user's close box is refused. Every other reason, after its message, lets the
        // window close.
        event->ignore();
        return;
    }
    event->accept();
}

void FrmSetupTCP::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres the window only on its first show. Later shows keep the position the user left it
    // in.
    if (centred_)
        return;
    centred_ = true;
    if (QWidget* owner = parentWidget()) {
        // Centres on the owner's top-level window, using this window's size at the time of the
        // show.
        const QPoint centre = owner->window()->geometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace tqv
