/*
 * Builds the Modbus TCP setup window and routes its actions to a ModbusClient and to the station
 * state. The parameter frame and menu bar are built first and then found again by object name to
 * be laid out. load_settings fills the fields, check boxes and menus from StationState.
 * save_parameters checks and clamps the fields and writes them to both the state and the ini file,
 * while the check boxes and menu entries change the state at once. Manual reads and writes, and
 * automatic sends through TCP_send, fill the register boxes and hand the client a start register
 * and a count.
 */
#include "modbus/frm_setup_tcp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/operator_questions.h"
#include "core/text_format.h"
#include "modbus/modbus_request.h"
#include "modbus/register_map.h"
#include "modbus/register_view.h"
#include "modbus/tcp_setting_keys.h"

namespace tqv {

namespace {

// Limits applied to typed numbers.
constexpr long long kMaxPort = 65535;
// Upper limits used by clamp_field. A field above its limit is rewritten to show the limit, and
// the count limit is the request limit of the Modbus layer.
constexpr long long kMaxRegBase = 62300;
constexpr long long kMaxSendBase = 65410;
constexpr long long kMaxCount = kMaxRequestRegisters;
constexpr long long kMaxRegisterValue = 65535;

// Refresh entries "slow", "medium", "fast" and their transmission intervals.
constexpr std::array<int, 3> kRefreshIntervals{600, 450, 300};

// The number at the start of a field's text, rounded to the nearest integer.
long long field_number(const QLineEdit* f)
{
    // The leading number is rounded half to even before any range check sees it, so "2.5" gives 2
    // and "3.5" gives 4.
    return round_half_even(leading_number(f->text().toStdString()));
}

// A field whose number exceeds max shows max; the number that then stands.
long long clamp_field(QLineEdit* f, long long max)
{
    // Example: the text "70000" with max 65535 is rewritten to "65535" and 65535 is returned.
    // Smaller numbers, negative ones included, pass through with the text left as typed.
    long long v = field_number(f);
    if (v > max) {
        f->setText(QString::number(max));
        v = max;
    }
    return v;
}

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
    // Reached only with a value outside the enumerators, which is then shown red.
    return QColor(255, 0, 0);
}

std::optional<QString> close_message(FrmSetupTCP::CloseReason reason)
{
    using R = FrmSetupTCP::CloseReason;
    // Other yields no message, so closeEvent shows nothing for it.
    switch (reason) {
    case R::UserCloseBox:
        return QStringLiteral(R"(User tries to close the form via the "X" ! Please use 'close' button below !)");
    case R::Program: return QStringLiteral("The Unload statement is invoked from code.");
    case R::SessionEnding:
        return QStringLiteral("The current Microsoft Windows operating environment session is ending.");
    case R::Owner: return QStringLiteral("A form is closing because its owner is closing.");
    case R::Other: return std::nullopt;
    }
    return std::nullopt;
}

// Shown in place of the register view while the view is switched off.
QPixmap link_picture()
{
    // Drawn into a fixed 560 by 420 picture: two boxes on one row joined by a line between their
    // facing edges, with the protocol name above them.
    QPixmap pm(560, 420);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect station(60, 160, 150, 90);
    const QRect server(350, 160, 150, 90);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(220, 230, 245));
    p.drawRoundedRect(station, 8, 8);
    p.drawRoundedRect(server, 8, 8);
    p.drawLine(station.right(), station.center().y(), server.left(), server.center().y());
    p.drawText(station, Qt::AlignCenter, QStringLiteral("Data logger"));
    p.drawText(server, Qt::AlignCenter, QStringLiteral("Modbus server"));
    p.drawText(QRect(0, 100, 560, 40), Qt::AlignCenter, QStringLiteral("Modbus TCP/IP"));
    return pm;
}

}  // namespace

