/*
 * Stops Qt from picking default buttons by itself, and lets Enter press the button that currently
 * has the focus.
 */
#include "setup/qt/enter_key.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace tqv {

void no_automatic_default_button(QDialog& dialog)
{
    // findChildren searches the whole widget tree, so buttons inside frames and layouts are
    // covered too.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

bool press_focused_button_on_enter(QDialog& dialog, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    auto* focused = qobject_cast<QPushButton*>(dialog.focusWidget());
    // Returning false leaves the key to the dialog's own handling.
    if (!focused || !focused->isEnabled() || !focused->isVisible())
        return false;
    focused->click();
    return true;
}

}  // namespace tqv
