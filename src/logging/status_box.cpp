/*
 * Holds the status text and its caret, and reports each change through on_change after making it.
 * append never applies the limit; writers call apply_limit themselves.
 */
#include "logging/status_box.h"

#include "base/text_format.h"

namespace tqv {

void StatusBox::apply_limit()
{
    if (text_.size() <= kLimit)
        return;
    // The cut is copied because erase changes the text the Change views would point into. Example:
    // 60010 characters lose their first 10.
    const std::string cut = text_.substr(0, text_.size() - kLimit);
    text_.erase(0, cut.size());
    // The caret is not moved back by the cut, only kept within the text.
    if (caret_ > text_.size())
        caret_ = text_.size();
    if (on_change)
        on_change({false, cut, {}});
}

void StatusBox::append(std::string_view text)
{
    text_.append(text);
    if (on_change)
        on_change({false, {}, text});
}

void StatusBox::clear()
{
    text_.clear();
    caret_ = 0;
    if (on_change)
        on_change({true, {}, {}});
}

std::string StatusBox::line(const DateTime& t, std::string_view text)
{
    std::string l = date_time_text(t);
    l.append(text);
    l.append("\r\n");
    return l;
}

}  // namespace tqv
