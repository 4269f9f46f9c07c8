// Modal windows of the station wait for the operator without blocking the
// alarm window: they are modal to the window they belong to (their parent's
// window and the windows above it), never to the whole application, and the
// alarm window is a window of its own.
#pragma once

class QDialog;

namespace tqv {

// Shows `dialog` modal to its parent's window and waits for it; returns the
// result of QDialog::exec().
int exec_window_modal(QDialog& dialog);

}  // namespace tqv
