#include "log_line_reader.h"

namespace tqv::slg {

LineSplitter::LineSplitter(std::size_t max_length) : max_length_(max_length) {}

void LineSplitter::emit_line(const Emit& emit, bool terminated)
{
    std::string_view bytes(pending_);
    // The CR of a CR LF line end (a cut line lost its end with the rest).
    if (terminated && !too_long_ && !bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    RawLine line;
    line.number = ++number_;
    line.bytes = bytes;
    line.too_long = too_long_;
    line.terminated = terminated;
    emit(line);
    pending_.clear();
    too_long_ = false;
}

void LineSplitter::feed(std::string_view bytes, const Emit& emit)
{
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, lf);
        if (!too_long_) {
            // One byte more than the cap is kept: it may be the CR of the line end.
            const std::size_t room = max_length_ + 1 - pending_.size();
            if (piece.size() > room) {
                pending_.append(piece.substr(0, room));
                mark_too_long();
            } else {
                pending_.append(piece);
                const bool cr_last = !pending_.empty() && pending_.back() == '\r';
                if (pending_.size() > max_length_ && !cr_last)
                    mark_too_long();
            }
        }
        if (lf == std::string_view::npos)
            return;
        emit_line(emit, true);
        bytes.remove_prefix(lf + 1);
    }
}

void LineSplitter::finish(const Emit& emit)
{
    if (!too_long_ && pending_.size() > max_length_)
        mark_too_long();
    if (!pending_.empty() || too_long_)
        emit_line(emit, false);
    number_ = 0;
}

void LineSplitter::mark_too_long()
{
    too_long_ = true;
    if (pending_.size() > max_length_)
        pending_.resize(max_length_);
}

}  // namespace tqv::slg
