// How the TCP setup window is laid out: the parameter frame, the menu bar and
// the picture shown in place of the register view.
#include "modbus/qt/frm_setup_tcp.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace tqv {

// Shown in place of the register view while the view is switched off.
QPixmap FrmSetupTCP::link_picture()
{
    QPixmap pm(560, 420);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Both boxes share the same height and size, so the line below runs horizontally between their
    // facing edges.
    const QRect station(60, 160, 150, 90);
    const QRect server(350, 160, 150, 90);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(220, 230, 245));
    p.drawRoundedRect(station, 8, 8);
    p.drawRoundedRect(server, 8, 8);
    p.drawLine(station.right(), station.center().y(), server.left(), server.center().y());
    p.drawText(station, Qt::AlignCenter, QStringLiteral("Data logger"));
    p.drawText(server, Qt::AlignCenter, QStringLiteral("Modbus server"));
    // The title band at y 100..140 sits just above the boxes, which start at y 160.
    p.drawText(QRect(0, 100, 560, 40), Qt::AlignCenter, QStringLiteral("Modbus TCP/IP"));
    return pm;
}

void FrmSetupTCP::build_parameters_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("TCP IP parameters"), this);
    frame->setObjectName("IP_frame");
    auto* grid = new QGridLayout(frame);
    // Each field takes a label in column 0 and the edit in column 1 of the given row. Right
    // alignment is used for the numeric fields.
    auto field = [&](const char* name, const char* label, int row, bool right) {
        auto* f = new QLineEdit(frame);
        f->setObjectName(QString::fromLatin1(name));
        if (right)
            f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(new QLabel(QString::fromLatin1(label), frame), row, 0);
        grid->addWidget(f, row, 1);
        return f;
    };
    ip_adr_ = field("Txt_IPadr", "Target IP address", 0, false);
    // A default address. load_settings, called later in the constructor, replaces it with the
    // stored one.
    ip_adr_->setText(QStringLiteral("192.168.1.100"));
    ip_port_ = field("Txt_IPport", "Target IP port", 1, true);
    reg_base_ = field("Txt_regbase", "Register base address  0 - 62300", 2, true);

    // Shown in this order; Check3 and Check4 are the station's names.
    const struct {
        int index;
        const char* text;
    } boxes[] = {{0, "Enable automatic TCP IP connection"},
                 {1, "Enable linear data over  TCP IP"},
                 {3, "Enable system status over TCP IP"},
                 {2, "Enable linear data advanced over TCP IP"},
                 {4, "Enable Parameter data over TCP IP"}};
    // The check boxes start below the three field rows (0..2), one full-width row each.
    int row = 3;
    for (const auto& b : boxes) {
        auto* c = new QCheckBox(QString::fromLatin1(b.text), frame);
        // The object name is Check plus index + 1, so it follows the slot, not the row on screen.
        c->setObjectName(QStringLiteral("Check%1").arg(b.index + 1));
        checks_[static_cast<std::size_t>(b.index)] = c;
        // The index is captured by value, so each box reports its own slot.
        connect(c, &QCheckBox::clicked, this, [this, i = b.index] { check_clicked(i); });
        grid->addWidget(c, row++, 0, 1, 2);
    }

    status_ = new QLineEdit(frame);
    status_->setObjectName("Text5");
    // Read-only, because only show_status writes the client's status here.
    status_->setReadOnly(true);
    status_->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    status_->setFont(f);
    status_->setMinimumWidth(320);
    grid->addWidget(new QLabel(QStringLiteral("Status"), frame), row++, 0, 1, 2);
    grid->addWidget(status_, row++, 0, 1, 2);

    save_ = new QPushButton(QStringLiteral("Save parameters"), frame);
    save_->setObjectName("Cmd_save");
    // The save button takes the last row. Its click is connected in the constructor.
    grid->addWidget(save_, row, 0, 1, 2);
}

void FrmSetupTCP::build_menus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName("menubar");
    // A non-native bar stays inside the window, so the root layout can place it with setMenuBar.
    bar->setNativeMenuBar(false);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->setObjectName("mnu_view");
    register_content_ = view->addAction(QStringLiteral("Register Content"));
    register_content_->setObjectName("mnu_register_content");
    register_content_->setCheckable(true);
    // Starts checked; load_settings then sets the stored choice.
    register_content_->setChecked(true);
    connect(register_content_, &QAction::triggered, this, &FrmSetupTCP::toggle_register_content);

    QAction* reset = bar->addAction(QStringLiteral("Reset connection"));
    reset->setObjectName("mnu_reset_connection");
    // Reset connection is an action directly on the bar, not an entry inside a menu.
    connect(reset, &QAction::triggered, this, [this] { client_->reset_connection(); });

    QMenu* refresh = bar->addMenu(QStringLiteral("Data refresh"));
    refresh->setObjectName("mnu_data_refresh");
    const char* names[] = {"slow", "medium", "fast"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = refresh->addAction(QString::fromLatin1(names[i]));
        a->setObjectName(QStringLiteral("mnu_refresh_%1").arg(QString::fromLatin1(names[i])));
        a->setCheckable(true);
        // All three start checked, and load_settings then calls sync_refresh_actions to show the
        // stored choice. The index i matches kRefreshIntervals and choose_refresh.
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, i] { choose_refresh(i); });
        refresh_[static_cast<std::size_t>(i)] = a;
    }
}

}  // namespace tqv
