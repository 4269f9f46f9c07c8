#include "logging/qt/status_box_view.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>

#include "logging/status_box.h"

namespace tqv {

StatusBoxView::StatusBoxView(StatusBox& box, QWidget* parent) : QPlainTextEdit(parent), box_(box)
{
    setObjectName(QStringLiteral("Text_status"));
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);  // the text only grows and is cut; no history to keep
    setPlainText(display_text(box_.text()));
    box_.on_change = [view = QPointer<StatusBoxView>(this)](const StatusBox::Change& change) {
        if (view)
            view->box_changed(change);
    };
}

QString StatusBoxView::display_text(std::string_view text)
{
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.remove(QLatin1Char('\r'));  // half a line end left by a cut
    return s;
}

void StatusBoxView::box_changed(const StatusBox::Change& change)
{
    // A full box is cut at every line written: dropping the characters that
    // went keeps that from laying out all 60000 characters anew each time.
    // A cut inside a character shows differently as a whole, so the text is
    // then shown anew.
    const std::string& text = box_.text();
    const bool cut_inside_character = !text.empty() && (static_cast<unsigned char>(text.front()) & 0xC0) == 0x80;
    if (change.replaced || (!change.cut.empty() && cut_inside_character)) {
        setPlainText(display_text(text));
    } else if (!change.cut.empty()) {
        QTextCursor front(document());
        front.setPosition(static_cast<int>(display_text(change.cut).size()), QTextCursor::KeepAnchor);
        front.removeSelectedText();
    } else if (!change.appended.empty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(display_text(change.appended));
    }
    // Writers move the caret after they have appended, so look at it once
    // they are done.
    if (!follow_pending_) {
        follow_pending_ = true;
        QMetaObject::invokeMethod(this, &StatusBoxView::follow_caret, Qt::QueuedConnection);
    }
}

void StatusBoxView::follow_caret()
{
    follow_pending_ = false;
    if (box_.caret() != box_.text().size())
        return;
    moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void StatusBoxView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

}  // namespace tqv
