// Modal windows of the station wait for the operator without blocking the
// alarm window: they are modal to the window they belong to (their parent's
// window and the windows above it), never to the whole application, and the
// alarm window is a window of its own. The alarm window stays above them, so
// a dialog that would open behind it opens beside it instead.
#pragma once

class QDialog;

namespace tqv {

// Shows `dialog` modal to its parent's window and waits for it; returns the
// result of QDialog::exec().
int exec_window_modal(QDialog& dialog);

// Moves a dialog that would open behind a visible window that stays on top
// to the first clear place below, above, right or left of it on the screen;
// leaves it where Qt places it otherwise, or where no place is clear.
void place_clear_of_windows_on_top(QDialog& dialog);

}  // namespace tqv
