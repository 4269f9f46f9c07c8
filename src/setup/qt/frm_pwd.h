// The password window "Setup Password": changes the stop-logging password.
// OK is enabled exactly while the old-password field matches the stored
// password (read from the configuration file at every change); the new
// password is stored only in its salted form and reaches the stop gate at
// the next start. Enter stores only a new password typed in both fields: OK
// is the default button only then, and an empty new password is stored only
// after the operator confirms that anyone can then stop logging.
#pragma once

#include <QDialog>

#include "base/ini_file.h"

class QLineEdit;
class QPushButton;

namespace tqv {

class frmpwd : public QDialog {
    Q_OBJECT
public:
    explicit frmpwd(IniFile& ini, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* password_field(const char* name);
    void old_password_changed(const QString& typed);
    void update_default_button();
    void ok_clicked();
    bool empty_password_confirmed();

    IniFile& ini_;
    QLineEdit* oldpasswd_ = nullptr;
    QLineEdit* newpasswd_ = nullptr;
    QLineEdit* newpasswd2_ = nullptr;
    QPushButton* CmdOK_ = nullptr;
};

}  // namespace tqv
