/*
 * Builds the modal raw message window and appends frames to its read-only text. It keeps
 * StationState's msg_capture in step: set on construction and by Continue, cleared by Stop and by
 * done. append_frame does not look at msg_capture itself; it appends whatever it is given. length_
 * tracks the size of the text so the box can be emptied once it passes kTextLimit.
 */
#include "logging/qt/frm_message_show.h"
#include "base/qt/window_style.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tqv {

FrmMessage_show::FrmMessage_show(StationState& state, QWidget* main_window)
    : QDialog(main_window, kFixedDialogFlags), state_(state)
{
    setObjectName(QStringLiteral("FrmMessage_show"));
    setWindowTitle(QStringLiteral("Evaluator messages extended"));
    setModal(true);
    set_background(this, QColor(192, 192, 192));

    auto* frame = new QGroupBox(QStringLiteral("Incoming data messages from evaluators"), this);
    frame->setObjectName(QStringLiteral("Frame_messages"));
    TxtMessages_ext = new QPlainTextEdit(frame);
    TxtMessages_ext->setObjectName(QStringLiteral("TxtMessages_ext"));
    TxtMessages_ext->setReadOnly(true);
    // Undo history is off because the box is read-only and only grows or is emptied.
    TxtMessages_ext->setUndoRedoEnabled(false);
    TxtMessages_ext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed-pitch face, falling back on any typewriter face, keeps columns of frame text
    // aligned.
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    TxtMessages_ext->setFont(mono);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->addWidget(TxtMessages_ext);

    Cmdstop = new QPushButton(QStringLiteral("Stop"), this);
    Cmdstop->setObjectName(QStringLiteral("Cmdstop"));
    connect(Cmdstop, &QPushButton::clicked, this, &FrmMessage_show::Cmdstop_Click);
    Cmdcontinue = new QPushButton(QStringLiteral("Continue"), this);
    Cmdcontinue->setObjectName(QStringLiteral("Cmdcontinue"));
    connect(Cmdcontinue, &QPushButton::clicked, this, &FrmMessage_show::Cmdcontinue_Click);
    cmdclose = new QPushButton(QStringLiteral("Close window"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Cmdstop);
    buttons->addStretch(1);
    buttons->addWidget(Cmdcontinue);
    buttons->addStretch(1);
    buttons->addWidget(cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    setFixedSize(1100, 700);

    state_.msg_capture = kTrue;  // load: capture from the first frame on
}

void FrmMessage_show::append_frame(int system_index, std::string_view text_with_crlf)
{
    // Frames are 8-bit text: one byte, one character, whatever arrives.
    QString line = QStringLiteral("TQV%1 ").arg(system_index + 1);
    // Latin-1 maps each byte to one character. length_ therefore grows by one per byte, plus five
    // for a prefix like "TQV1 " and more for two-digit system numbers.
    line += QString::fromLatin1(text_with_crlf.data(), static_cast<qsizetype>(text_with_crlf.size()));
    length_ += line.size();
    // Example: with 9990 characters held, a 20-character line makes 10010. The box is emptied,
    // length_ becomes 0 and this frame itself is not shown.
    if (length_ > kTextLimit) {
        // Emptied as a whole, not trimmed: the reader starts on a clean page.
        length_ = 0;
        TxtMessages_ext->clear();
        TxtMessages_ext->moveCursor(QTextCursor::Start);
    } else {
        // Inserting through a separate cursor at the end does not depend on where the operator
        // clicked. Moving the view's caret to the end afterwards scrolls to the new line.
        QTextCursor end(TxtMessages_ext->document());
        end.movePosition(QTextCursor::End);
        end.insertText(line);  // CR LF becomes one line break
        TxtMessages_ext->moveCursor(QTextCursor::End);
    }
    // Focus returns to Stop after every frame, so Stop stays the focused button while traffic
    // arrives.
    Cmdstop->setFocus();
}

void FrmMessage_show::Cmdstop_Click()
{
    // Frames already shown stay in the box; Continue sets capturing again.
    state_.msg_capture = kFalse;
}

void FrmMessage_show::Cmdcontinue_Click()
{
    state_.msg_capture = kTrue;
}

void FrmMessage_show::done(int result)
{
    // Every way out (the buttons, the close box, Escape) ends capturing.
    state_.msg_capture = kFalse;
    QDialog::done(result);
}

}  // namespace tqv
