// Supervision of each evaluator link: when no complete frame came for three
// seconds the system is reported not connected once, its relay LEDs go dark
// and the status bar says so, renewed every three seconds.
#pragma once

namespace tqv {

class Station;

inline constexpr int kLinkTimeoutMs = 3000;

// The tick of system i's link timeout timer.
void on_timeout_tick(Station& station, int system_index);

// Trims the status box, writes the "not connected" lines when the system is
// not connected, and puts the caret at the end.
void report_link_state(Station& station, int system_index);

}  // namespace tqv
