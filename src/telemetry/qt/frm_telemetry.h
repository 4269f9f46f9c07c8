// The "Fleet telemetry" window from the Setup menu: the MQTT settings, the
// password (masked; kept in the credentials file, never in the
// configuration), the spool directory and the publisher's status. Not modal:
// it may stay open while the station logs. "Apply" saves and restarts
// publishing, Enter in a field applies, Escape and "Close" close without
// saving.
#pragma once

#include <QDialog>

#include "base/ini_file.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tqv {

class TelemetryPublisher;

class FrmTelemetry : public QDialog {
    Q_OBJECT
public:
    FrmTelemetry(TelemetryPublisher& publisher, IniFile& ini, QWidget* parent = nullptr);

    // Saves the fields and restarts publishing; false (and a status saying
    // why) when the fields cannot be used.
    bool apply();

private:
    void load();
    void show_status(const QString& text);

    TelemetryPublisher& publisher_;
    IniFile& ini_;
    QCheckBox* enable_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* station_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* tls_ = nullptr;
    QLineEdit* ca_file_ = nullptr;
    QSpinBox* period_ = nullptr;
    QSpinBox* spool_mb_ = nullptr;
    QLabel* spool_dir_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace tqv
