// Loading the whole configuration into the station state at start-up, and
// saving the part of it that the setup dialog edits.
#pragma once

#include "base/ini_file.h"
#include "base/ini_keys.h"
#include "base/station_state.h"

namespace tqv {

// Default texts of the alarm relay labels when the configuration leaves them empty.
inline constexpr const char* kDefaultAlarmRelay1 = "Shutdown";
inline constexpr const char* kDefaultAlarmRelay2 = "Pre-Alarm";
inline constexpr const char* kDefaultBaudRate = "57600";

// Fills the state from the file in the station's fixed order. Numbers outside
// their field's range are clamped to it; "max_tqvsys" to 0..6.
// An empty baud rate is written back as "57600".
void config_load(IniFile& ini, StationState& st);

// Writes the setup subset: general settings, then systems 1..max_tqvsys.
void var_save(const StationState& st, IniFile& ini);

}  // namespace tqv
