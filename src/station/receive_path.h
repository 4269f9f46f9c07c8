// What happens to the bytes of a system's serial line: frames are assembled,
// shown, decoded into the record and logged; any data marks a lost evaluator
// connected again.
#pragma once

#include <string_view>

#include "link/frame_interpretation.h"

namespace tqv {

class Station;

// The receive event of system i's port with the bytes read. Never throws:
// a failing step is written to the debug trace and the next one runs.
void on_serial_data(Station& station, int system_index, std::string_view bytes);

// One complete frame (ending with CR LF): message boxes, status panel,
// interpretation, log opening and the log line. The interpretation's failure
// is passed back; such a frame is neither logged nor opens the log.
InterpretResult deliver_frame(Station& station, std::string_view text, int system_index);

}  // namespace tqv
