/*
 * Modal dialog showing a snapshot of a StatusBox. The constructor and Refresh replace the whole
 * text with the box's current text, converted for display by StatusBoxView::display_text.
 */
#include "logging/qt/frm_status_text.h"
#include "base/qt/window_style.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "logging/qt/status_box_view.h"
#include "logging/status_box.h"

namespace tqv {

frmstatustext::frmstatustext(const StatusBox& box, QWidget* main_window)
    : QDialog(main_window, kFixedDialogFlags), box_(box)
{
    setObjectName(QStringLiteral("frmstatustext"));
    setWindowTitle(QStringLiteral("Status window"));
    setModal(true);

    Text_status = new QPlainTextEdit(this);
    Text_status->setObjectName(QStringLiteral("Text_status"));
    Text_status->setReadOnly(true);
    Text_status->setUndoRedoEnabled(false);
    Text_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Text colour is forced to black for the read-only field.
    set_field_text_colour(Text_status, Qt::black);

    Cmdrefresh = new QPushButton(QStringLiteral("Refresh"), this);
    Cmdrefresh->setObjectName(QStringLiteral("Cmdrefresh"));
    connect(Cmdrefresh, &QPushButton::clicked, this, &frmstatustext::Cmdrefresh_Click);
    Cmdclose = new QPushButton(QStringLiteral("Close"), this);
    Cmdclose->setObjectName(QStringLiteral("Cmdclose"));
    connect(Cmdclose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmdrefresh);
    buttons->addWidget(Cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text_status, 1);
    layout->addLayout(buttons);
    setFixedSize(1000, 700);

    // The dialog sets no on_change hook, so after this first fill the text changes only when
    // Refresh is pressed.
    Cmdrefresh_Click();  // load: the copy as it stands now
}

void frmstatustext::Cmdrefresh_Click()
{
    // Replacing the whole text picks up both lines added at the end and lines cut from the front.
    Text_status->setPlainText(StatusBoxView::display_text(box_.text()));
    // The caret goes to the end so the newest lines are in view.
    Text_status->moveCursor(QTextCursor::End);
}

}  // namespace tqv
