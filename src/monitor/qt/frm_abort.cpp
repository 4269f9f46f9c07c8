/*
 * A modal password gate in front of stopping data logging. ask_stop builds the dialog, gives it
 * the stored password and runs it window-modal. The Stop button is enabled only while the typed
 * text passes password_matches, and the outcome is the status the two buttons set. Each
 * programmatic showing resets the status and clears the field.
 */
#include "monitor/qt/frm_abort.h"
#include "base/qt/window_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/password.h"
#include "base/qt/modal_dialog.h"

namespace tqv {

namespace {

// A red stop octagon with a white bar: logging is about to stop.
QPixmap stop_picture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // c is the corner cut, 29% of the side: for 36 pixels c is about 10.4 and s is 35. A regular
    // octagon cuts 1/(2+√2), about 0.293, of its side.
    const qreal c = size * 0.29;
    const qreal s = size - 1.0;
    const QPolygonF octagon({{c, 0}, {s - c, 0}, {s, c}, {s, s - c}, {s - c, s}, {c, s}, {0, s - c}, {0, c}});
    p.setPen(QPen(Qt::white, size * 0.05));
    p.setBrush(QColor(200, 0, 0));
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bar is 60% wide and 16% high, centred: 0.42 + 0.16 / 2 = 0.5.
    p.drawRect(QRectF(size * 0.2, size * 0.42, size * 0.6, size * 0.16));
    return pm;
}

QLabel* picture_label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(stop_picture(36));
    // Fixed to the 36-pixel picture so the layout never scales it.
    l->setFixedSize(36, 36);
    return l;
}

}  // namespace

FrmAbort::FrmAbort(QWidget* main_window) : QDialog(main_window, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("FrmAbort"));
    setWindowTitle(QStringLiteral("stop data logging"));
    setModal(true);
    set_background(this, Qt::white);

    Image1 = picture_label(this, "Image1");
    Image2 = picture_label(this, "Image2");
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(Image1);
    pictures->addStretch(1);
    pictures->addWidget(Image2);

    Label1 = new QLabel(QStringLiteral("To stop data-logging enter password :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    TextPassword = new QLineEdit(this);
    TextPassword->setObjectName(QStringLiteral("TextPassword"));
    // Hidden while typed: the password must not be read over a shoulder.
    TextPassword->setEchoMode(QLineEdit::Password);
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9.75);
    f.setBold(true);
    TextPassword->setFont(f);
    set_field_background(TextPassword, QColor(192, 192, 192));
    connect(TextPassword, &QLineEdit::textChanged, this, &FrmAbort::TextPassword_Change);

    CmdStop = new QPushButton(QStringLiteral("Stop Logging"), this);
    CmdStop->setObjectName(QStringLiteral("CmdStop"));
    connect(CmdStop, &QPushButton::clicked, this, &FrmAbort::CmdStop_Click);
    CmdContinue = new QPushButton(QStringLiteral("Continue Logging"), this);
    CmdContinue->setObjectName(QStringLiteral("CmdContinue"));
    connect(CmdContinue, &QPushButton::clicked, this, &FrmAbort::CmdContinue_Click);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(pictures);
    layout->addWidget(Label1);
    layout->addWidget(TextPassword);
    layout->addSpacing(6);
    layout->addWidget(CmdStop);
    layout->addWidget(CmdContinue);
}

// Must be given before the dialog shows; showEvent and each keystroke check the field against it.
void FrmAbort::SetPassword(std::string stored)
{
    password_ = std::move(stored);
}

void FrmAbort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show by the window system, such as a restore after minimizing, keeps what was typed and
    // the status.
    if (event->spontaneous())
        return;
    // Load, at every opening: an earlier "stop" never carries over, and an
    // earlier entry is not left behind for the next person.
    abort_status_ = false;
    TextPassword->clear();
    // Stop's first state comes from the same check that typing uses.
    CmdStop->setEnabled(password_matches(password_, TextPassword->text().toStdString()));
    TextPassword->setFocus();
}

void FrmAbort::TextPassword_Change()
{
    const bool match = password_matches(password_, TextPassword->text().toStdString());
    CmdStop->setEnabled(match);
    // On a match the focus moves to Stop, ready to be pressed.
    if (match)
        CmdStop->setFocus();
}

void FrmAbort::CmdStop_Click()
{
    // accept() ends the modal run with the status set to stop.
    abort_status_ = true;
    accept();
}

void FrmAbort::CmdContinue_Click()
{
    // Closing by the frame or Escape also rejects, leaving the status false as showEvent set it.
    abort_status_ = false;
    reject();
}

bool FrmAbort::ask_stop(QWidget* main_window, const std::string& stored_password)
{
    // The dialog lives only for this call; exec_window_modal returns when it closes and its status
    // is read before it goes.
    FrmAbort gate(main_window);
    gate.SetPassword(stored_password);
    exec_window_modal(gate);
    return gate.GetStatus();
}

}  // namespace tqv
