// Configuration keys the TCP setup window writes, spelled as it writes them
// (several are read back with another capitalisation; key names compare
// without regard to case).
#pragma once

#include <string_view>

namespace tqv::key {
inline constexpr std::string_view kIPAdr = "IPAdr";
inline constexpr std::string_view kIPPort = "IPPort";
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
}  // namespace tqv::key
