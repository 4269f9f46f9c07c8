/*
 * Builds the fixed-size, modal software-info window. A white frame holds a red heading and two
 * pictures on either side of a grid of captions and values, with an "ok" button that accepts. The
 * grid first gets empty value labels named from a caption table. Once the layout is built, each
 * label is looked up by that object name and filled with its value.
 */
#include "setup/qt/frm_log.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/product.h"
#include "base/qt/window_style.h"
#include "setup/qt/info_pictures.h"

namespace tqv {

// kFixedDialogFlags gives the window its fixed dialog frame.
Frmlog::Frmlog(QWidget* parent) : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("Frmlog"));
    setWindowTitle(QStringLiteral("Software info "));
    setModal(true);
    set_background(this, QColor(224, 224, 224));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    set_background(frame, Qt::white);

    // The heading is the product name followed by " Info".
    auto* heading = new QLabel(QString::fromLatin1(kProductName) + QStringLiteral(" Info"), frame);
    heading->setFont(arial(14.25, true));
    set_text_colour(heading, QColor(192, 0, 0));
    heading->setAlignment(Qt::AlignCenter);

    auto* picture1 = new QLabel(frame);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setPixmap(sensor_picture(64));
    auto* picture2 = new QLabel(frame);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setPixmap(chart_picture(64));

    auto* rows = new QGridLayout;
    // Each entry pairs a caption with the object name of its value label. The names must match the
    // findChild lookups below, because those results are used without a check.
    const struct {
        const char* caption;
        const char* name;
    } table[] = {{"Type:", "Lbllogtype"},
                 {"Version:", "Lblversion"},
                 {"Date:", "Lbldate"},
                 {"developed by:", "Lbldev"},
                 {"programmed by:", "Lblprog"}};
    int row = 0;
    for (const auto& entry : table) {
        auto* caption = new QLabel(QString::fromLatin1(entry.caption), frame);
        caption->setFont(arial(11.25, true));
        auto* value = new QLabel(frame);
        value->setObjectName(QString::fromLatin1(entry.name));
        value->setFont(arial(11.25, true));
        rows->addWidget(caption, row, 0);
        rows->addWidget(value, row, 1);
        // row starts at 0 and moves down one grid row per entry, so the five entries fill rows 0
        // to 4.
        ++row;
    }

    auto* ok = new QPushButton(QStringLiteral("ok"), frame);
    ok->setObjectName(QStringLiteral("Cmd_ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* middle = new QHBoxLayout;
    middle->addWidget(picture1);
    middle->addSpacing(16);
    // Stretch factor 1 gives any extra width to the grid, not to the pictures.
    middle->addLayout(rows, 1);
    middle->addSpacing(16);
    middle->addWidget(picture2);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->addWidget(heading);
    frame_layout->addLayout(middle);
    frame_layout->addWidget(ok, 0, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // SetFixedSize sizes the window to its layout and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    findChild<QLabel*>(QStringLiteral("Lbllogtype"))->setText(QStringLiteral("four systems"));
    findChild<QLabel*>(QStringLiteral("Lblversion"))->setText(QString::fromLatin1(kVersionText));
    findChild<QLabel*>(QStringLiteral("Lbldate"))->setText(QString::fromLatin1(kReleaseDate));
    findChild<QLabel*>(QStringLiteral("Lbldev"))->setText(QStringLiteral("Oil mist detection engineering"));
    findChild<QLabel*>(QStringLiteral("Lblprog"))->setText(QStringLiteral("Station software group"));
}

}  // namespace tqv
