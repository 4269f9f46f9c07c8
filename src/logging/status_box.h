// The status box: the station's running on-screen record of events. The text
// lives here; the window shows it and follows every change.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace tqv {

class StatusBox {
public:
    static constexpr std::size_t kLimit = 60000;

    // Cuts the text to its last 60000 characters when it is longer (the cut
    // may fall inside a line).
    void apply_limit();
    void append(std::string_view text);
    void caret_to_end() { caret_ = text_.size(); }
    void clear();

    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }

    // A status line: date text, blank, time text, the writer's text, CR LF.
    static std::string line(const DateTime& t, std::string_view text);

    // One change of the text: replaced as a whole (show it anew), or cut
    // at the front (`cut` holds what went), or `appended` at the end.
    struct Change {
        bool replaced = false;
        std::string_view cut;
        std::string_view appended;
    };
    // Told of every change, after it was made.
    std::function<void(const Change&)> on_change;

private:
    std::string text_;
    std::size_t caret_ = 0;
};

}  // namespace tqv
