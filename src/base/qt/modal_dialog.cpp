#include "base/qt/modal_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <vector>

namespace tqv {

namespace {

// Room left between a dialog and a window it must not hide behind, and the
// title bar a window manager adds above a dialog not yet shown.
constexpr int kGap = 8;
constexpr int kTitleBar = 32;

// Visible windows that stay above the others (the alarm window): a dialog
// placed under one of them could not be seen.
std::vector<QRect> windows_on_top(const QWidget& dialog)
{
    std::vector<QRect> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &dialog && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            found.push_back(w->frameGeometry().adjusted(-kGap, -kGap, kGap, kGap));
    }
    return found;
}

bool clear_of(const QRect& frame, const std::vector<QRect>& windows)
{
    for (const QRect& w : windows) {
        if (frame.intersects(w))
            return false;
    }
    return true;
}

}  // namespace

QRect clear_of_windows_on_top(const QWidget& window, const QRect& frame)
{
    const std::vector<QRect> on_top = windows_on_top(window);
    if (clear_of(frame, on_top))
        return frame;
    // Just below, above, right or left of what it would hide behind, the
    // first place on the screen that is clear.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return frame;
    const QRect available = screen->availableGeometry();
    QRect united;
    for (const QRect& w : on_top)
        united = united.united(w);
    const QPoint centre = frame.center();
    const std::array<QPoint, 4> centres = {
        QPoint(centre.x(), united.bottom() + 1 + frame.height() / 2),
        QPoint(centre.x(), united.top() - 1 - frame.height() / 2),
        QPoint(united.right() + 1 + frame.width() / 2, centre.y()),
        QPoint(united.left() - 1 - frame.width() / 2, centre.y()),
    };
    for (const QPoint& c : centres) {
        QRect candidate = frame;
        candidate.moveCenter(c);
        if (available.contains(candidate) && clear_of(candidate, on_top))
            return candidate;
    }
    return frame;
}

int exec_window_modal(QDialog& dialog)
{
    // exec() keeps a modality set beforehand; left to itself it would make
    // the dialog application-modal, which blocks the alarm window as well.
    dialog.setWindowModality(Qt::WindowModal);
    if (!windows_on_top(dialog).empty()) {
        // Where Qt would open it: centred on its parent's window, title bar
        // included; moved only when that place lies under a window on top.
        dialog.adjustSize();
        const QWidget* parent = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        QRect frame(QPoint(), dialog.size() + QSize(0, kTitleBar));
        if (parent && parent->isVisible())
            frame.moveCenter(parent->frameGeometry().center());
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame.moveCenter(screen->availableGeometry().center());
        const QRect clear = clear_of_windows_on_top(dialog, frame);
        if (clear != frame)
            dialog.move(clear.topLeft());
    }
    return dialog.exec();
}

}  // namespace tqv
