#include "monitor/qt/frm_alert.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "base/debug_trace.h"
#include "base/qt/operator_text.h"
#include "base/qt/window_style.h"
#include "monitor/qt/alarm_sound.h"

namespace tqv {

namespace {

const QColor kLightGrey(224, 224, 224);
const QColor kRed(255, 0, 0);
const QColor kDarkRed(128, 0, 0);

constexpr int kLocationChars = 25;
constexpr int kRelayTextChars = 15;

// Hidden labels keep their room, so the window does not jump while rows
// appear and the pictures blink.
void keep_room_when_hidden(QWidget* w)
{
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
}

// A yellow warning triangle with an exclamation mark.
QPixmap warning_picture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size * 0.06;
    QPainterPath triangle;
    triangle.moveTo(size / 2.0, m);
    triangle.lineTo(size - m, size - m);
    triangle.lineTo(m, size - m);
    triangle.closeSubpath();
    p.setPen(QPen(Qt::black, size * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 204, 0));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const qreal w = size * 0.1;
    p.drawRoundedRect(QRectF(size / 2.0 - w / 2, size * 0.34, w, size * 0.34), w / 3, w / 3);
    p.drawEllipse(QPointF(size / 2.0, size * 0.8), w * 0.6, w * 0.6);
    return pm;
}

// A dark red drop: the oil mist the station watches for.
QPixmap drop_picture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath drop;
    drop.moveTo(size / 2.0, size * 0.08);
    drop.cubicTo(size * 0.55, size * 0.3, size * 0.85, size * 0.5, size * 0.85, size * 0.65);
    drop.arcTo(QRectF(size * 0.15, size * 0.3, size * 0.7, size * 0.62), 0, -180);
    drop.cubicTo(size * 0.15, size * 0.5, size * 0.45, size * 0.3, size / 2.0, size * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkRed);
    p.drawPath(drop);
    return pm;
}

QLabel* picture_label(QWidget* parent, const char* name, const QPixmap& pm)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->setFixedSize(pm.size());
    return l;
}

QLabel* text_label(QWidget* parent, const QString& name, const QString& text, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    // Locations and relay texts come from the configuration file: shown as
    // written, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The alarm texts keep a grey ground of their own, so they stay readable
// while the window around them is red.
void give_own_ground(QLabel* l)
{
    set_background(l, kLightGrey);
    l->setContentsMargins(6, 2, 6, 2);
}

}  // namespace

