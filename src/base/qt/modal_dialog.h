// Modal windows of the station wait for the operator without blocking the
// alarm window: they are modal to the window they belong to (their parent's
// window and the windows above it), never to the whole application, and the
// alarm window is a window of its own. The alarm window stays above them, so
// a dialog that would open behind it opens beside it instead.
#pragma once

class QDialog;
class QRect;
class QWidget;

namespace tqv {

// Shows `dialog` modal to its parent's window and waits for it; returns the
// result of QDialog::exec().
int exec_window_modal(QDialog& dialog);

// Where a window whose frame would lie at `frame` is to open: `frame` itself
// unless a visible window that stays on top covers part of it, then the
// first clear place below, above, right or left of that window on the
// screen (`frame` again where none is clear). For windows that place
// themselves; exec_window_modal uses it for the dialogs Qt places.
QRect clear_of_windows_on_top(const QWidget& window, const QRect& frame);

}  // namespace tqv
