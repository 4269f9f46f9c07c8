// The alert journal, "TQV_alert_journal.txt" next to the event log: one line
// per transition of an alert, stamped and written like an event-log line
// ("#mm-dd-yyyy hh:mm:ss " and the text, CR LF, one write call, forced to the
// disk), appended only. Its text is
//   kind;id;system;sensor;code;state;event text
// for example
//   raised;17;1;3;13;active-unacknowledged;;TQV 1 Sensor 3 Oilmist Mainalarm ON !
// The reader skips and counts lines it cannot read (a torn last line, a
// damaged disk block) and reads the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "monitor/alert_model.h"

namespace tqv {

inline constexpr const char* kAlertJournalFileName = "TQV_alert_journal.txt";

struct AlertJournalRecord {
    AlertTransitionKind kind = AlertTransitionKind::Raised;
    DateTime time;
    std::int64_t seconds = 0;  // the stamp on a continuous count, for time ranges
    AlertId id = 0;
    int system_index = 0;
    int sensor = 0;
    int code = 0;
    AlertState state = AlertState::Normal;
    std::string text;
};

// The text of a transition's journal line (without stamp and line end).
std::string alert_journal_text(const AlertTransition& t);

// Reads one line (without its line end); nullopt when it is not a journal line.
std::optional<AlertJournalRecord> parse_alert_journal_line(std::string_view line);

struct AlertJournalContents {
    bool opened = false;  // false: no file (a first run) or it cannot be read
    bool cancelled = false;
    std::vector<AlertJournalRecord> records;
    std::size_t damaged = 0;  // lines skipped
    AlertId max_id = 0;
};

// Told how many bytes of how many are read; returning false stops the read.
using JournalProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Reads the whole journal. Lines longer than 4,096 characters are damaged
// lines, so a file of garbage cannot grow a line without end.
AlertJournalContents read_alert_journal(const std::string& path, const JournalProgress& progress = {});

class AlertJournal {
public:
    // Empty: the journal is not written (the event log is off).
    void set_path(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }

    // Appends the transition's line, forced to the disk. A failure is traced;
    // later lines keep trying.
    bool append(const AlertTransition& t);

    // At a start: every alert the previous run left open gets a "closed" line
    // stamped `now`. Returns the first id for this run's alerts. A torn last
    // line is ended first, so it does not swallow the next line.
    AlertId close_open_alerts(const DateTime& now);

private:
    void end_torn_line();
    bool append_text(const DateTime& time, std::string_view text);
    std::string path_;
};

}  // namespace tqv
