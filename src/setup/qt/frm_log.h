// The software info window "Software info ": type, version, date and the
// makers of the program. "ok" closes it.
#pragma once

#include <QDialog>

namespace tqv {

class Frmlog : public QDialog {
    Q_OBJECT
public:
    explicit Frmlog(QWidget* parent = nullptr);
};

}  // namespace tqv
