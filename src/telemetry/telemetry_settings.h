// The fleet telemetry settings: read from and written to the configuration
// file, checked before anything is published. The broker password is kept
// apart from the configuration, in a credentials file readable by the owner
// only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ini_file.h"

namespace tqv {

inline constexpr std::uint16_t kMqttPort = 1883;
inline constexpr std::uint16_t kMqttTlsPort = 8883;
inline constexpr const char* kDefaultTopicPrefix = "tqv";
inline constexpr long long kDefaultRecordPeriodMs = 60000;
inline constexpr long long kMinRecordPeriodMs = 100;
inline constexpr long long kDefaultSpoolMB = 512;
inline constexpr const char* kCredentialsFileName = "tqv_mqtt_credentials";
inline constexpr const char* kSpoolDirName = "mqtt-spool";

struct TelemetrySettings {
    bool enabled = false;
    std::string host;
    std::uint16_t port = kMqttPort;
    std::string prefix = kDefaultTopicPrefix;
    std::string station;
    std::string user;
    bool tls = false;
    std::string ca_file;
    long long period_ms = kDefaultRecordPeriodMs;
    long long spool_mb = kDefaultSpoolMB;
    friend bool operator==(const TelemetrySettings&, const TelemetrySettings&) = default;
};

// The machine's host name, the default station id.
std::string host_name();

// Reads the settings; missing or unreadable numbers take their defaults
// (the port follows "MQTTTls"), an empty station id the host name.
TelemetrySettings load_telemetry_settings(const IniFile& ini, std::string_view default_station);
void save_telemetry_settings(const TelemetrySettings& s, IniFile& ini);

// Why a topic prefix or station id cannot be a topic level, or nullopt when it
// can: empty, or holding "+", "#", "/", a blank or a control character.
// `what` names the field in the message ("Topic prefix", "Station id").
std::optional<std::string> topic_level_problem(std::string_view what, std::string_view level);

// The first reason the settings cannot be used for publishing, or nullopt.
std::optional<std::string> telemetry_settings_problem(const TelemetrySettings& s);

// The credentials file next to the configuration file, and the spool
// directory next to the logs (the event log's directory, else the
// configuration file's).
std::string credentials_path(std::string_view ini_path);
std::string spool_directory(std::string_view ini_path, std::string_view event_dir);

// The stored password; empty when there is no file. The file holds the
// password and nothing else.
std::string read_password_file(const std::string& path);
// Replaces the file; it is created with mode 0600 before a byte is written,
// so the password is never readable by others, not even for a moment.
// False (and errno set) when it could not be written.
bool write_password_file(const std::string& path, std::string_view password);

}  // namespace tqv
