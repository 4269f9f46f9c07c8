// The window "Alarm list": the active alerts in order of occurrence, newest
// first, with their state as alarm practice shows it (unacknowledged ones
// flash in the alarm window's rhythm, acknowledged ones are steady,
// rectified-unacknowledged ones flash dimmed), the count of unacknowledged
// alerts in its title, per-alert acknowledgement, and the alert journal on
// its "History" page. A window of its own (not modal, never blocked by a
// dialog of the main window); closing it only hides it.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/station_state.h"
#include "monitor/alert_model.h"

class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace tqv {

class AlarmHistoryPage;

// What the operator's buttons do; the station writes the lines.
struct AlarmListActions {
    std::function<void(const std::vector<AlertId>&)> acknowledge;  // "Acknowledge": the selected alerts
    std::function<void()> acknowledge_all;                         // "Acknowledge all"
};

class FrmAlarmList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 500;  // the alarm window's rhythm
    // An open "History" page reads the journal again this long after a
    // change, once for any number of changes meanwhile.
    static constexpr int kHistoryFollowMs = 1000;

    FrmAlarmList(const AlertModel& model, const StationState& state, AlarmListActions actions,
                 std::function<std::string()> journal_path);

    // Shows the model's alerts again (keeping the selection) and the title.
    void refresh();
    // Opens the window, or brings it to the front.
    void show_in_front();

    static QString title(int unacknowledged);
    // The flashing rows' phase: true while they are lit.
    bool lit() const { return lit_; }
    AlarmHistoryPage* history() const { return history_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void blink();
    void paint_rows();
    void acknowledge_selected();
    std::vector<AlertId> selected_ids() const;

    const AlertModel& model_;
    const StationState& state_;
    AlarmListActions actions_;
    std::vector<Alert> shown_;
    bool lit_ = true;

    QTabWidget* TabAlarm = nullptr;
    QTableWidget* TblActive = nullptr;
    QPushButton* CmdAcknowledge = nullptr;
    QPushButton* CmdAcknowledgeAll = nullptr;
    AlarmHistoryPage* history_ = nullptr;
    QTimer* timer_blink = nullptr;
    QTimer* timer_history = nullptr;  // an open history follows the journal
};

}  // namespace tqv
