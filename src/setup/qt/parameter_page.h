// One evaluator parameter page of the setup dialog: the identity and the
// parameter set that system `index` last reported, for reading only. Every
// box is read-only and takes no focus, so nothing on the page can be edited;
// the page itself stays enabled so its texts keep their normal colours.
#pragma once

#include <QGroupBox>
#include <string>

#include "base/station_state.h"

class QGridLayout;
class QLabel;
class QLineEdit;

namespace tqv {

class ParameterPage : public QGroupBox {
    Q_OBJECT
public:
    ParameterPage(int index, QWidget* parent = nullptr);

    // Fills every box from the record and sets the headline from its ID code.
    void show_parameters(const SystemRecord& r);
    void set_location(const std::string& location);

    // "OFF" for a main alarm level 2 of 100, the plain number otherwise.
    static QString malarmlevel2_text(Word value);

private:
    QLineEdit* add_box(const char* name, const char* caption, int column, int row);
    void set_box(const char* name, const QString& text);

    int index_;
    QLabel* headline_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

}  // namespace tqv
