// Texts shown by the information windows. The version text itself is the one
// the measurement log header carries (kVersionText).
#pragma once

namespace tqv {

inline constexpr const char* kReleaseDate = "27/07/2026";
inline constexpr const char* kProductName = "Varnel / Vrin Data Logger";

}  // namespace tqv