FrmSetupTCP::FrmSetupTCP(StationState& state, IniFile& ini, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      st_(state),
      ini_(ini),
      client_(new ModbusClient(this))
{
    setObjectName("FrmSetupTCP");
    setWindowTitle(QStringLiteral("Setup data transmission over Modbus TCP/IP"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* root = new QVBoxLayout(this);
    // The window takes the size its contents ask for and cannot be resized by the operator.
    root->setSizeConstraint(QLayout::SetFixedSize);
    build_menus();
    // build_menus parents the bar to this window and names it "menubar". A different name there
    // would leave setMenuBar with no bar.
    root->setMenuBar(findChild<QMenuBar*>("menubar"));

    auto* body = new QHBoxLayout;
    build_parameters_frame();
    // Found by the object name given in build_parameters_frame, which must therefore run first.
    body->addWidget(findChild<QGroupBox*>("IP_frame"), 0, Qt::AlignTop);

    view_ = new RegisterView(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("Image_TCP");
    picture_->setPixmap(link_picture());
    picture_->setAlignment(Qt::AlignCenter);
    // The register view is page 0 and the picture is page 1; show_register_view switches between
    // them.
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

    // The target is given as two readers of the address and port fields rather than as values. The
    // fields must exist already, hence build_parameters_frame above.
    client_->set_target([this] { return ip_adr_->text(); }, [this] { return ip_port_->text(); });
    connect(client_, &ModbusClient::status_changed, this, &FrmSetupTCP::show_status);
    connect(client_, &ModbusClient::registers_read, view_, &RegisterView::show_read_values);
    // The status line is filled once from the client's current status; later changes arrive
    // through status_changed.
    show_status(qs(client_->status().text), client_->status().colour);

    connect(save_, &QPushButton::clicked, this, &FrmSetupTCP::save_parameters);
    connect(view_->read_button(), &QPushButton::clicked, this, &FrmSetupTCP::read_registers);
    connect(view_->write_button(), &QPushButton::clicked, this, &FrmSetupTCP::write_registers);
    // A manual connect passes 1, the same argument save_parameters uses when automatic connection
    // is on.
    connect(view_->connect_button(), &QPushButton::clicked, this, [this] { client_->TCP_connect(1); });
    connect(view_->disconnect_button(), &QPushButton::clicked, this, [this] {
        client_->TCP_disconnect();
        client_->clear_lock();
    });
    // This button only hides the window, so it triggers no closeEvent and no close message.
    connect(close_button, &QPushButton::clicked, this, &QWidget::hide);
#ifndef QT_NO_SESSIONMANAGER
    // When the session asks applications to commit their data, the window closes with the
    // SessionEnding reason, which closeEvent accepts after showing its message.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { close_for(CloseReason::SessionEnding); });
#endif

    // Runs last because it writes to every field, check box and menu action built above.
    load_settings();
}

void FrmSetupTCP::build_parameters_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("TCP IP parameters"), this);
    frame->setObjectName("IP_frame");
    auto* grid = new QGridLayout(frame);
    // Adds a label in column 0 and its field in column 1 of the given row; numeric fields are
    // right aligned.
    auto field = [&](const char* name, const char* label, int row, bool right) {
        auto* f = new QLineEdit(frame);
        f->setObjectName(QString::fromLatin1(name));
        if (right)
            f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(new QLabel(QString::fromLatin1(label), frame), row, 0);
        grid->addWidget(f, row, 1);
        return f;
    };
    ip_adr_ = field("Txt_IPadr", "Target IP address", 0, false);
    ip_adr_->setText(QStringLiteral("192.168.1.100"));
    ip_port_ = field("Txt_IPport", "Target IP port", 1, true);
    reg_base_ = field("Txt_regbase", "Register base address  0 - 62300", 2, true);

    // Shown in this order; Check3 and Check4 are the station's names.
    const struct {
        int index;
        const char* text;
    } boxes[] = {{0, "Enable automatic TCP IP connection"},
                 {1, "Enable linear data over  TCP IP"},
                 {3, "Enable system status over TCP IP"},
                 {2, "Enable linear data advanced over TCP IP"},
                 {4, "Enable Parameter data over TCP IP"}};
    // Check boxes start below the three fields, one full row each. checks_ is indexed by the
    // station's index, not by row, so checks_[2] is the fourth box shown.
    int row = 3;
    for (const auto& b : boxes) {
        auto* c = new QCheckBox(QString::fromLatin1(b.text), frame);
        c->setObjectName(QStringLiteral("Check%1").arg(b.index + 1));
        checks_[static_cast<std::size_t>(b.index)] = c;
        // The station index, not the screen row, is what reaches check_clicked.
        connect(c, &QCheckBox::clicked, this, [this, i = b.index] { check_clicked(i); });
        grid->addWidget(c, row++, 0, 1, 2);
    }

    status_ = new QLineEdit(frame);
    status_->setObjectName("Text5");
    status_->setReadOnly(true);
    status_->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    status_->setFont(f);
    status_->setMinimumWidth(320);
    grid->addWidget(new QLabel(QStringLiteral("Status"), frame), row++, 0, 1, 2);
    grid->addWidget(status_, row++, 0, 1, 2);

    save_ = new QPushButton(QStringLiteral("Save parameters"), frame);
    save_->setObjectName("Cmd_save");
    grid->addWidget(save_, row, 0, 1, 2);
}

void FrmSetupTCP::build_menus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName("menubar");
    // The bar is kept inside the window, even on platforms with a global menu bar, so
    // root->setMenuBar can place it.
    bar->setNativeMenuBar(false);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->setObjectName("mnu_view");
    register_content_ = view->addAction(QStringLiteral("Register Content"));
    register_content_->setObjectName("mnu_register_content");
    register_content_->setCheckable(true);
    register_content_->setChecked(true);
    connect(register_content_, &QAction::triggered, this, &FrmSetupTCP::toggle_register_content);

    QAction* reset = bar->addAction(QStringLiteral("Reset connection"));
    reset->setObjectName("mnu_reset_connection");
    connect(reset, &QAction::triggered, this, [this] { client_->reset_connection(); });

    QMenu* refresh = bar->addMenu(QStringLiteral("Data refresh"));
    refresh->setObjectName("mnu_data_refresh");
    const char* names[] = {"slow", "medium", "fast"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = refresh->addAction(QString::fromLatin1(names[i]));
        a->setObjectName(QStringLiteral("mnu_refresh_%1").arg(QString::fromLatin1(names[i])));
        a->setCheckable(true);
        // All three entries start checked; load_settings then sets their marks from
        // refresh_checked_.
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, i] { choose_refresh(i); });
        refresh_[static_cast<std::size_t>(i)] = a;
    }
}

