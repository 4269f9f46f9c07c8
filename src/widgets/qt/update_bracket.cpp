/*
 * Counts nested begin/end calls and turns changes made while any bracket is open into a single
 * widget repaint request at the outermost end.
 */
#include "widgets/qt/update_bracket.h"

#include <QWidget>

namespace tqv {

void UpdateBracket::begin()
{
    ++depth_;
}

void UpdateBracket::end()
{
    if (depth_ == 0)
        return;  // an unmatched end is harmless
    if (--depth_ == 0 && dirty_) {
        dirty_ = false;
        ++requests_;
        widget_->update();
    }
}

void UpdateBracket::changed()
{
    if (depth_ > 0) {
        dirty_ = true;
        return;
    }
    ++requests_;
    widget_->update();
}

}  // namespace tqv
