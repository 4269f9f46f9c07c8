// The "Status window": the status box enlarged, as a copy taken when it opens
// and again on "Refresh". Lines written while it is open appear on Refresh.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace tqv {

class StatusBox;

class frmstatustext : public QDialog {
    Q_OBJECT
public:
    frmstatustext(const StatusBox& box, QWidget* main_window = nullptr);

    void Cmdrefresh_Click();

private:
    const StatusBox& box_;
    QPlainTextEdit* Text_status = nullptr;
    QPushButton* Cmdrefresh = nullptr;
    QPushButton* Cmdclose = nullptr;
};

}  // namespace tqv
