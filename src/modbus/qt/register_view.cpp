/*
 * Builds the register view as a tree of child widgets and keeps plain pointers to the ones its
 * accessors hand out. The widgets are created with the view as parent, so Qt owns them and they
 * live as long as the view. The constructor lays out the value boxes, then the start and count
 * fields, then the four buttons, and ends in manual mode. show_read_values fills the boxes after a
 * read, and set_transmission_mode switches the whole group between the manual and the transmitting
 * look.
 */
#include "modbus/qt/register_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/text_format.h"
#include "modbus/modbus_status.h"

namespace tqv {

namespace {

QLineEdit* number_field(QWidget* parent, const char* name, const char* text, int width)
{
    auto* f = new QLineEdit(QString::fromLatin1(text), parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFixedWidth(width);
    return f;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

RegisterView::RegisterView(QWidget* parent) : QGroupBox(parent)
{
    setObjectName("IP_Test_Frame");
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int k = 0; k < kRegisterBoxes; ++k) {
        auto* b = new QLineEdit(QStringLiteral("0"), this);
        b->setObjectName(QStringLiteral("Text4(%1)").arg(k));
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setFixedWidth(62);
        // Boxes fill a column top to bottom before the next column starts. For example, box 16
        // goes to row 1, column 1. The 123 boxes take columns 0 to 8, and the last column holds
        // only boxes 120 to 122.
        grid->addWidget(b, k % kRegisterRows, k / kRegisterRows);
        boxes_[static_cast<std::size_t>(k)] = b;
    }

    start_ = number_field(this, "Txt_sendbase", "0", 70);
    count_ = number_field(this, "Txt_regnumber", "10", 50);
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Start register"), this));
    fields->addWidget(start_);
    fields->addSpacing(20);
    fields->addWidget(new QLabel(QStringLiteral("number max.123"), this));
    fields->addWidget(count_);
    fields->addStretch();

    read_ = button(this, "Cmd_read_R", "Read registers");
    write_ = button(this, "Cmd_write_R", "Write Registers");
    connect_ = button(this, "Connect", "Connect");
    disconnect_ = button(this, "cmd_discon", "Disconnect");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {read_, write_, connect_, disconnect_})
        buttons->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(fields);
    v->addLayout(buttons);
    // The view starts enabled, with the manual caption.
    set_transmission_mode(false);
}

void RegisterView::show_read_values(const QList<quint16>& values)
{
    // Values past box 122 are dropped. An empty list puts the no-value text in every box.
    const int n = std::min<int>(static_cast<int>(values.size()), kRegisterBoxes);
    for (int k = 0; k < n; ++k)
        box(k)->setText(QString::fromStdString(number_text(values[k])));
    // Boxes beyond the values received are reset, so no number from an earlier, longer read is
    // left standing.
    for (int k = n; k < kRegisterBoxes; ++k)
        box(k)->setText(
            QString::fromLatin1(modbus_text::kNoValue.data(), static_cast<qsizetype>(modbus_text::kNoValue.size())));
}

void RegisterView::set_transmission_mode(bool transmitting)
{
    // Disabling the group box also disables every child, buttons included, so no manual read or
    // write can start during a transmission.
    setEnabled(!transmitting);
    setTitle(transmitting ? QStringLiteral("TCP IP FC16 transmission to holding registers")
                          : QStringLiteral("TCP IP manual transmission to holding registers"));
}

}  // namespace tqv
