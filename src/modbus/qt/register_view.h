// The register view of the TCP setup window: 123 value boxes in nine columns
// of fifteen, the start register and count fields, and the buttons of the
// manual transmission. While a block kind is transmitted the view is greyed
// and shows each block as the transmission cycle sends it.
#pragma once

#include <QGroupBox>
#include <QList>
#include <array>

class QLineEdit;
class QPushButton;

namespace tqv {

inline constexpr int kRegisterBoxes = 123;
inline constexpr int kRegisterRows = 15;

class RegisterView : public QGroupBox {
    Q_OBJECT
public:
    explicit RegisterView(QWidget* parent = nullptr);

    QLineEdit* box(int k) const { return boxes_.at(static_cast<std::size_t>(k)); }
    QLineEdit* start_field() const { return start_; }
    QLineEdit* count_field() const { return count_; }
    QPushButton* read_button() const { return read_; }
    QPushButton* write_button() const { return write_; }
    QPushButton* connect_button() const { return connect_; }
    QPushButton* disconnect_button() const { return disconnect_; }

    // Values of a read in boxes 0 onward (number text); "*****" in the rest.
    void show_read_values(const QList<quint16>& values);
    // Greyed with the transmission caption while any block kind is enabled.
    void set_transmission_mode(bool transmitting);

private:
    std::array<QLineEdit*, kRegisterBoxes> boxes_{};
    QLineEdit* start_;
    QLineEdit* count_;
    QPushButton* read_;
    QPushButton* write_;
    QPushButton* connect_;
    QPushButton* disconnect_;
};

}  // namespace tqv
