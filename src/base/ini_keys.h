// The names of the configuration file's keys, in one place. Key names compare
// without regard to case; each is spelled here as the station writes it.
#pragma once

#include <string>
#include <string_view>

namespace tqv::key {

// Program-wide settings.
inline constexpr std::string_view kMaxTqvsys = "max_tqvsys";
inline constexpr std::string_view kUpdPeriode = "upd_periode";
inline constexpr std::string_view kLogMode = "log_mode";
inline constexpr std::string_view kEventfileEna = "eventfile_ena";
inline constexpr std::string_view kEvtpath = "evtpath";
inline constexpr std::string_view kAutostart = "autostart";
inline constexpr std::string_view kPasswd = "passwd";
inline constexpr std::string_view kPortdir = "portdir";

// Per system: the prefix, followed by the system number 1..6 (see system_key).
inline constexpr std::string_view kComport = "comport ";
inline constexpr std::string_view kBaudrate = "baudrate";
inline constexpr std::string_view kLocation = "location ";
inline constexpr std::string_view kLogpath = "logpath ";
inline constexpr std::string_view kTextAlmrel1 = "text_almrel1 ";
inline constexpr std::string_view kTextAlmrel2 = "text_almrel2 ";
inline constexpr std::string_view kTabPosition = "TAB_position";
// Per sensor: "Sensor_location<system>_<sensor index>" (see sensor_location_key).
inline constexpr std::string_view kSensorLocation = "Sensor_location";

// The Modbus gateway and the TCP setup window.
inline constexpr std::string_view kIPAdr = "IPAdr";
inline constexpr std::string_view kIPPort = "IPPort";
inline constexpr std::string_view kIPsend = "IPsend";
inline constexpr std::string_view kREGBase = "REGBase";
inline constexpr std::string_view kREGNumber = "REGNumber";
inline constexpr std::string_view kIPAutoC = "IPAutoC";
inline constexpr std::string_view kIPenaTRS = "IpenaTRS";
inline constexpr std::string_view kIPpolar = "Ippolar";
inline constexpr std::string_view kIPsysstat = "Ipsysstat";
inline constexpr std::string_view kIPparameter = "Ipparameter";
inline constexpr std::string_view kSendbase = "Sendbase";
inline constexpr std::string_view kREGView = "REGView";
inline constexpr std::string_view kIPRefresh = "IPRefresh";

// The alarm list: an alert unacknowledged this many seconds is escalated
// once (0 or missing: never).
inline constexpr std::string_view kAlarmEscalateS = "AlarmEscalateS";

}  // namespace tqv::key

namespace tqv {

// The key of a per-system setting: "comport 1", "baudrate1", ...
inline std::string system_key(std::string_view prefix, int system_number)
{
    return std::string(prefix) + std::to_string(system_number);
}

// The key of a sensor location text: "Sensor_location1_0".
inline std::string sensor_location_key(int system_number, int sensor_index)
{
    return std::string(key::kSensorLocation) + std::to_string(system_number) + "_" + std::to_string(sensor_index);
}

}  // namespace tqv

namespace tqv::key {

// Fleet telemetry over MQTT (the password lives in a credentials file of its own).
inline constexpr std::string_view kMQTTEnable = "MQTTEnable";
inline constexpr std::string_view kMQTTHost = "MQTTHost";
inline constexpr std::string_view kMQTTPort = "MQTTPort";
inline constexpr std::string_view kMQTTTopic = "MQTTTopic";
inline constexpr std::string_view kMQTTStation = "MQTTStation";
inline constexpr std::string_view kMQTTUser = "MQTTUser";
inline constexpr std::string_view kMQTTTls = "MQTTTls";
inline constexpr std::string_view kMQTTCaFile = "MQTTCaFile";
inline constexpr std::string_view kMQTTPeriodMs = "MQTTPeriodMs";
inline constexpr std::string_view kMQTTSpoolMB = "MQTTSpoolMB";

}  // namespace tqv::key
