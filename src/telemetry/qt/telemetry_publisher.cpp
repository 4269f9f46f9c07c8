/*
 * Connects the station to the MQTT link through the spool, so nothing here waits for the network.
 * Two timers drive the work: one publishes periodic records, and the other looks for changes every
 * 500 ms. The event-log hook feeds in each log line. Every message passes through append, which
 * stamps the station clock's time, writes it to the spool and then calls pump. pump keeps at most
 * kWindow messages handed to the link and maps each link message id to its spool id; on_published
 * acknowledges it in the spool. A connect or a loss clears that map and rewinds the spool, so
 * unacknowledged messages go out again in order.
 */
#include "telemetry/qt/telemetry_publisher.h"

#include <QTimer>

#include "base/debug_trace.h"
#include "base/ini_keys.h"
#include "base/product.h"
#include "station/station.h"
#include "telemetry/qt/mqtt_link.h"
#include "telemetry/telemetry_payloads.h"

namespace tqv {
namespace {

// Interval of the watch timer, so an alarm or parameter change is published within about this
// long.
constexpr int kWatchMs = 500;

// Keeps the directory part of the configured event path, slash included: "/a/b/log" gives "/a/b/".
// A path with no slash is returned whole.
std::string event_directory(const Station& station)
{
    const std::string path = station.ini.read(key::kEvtpath);
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

}  // namespace

// Only wires up the timers and link signals here; nothing is published until apply starts the link
// and both timers. Connection failures and disconnections both land in on_lost.
TelemetryPublisher::TelemetryPublisher(Station& station, QObject* parent)
    : QObject(parent), station_(station), link_(new MqttLink(this))
{
    record_timer_ = new QTimer(this);
    record_timer_->setObjectName(QStringLiteral("Timer_telemetry"));
    watch_timer_ = new QTimer(this);
    watch_timer_->setInterval(kWatchMs);
    connect(record_timer_, &QTimer::timeout, this, &TelemetryPublisher::publish_records);
    connect(watch_timer_, &QTimer::timeout, this, &TelemetryPublisher::watch);
    connect(link_, &MqttLink::connected, this, &TelemetryPublisher::on_connected);
    connect(link_, &MqttLink::published, this, &TelemetryPublisher::on_published);
    connect(link_, &MqttLink::disconnected, this, &TelemetryPublisher::on_lost);
    connect(link_, &MqttLink::connection_failed, this, &TelemetryPublisher::on_lost);
    status_ = QStringLiteral("Off");
}

TelemetryPublisher::~TelemetryPublisher()
{
    // The event log holds a callback that captures this, so it is cleared before the rest of the
    // object goes away.
    if (attached_)
        station_.events.on_line = nullptr;
    shutdown();
}

void TelemetryPublisher::attach_event_log()
{
    // The lambda captures this, which is why the destructor clears on_line when attached_ is set.
    station_.events.on_line = [this](std::string_view text) { event_line(text); };
    attached_ = true;
}

bool TelemetryPublisher::connected() const
{
    return link_->is_connected();
}

QString TelemetryPublisher::spool_directory() const
{
    return QString::fromStdString(tqv::spool_directory(station_.ini.path(), event_directory(station_)));
}

void TelemetryPublisher::configure()
{
    // host_name() is passed in for load_telemetry_settings to use; the password comes from a
    // separate credentials file next to the configuration.
    const TelemetrySettings s = load_telemetry_settings(station_.ini, host_name());
    apply(s, read_password_file(credentials_path(station_.ini.path())));
}

void TelemetryPublisher::set_status(const QString& text)
{
    // Unchanged text is neither traced nor signalled, so repeated identical loss reasons do not
    // flood the trace or listeners.
    if (text == status_)
        return;
    status_ = text;
    debug_trace("telemetry: " + text.toStdString());
    emit status_changed(text);
}

void TelemetryPublisher::apply(const TelemetrySettings& settings, const std::string& password)
{
    // The old session is torn down first: an active link leaves with the offline payload, an
    // inactive one with an empty string. Link message ids belong to that session, so the map is
    // emptied and the spool rewound to its acknowledged mark.
    link_->stop(active_ ? offline_payload() : std::string());
    active_ = false;
    in_flight_.clear();
    record_timer_->stop();
    watch_timer_->stop();
    settings_ = settings;
    if (spool_)
        spool_->rewind();
    if (!settings.enabled) {
        set_status(QStringLiteral("Off"));
        return;
    }
    if (auto problem = telemetry_settings_problem(settings)) {
        set_status(QStringLiteral("Not publishing: %1").arg(QString::fromStdString(*problem)));
        return;
    }
    const std::string dir = tqv::spool_directory(station_.ini.path(), event_directory(station_));
    // Converts megabytes to bytes after widening, so 2 becomes 2097152.
    const std::uint64_t limit = static_cast<std::uint64_t>(settings.spool_mb) << 20;
    // A spool with the same directory and limit is kept, so its queues and counters survive a
    // reconfiguration; any difference opens a new one.
    if (!spool_ || spool_->directory() != dir || spool_->limit() != limit) {
        spool_ = std::make_unique<Spool>(dir, limit);
        std::string error;
        if (!spool_->open(error)) {
            spool_.reset();
            set_status(QStringLiteral("Not publishing: %1").arg(QString::fromStdString(error)));
            return;
        }
    }
    MqttOptions o;
    o.host = settings.host;
    o.port = settings.port;
    o.client_id = "tqv-" + settings.station;
    o.user = settings.user;
    o.password = password;
    o.tls = settings.tls;
    o.ca_file = settings.ca_file;
    // The offline payload on the status topic is handed to the link as its will, for the broker to
    // publish if the session ends without a clean stop.
    o.will_topic = status_topic(settings.prefix, settings.station);
    o.will_payload = offline_payload();
    QString reason;
    if (!link_->start(o, reason)) {
        set_status(QStringLiteral("Not publishing: %1").arg(reason));
        return;
    }
    active_ = true;
    // Drops that already happened count as reported, so watch publishes a status only when the
    // total changes after this point.
    reported_drops_ = spool_->dropped_records() + spool_->dropped_events();
    // With cleared signatures, watch's first alarm look only records a baseline, while its first
    // look at loaded parameters publishes them.
    alarm_signature_ = {};
    parameter_signature_ = {};
    record_timer_->start(static_cast<int>(settings.period_ms));
    watch_timer_->start();
    set_status(QStringLiteral("Connecting to %1:%2").arg(QString::fromStdString(settings.host)).arg(settings.port));
}

void TelemetryPublisher::shutdown()
{
    // Inactive means nothing to stop, so the destructor's call after a failed or disabled apply
    // sends nothing.
    if (!active_)
        return;
    active_ = false;
    record_timer_->stop();
    watch_timer_->stop();
    link_->stop(offline_payload());
}

void TelemetryPublisher::append(SpoolClass cls, const std::string& topic, bool retain,
                                const std::function<std::string(long long, const std::string&)>& payload_of)
{
    // Messages produced while inactive are not spooled at all.
    if (!active_ || !spool_)
        return;
    // The time is read once and handed to the payload builder together with the seq the spool
    // assigns for this topic.
    const std::string time = iso_time(station_.clock.now());
    spool_->append(cls, topic, retain, [&](long long seq) { return payload_of(seq, time); });
    pump();
}

void TelemetryPublisher::event_line(std::string_view text)
{
    const std::string line(text);
    append(SpoolClass::Event, events_topic(settings_.prefix, settings_.station), false,
           [&](long long seq, const std::string& time) { return event_payload(line, seq, time); });
}

void TelemetryPublisher::publish_records()
{
    const StationState& st = station_.state;
    // Only configured systems whose channel is on get a record; each one goes to its own
    // per-system topic.
    for (int s = 0; s < st.configured(); ++s) {
        if (!is_true(st.channel_on.at(static_cast<std::size_t>(s))))
            continue;
        append(SpoolClass::Record, record_topic(settings_.prefix, settings_.station, s), false,
               [&](long long seq, const std::string& time) { return record_payload(st, s, seq, time); });
    }
}

void TelemetryPublisher::watch()
{
    const StationState& st = station_.state;
    for (int s = 0; s < st.configured(); ++s) {
        const auto k = static_cast<std::size_t>(s);
        const SystemRecord& r = st.system(s);
        if (!is_true(st.channel_on.at(k)))
            continue;
        const std::string alarms = alarm_state_signature(r);
        if (alarms != alarm_signature_.at(k)) {
            // An empty stored signature means this system has not been looked at since apply. It
            // is only recorded, so starting up does not send an extra record for every system.
            const bool first = alarm_signature_.at(k).empty();
            alarm_signature_.at(k) = alarms;
            if (!first)
                append(SpoolClass::Record, record_topic(settings_.prefix, settings_.station, s), false,
                       [&](long long seq, const std::string& time) { return record_payload(st, s, seq, time); });
        }
        // Parameter sets are compared only once a parameter frame has loaded them; each change is
        // spooled as a retained event.
        if (is_true(r.para_loaded)) {
            const std::string params = parameters_signature(r);
            if (params != parameter_signature_.at(k)) {
                parameter_signature_.at(k) = params;
                append(SpoolClass::Event, parameters_topic(settings_.prefix, settings_.station, s), true,
                       [&](long long seq, const std::string& time) { return parameters_payload(r, s, seq, time); });
            }
        }
    }
    // Any change in the spool's drop totals triggers a fresh status, so the broker sees the new
    // loss counts.
    if (spool_ && spool_->dropped_records() + spool_->dropped_events() != reported_drops_) {
        reported_drops_ = spool_->dropped_records() + spool_->dropped_events();
        publish_status();
    }
}

void TelemetryPublisher::publish_status()
{
    // The status goes through the spool as a retained record, so it is ordered with the other
    // messages and can be dropped like one when the spool is full.
    if (!spool_)
        return;
    StatusFigures f;
    f.version = kVersion;
    f.systems = station_.state.configured();
    f.spool_bytes = spool_->bytes();
    f.spool_limit = spool_->limit();
    f.spool_messages = spool_->pending();
    f.dropped_records = spool_->dropped_records();
    f.dropped_events = spool_->dropped_events();
    append(SpoolClass::Record, status_topic(settings_.prefix, settings_.station), true,
           [&](long long seq, const std::string& time) { return online_payload(f, seq, time); });
}

void TelemetryPublisher::pump()
{
    // Runs after every append, acknowledgement and connect; while disconnected, messages simply
    // stay in the spool.
    if (!active_ || !spool_ || !link_->is_connected())
        return;
    while (in_flight_.size() < kWindow) {
        auto m = spool_->take_next();
        if (!m)
            break;
        const int mid = link_->publish(m->topic, m->payload, m->retain);
        if (mid < 0) {
            // The library took nothing: hand it out again with the next round.
            spool_->rewind();
            // After the rewind, everything already handed to the link is sent again from the
            // acknowledged mark, so the broker may see some messages twice.
            in_flight_.clear();
            break;
        }
        // The link's message id is mapped to the spool id, so on_published can acknowledge the
        // right spool entry.
        in_flight_.insert(mid, m->id);
    }
}

void TelemetryPublisher::on_connected()
{
    // A new session resends from the acknowledged mark. The status appended here carries current
    // spool figures and is sent after whatever older messages are still pending.
    in_flight_.clear();
    if (spool_)
        spool_->rewind();
    set_status(QStringLiteral("Connected to %1:%2").arg(QString::fromStdString(settings_.host)).arg(settings_.port));
    publish_status();
    pump();
}

void TelemetryPublisher::on_published(int mid)
{
    const auto it = in_flight_.find(mid);
    if (it == in_flight_.end())
        return;  // from before a reconnect: its message is handed out again anyway
    // The spool advances its delivery mark only across a contiguous run of acknowledged messages;
    // pump then refills the freed slot in the window.
    const std::uint64_t id = it.value();
    in_flight_.erase(it);
    if (spool_)
        spool_->acknowledge(id);
    pump();
}

void TelemetryPublisher::on_lost(const QString& reason)
{
    in_flight_.clear();
    if (spool_)
        spool_->rewind();
    // Losses seen while inactive, as after shutdown, leave the status unchanged.
    if (active_)
        set_status(reason);
}

}  // namespace tqv
