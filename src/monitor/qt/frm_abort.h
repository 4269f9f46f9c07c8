// The stop-logging gate "stop data logging": every stop of logging asks it
// first. "Stop Logging" becomes usable only while the typed text matches the
// stop-logging password; the answer is read with GetStatus after the modal
// window has returned.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tqv {

class FrmAbort : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbort(QWidget* main_window = nullptr);

    // The stored form of the password (salted key or an older plain value).
    void SetPassword(std::string stored);
    // True when the operator chose "Stop Logging" at the last opening.
    bool GetStatus() const { return abort_status_; }

    // Shows the gate modally and returns its answer: true = stop.
    static bool ask_stop(QWidget* main_window, const std::string& stored_password);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TextPassword_Change();
    void CmdStop_Click();
    void CmdContinue_Click();

    std::string password_;
    bool abort_status_ = false;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextPassword = nullptr;
    QPushButton* CmdStop = nullptr;
    QPushButton* CmdContinue = nullptr;
};

}  // namespace tqv
