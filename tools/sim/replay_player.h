// Plays the frames of a recorded measurement log again, in file order and
// with the time between them that the log's stamps show. The stamps have a
// resolution of one second; frames that share a stamp are spread evenly over
// that second. A speed above 1 plays faster; long pauses may be capped. No
// frame ever starts before the previous one has left the line.
#pragma once

#include <deque>
#include <istream>
#include <memory>

#include "emission.h"
#include "slg_reader.h"

namespace tqv::sim {

struct ReplayConfig {
    double speed = 1.0;  // > 0
    int baud = 57600;
    double gap_ms = 0;
    double max_gap = -1;  // seconds; a longer pause in the log is shortened to this; < 0: no cap
};

class ReplayPlayer final : public EmissionSource {
public:
    ReplayPlayer(std::unique_ptr<std::istream> in, ReplayConfig config);
    std::optional<Emission> next() override;

    const SlgReader& reader() const { return reader_; }

private:
    bool fill_group();

    std::unique_ptr<std::istream> in_;
    SlgReader reader_;
    ReplayConfig config_;
    std::deque<SlgLine> group_;  // frames left of the current second
    std::size_t group_size_ = 0;
    std::size_t group_pos_ = 0;
    std::optional<SlgLine> lookahead_;
    bool started_ = false;
    std::int64_t last_stamp_ = 0;
    double log_clock_ = 0;  // seconds of log time from the first frame
    double line_free_ = 0;
};

}  // namespace tqv::sim
