/*
 * Connects the station to its alert model: each entry point first makes sure the alert journal is
 * started, then passes the model the station clock's time. Model transitions reach the journal
 * through a callback set once. Acknowledgements from the alarm list also go to the status box and
 * the event log.
 */
#include "station/alert_reporting.h"

#include <algorithm>
#include <cstring>

#include "logging/event_log.h"
#include "station/station.h"

namespace tqv {

std::string alert_journal_path(const Station& station)
{
    const std::string& events = station.events.event_path();
    // The journal path is the event path with its trailing kEventFileName replaced by
    // kAlertJournalFileName; a shorter event path, or one that ends differently, gives an empty
    // result, which start_alert_journal treats as no journal yet.
    const std::size_t name = std::strlen(kEventFileName);
    if (events.size() < name || events.compare(events.size() - name, name, kEventFileName) != 0)
        return {};
    return events.substr(0, events.size() - name) + kAlertJournalFileName;
}

void start_alert_journal(Station& station)
{
    if (station.alert_journal_started)
        return;
    // Only set when no callback exists, so one installed elsewhere is kept.
    if (!station.alerts.on_transition)
        station.alerts.on_transition = [&station](const AlertTransition& t) { station.alert_journal.append(t); };
    // Without the event log's path (not yet known, or the event log is off)
    // there is no journal to write.
    std::string path = alert_journal_path(station);
    if (path.empty())
        return;
    station.alert_journal_started = true;
    station.alert_journal.set_path(std::move(path));
    // Ids continue from the higher of the model's next id and the value returned by closing the
    // previous run's open alerts, so new ids never fall below it.
    station.alerts.set_next_id(
        std::max(station.alerts.next_id(), station.alert_journal.close_open_alerts(station.clock.now())));
}

void update_alerts(Station& station, int system_index)
{
    start_alert_journal(station);
    station.alerts.observe(station.state.system(system_index), system_index, station.clock.now());
}

void alert_link_lost(Station& station, int system_index)
{
    start_alert_journal(station);
    station.alerts.link_lost(system_index, station.clock.now());
}

int acknowledge_alerts(Station& station, const std::vector<AlertId>& ids)
{
    start_alert_journal(station);
    int count = 0;
    for (AlertId id : ids) {
        const Alert* a = station.alerts.find(id);
        // Ids that are not found, and alerts that are already acknowledged, are skipped and not
        // counted.
        if (!a || !a->unacknowledged())
            continue;
        // The text is taken from the alert before acknowledge changes the model.
        const std::string text = acknowledgement_text(a->text);
        station.alerts.acknowledge(id, station.clock.now());
        ++count;
        station.status.apply_limit();
        station.status.append(station.status_line(status_box_text(text)));
        station.status.caret_to_end();
        station.events.event_write(text, true);
    }
    return count;
}

std::vector<AlertId> unacknowledged_alerts(const Station& station)
{
    std::vector<AlertId> ids;
    for (const Alert& a : station.alerts.active())
        if (a.unacknowledged())
            ids.push_back(a.id);
    return ids;
}

void acknowledge_alarm_window_alerts(Station& station)
{
    start_alert_journal(station);
    for (int s : station.alerts.take_alarm_window_systems())
        station.alerts.acknowledge_system(s, station.clock.now());
}

}  // namespace tqv
