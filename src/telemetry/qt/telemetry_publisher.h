// Fleet telemetry fed by the station: records of every running system each
// record period and at once when a system's alarm, relay or connection state
// changes, parameter sets when a parameter frame changed them, every
// event-log line, and the retained status. Every message goes to the spool
// first; the spool is drained over the MQTT link in order, a bounded number
// of messages in flight, and each leaves the spool when the broker has
// acknowledged it. Nothing here waits for the network.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "telemetry/spool.h"
#include "telemetry/telemetry_settings.h"

class QTimer;

namespace tqv {

class Station;
class MqttLink;

class TelemetryPublisher : public QObject {
    Q_OBJECT
public:
    // Messages handed to the link and not yet acknowledged, at most.
    static constexpr int kWindow = 64;

    explicit TelemetryPublisher(Station& station, QObject* parent = nullptr);
    ~TelemetryPublisher() override;

    // Reads the settings from the configuration file and the password from
    // the credentials file, and starts (or stops) publishing accordingly.
    void configure();
    // Starts (or stops) publishing with these settings. Settings that cannot
    // be used stop publishing and say why in the status.
    void apply(const TelemetrySettings& settings, const std::string& password);
    // Ends the connection with a retained "offline" status.
    void shutdown();

    // One event-log line, as the event log is given it.
    void event_line(std::string_view text);
    // Receives every line of the station's event log until destroyed.
    void attach_event_log();
    // What the timers run: a record of every running system; the look for
    // alarm, relay, connection and parameter changes.
    void publish_records();
    void watch();

    const TelemetrySettings& settings() const { return settings_; }
    QString status_text() const { return status_; }
    QString spool_directory() const;
    const Spool* spool() const { return spool_.get(); }
    bool connected() const;
    QTimer* record_timer() const { return record_timer_; }

signals:
    void status_changed(const QString& text);

private:
    void set_status(const QString& text);
    void append(SpoolClass cls, const std::string& topic, bool retain,
                const std::function<std::string(long long seq, const std::string& time)>& payload_of);
    void publish_status();
    void pump();
    void on_connected();
    void on_published(int mid);
    void on_lost(const QString& reason);

    Station& station_;
    TelemetrySettings settings_;
    bool active_ = false;
    std::unique_ptr<Spool> spool_;
    MqttLink* link_ = nullptr;
    QTimer* record_timer_ = nullptr;
    QTimer* watch_timer_ = nullptr;
    QHash<int, std::uint64_t> in_flight_;  // message id of the link -> spool id
    QString status_;
    std::array<std::string, 6> alarm_signature_;
    std::array<std::string, 6> parameter_signature_;
    std::uint64_t reported_drops_ = 0;
    bool attached_ = false;
};

}  // namespace tqv
