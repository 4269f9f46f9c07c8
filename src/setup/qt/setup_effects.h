// What saved setup settings change on the main window: the "Start channel"
// menu entries of configured systems are enabled, the others disabled, and
// the relay labels of configured systems show their relay texts. The main
// window connects frmSetup::settings_saved() to this.
#pragma once

#include "base/station_state.h"

class QObject;

namespace tqv {

// Finds `start_channel(i)`, `Lbl_alm1(i)` and `Lbl_alm2(i)` among the
// children of `main_window` by name; a missing one is skipped.
void apply_setup_to_main_window(QObject* main_window, const StationState& state);

}  // namespace tqv
