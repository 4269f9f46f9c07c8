/*
 * Splits a byte stream into frames that run from ":" to CR LF, using a small state machine. frame_
 * holds the partial frame including its ":", in_frame_ says one is open, and cr_seen_ says a CR
 * has come since. This state survives between feed calls, so a frame may span several reads.
 */
#include "link/receive_assembly.h"

namespace tqv {

void ReceiveAssembly::feed(std::string_view bytes, const std::function<void(const std::string&)>& on_frame,
                           const std::function<void(std::size_t)>& on_overlong)
{
    counters_.bytes += bytes.size();
    for (char c : bytes) {
        if (c == ':') {
            if (in_frame_) {
                // The cut-off partial frame, its own ":" included, counts as both dropped and
                // stray.
                counters_.bytes_dropped += frame_.size();
                counters_.stray += frame_.size();
            }
            frame_.assign(1, ':');
            in_frame_ = true;
            cr_seen_ = false;
        } else if (c == '\r') {
            if (in_frame_) {
                // A CR only arms the LF; a character after it is still stored and the CR stays
                // armed.
                cr_seen_ = true;
            } else {
                ++counters_.bytes_dropped;
                ++counters_.stray;
            }
        } else if (c == '\n') {
            if (in_frame_ && cr_seen_) {
                in_frame_ = false;
                cr_seen_ = false;
                frame_ += "\r\n";
                ++counters_.frames;
                // Hand over a copy: the handler may feed this assembly again.
                const std::string done = std::move(frame_);
                frame_.clear();
                on_frame(done);
            } else {
                ++counters_.bytes_dropped;
                ++counters_.stray;
            }
        } else if (in_frame_) {
            if (frame_.size() >= kMaxFrameChars) {
                const std::size_t len = frame_.size();
                // The discarded frame plus the character that overflowed it; shrink_to_fit then
                // gives the memory back.
                counters_.bytes_dropped += len + 1;
                ++counters_.overlong;
                frame_.clear();
                frame_.shrink_to_fit();
                in_frame_ = false;
                cr_seen_ = false;
                if (on_overlong)
                    on_overlong(len);
            } else {
                frame_.push_back(c);
            }
        } else {
            ++counters_.bytes_dropped;
            ++counters_.stray;
        }
    }
}

}  // namespace tqv
