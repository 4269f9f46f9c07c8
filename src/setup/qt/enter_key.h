// Enter in the setup windows. Qt makes a dialog's first push button the
// default when no default is set, and a button the default while it has the
// focus; Enter in a text box then presses a button the operator never chose
// (a "Browse" that blanks a path, an OK that stores an empty password). The
// setup windows therefore turn that off and decide themselves which button,
// if any, is the default; Enter on a focused button still presses it.
#pragma once

class QDialog;
class QKeyEvent;

namespace tqv {

// No push button of the dialog becomes the default by itself.
void no_automatic_default_button(QDialog& dialog);

// For the dialog's keyPressEvent: Enter on a focused, enabled push button
// presses it. Returns whether the key was taken.
bool press_focused_button_on_enter(QDialog& dialog, QKeyEvent* event);

}  // namespace tqv
