#include "base/qt/modal_dialog.h"

#include <QDialog>

namespace tqv {

int exec_window_modal(QDialog& dialog)
{
    // exec() keeps a modality set beforehand; left to itself it would make
    // the dialog application-modal, which blocks the alarm window as well.
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

}  // namespace tqv
