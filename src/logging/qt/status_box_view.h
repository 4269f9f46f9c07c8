// The main window's status box `Text_status`: shows the station's StatusBox
// and follows every change of it: new lines are added at the end, a cut
// drops what went at the front, and the view scrolls to the newest line whenever the
// writer put the caret at the end. A double click asks for the enlarged
// status window.
#pragma once

#include <QPlainTextEdit>
#include <string_view>

#include "logging/status_box.h"

namespace tqv {

class StatusBoxView : public QPlainTextEdit {
    Q_OBJECT
public:
    // `box` must outlive the view's use of it; the view unhooks nothing on
    // destruction, the hook simply goes quiet.
    explicit StatusBoxView(StatusBox& box, QWidget* parent = nullptr);

    // Status text as shown: line ends CR LF become line breaks.
    static QString display_text(std::string_view text);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void box_changed(const StatusBox::Change& change);
    void follow_caret();

    StatusBox& box_;
    bool follow_pending_ = false;
};

}  // namespace tqv
