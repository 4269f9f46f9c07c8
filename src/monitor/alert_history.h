// The history of the alert journal as the alarm list shows it: the records a
// filter keeps (system, kind of transition, time range), their count per
// kind, and their export to CSV with the station's own date and time form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "monitor/alert_journal.h"

namespace tqv {

inline constexpr std::size_t kAlertTransitionKinds = 5;

struct AlertHistoryFilter {
    std::optional<int> system_index;
    std::optional<AlertTransitionKind> kind;
    // Inclusive, on the continuous count of AlertJournalRecord::seconds.
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
};

struct AlertHistoryView {
    std::vector<std::size_t> rows;  // indexes of the kept records, newest first
    // Per kind, the records the system and time range keep (the kind filter
    // chooses among these).
    std::array<std::size_t, kAlertTransitionKinds> per_kind{};
};

AlertHistoryView filter_alert_history(const std::vector<AlertJournalRecord>& records, const AlertHistoryFilter& f);

// "Time,Kind,Alert,System,Sensor,Code,State,Text" and one line per row, in
// the order given; the time as "mm-dd-yyyy hh:mm:ss", texts quoted.
void write_alert_history_csv(std::ostream& out, const std::vector<AlertJournalRecord>& records,
                             const std::vector<std::size_t>& rows);

}  // namespace tqv