void FrmSetupTCP::load_settings()
{
    ip_adr_->setText(QString::fromStdString(st_.ip_adr));
    ip_port_->setText(QString::number(st_.ip_port));
    reg_base_->setText(QString::number(st_.reg_base));
    // A stored count of 0 is replaced by the largest request size, in the station state as well,
    // so the count field never starts at 0.
    if (st_.reg_number == 0)
        st_.reg_number = kMaxRequestRegisters;
    view_->count_field()->setText(QString::number(st_.reg_number));
    view_->start_field()->setText(QString::number(st_.sendbase));

    // The order matches checks_ and check_clicked: automatic connection, linear data, linear data
    // advanced, system status, parameter data. Only a stored 1 ticks a box.
    const int values[] = {st_.ip_autoc, st_.ip_ena_trs, st_.ip_polar, st_.ip_sysstat, st_.ip_parameter};
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked(values[i] == 1);

    apply_register_view_mode();
    show_register_view(st_.reg_view == 1);
    // A stored value above 2 leaves refresh_checked_ as it was.
    if (st_.ip_refresh <= 2)
        refresh_checked_ = {st_.ip_refresh == 0, st_.ip_refresh == 1, st_.ip_refresh == 2};
    sync_refresh_actions();
}

void FrmSetupTCP::apply_register_view_mode()
{
    // Transmission mode is on when any of the four data kinds is enabled; automatic connection
    // does not count.
    view_->set_transmission_mode(st_.ip_ena_trs == 1 || st_.ip_polar == 1 || st_.ip_sysstat == 1 ||
                                 st_.ip_parameter == 1);
}

void FrmSetupTCP::show_register_view(bool shown)
{
    // toggle_register_content inverts this flag, not the action's own checked state.
    register_content_checked_ = shown;
    register_content_->setChecked(shown);
    view_area_->setCurrentWidget(shown ? static_cast<QWidget*>(view_) : picture_);
}

void FrmSetupTCP::sync_refresh_actions()
{
    // Marks each entry from refresh_checked_, undoing the toggle a checkable action makes on its
    // own when clicked.
    for (std::size_t i = 0; i < refresh_.size(); ++i)
        refresh_[i]->setChecked(refresh_checked_[i]);
}

