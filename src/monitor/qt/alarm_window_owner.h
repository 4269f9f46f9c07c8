// Owns the one alarm window of the main window: creates it on the first
// alarm, hands later alarms to it while it is open, and starts a fresh one
// once the operator has confirmed it.
#pragma once

#include <QPointer>
#include <utility>

#include "monitor/qt/frm_alert.h"

namespace tqv {

class AlarmWindowOwner {
public:
    AlarmWindowOwner(const StationState& state, AlarmConfirmed confirmed, QWidget* main_window)
        : state_(state), confirmed_(std::move(confirmed)), main_window_(main_window)
    {
    }
    // The window has no parent (it is a window of its own): it goes with its
    // owner, without an acknowledgement.
    ~AlarmWindowOwner();
    AlarmWindowOwner(const AlarmWindowOwner&) = delete;
    AlarmWindowOwner& operator=(const AlarmWindowOwner&) = delete;

    void alarm_raise(int system_index, AlarmKind kind);

    // The station is ending: an open window goes without an acknowledgement
    // and later alarms open none.
    void end();

    // The open window, or nullptr when none is open.
    FrmAlert* window() const;

private:
    const StationState& state_;
    AlarmConfirmed confirmed_;
    QPointer<QWidget> main_window_;
    QPointer<FrmAlert> window_;
    bool ended_ = false;
};

}  // namespace tqv
