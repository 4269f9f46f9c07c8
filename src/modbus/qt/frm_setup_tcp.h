// The TCP setup window: the Modbus gateway's settings, the client's status
// line and the manual register view. It carries the station's Modbus client
// and the block writer of the transmission cycle, so it stays loaded for the
// whole run: its "close" button only hides it, and the user's close box is
// refused.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "base/ini_file.h"
#include "base/station_state.h"
#include "modbus/qt/modbus_client.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace tqv {

class RegisterView;

class FrmSetupTCP : public QWidget {
    Q_OBJECT
public:
    // Why the window is asked to close; each reason has its own message.
    enum class CloseReason { UserCloseBox, Program, SessionEnding, Owner, Other };

    FrmSetupTCP(StationState& state, IniFile& ini, QWidget* owner = nullptr);

    ModbusClient& client() { return *client_; }
    // The transmission timer: "Data refresh" sets its interval, checking
    // automatic connection starts it.
    void set_transmission_timer(QTimer* timer) { timer_tcp_ = timer; }

    void TCP_connect(std::uint8_t mode) { client_->TCP_connect(mode); }
    void TCP_disconnect() { client_->TCP_disconnect(); }
    ModbusClient::WriteResult FC16MB_write(std::int32_t start, int count)
    {
        return client_->FC16MB_write(start, count);
    }
    // Writes one block (kind 1, 2, 3 or 8) of system index 0..5 and shows it
    // in the register view; other kinds do nothing.
    void TCP_send(int system, int kind);

    // Closes the window for a reason other than the user's close box (a plain
    // close() counts as the close box and is refused).
    void close_for(CloseReason reason);

    RegisterView& register_view() { return *view_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_parameters_frame();
    void build_menus();
    // Shown in place of the register view while the view is switched off.
    static QPixmap link_picture();
    void load_settings();
    void apply_register_view_mode();
    void show_register_view(bool shown);
    void sync_refresh_actions();
    void check_clicked(int box);
    void save_parameters();
    void read_registers();
    void write_registers();
    void toggle_register_content();
    void choose_refresh(int entry);
    void show_status(const QString& text, StatusColour colour);
    bool manual_range_ok(long long start, long long count);
    // Connected, start and count clamped and valid: the range of a manual
    // read or write; nullopt (with the status or message shown) otherwise.
    std::optional<std::pair<long long, long long>> manual_request_range();
    void write_key(std::string_view key, std::string_view value);

    StationState& st_;
    IniFile& ini_;
    ModbusClient* client_;
    QTimer* timer_tcp_ = nullptr;
    std::optional<CloseReason> pending_close_;
    bool centred_ = false;

    QLineEdit* ip_adr_ = nullptr;
    QLineEdit* ip_port_ = nullptr;
    QLineEdit* reg_base_ = nullptr;
    std::array<QCheckBox*, 5> checks_{};
    QLineEdit* status_ = nullptr;
    QPushButton* save_ = nullptr;
    RegisterView* view_ = nullptr;
    QLabel* picture_ = nullptr;
    QStackedWidget* view_area_ = nullptr;
    QAction* register_content_ = nullptr;
    std::array<QAction*, 3> refresh_{};
    std::array<bool, 3> refresh_checked_{true, true, true};
    bool register_content_checked_ = true;
};

}  // namespace tqv
