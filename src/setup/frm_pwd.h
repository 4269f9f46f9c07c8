// The password window "Setup Password": changes the stop-logging password.
// OK is enabled exactly while the old-password field matches the stored
// password (read from the configuration file at every change); the new
// password is stored only in its salted form and reaches the stop gate at
// the next start.
#pragma once

#include <QDialog>

#include "core/ini_file.h"

class QLineEdit;
class QPushButton;

namespace tqv {

class frmpwd : public QDialog {
    Q_OBJECT
public:
    explicit frmpwd(IniFile& ini, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* password_field(const char* name);
    void old_password_changed(const QString& typed);
    void ok_clicked();

    IniFile& ini_;
    QLineEdit* oldpasswd_ = nullptr;
    QLineEdit* newpasswd_ = nullptr;
    QLineEdit* newpasswd2_ = nullptr;
    QPushButton* CmdOK_ = nullptr;
};

}  // namespace tqv
