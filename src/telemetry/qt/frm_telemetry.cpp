/*
 * Edits the telemetry settings. The constructor builds the form and ends by calling load(), which
 * fills the fields from the configuration. apply() validates the topic levels, stores a newly
 * typed password in the credentials file, saves the settings and hands them, with the password, to
 * the publisher. The publisher's status_changed signal keeps the status label current while the
 * window is open.
 */
#include "telemetry/qt/frm_telemetry.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/debug_trace.h"
#include "base/qt/control_names.h"
#include "base/qt/window_style.h"
#include "telemetry/qt/telemetry_publisher.h"
#include "telemetry/telemetry_settings.h"

namespace tqv {
namespace {

// INI texts are 8-bit: UTF-8 where valid, else Latin-1, as everywhere.
QString from_8bit(const std::string& text)
{
    // Text that survives a UTF-8 round trip unchanged is taken as UTF-8; anything else, such as a
    // lone 0xE9 byte, is shown as Latin-1.
    const QString utf8 = QString::fromUtf8(text);
    return utf8.toUtf8() == QByteArray::fromStdString(text) ? utf8 : QString::fromLatin1(text);
}

std::string to_8bit(const QString& text)
{
    // Edited text is always saved as UTF-8, even when it was read as Latin-1.
    return text.toUtf8().toStdString();
}

QLabel* plain_label(QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Plain text, so a path or status containing markup characters is shown as written; long text
    // is wrapped.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

}  // namespace

FrmTelemetry::FrmTelemetry(TelemetryPublisher& publisher, IniFile& ini, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), publisher_(publisher), ini_(ini)
{
    setObjectName(QStringLiteral("frmTelemetry"));
    setWindowTitle(QStringLiteral("Fleet telemetry"));
    auto* form = new QFormLayout;
    enable_ = named(new QCheckBox(QStringLiteral("Publish to the MQTT broker"), this), "Chk_enable");
    host_ = named(new QLineEdit(this), "Txt_host");
    port_ = named(new QSpinBox(this), "Txt_port");
    port_->setRange(1, 65535);
    prefix_ = named(new QLineEdit(this), "Txt_prefix");
    station_ = named(new QLineEdit(this), "Txt_station");
    user_ = named(new QLineEdit(this), "Txt_user");
    password_ = named(new QLineEdit(this), "Txt_password");
    password_->setEchoMode(QLineEdit::Password);
    tls_ = named(new QCheckBox(QStringLiteral("TLS"), this), "Chk_tls");
    ca_file_ = named(new QLineEdit(this), "Txt_cafile");
    period_ = named(new QSpinBox(this), "Txt_period");
    // From the settings' minimum up to 24 hours, which is 86,400,000 ms and still fits in an int.
    period_->setRange(static_cast<int>(kMinRecordPeriodMs), 24 * 3600 * 1000);
    period_->setSuffix(QStringLiteral(" ms"));
    spool_mb_ = named(new QSpinBox(this), "Txt_spool");
    // From 1 MB up to 1024 × 1024 = 1,048,576 MB.
    spool_mb_->setRange(1, 1024 * 1024);
    spool_mb_->setSuffix(QStringLiteral(" MB"));
    spool_dir_ = named(plain_label(this), "Lbl_spooldir");
    status_ = named(plain_label(this), "Lbl_status");
    // Keeps each text field within the length a configuration value may have.
    for (QLineEdit* e : {host_, prefix_, station_, user_, password_, ca_file_})
        e->setMaxLength(static_cast<int>(kIniValueMax));
    form->addRow(enable_);
    form->addRow(QStringLiteral("Broker host"), host_);
    form->addRow(QStringLiteral("Port"), port_);
    form->addRow(QStringLiteral("Topic prefix"), prefix_);
    form->addRow(QStringLiteral("Station id"), station_);
    form->addRow(QStringLiteral("User"), user_);
    form->addRow(QStringLiteral("Password"), password_);
    form->addRow(tls_);
    form->addRow(QStringLiteral("CA file"), ca_file_);
    form->addRow(QStringLiteral("Record period"), period_);
    form->addRow(QStringLiteral("Spool size"), spool_mb_);
    form->addRow(QStringLiteral("Spool directory"), spool_dir_);
    form->addRow(QStringLiteral("Status"), status_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("Cmd_apply"));
    apply->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Cmd_close"));
    connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // TLS changes the usual port; a port the operator chose stays.
    connect(tls_, &QCheckBox::toggled, this, [this](bool on) {
        if (on && port_->value() == kMqttPort)
            port_->setValue(kMqttTlsPort);
        else if (!on && port_->value() == kMqttTlsPort)
            port_->setValue(kMqttPort);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Publisher status changes reach the label while the window stays open.
    connect(&publisher_, &TelemetryPublisher::status_changed, this, &FrmTelemetry::show_status);
    setMinimumWidth(460);
    // Called last, once every field exists.
    load();
}

void FrmTelemetry::load()
{
    const TelemetrySettings s = load_telemetry_settings(ini_, host_name());
    enable_->setChecked(s.enabled);
    host_->setText(from_8bit(s.host));
    // Blocks the TLS toggle handler for the rest of load(), so setting the stored TLS flag cannot
    // swap the port.
    const QSignalBlocker block(tls_);
    tls_->setChecked(s.tls);
    port_->setValue(s.port);
    prefix_->setText(from_8bit(s.prefix));
    station_->setText(from_8bit(s.station));
    user_->setText(from_8bit(s.user));
    ca_file_->setText(from_8bit(s.ca_file));
    period_->setValue(static_cast<int>(s.period_ms));
    spool_mb_->setValue(static_cast<int>(s.spool_mb));
    // The stored password is never put into the field: an empty field keeps it.
    const bool stored = !read_password_file(credentials_path(ini_.path())).empty();
    // Drops any text left over from an earlier edit.
    password_->clear();
    password_->setPlaceholderText(stored ? QStringLiteral("(stored; type to replace)") : QString());
    // The spool directory comes from the publisher and is not edited here.
    spool_dir_->setText(publisher_.spool_directory());
    show_status(publisher_.status_text());
}

void FrmTelemetry::show_status(const QString& text)
{
    status_->setText(text);
}

bool FrmTelemetry::apply()
{
    TelemetrySettings s;
    s.enabled = enable_->isChecked();
    // Host, user and CA file are trimmed; prefix and station id are kept as typed and checked
    // below.
    s.host = to_8bit(host_->text().trimmed());
    s.port = static_cast<std::uint16_t>(port_->value());
    s.prefix = to_8bit(prefix_->text());
    s.station = to_8bit(station_->text());
    s.user = to_8bit(user_->text().trimmed());
    s.tls = tls_->isChecked();
    s.ca_file = to_8bit(ca_file_->text().trimmed());
    s.period_ms = period_->value();
    s.spool_mb = spool_mb_->value();
    // A topic level that cannot be used is refused here, before it reaches
    // the configuration; what is running keeps running.
    for (const auto& problem :
         {topic_level_problem("Topic prefix", s.prefix), topic_level_problem("Station id", s.station)}) {
        if (problem) {
            const QString text = QStringLiteral("Refused: %1").arg(QString::fromStdString(*problem));
            debug_trace("telemetry: " + text.toStdString());
            show_status(text);
            return false;
        }
    }
    const std::string cred = credentials_path(ini_.path());
    std::string password = read_password_file(cred);
    // A typed password is written to the credentials file before anything else is saved. If that
    // write fails, neither the settings nor the publisher change.
    if (!password_->text().isEmpty()) {
        password = to_8bit(password_->text());
        if (!write_password_file(cred, password)) {
            const QString text =
                QStringLiteral("The password could not be stored in %1").arg(QString::fromStdString(cred));
            debug_trace("telemetry: " + text.toStdString());
            show_status(text);
            return false;
        }
        // Cleared once stored, so the password does not stay in the widget.
        password_->clear();
        password_->setPlaceholderText(QStringLiteral("(stored; type to replace)"));
    }
    // The settings are saved before the publisher restarts with them.
    save_telemetry_settings(s, ini_);
    publisher_.apply(s, password);
    // Both labels are read again from the publisher after the restart.
    spool_dir_->setText(publisher_.spool_directory());
    show_status(publisher_.status_text());
    return true;
}

}  // namespace tqv
