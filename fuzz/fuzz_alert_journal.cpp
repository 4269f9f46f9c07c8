// The alert journal as a start meets it after a crash, a full disk or an
// edited file: the input is the file. Reading never fails; each record read
// back writes the same text again; closing the open alerts ends a torn last
// line (which may then read as a record), damages nothing else and leaves no
// alert open.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "logging/log_line.h"
#include "monitor/alert_journal.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

std::map<AlertId, AlertState> last_states(const AlertJournalContents& c)
{
    std::map<AlertId, AlertState> last;
    for (const AlertJournalRecord& r : c.records)
        last[r.id] = r.state;
    return last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = (tqv::fuzz::silence_debug_trace(), tqv::fuzz::scratch_dir() + "/journal");
    tqv::fuzz::renew_dir(dir);
    const std::string path = dir + "/" + kAlertJournalFileName;
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const AlertJournalContents first = read_alert_journal(path);
    check(first.opened, "an existing file opens");
    for (const AlertJournalRecord& r : first.records) {
        Alert a;
        a.id = r.id;
        a.system_index = r.system_index;
        a.sensor = r.sensor;
        a.code = r.code;
        a.state = r.state;
        a.text = r.text;
        std::string line = log_line(r.time, alert_journal_text({r.kind, r.time, a}));
        line.resize(line.size() - 2);  // without CR LF
        const auto again = parse_alert_journal_line(line);
        check(again && again->id == r.id && again->text == r.text && again->seconds == r.seconds,
              "a record written again reads the same");
        check(r.id <= first.max_id, "max_id is the largest id");
    }

    AlertJournal journal;
    journal.set_path(path);
    const AlertId next = journal.close_open_alerts(DateTime{2026, 12, 13, 12, 0, 0});
    const AlertJournalContents second = read_alert_journal(path);
    // The ended torn line may carry the largest id.
    check(next == second.max_id + 1 && next > first.max_id, "ids continue after the largest");
    check(second.damaged <= first.damaged && second.damaged + 1 >= first.damaged,
          "closing damages no line; at most the torn last line reads anew");
    check(second.records.size() >= first.records.size(), "no record is lost");
    for (const auto& [id, state] : last_states(second))
        check(state == AlertState::Normal, "no alert stays open");
    return 0;
}