// A window of its own, not a child of the main window: a dialog that is
// modal to the main window (the stop gate, a message box) then blocks the
// main window but not this one, so an alarm can be confirmed whatever waits.
// It stays above the other windows, so such a dialog never hides it.
FrmAlert::FrmAlert(const StationState& state, AlarmConfirmed confirmed, QWidget* main_window)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      state_(state), confirmed_(std::move(confirmed)), main_window_(main_window), sound_(new AlarmSound(this))
{
    setObjectName(QStringLiteral("FrmAlert"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Whether the station ends is the main window's business.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Alarm info"));
    set_background(this, kLightGrey);
    build();
    // As loaded: black alarm texts on grey, both pictures shown.
    for (QLabel* l : {Lbl_relay, Lbl_relay2, Lbl_attention})
        set_text_colour(l, Qt::black);

    // Load: blink from now on; the first tick is the red phase.
    timer_alert = new QTimer(this);
    timer_alert->setObjectName(QStringLiteral("timer_alert"));
    timer_alert->setInterval(kBlinkMs);
    connect(timer_alert, &QTimer::timeout, this, &FrmAlert::timer_alert_Timer);
    timer_alert->start();
}

void FrmAlert::build()
{
    const QFont arial18 = family_font(QStringLiteral("Arial"), 18, true);
    const QFont row_font = family_font(QStringLiteral("Arial"), 11.25, true);
    const QFont relay_font = family_font(QStringLiteral("Arial"), 9.75, true);

    auto* alarm_frame = new QGroupBox(QStringLiteral("Alarm"), this);
    alarm_frame->setObjectName(QStringLiteral("Frame_alarm"));

    Lbl_attention = text_label(alarm_frame, QStringLiteral("Lbl_attention"), QStringLiteral("ATTENTION !!"),
                               family_font(QString(), 18, true));
    Lbl_attention->setAlignment(Qt::AlignCenter);
    give_own_ground(Lbl_attention);
    Image1 = picture_label(alarm_frame, "Image1", warning_picture(40));
    Image2 = picture_label(alarm_frame, "Image2", warning_picture(40));
    keep_room_when_hidden(Image1);
    keep_room_when_hidden(Image2);
    auto* attention_row = new QHBoxLayout;
    attention_row->addWidget(Image1);
    attention_row->addStretch(1);
    attention_row->addWidget(Lbl_attention);
    attention_row->addStretch(1);
    attention_row->addWidget(Image2);

    Lbl_relay2 = text_label(alarm_frame, QStringLiteral("Lbl_relay2"), QStringLiteral("Pre- Alarm Relay triggered!"),
                            arial18);
    Lbl_relay = text_label(alarm_frame, QStringLiteral("Lbl_relay"), QStringLiteral("Main Alarm Relay triggered!"),
                           arial18);
    for (QLabel* l : {Lbl_relay2, Lbl_relay}) {
        l->setAlignment(Qt::AlignCenter);
        give_own_ground(l);
        keep_room_when_hidden(l);
        l->hide();
    }

    // One row per system; the columns are wide enough for the longest
    // captions, so filling a row never resizes the window.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    const int name_width = QFontMetrics(row_font).horizontalAdvance(QString(6 + kLocationChars, QLatin1Char('N')));
    const int relay_width = QFontMetrics(relay_font).horizontalAdvance(QString(kRelayTextChars + 1, QLatin1Char('N')));
    rows->setColumnMinimumWidth(0, name_width);
    rows->setColumnMinimumWidth(1, relay_width);
    rows->setColumnMinimumWidth(2, relay_width);
    for (int i = 0; i < kSystems; ++i) {
        const auto n = static_cast<std::size_t>(i);
        lbl_inst[n] = text_label(alarm_frame, QStringLiteral("lbl_inst(%1)").arg(i), QString(), row_font);
        lbl_inst1[n] = text_label(alarm_frame, QStringLiteral("lbl_inst1(%1)").arg(i), QString(), relay_font);
        lbl_inst2[n] = text_label(alarm_frame, QStringLiteral("lbl_inst2(%1)").arg(i), QString(), relay_font);
        set_text_colour(lbl_inst1[n], kDarkRed);
        set_text_colour(lbl_inst2[n], kDarkRed);
        int column = 0;
        for (QLabel* l : {lbl_inst[n], lbl_inst1[n], lbl_inst2[n]}) {
            give_own_ground(l);
            keep_room_when_hidden(l);
            l->setMinimumHeight(QFontMetrics(row_font).height());
            l->hide();
            rows->addWidget(l, i, column++);
        }
    }

    CmdAck = new QPushButton(QStringLiteral("confirm"), alarm_frame);
    CmdAck->setObjectName(QStringLiteral("CmdAck"));
    CmdAck->setMinimumWidth(140);
    connect(CmdAck, &QPushButton::clicked, this, &FrmAlert::CmdAck_Click);

    auto* alarm_layout = new QVBoxLayout(alarm_frame);
    alarm_layout->addLayout(attention_row);
    alarm_layout->addWidget(Lbl_relay2, 0, Qt::AlignHCenter);
    alarm_layout->addWidget(Lbl_relay, 0, Qt::AlignHCenter);
    alarm_layout->addSpacing(8);
    alarm_layout->addLayout(rows);
    alarm_layout->addSpacing(8);
    alarm_layout->addWidget(CmdAck, 0, Qt::AlignHCenter);

    auto* safety_frame = new QFrame(this);
    safety_frame->setObjectName(QStringLiteral("Frame_safety"));
    safety_frame->setFrameShape(QFrame::Box);
    set_background(safety_frame, Qt::white);
    auto* safety_label = text_label(safety_frame, QStringLiteral("Lbl_safety"),
                                    QStringLiteral("Condition Monitoring Safety"),
                                    family_font(QStringLiteral("Arial"), 15.75, true));
    safety_label->setAlignment(Qt::AlignCenter);
    set_text_colour(safety_label, kDarkRed);
    auto* safety_layout = new QHBoxLayout(safety_frame);
    safety_layout->addWidget(picture_label(safety_frame, "Picture_left", drop_picture(32)));
    safety_layout->addWidget(safety_label, 1);
    safety_layout->addWidget(picture_label(safety_frame, "Picture_right", drop_picture(32)));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(alarm_frame);
    layout->addWidget(safety_frame);
}

void FrmAlert::raise_alarm(int system_index, AlarmKind kind)
{
    if (system_index < 0 || system_index >= kSystems) {
        debug_trace("alarm_raise: no system " + std::to_string(system_index + 1));
        return;
    }
    const auto n = static_cast<std::size_t>(system_index);
    const SystemRecord& r = state_.system(system_index);
    lbl_inst[n]->setText(
        QStringLiteral("TQV%1: %2").arg(system_index + 1).arg(setting_text(r.location).left(kLocationChars)));
    lbl_inst[n]->show();
    if (kind == AlarmKind::Main) {
        lbl_inst2[n]->setText(setting_text(r.text_almrel1).left(kRelayTextChars) + QLatin1Char('!'));
        lbl_inst2[n]->show();
        Lbl_relay->show();
    } else {
        lbl_inst1[n]->setText(setting_text(r.text_almrel2).left(kRelayTextChars) + QLatin1Char('!'));
        lbl_inst1[n]->show();
        Lbl_relay2->show();
    }
    if (!placed_)
        place_on_main_window();
    show();
    raise();
    activateWindow();
}

void FrmAlert::place_on_main_window()
{
    placed_ = true;
    adjustSize();
    QRect area;
    if (main_window_ && main_window_->isVisible())
        area = main_window_->window()->frameGeometry();
    else if (const QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void FrmAlert::timer_alert_Timer()
{
    const QString file = QLatin1String(Lbl_relay->isHidden() ? kPreAlarmSound : kMainAlarmSound);
    if (red_phase_) {
        set_red_phase(false);
        return;
    }
    set_red_phase(true);
    QApplication::beep();
    sound_->play(file);
}

QString FrmAlert::last_sound_file() const
{
    return sound_->last_sound_file();
}

void FrmAlert::set_red_phase(bool red)
{
    red_phase_ = red;
    const QColor text = red ? kRed : QColor(Qt::black);
    set_text_colour(Lbl_relay, text);
    set_text_colour(Lbl_relay2, text);
    set_text_colour(Lbl_attention, text);
    // The blinking background is painted, not set in the window's palette:
    // a palette change reaches every child, and the style then caches a new
    // picture of the confirm button at every phase (megabytes within
    // minutes of an unconfirmed alarm).
    update();
    Image1->setVisible(red);
    Image2->setVisible(red);
}

QColor FrmAlert::background_colour() const
{
    return red_phase_ ? kRed : kLightGrey;
}

void FrmAlert::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter(this).fillRect(rect(), background_colour());
}

void FrmAlert::CmdAck_Click()
{
    timer_alert->stop();
    close();
}

void FrmAlert::dismiss()
{
    closing_ = true;
    timer_alert->stop();
    sound_->stop();
    close();
}

// Only the operator closes the window this way: the confirm button or the
// close box. Ending the station dismisses it first (see dismiss()).
void FrmAlert::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (closing_)
        return;
    // Set before the event-log line: if writing it shows a message box, an
    // alarm raised meanwhile must open a new window, not land in this one.
    closing_ = true;
    const AlarmKind kind = Lbl_relay->isHidden() ? AlarmKind::Pre : AlarmKind::Main;
    timer_alert->stop();
    sound_->stop();
    if (confirmed_)
        confirmed_(kind);
    Lbl_relay->hide();
    Lbl_relay2->hide();
}

}  // namespace tqv
