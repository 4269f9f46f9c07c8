// The About window: product name, version and date. It closes on any key that
// types a character (Enter, Escape and Backspace included) or on a click on
// its frame; arrow, function and modifier keys alone leave it open.
#pragma once

#include <QDialog>

class QFrame;

namespace tqv {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* frame_ = nullptr;
};

}  // namespace tqv
