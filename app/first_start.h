// The first start in the per-user directory: one box says what was made and
// where, then the setup dialog opens, so a new station does not come up as
// six dead panes.
#pragma once

#include <QString>

namespace tqv {

class mainfrm;
struct UserWorkdir;

// The text of the box.
QString first_start_text(const UserWorkdir& workdir);

// Shows the box (waits for OK), then opens "Setup preferences".
void guide_first_start(mainfrm& window, const UserWorkdir& workdir);

}  // namespace tqv
