// The alert list of a whole station: fed after every status evaluation and
// link change, written to the alert journal next to the event log, and
// acknowledged by the operator from the alarm list (one event-log line per
// alert) or with the alarm window (no lines of its own).
#pragma once

#include <string>
#include <vector>

#include "monitor/alert_model.h"

namespace tqv {

class Station;

// The journal's file: next to the event log, when the event log is written.
std::string alert_journal_path(const Station& station);

// Once per run, as soon as the event log knows its path: the journal closes
// the alerts the previous run left open and the model's ids continue after
// them. Later calls do nothing; every operation below calls it first.
void start_alert_journal(Station& station);

// Applies the event memory and link state of system `system_index`.
void update_alerts(Station& station, int system_index);
// The evaluator of system `system_index` was reported not connected.
void alert_link_lost(Station& station, int system_index);

// The operator acknowledged these alerts in the alarm list: for each one
// that was unacknowledged, its acknowledgement line to the event log (forced
// to the disk) and the status box. Returns how many were acknowledged.
int acknowledge_alerts(Station& station, const std::vector<AlertId>& ids);

// Every unacknowledged alert, newest first.
std::vector<AlertId> unacknowledged_alerts(const Station& station);

// The operator confirmed the alarm window: the alerts of the systems it
// listed are acknowledged without lines of their own.
void acknowledge_alarm_window_alerts(Station& station);

}  // namespace tqv
