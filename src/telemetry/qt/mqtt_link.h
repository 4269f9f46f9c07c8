// The station's MQTT connection: libmosquitto, driven by a network thread of
// its own, so connecting, TLS handshakes, writing and waiting for
// acknowledgements never hold up the UI thread. The link connects, keeps the
// connection and reconnects (1 s, doubling to 30 s); what to publish and
// what to do with an acknowledgement is the publisher's business.
// Signals arrive on the thread that owns the link.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tqv {

struct MqttOptions {
    std::string host;
    std::uint16_t port = 1883;
    std::string client_id;
    std::string user;
    std::string password;  // given to the library only; never logged
    bool tls = false;
    std::string ca_file;
    std::string will_topic;
    std::string will_payload;
    int keepalive_s = 30;
};

class MqttLink : public QObject {
    Q_OBJECT
public:
    explicit MqttLink(QObject* parent = nullptr);
    ~MqttLink() override;

    // Starts connecting (again) with these options; a running connection is
    // ended first. False with a reason when the options cannot be used.
    bool start(const MqttOptions& options, QString& reason);
    // Ends the connection: a retained farewell on the will topic (the will is
    // only sent by the broker for a connection lost without one), then the
    // disconnect. Waits at most about two seconds for the network thread.
    void stop(std::string_view farewell = {});

    bool is_connected() const { return connected_; }
    // Queues one QoS 1 message; the message id, or -1 when the library
    // refused it (the publisher then keeps it in the spool).
    int publish(const std::string& topic, const std::string& payload, bool retain);

    struct Shared;

signals:
    void connected();
    // A connection attempt failed or the broker refused it; `reason` is for
    // the operator and the trace.
    void connection_failed(const QString& reason);
    void disconnected(const QString& reason);
    void published(int mid);

private:
    void on_event(int kind, int value, const QString& text);
    std::shared_ptr<Shared> shared_;
    bool connected_ = false;
};

}  // namespace tqv
