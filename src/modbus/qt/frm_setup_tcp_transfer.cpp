// What the TCP setup window sends: saving the settings, the manual read and
// write of the register view, and the block writer of the transmission cycle.
#include "modbus/qt/frm_setup_tcp.h"

#include <optional>
#include <utility>

#include <QLineEdit>
#include <algorithm>

#include "base/ini_keys.h"
#include "base/product.h"
#include "base/qt/changed_text.h"
#include "base/qt/operator_questions.h"
#include "base/text_format.h"
#include "modbus/modbus_request.h"
#include "modbus/qt/register_view.h"
#include "modbus/register_map.h"

namespace tqv {

namespace {

// Limits applied to typed numbers.
constexpr long long kMaxPort = 65535;
constexpr long long kMaxRegBase = 62300;
constexpr long long kMaxSendBase = 65410;
constexpr long long kMaxCount = kMaxRequestRegisters;
constexpr long long kMaxRegisterValue = 65535;

// The number at the start of a field's text, rounded to the nearest integer.
long long field_number(const QLineEdit* f)
{
    return round_half_even(leading_number(f->text().toStdString()));
}

// A field whose number exceeds max shows max; the number that then stands.
long long clamp_field(QLineEdit* f, long long max)
{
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

}  // namespace

void FrmSetupTCP::save_parameters()
{
    // Negative numbers and an empty count make no sense to the server. Where
    // the operator can correct the field (it is enabled) the whole save is
    // refused before anything is written. The start register and the count
    // lie in the register view, which is greyed while a block kind is
    // transmitted: a value there that cannot be saved (one read from the
    // configuration file) is left as it stands, in the field, the setting and
    // the file, and everything else is saved. It comes up again once the
    // view can be edited.
    QLineEdit* const start_field = view_->start_field();
    QLineEdit* const count_field = view_->count_field();
    bool keep_start = false;
    bool keep_count = false;
    const struct {
        QLineEdit* field;
        long long lowest;
        const char* message;
        bool* keep_when_greyed;  // nullptr: the field is always editable
    } checks[] = {
        {ip_port_, 0, "The target IP port must not be negative !", nullptr},
        {reg_base_, 0, "The register base address must not be negative !", nullptr},
        {start_field, 0, "The start register must not be negative !", &keep_start},
        {count_field, 1, "The number of registers must be at least 1 !", &keep_count},
    };
    for (const auto& c : checks) {
        if (field_number(c.field) >= c.lowest)
            continue;
        if (c.keep_when_greyed && !c.field->isEnabled()) {
            *c.keep_when_greyed = true;
            continue;
        }
        ask_operator(this, QString::fromLatin1(kAppTitle), QString::fromLatin1(c.message), QuestionIcon::Warning);
        return;
    }

    const std::string address = ip_adr_->text().toStdString();
    write_key(key::kIPAdr, address);
    st_.ip_adr = address;
    client_->close_socket();

    const long long port = clamp_field(ip_port_, kMaxPort);
    write_key(key::kIPPort, ip_port_->text().toStdString());
    st_.ip_port = static_cast<std::uint16_t>(port);

    const long long base = clamp_field(reg_base_, kMaxRegBase);
    write_key(key::kREGBase, number_text(base));
    st_.reg_base = static_cast<std::int32_t>(base);

    if (!keep_count) {
        const long long count = clamp_field(count_field, kMaxCount);
        write_key(key::kREGNumber, count_field->text().toStdString());
        st_.reg_number = static_cast<Word>(count);
    }

    write_key(key::kIPAutoC, number_text(st_.ip_autoc));
    write_key(key::kIPenaTRS, number_text(st_.ip_ena_trs));
    write_key(key::kIPpolar, number_text(st_.ip_polar));
    write_key(key::kIPsysstat, number_text(st_.ip_sysstat));
    write_key(key::kIPparameter, number_text(st_.ip_parameter));

    if (!keep_start) {
        clamp_field(start_field, kMaxSendBase);
        write_key(key::kSendbase, start_field->text().toStdString());
    }

    if (st_.ip_autoc == 1)
        client_->TCP_connect(1);
}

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

std::optional<std::pair<long long, long long>> FrmSetupTCP::manual_request_range()
{
    if (client_->socket_state() != kSocketConnected) {
        client_->show_status(modbus_text::kNotConnected, StatusColour::Red);
        return std::nullopt;
    }
    if (client_->busy()) {
        // The status line would otherwise still report the earlier request
        // ("Registers read") as if this one had been answered.
        client_->show_status(modbus_text::kRequestNotSent, StatusColour::Yellow);
        return std::nullopt;
    }
    const long long start = clamp_field(view_->start_field(), kMaxSendBase);
    const long long count = clamp_field(view_->count_field(), kMaxCount);
    if (!manual_range_ok(start, count))
        return std::nullopt;
    return std::pair{start, count};
}

void FrmSetupTCP::read_registers()
{
    if (const auto range = manual_request_range())
        client_->FC3MB_read(static_cast<std::int32_t>(range->first), static_cast<int>(range->second));
}

void FrmSetupTCP::write_registers()
{
    const auto range = manual_request_range();
    if (!range)
        return;
    const auto [start, count] = *range;
    auto& values = client_->mb_reg_values();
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

void FrmSetupTCP::TCP_send(int system, int kind)
{
    if (system < 0 || system >= kSystems)
        return;
    const auto block = register_block(st_.system(system), system, kind, st_.reg_base);
    if (!block)
        return;
    auto& values = client_->mb_reg_values();
    const int n = static_cast<int>(block->values.size());
    for (int k = 0; k < n; ++k) {
        const std::int32_t v = block->values[static_cast<std::size_t>(k)];
        values[static_cast<std::size_t>(k)] = v;
        set_changed_text(view_->box(k), qs(number_text(v)));
    }
    st_.reg_number = static_cast<Word>(n);
    set_changed_text(view_->start_field(), QString::number(block->start));
    set_changed_text(view_->count_field(), QString::number(n));
    // A start beyond the register range (a stray base in the configuration)
    // is refused by the client's range check.
    const long long start = std::clamp<long long>(block->start, -1, kHighestRegister + 1);
    client_->FC16MB_write(static_cast<std::int32_t>(start), n);
}

}  // namespace tqv
