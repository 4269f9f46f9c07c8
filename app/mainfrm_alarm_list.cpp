// The alarm list of the main window: the window, its "&View" entry and the
// F8 key from any window, the count of unacknowledged alerts in the status
// bar, the alarm window's confirmation from "Acknowledge all", and the
// escalation of alerts nobody acknowledges.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "app/mainfrm.h"
#include "base/debug_trace.h"
#include "base/ini_keys.h"
#include "base/qt/control_names.h"
#include "base/text_format.h"
#include "monitor/qt/alarm_sound.h"
#include "monitor/qt/alarm_window_owner.h"
#include "monitor/qt/frm_alarm_list.h"
#include "station/alert_reporting.h"
#include "station/station.h"

namespace tqv {
namespace {

constexpr int kEscalateTickMs = 1000;
constexpr int kEscalateMaxS = 86400;

// F8 opens the alarm list whichever window of the station has the keyboard,
// a dialog waiting for the operator included.
class AlarmListKey final : public QObject {
public:
    AlarmListKey(mainfrm* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F8 && key->modifiers() == Qt::NoModifier) {
                if (!key->isAutoRepeat())
                    window_->open_alarm_list();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    mainfrm* window_;
};

}  // namespace

void mainfrm::add_alarm_list()
{
    AlarmListActions actions;
    actions.acknowledge = [this](const std::vector<AlertId>& ids) { acknowledge_alerts(station_, ids); };
    // Every alert, then the alarm window as its own "confirm" does it.
    actions.acknowledge_all = [this] {
        acknowledge_alerts(station_, unacknowledged_alerts(station_));
        if (FrmAlert* alert = alarm_window_owner_->window())
            alert->close();
    };
    alarm_list_ = new FrmAlarmList(station_.alerts, station_.state, std::move(actions), [this] {
        start_alert_journal(station_);
        return alert_journal_path(station_);
    });

    alarm_count_panel_ = named(new QLabel(statusBar()), "StatusBar_alarms");
    alarm_count_panel_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(alarm_count_panel_);
    show_alarm_count();

    QAction* entry = view_menu()->addAction(QStringLiteral("Alarm list"));
    entry->setObjectName(QStringLiteral("alarm_list"));
    // Shown in the menu; the key itself works everywhere through the filter.
    entry->setShortcut(QKeySequence(Qt::Key_F8));
    entry->setShortcutContext(Qt::WidgetShortcut);
    connect(entry, &QAction::triggered, this, &mainfrm::open_alarm_list);
    auto* key = new AlarmListKey(this);
    qApp->installEventFilter(key);

    alarm_list_sound_ = new AlarmSound(this);
    timer_alarm_escalate_ = named(new QTimer(this), "Timer_alarm_escalate");
    timer_alarm_escalate_->setInterval(kEscalateTickMs);
    connect(timer_alarm_escalate_, &QTimer::timeout, this, &mainfrm::escalate_alarms);
    timer_alarm_escalate_->start();

    station_.alerts.on_change = [this] {
        alarm_list_->refresh();
        show_alarm_count();
    };
    alarm_list_hooks_ = std::shared_ptr<void>(nullptr, [this, key](void*) {
        station_.alerts.on_change = nullptr;
        qApp->removeEventFilter(key);
        delete alarm_list_;
        alarm_list_ = nullptr;
    });
}

void mainfrm::open_alarm_list()
{
    start_alert_journal(station_);
    alarm_list_->show_in_front();
}

void mainfrm::show_alarm_count()
{
    alarm_count_panel_->setText(
        QStringLiteral("Unacknowledged alarms: %1").arg(station_.alerts.unacknowledged_count()));
}

void mainfrm::escalate_alarms()
{
    // The journal starts once the start-up has given the event log its path.
    start_alert_journal(station_);
    if (station_.alerts.unacknowledged_count() == 0)
        return;
    // Read at each tick, as every setting is: a change in the file counts at once.
    const int after_s = static_cast<int>(setting_number(station_.ini.read(key::kAlarmEscalateS), 0, kEscalateMaxS));
    const std::vector<Alert> due = station_.alerts.escalate(station_.clock.now(), after_s);
    if (due.empty())
        return;
    bool main = false;
    for (const Alert& a : due) {
        debug_trace("alarm list: unacknowledged for " + std::to_string(after_s) + " s, escalated: " + a.text);
        main = main || a.sound == AlarmKind::Main;
    }
    alarm_list_->show_in_front();
    QApplication::beep();
    alarm_list_sound_->play(QLatin1String(main ? FrmAlert::kMainAlarmSound : FrmAlert::kPreAlarmSound));
}

}  // namespace tqv
