// Decoding one evaluator frame into the record of its system: sensor frames
// (addresses 0..15), the parameter frame (0x81) and text frames (0x80).
#pragma once

#include <string>
#include <string_view>

#include "base/station_state.h"

namespace tqv {

inline constexpr int kTextFrameAddress = 0x80;
inline constexpr int kParameterFrameAddress = 0x81;

struct InterpretResult {
    bool ok = true;
    std::string error;  // which field failed, for the debug trace
};

// `frame` begins with ":" and ends with CR LF. A field that is not hex ends the
// decoding there: earlier fields keep their new values, later ones their old.
InterpretResult interpret_frame(StationState& st, std::string_view frame, int system_index);

}  // namespace tqv
