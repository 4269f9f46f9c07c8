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
    box_.on_change = [view = QPointer<StatusBoxView>(this)](bool replaced, std::string_view appended) {
        if (view)
            view->box_changed(replaced, appended);
    };
}

QString StatusBoxView::display_text(std::string_view text)
{
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.remove(QLatin1Char('\r'));  // half a line end left by a cut
    return s;
}

void StatusBoxView::box_changed(bool replaced, std::string_view appended)
{
    if (replaced) {
        setPlainText(display_text(box_.text()));
    } else if (!appended.empty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(display_text(appended));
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