void FrmSetupTCP::check_clicked(int box)
{
    const int value = checks_[static_cast<std::size_t>(box)]->isChecked() ? 1 : 0;
    // Cases follow the station index set in build_parameters_frame, not the order on screen.
    switch (box) {
    case 0:
        st_.ip_autoc = static_cast<std::uint8_t>(value);
        // Automatic connection starts the transmission timer if it exists and is idle. It does not
        // affect the register view mode, hence the early return.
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

void FrmSetupTCP::save_parameters()
{
    // Negative numbers and an empty count make no sense to the server; the
    // whole save is refused before anything is written.
    const struct {
        QLineEdit* field;
        long long lowest;
        const char* message;
    } checks[] = {
        {ip_port_, 0, "The target IP port must not be negative !"},
        {reg_base_, 0, "The register base address must not be negative !"},
        {view_->start_field(), 0, "The start register must not be negative !"},
        {view_->count_field(), 1, "The number of registers must be at least 1 !"},
    };
    // The first failing check shows its warning and stops the save. A port of -1 is refused here
    // even though clamp_field alone would let it through; a text such as "-0.4" rounds to 0 and
    // passes.
    for (const auto& c : checks) {
        if (field_number(c.field) < c.lowest) {
            ask_operator(this, QString::fromLatin1(kAppTitle), QString::fromLatin1(c.message), QuestionIcon::Warning);
            return;
        }
    }

    // The address is stored as typed, without checking. close_socket is called before the
    // remaining values are saved.
    const std::string address = ip_adr_->text().toStdString();
    write_key(key::kIPAdr, address);
    st_.ip_adr = address;
    client_->close_socket();

    // Example: the port text "70000" becomes "65535" in the field before the field text is
    // written, so the ini file and st_.ip_port agree.
    const long long port = clamp_field(ip_port_, kMaxPort);
    write_key(key::kIPPort, ip_port_->text().toStdString());
    st_.ip_port = static_cast<std::uint16_t>(port);

    const long long base = clamp_field(reg_base_, kMaxRegBase);
    // The base is written as its clamped number rather than as the field text.
    write_key(key::kREGBase, number_text(base));
    st_.reg_base = static_cast<std::int32_t>(base);

    // The count is limited to the request size; a count below 1 was already refused above.
    const long long count = clamp_field(view_->count_field(), kMaxCount);
    write_key(key::kREGNumber, view_->count_field()->text().toStdString());
    st_.reg_number = static_cast<Word>(count);

    // The check box values are already in st_ through check_clicked; saving only writes them out.
    write_key(key::kIPAutoC, number_text(st_.ip_autoc));
    write_key(key::kIPenaTRS, number_text(st_.ip_ena_trs));
    write_key(key::kIPpolar, number_text(st_.ip_polar));
    write_key(key::kIPsysstat, number_text(st_.ip_sysstat));
    write_key(key::kIPparameter, number_text(st_.ip_parameter));

    // The start register goes to the ini file as the clamped field text.
    clamp_field(view_->start_field(), kMaxSendBase);
    write_key(key::kSendbase, view_->start_field()->text().toStdString());

    // With automatic connection on, saving connects again at once.
    if (st_.ip_autoc == 1)
        client_->TCP_connect(1);
}

// Called after clamping, so only the lower limits remain to check. Returns false after the
// operator has been warned.
bool FrmSetupTCP::manual_range_ok(long long start, long long count)
{
    const char* message = nullptr;
    if (start < 0)
        message = "The start register must not be negative !";
    else if (count < 1)
        message = "The number of registers must be at least 1 !";
    if (!message)
        return true;
    ask_operator(this, QString::fromLatin1(kAppTitle), QString::fromLatin1(message), QuestionIcon::Warning);
    return false;
}

void FrmSetupTCP::read_registers()
{
    // Without a connected socket the read is refused with the not-connected status in red, before
    // any field is touched.
    if (client_->socket_state() != kSocketConnected) {
        client_->show_status(modbus_text::kNotConnected, StatusColour::Red);
        return;
    }
    // Both fields are clamped on screen before the range check, so the operator sees the range
    // actually requested.
    const long long start = clamp_field(view_->start_field(), kMaxSendBase);
    const long long count = clamp_field(view_->count_field(), kMaxCount);
    if (!manual_range_ok(start, count))
        return;
    client_->FC3MB_read(static_cast<std::int32_t>(start), static_cast<int>(count));
}

void FrmSetupTCP::write_registers()
{
    if (client_->socket_state() != kSocketConnected) {
        client_->show_status(modbus_text::kNotConnected, StatusColour::Red);
        return;
    }
    const long long start = clamp_field(view_->start_field(), kMaxSendBase);
    const long long count = clamp_field(view_->count_field(), kMaxCount);
    if (!manual_range_ok(start, count))
        return;
    // Only the first count entries of the client's value array are replaced.
    auto& values = client_->mb_reg_values();
    // Example: a box holding "-3" or "70000" is sent as 65535 and rewritten to show it; "12.5" is
    // sent as 12.
    for (int k = 0; k < count; ++k) {
        QLineEdit* box = view_->box(k);
        long long v = field_number(box);
        if (v < 0 || v > kMaxRegisterValue)
            v = kMaxRegisterValue;
        values[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
        box->setText(qs(number_text(v)));
    }
    client_->FC16MB_write(static_cast<std::int32_t>(start), static_cast<int>(count));
}

// Automatic send of one data kind for one system. A system index out of range, or a kind for which
// register_block yields nothing, sends nothing.
void FrmSetupTCP::TCP_send(int system, int kind)
{
    if (system < 0 || system >= kSystems)
        return;
    const auto block = register_block(st_.system(system), system, kind, st_.reg_base);
    if (!block)
        return;
    auto& values = client_->mb_reg_values();
    const int n = static_cast<int>(block->values.size());
    // The block's values go into the client's register array and into the boxes, so the view shows
    // what is sent.
    for (int k = 0; k < n; ++k) {
        const std::int32_t v = block->values[static_cast<std::size_t>(k)];
        values[static_cast<std::size_t>(k)] = v;
        view_->box(k)->setText(qs(number_text(v)));
    }
    // reg_number and the start and count fields are set to the block, so a later manual read or
    // write uses the same range.
    st_.reg_number = static_cast<Word>(n);
    view_->start_field()->setText(QString::number(block->start));
    view_->count_field()->setText(QString::number(n));
    // A start beyond the register range (a stray base in the configuration)
    // is refused by the client's range check.
    const long long start = std::clamp<long long>(block->start, -1, kHighestRegister + 1);
    client_->FC16MB_write(static_cast<std::int32_t>(start), n);
}

void FrmSetupTCP::toggle_register_content()
{
    // Each trigger flips the stored flag, shows the view or the picture, and saves the choice at
    // once.
    const bool show = !register_content_checked_;
    show_register_view(show);
    st_.reg_view = show ? 1 : 0;
    write_key(key::kREGView, number_text(st_.reg_view));
}

void FrmSetupTCP::choose_refresh(int entry)
{
    const auto i = static_cast<std::size_t>(entry);
    // Choosing the entry already selected changes nothing but the marks.
    if (!refresh_checked_[i]) {
        refresh_checked_ = {false, false, false};
        refresh_checked_[i] = true;
        st_.ip_refresh = static_cast<std::uint8_t>(entry);
        write_key(key::kIPRefresh, number_text(entry));
        // Example: "fast" is entry 2 and sets the timer interval to 300.
        if (timer_tcp_)
            timer_tcp_->setInterval(kRefreshIntervals[i]);
    }
    // The action toggled its own mark; the entries show the station's choice.
    sync_refresh_actions();
}

void FrmSetupTCP::show_status(const QString& text, StatusColour colour)
{
    status_->setText(text);
    // The background carries the colour; the text stays black for all three colours.
    QPalette pal = status_->palette();
    pal.setColor(QPalette::Base, status_background(colour));
    pal.setColor(QPalette::Text, Qt::black);
    status_->setPalette(pal);
}

void FrmSetupTCP::close_for(CloseReason reason)
{
    // closeEvent runs inside close() and reads this reason. Resetting afterwards ensures a later
    // close without a reason counts as the close box.
    pending_close_ = reason;
    close();
    pending_close_.reset();
}

void FrmSetupTCP::closeEvent(QCloseEvent* event)
{
    // A close with no pending reason came from the title bar's close box.
    const CloseReason reason = pending_close_.value_or(CloseReason::UserCloseBox);
    pending_close_.reset();
    if (const auto text = close_message(reason))
        ask_operator(this, QString::fromLatin1(kAppTitle), *text);
    // The close box is refused after its message, so the window stays open until the close button
    // hides it.
    if (reason == CloseReason::UserCloseBox) {
        event->ignore();
        return;
    }
    event->accept();
}

void FrmSetupTCP::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is centred over the owner's window on its first show only; later shows keep the
    // position it was moved to.
    if (centred_)
        return;
    centred_ = true;
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->window()->geometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace tqv
