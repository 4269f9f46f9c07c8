/*
 * Builds the modal About window: a frame on a grey background holding two drawn pictures and three
 * centred labels. The labels start with short design texts and are then filled from the product
 * constants. Two routes close the window through accept(): keyPressEvent for keys that type a
 * character, and an event filter on the frame for mouse presses.
 */
#include "setup/qt/frm_splash.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "base/product.h"
#include "base/qt/window_style.h"
#include "setup/qt/info_pictures.h"

namespace tqv {
namespace {

// Sets a label's object name, centring and font in one call; its first text is replaced later in
// the constructor.
QLabel* centred_label(const char* name, const QString& design_text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(design_text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    set_background(this, QColor(128, 128, 128));

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    set_background(frame_, Qt::white);
    // The dialog watches the frame's events, and eventFilter turns a press on it into closing.
    frame_->installEventFilter(this);

    auto* picture1 = new QLabel(frame_);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setPixmap(sensor_picture(72));
    auto* picture2 = new QLabel(frame_);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setPixmap(chart_picture(72));

    // The product name is the only label with a size-24 font and a dark red text colour.
    auto* product = centred_label("lblProductName", QStringLiteral("Logger"), arial(24, true), frame_);
    set_text_colour(product, QColor(192, 0, 0));
    auto* version = centred_label("lblVersion", QStringLiteral("Version"), arial(12, true), frame_);
    auto* logo = centred_label("lbllogo", QStringLiteral("company"), arial(11.25, false), frame_);

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(picture1);
    pictures->addStretch(1);
    pictures->addWidget(picture2);
    auto* frame_layout = new QVBoxLayout(frame_);
    frame_layout->addLayout(pictures);
    frame_layout->addWidget(product);
    frame_layout->addWidget(version);
    frame_layout->addWidget(logo);
    frame_layout->setContentsMargins(24, 16, 24, 16);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The second picture stays hidden while the texts change, so the window
    // never shows a half-set state.
    picture2->hide();
    product->setText(QString::fromLatin1(kProductName));
    // Version and date sit on one line, separated by four spaces.
    version->setText(QString::fromLatin1(kVersionText) + QStringLiteral("    ") + QString::fromLatin1(kReleaseDate));
    logo->setText(QStringLiteral("Oil mist monitoring and logging station"));
    picture2->show();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Keys that type nothing (arrows, function keys, Shift alone ...) have no
    // text; Enter, Escape and Backspace do.
    if (!event->text().isEmpty()) {
        accept();
        return;
    }
    // Ignoring hands the key on to the parent instead of acting on it; the window stays open.
    event->ignore();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Only a mouse press on the frame closes the window, and returning true consumes it. Every
    // other event goes on to the base filter.
    if (watched == frame_ && event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tqv
