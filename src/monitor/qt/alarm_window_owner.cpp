#include "monitor/qt/alarm_window_owner.h"

#include <string>

#include "base/debug_trace.h"

namespace tqv {

AlarmWindowOwner::~AlarmWindowOwner()
{
    end();
    delete window_.data();
}

void AlarmWindowOwner::alarm_raise(int system_index, AlarmKind kind)
{
    if (ended_)
        return;
    // No window for a system that cannot exist: it would blink and beep
    // without a row to show.
    if (system_index < 0 || system_index >= kSystems) {
        debug_trace("alarm_raise: no system " + std::to_string(system_index + 1));
        return;
    }
    // A window that is being confirmed (its event-log line may still be on
    // its way) is gone for the operator; the new alarm gets its own.
    if (!window_ || window_->closing())
        window_ = new FrmAlert(state_, confirmed_, main_window_);
    window_->raise_alarm(system_index, kind);
}

void AlarmWindowOwner::end()
{
    ended_ = true;
    if (window_ && !window_->closing())
        window_->dismiss();
}

FrmAlert* AlarmWindowOwner::window() const
{
    return window_ && !window_->closing() ? window_.data() : nullptr;
}

}  // namespace tqv
