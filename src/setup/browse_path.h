// The directory last chosen in the path-select window. It is program-wide:
// the setup dialog reads it after the window closes, and a window closed
// without a choice leaves the previous one in place. Empty at start; a chosen
// directory always ends with "/".
#pragma once

#include <string>

namespace tqv {

std::string& browse_path();

}  // namespace tqv
