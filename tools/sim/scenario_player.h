// Plays one evaluator from a scenario: the parameter frame at the start and
// every few cycles, then one sensor frame per sensor, round and round, each
// frame starting when the previous one has left the line. During a link
// loss nothing is sent; during a disturbed step stray bytes and broken frames
// are slipped in before some sensor frames.
#pragma once

#include <cstdint>
#include <optional>

#include "emission.h"
#include "scenario.h"

namespace tqv::sim {

struct PlayerConfig {
    int fields = 11;  // 7, 9, 11 or 12
    int baud = 57600;
    double gap_ms = 0;     // pause after each emission
    int param_every = 10;  // a parameter frame every N cycles; 0 = only at the start
    int max_cycles = 0;    // stop after this many cycles; 0 = never
};

class ScenarioPlayer final : public EmissionSource {
public:
    ScenarioPlayer(Scenario scenario, PlayerConfig config);
    std::optional<Emission> next() override;

    const Scenario& scenario() const { return scenario_; }

private:
    bool parameter_due() const;
    Emission disturbance_for(const Emission& frame, std::uint64_t frame_no) const;
    Emission stamp(Emission e);

    Scenario scenario_;
    PlayerConfig config_;
    double now_ = 0;
    int cycle_ = 0;
    int slot_ = 0;  // 0: the parameter frame's turn; k: sensor index k - 1
    std::uint64_t frame_no_ = 0;
    std::optional<Emission> held_;  // the good frame that follows a disturbance
};

}  // namespace tqv::sim
