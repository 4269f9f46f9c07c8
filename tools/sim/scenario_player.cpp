#include "scenario_player.h"

#include <algorithm>

#include "value_noise.h"

namespace tqv::sim {

namespace {

// Streams of the disturbance dice, apart from the value noise streams.
constexpr std::uint64_t kDisturbWhether = 0xD150;
constexpr std::uint64_t kDisturbKind = 0xD151;
constexpr std::uint64_t kDisturbDetail = 0xD152;
constexpr double kDisturbShare = 0.3;

}  // namespace

ScenarioPlayer::ScenarioPlayer(Scenario scenario, PlayerConfig config)
    : scenario_(std::move(scenario)), config_(config) {}

bool ScenarioPlayer::parameter_due() const {
    if (cycle_ == 0) return true;
    return config_.param_every > 0 && cycle_ % config_.param_every == 0;
}

Emission ScenarioPlayer::stamp(Emission e) {
    e.at = now_;
    now_ += line_seconds(e.bytes.size(), config_.baud) + config_.gap_ms / 1000.0;
    return e;
}

// A sensor frame gone wrong on the way, in one of four ways the station must
// survive: bytes between frames, a frame cut off before its end, a frame
// with a character that is not a hex digit, and a frame ended by CR alone.
Emission ScenarioPlayer::disturbance_for(const Emission& frame, std::uint64_t frame_no) const {
    const std::uint64_t seed = scenario_.config().seed;
    const std::uint64_t detail = hash3(seed, kDisturbDetail, frame_no);
    const auto kind = static_cast<int>(unit_hash(seed, kDisturbKind, frame_no) * 4.0);
    const std::string& good = frame.bytes;
    const std::size_t fields_span = good.size() - 7;  // characters 3 .. size-5 are fields
    Emission e;
    e.kind = EmissionKind::broken;
    e.sensor = frame.sensor;
    e.step = frame.step;
    switch (kind) {
        case 0: {
            e.kind = EmissionKind::stray;
            const std::size_t n = 1 + detail % 12;
            for (std::size_t i = 0; i < n; ++i) {
                char c = static_cast<char>(hash3(seed, detail, i) & 0xFF);
                if (c == ':') c = '?';  // a colon would start a frame
                e.bytes += c;
            }
            break;
        }
        case 1: e.bytes = good.substr(0, 3 + detail % fields_span); break;
        case 2: {
            static constexpr char kBad[] = {'G', ' ', 'x', '?', '-'};
            e.bytes = good;
            e.bytes[3 + detail % fields_span] = kBad[(detail >> 16) % sizeof kBad];
            break;
        }
        default:
            e.bytes = good.substr(0, good.size() - 1);  // CR without LF
            break;
    }
    return e;
}

std::optional<Emission> ScenarioPlayer::next() {
    if (held_) {
        Emission e = std::move(*held_);
        held_.reset();
        return stamp(std::move(e));
    }
    for (;;) {
        if (config_.max_cycles > 0 && cycle_ >= config_.max_cycles) return std::nullopt;
        const EvaluatorSnapshot snap = scenario_.at(now_);
        if (snap.silent) {
            // Nothing on the line until the loss is over.
            now_ = std::max(scenario_.step_end(now_), now_ + 1e-6);
            continue;
        }
        Emission frame;
        frame.step = snap.step ? snap.step->name : std::string();
        const int slot = slot_;
        if (++slot_ > snap.sensors) {
            slot_ = 0;
            ++cycle_;
        }
        if (slot == 0) {
            if (!parameter_due()) continue;
            frame.kind = EmissionKind::parameter;
            frame.bytes = parameter_frame(scenario_.config().params);
            return stamp(std::move(frame));
        }
        frame.kind = EmissionKind::sensor;
        frame.sensor = slot - 1;
        frame.values = snap.values[static_cast<std::size_t>(frame.sensor)];
        frame.bytes = sensor_frame(frame.sensor, frame.values, config_.fields);
        const std::uint64_t n = frame_no_++;
        if (snap.disturbed && unit_hash(scenario_.config().seed, kDisturbWhether, n) < kDisturbShare) {
            Emission bad = disturbance_for(frame, n);
            held_ = std::move(frame);
            return stamp(std::move(bad));
        }
        return stamp(std::move(frame));
    }
}

}  // namespace tqv::sim
