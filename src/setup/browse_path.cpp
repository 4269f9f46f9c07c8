/*
 * A function-local static, created empty on first use and shared by every caller.
 */
#include "setup/browse_path.h"

namespace tqv {

std::string& browse_path()
{
    static std::string path;
    return path;
}

}  // namespace tqv
