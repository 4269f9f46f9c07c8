/*
 * Runs a libmosquitto client on a thread of its own. start() configures the client and launches
 * Shared::run, which connects, loops and reconnects with growing delays. The library's callbacks
 * run on that thread and post events through Shared::post, which queues them onto the link's own
 * thread, where on_event turns them into signals. stop() cuts the post channel, sends an optional
 * farewell, disconnects and waits up to two seconds before either joining the thread or letting it
 * finish alone.
 */
#include "telemetry/qt/mqtt_link.h"

#include <mosquitto.h>
#include <unistd.h>

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace tqv {
namespace {

// What a callback or run() reports to on_event; the value is the library's code or, for
// kPublished, the message id.
enum Event { kConnected, kRefused, kFailed, kLost, kPublished };

// mosquitto_lib_init runs once per process, however many links are made.
std::once_flag lib_once;

QString reason_of(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (rc == MOSQ_ERR_TLS)
        return QStringLiteral("TLS handshake failed (check the CA file and the broker's certificate)");
    return QString::fromLatin1(mosquitto_strerror(rc));
}

}  // namespace

// What the network thread shares with the link. The thread holds it too, so a
// thread that cannot be joined in time may finish on its own later.
struct MqttLink::Shared {
    mosquitto* mosq = nullptr;
    MqttOptions options;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    // Posts an event to the link; cleared when the link goes away.
    std::function<void(int, int, QString)> post;
    std::thread thread;

    // Posting under the mutex means stop(), which clears post under the same mutex, never overlaps
    // a post in progress.
    void emit_event(int kind, int value, const QString& text)
    {
        std::lock_guard lock(mutex);
        if (post)
            post(kind, value, text);
    }

    void sleep_for(std::chrono::milliseconds d)
    {
        std::unique_lock lock(mutex);
        // Returns early once stop is set and the waiter is notified, so stop() need not wait out a
        // backoff.
        wake.wait_for(lock, d, [this] { return stop.load(); });
    }

    void run()
    {
        std::chrono::milliseconds backoff(1000);
        bool first = true;
        // Example delays between failed attempts: 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s each time.
        while (!stop) {
            int rc = first ? mosquitto_connect_async(mosq, options.host.c_str(), options.port, options.keepalive_s)
                           : mosquitto_reconnect_async(mosq);
            first = false;
            if (rc == MOSQ_ERR_SUCCESS) {
                // The 200 ms loop timeout bounds how long a stop request goes unseen while
                // connected.
                while (!stop && (rc = mosquitto_loop(mosq, 200, 1)) == MOSQ_ERR_SUCCESS) {
                }
            }
            if (stop)
                break;
            // A refusal has said why already; the closed connection that
            // follows it says nothing new.
            if (!refused.exchange(false))
                emit_event(kFailed, rc, reason_of(rc));
            sleep_for(backoff);
            backoff = std::min(backoff * 2, std::chrono::milliseconds(30000));
            // After a connection has succeeded, the delay drops back to 1 s; the wait right after
            // losing that connection still uses the delay that was in force before it.
            if (connected_once.exchange(false))
                backoff = std::chrono::milliseconds(1000);
        }
        // Let the farewell and the disconnect go out.
        for (int i = 0; i < 10 && mosquitto_loop(mosq, 100, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
        std::lock_guard lock(mutex);
        // Set under the mutex and announced, so stop() can tell a thread that has ended from one
        // still running.
        finished = true;
        wake.notify_all();
    }
    std::atomic<bool> connected_once{false};
    std::atomic<bool> refused{false};
};

MqttLink::MqttLink(QObject* parent) : QObject(parent)
{
    std::call_once(lib_once, [] { mosquitto_lib_init(); });
}

MqttLink::~MqttLink()
{
    stop();
}

bool MqttLink::start(const MqttOptions& options, QString& reason)
{
    stop();
    auto shared = std::make_shared<Shared>();
    shared->options = options;
    // Clean session; the Shared pointer becomes the callbacks' user data and stays alive through
    // the thread's own reference.
    mosquitto* mosq = mosquitto_new(options.client_id.c_str(), true, shared.get());
    if (!mosq) {
        reason = QStringLiteral("The MQTT client could not be created");
        return false;
    }
    shared->mosq = mosq;
    mosquitto_threaded_set(mosq, true);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Used only before the thread starts: the client is freed here, and the Shared goes with its
    // last reference.
    auto fail = [&](const QString& text) {
        mosquitto_destroy(mosq);
        reason = text;
        return false;
    };
    // A user without a password sends no password; no user means no credentials at all.
    if (!options.user.empty() &&
        mosquitto_username_pw_set(mosq, options.user.c_str(),
                                  options.password.empty() ? nullptr : options.password.c_str()) != MOSQ_ERR_SUCCESS)
        return fail(QStringLiteral("The user name cannot be used"));
    if (options.tls) {
        // Checked first, so the operator gets the system's reason, such as a missing file, rather
        // than a library code.
        if (::access(options.ca_file.c_str(), R_OK) != 0)
            return fail(
                QStringLiteral("The CA file cannot be read: %1 (%2)")
                    .arg(QString::fromStdString(options.ca_file), QString::fromLocal8Bit(std::strerror(errno))));
        const int rc = mosquitto_tls_set(mosq, options.ca_file.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("The CA file cannot be used: %1").arg(reason_of(rc)));
    }
    if (!options.will_topic.empty() &&
        mosquitto_will_set(mosq, options.will_topic.c_str(), static_cast<int>(options.will_payload.size()),
                           options.will_payload.data(), 1, true) != MOSQ_ERR_SUCCESS)
        return fail(QStringLiteral("The last will cannot be set"));

    mosquitto_connect_callback_set(mosq, [](mosquitto*, void* self, int rc) {
        auto* s = static_cast<Shared*>(self);
        // A refusal sets refused, so run() does not report the closed connection that follows as a
        // second failure.
        if (rc == 0) {
            s->connected_once = true;
            s->emit_event(kConnected, 0, {});
        } else {
            s->refused = true;
            s->emit_event(kRefused, rc, QString::fromLatin1(mosquitto_connack_string(rc)));
        }
    });
    mosquitto_disconnect_callback_set(
        mosq, [](mosquitto*, void* self, int rc) { static_cast<Shared*>(self)->emit_event(kLost, rc, reason_of(rc)); });
    mosquitto_publish_callback_set(
        mosq, [](mosquitto*, void* self, int mid) { static_cast<Shared*>(self)->emit_event(kPublished, mid, {}); });

    QPointer<MqttLink> guard(this);
    // Events are queued to the link's thread, and the QPointer is checked when each event runs
    // there.
    shared->post = [guard](int kind, int value, QString text) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, kind, value, text] {
                if (guard)
                    guard->on_event(kind, value, text);
            },
            Qt::QueuedConnection);
    };
    shared_ = shared;
    shared->thread = std::thread([shared] { shared->run(); });
    return true;
}

