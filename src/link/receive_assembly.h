// Turns the bytes of one serial line into frames: everything from a ":" up to
// the next CR LF. A ":" always starts a new frame (discarding a partial one),
// characters outside a frame are dropped, CR is never stored, and a lone LF is
// ignored. A frame that grows past kMaxFrameChars without its CR LF is
// discarded, so garbage on a line never grows memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tqv {

class ReceiveAssembly {
public:
    static constexpr std::size_t kMaxFrameChars = 4096;

    struct Counters {
        std::uint64_t bytes = 0;          // bytes fed
        std::uint64_t frames = 0;         // complete frames handed on
        std::uint64_t overlong = 0;       // frames discarded for length
        std::uint64_t bytes_dropped = 0;  // bytes outside frames or in discarded frames
        std::uint64_t stray = 0;          // bytes outside frames and of partial frames cut off by a ":"
    };

    // Feeds received bytes; `on_frame` gets each complete frame, ending with
    // CR LF, in order. `on_overlong` (optional) is told of a discarded frame.
    void feed(std::string_view bytes, const std::function<void(const std::string&)>& on_frame,
              const std::function<void(std::size_t)>& on_overlong = {});

    const Counters& counters() const { return counters_; }
    bool in_frame() const { return in_frame_; }
    const std::string& partial() const { return frame_; }

private:
    std::string frame_;
    bool in_frame_ = false;
    bool cr_seen_ = false;
    Counters counters_;
};

}  // namespace tqv
