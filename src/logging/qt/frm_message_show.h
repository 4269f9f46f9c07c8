// The raw message window "Evaluator messages extended": while it captures,
// every received frame of every system is appended, so the traffic can be
// watched and stopped for reading. Capturing starts when the window opens and
// ends with "Stop" or when the window closes.
#pragma once

#include <QDialog>
#include <string_view>

#include "base/station_state.h"

class QPlainTextEdit;
class QPushButton;

namespace tqv {

class FrmMessage_show : public QDialog {
    Q_OBJECT
public:
    static constexpr qsizetype kTextLimit = 10000;

    FrmMessage_show(StationState& state, QWidget* main_window = nullptr);

    // Appends "TQV", the system number, a blank and the frame (with its
    // CR LF). When the box would then hold more than 10000 characters it is
    // emptied instead, and a new text starts with the next frame.
    void append_frame(int system_index, std::string_view text_with_crlf);

    // Characters in the box, each line end counting as CR LF.
    qsizetype text_length() const { return length_; }

    void done(int result) override;

private:
    void Cmdstop_Click();
    void Cmdcontinue_Click();

    StationState& state_;
    qsizetype length_ = 0;
    QPlainTextEdit* TxtMessages_ext = nullptr;
    QPushButton* Cmdstop = nullptr;
    QPushButton* Cmdcontinue = nullptr;
    QPushButton* cmdclose = nullptr;
};

}  // namespace tqv