void MqttLink::on_event(int kind, int value, const QString& text)
{
    switch (kind) {
    case kConnected:
        connected_ = true;
        emit connected();
        break;
    case kRefused:
        connected_ = false;
        emit connection_failed(QStringLiteral("Broker refused the connection: %1").arg(text));
        break;
    case kFailed:
        connected_ = false;
        emit connection_failed(QStringLiteral("No connection to the broker: %1").arg(text));
        break;
    case kLost:
        // Lost is reported only for a connection that was up, so a failed attempt is not also
        // reported as lost.
        if (connected_) {
            connected_ = false;
            emit disconnected(QStringLiteral("Connection to the broker lost: %1").arg(text));
        }
        break;
    case kPublished: emit published(value); break;
    default: break;
    }
}

int MqttLink::publish(const std::string& topic, const std::string& payload, bool retain)
{
    if (!shared_ || !connected_)
        return -1;
    int mid = 0;
    const int rc = mosquitto_publish(shared_->mosq, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                     payload.data(), 1, retain);
    return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

void MqttLink::stop(std::string_view farewell)
{
    if (!shared_)
        return;
    // shared_ is emptied first, so a second stop() or the destructor returns at once.
    auto shared = std::move(shared_);
    shared_.reset();
    {
        std::lock_guard lock(shared->mutex);
        shared->post = nullptr;  // no more events for this link
    }
    // The farewell goes to the will topic, retained, while the connection is still up.
    if (connected_ && !farewell.empty()) {
        mosquitto_publish(shared->mosq, nullptr, shared->options.will_topic.c_str(), static_cast<int>(farewell.size()),
                          farewell.data(), 1, true);
    }
    connected_ = false;
    mosquitto_disconnect(shared->mosq);
    // The flag is set after the disconnect is queued, so the closing loop in run() can still send
    // both messages.
    shared->stop = true;
    {
        std::unique_lock lock(shared->mutex);
        shared->wake.notify_all();
        // Wakes any backoff sleep, then waits up to two seconds for run() to finish.
        shared->wake.wait_for(lock, std::chrono::seconds(2), [&] { return shared->finished; });
    }
    bool finished = false;
    {
        std::lock_guard lock(shared->mutex);
        finished = shared->finished;
    }
    if (finished) {
        shared->thread.join();
        mosquitto_destroy(shared->mosq);
    } else {
        // Still inside a name lookup: the thread ends on its own later and
        // keeps its shared state alive until then; the client is left to
        // the end of the process rather than freed under the thread.
        shared->thread.detach();
    }
}

}  // namespace tqv
