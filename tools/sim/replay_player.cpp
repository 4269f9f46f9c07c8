/*
 * Turns a recorded log into timed emissions: fill_group gathers the frames sharing one stamp and
 * advances log_clock_ by the pause since the previous stamp, then next hands them out one by one
 * at their share of that second, divided by speed, but never before line_free_.
 */
#include "replay_player.h"

#include <algorithm>

namespace tqv::sim {

namespace {
// More frames than this in one stamped second are played as several groups.
constexpr std::size_t kMaxGroup = 10000;
}  // namespace

ReplayPlayer::ReplayPlayer(std::unique_ptr<std::istream> in, ReplayConfig config)
    : in_(std::move(in)), reader_(*in_), config_(config) {
    // Zero, negative or NaN speed (NaN fails the comparison) falls back to 1.
    if (!(config_.speed > 0)) config_.speed = 1.0;
}

bool ReplayPlayer::fill_group() {
    // lookahead_ holds the first frame of the next stamp, read while the previous group was being
    // closed.
    std::optional<SlgLine> first = lookahead_ ? std::move(lookahead_) : reader_.next_frame();
    lookahead_.reset();
    if (!first) return false;
    const std::int64_t stamp = first->stamp;
    group_.push_back(std::move(*first));
    while (group_.size() < kMaxGroup) {
        std::optional<SlgLine> more = reader_.next_frame();
        if (!more) break;
        if (more->stamp != stamp) {
            lookahead_ = std::move(more);
            break;
        }
        group_.push_back(std::move(*more));
    }
    group_size_ = group_.size();
    group_pos_ = 0;
    if (started_) {
        // A stamp that goes backwards (a clock set back) is no pause at all.
        double pause = static_cast<double>(std::max<std::int64_t>(0, stamp - last_stamp_));
        if (config_.max_gap >= 0) pause = std::min(pause, config_.max_gap);
        log_clock_ += pause;
    }
    started_ = true;
    last_stamp_ = stamp;
    return true;
}

std::optional<Emission> ReplayPlayer::next() {
    if (group_.empty() && !fill_group()) return std::nullopt;
    SlgLine line = std::move(group_.front());
    group_.pop_front();
    // A group of four frames starts them at 0, 0.25, 0.5 and 0.75 of its second.
    const double within = static_cast<double>(group_pos_++) / static_cast<double>(group_size_);

    Emission e;
    e.bytes = line.text + "\r\n";
    e.kind = classify_frame(e.bytes);
    if (e.kind == EmissionKind::sensor) e.sensor = std::stoi(e.bytes.substr(1, 2), nullptr, 16);
    e.at = std::max((log_clock_ + within) / config_.speed, line_free_);
    line_free_ = e.at + line_seconds(e.bytes.size(), config_.baud) + config_.gap_ms / 1000.0;
    return e;
}

}  // namespace tqv::sim
