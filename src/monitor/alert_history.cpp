/*
 * Selects and exports records of the alert journal. filter_alert_history walks the records newest
 * first, counts each kind within the system and time filter, and keeps the indexes of the rows
 * that also match the kind. write_alert_history_csv writes the rows in the order it is given,
 * usually the view's rows.
 */
#include "monitor/alert_history.h"

#include "base/text_format.h"

namespace tqv {
namespace {

// A field as CSV has it: in quotes when it holds a comma, a quote or a line
// end, quotes doubled.
void csv_field(std::ostream& out, const std::string& s)
{
    // A text without special characters is written as it is. a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) {
        out << s;
        return;
    }
    out << '"';
    for (const char c : s) {
        if (c == '"')
            out << '"';
        out << c;
    }
    out << '"';
}

}  // namespace

AlertHistoryView filter_alert_history(const std::vector<AlertJournalRecord>& records, const AlertHistoryFilter& f)
{
    AlertHistoryView view;
    // Counting down from size() gives newest first. The post-decrement test stops after index 0
    // without wrapping the unsigned index.
    for (std::size_t i = records.size(); i-- > 0;) {
        const AlertJournalRecord& r = records[i];
        if (f.system_index && r.system_index != *f.system_index)
            continue;
        if (r.seconds < f.from || r.seconds > f.to)
            continue;
        // The count comes before the kind test, so each kind's count ignores the selected kind.
        // at() throws for a kind value outside the five.
        ++view.per_kind.at(static_cast<std::size_t>(r.kind));
        if (f.kind && r.kind != *f.kind)
            continue;
        view.rows.push_back(i);
    }
    return view;
}

void write_alert_history_csv(std::ostream& out, const std::vector<AlertJournalRecord>& records,
                             const std::vector<std::size_t>& rows)
{
    out << "Time,Kind,Alert,System,Sensor,Code,State,Text\r\n";
    for (const std::size_t i : rows) {
        const AlertJournalRecord& r = records.at(i);
        out << date_time_text(r.time) << ',' << alert_transition_name(r.kind) << ',' << r.id << ','
            << (r.system_index + 1) << ',' << r.sensor << ',' << r.code << ',' << alert_state_name(r.state) << ',';
        csv_field(out, r.text);
        out << "\r\n";
    }
}

}  // namespace tqv
