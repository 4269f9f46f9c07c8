// The transmission cycle: which block of which system the next tick of the
// transmission timer writes. It walks all configured systems for one block
// kind (linear data, system status, linear data advanced, parameter data)
// before it turns to the next kind; a disabled kind costs one tick per cycle.
#pragma once

#include <optional>

#include "base/station_state.h"

namespace tqv {

// The options the cycle reads; each counts as on only when it equals 1.
struct CycleOptions {
    int autoc = 0;      // automatic connection: the whole cycle
    int ena_trs = 0;    // linear data
    int sysstat = 0;    // system status
    int polar = 0;      // linear data advanced
    int parameter = 0;  // parameter data
};

CycleOptions cycle_options(const StationState& st);

struct CycleInput {
    CycleOptions options;
    bool connected = false;  // the client's tcp_connected
    bool busy = false;       // a request is outstanding: the tick is skipped
    int systems = 0;         // configured systems (max_tqvsys)
};

struct SendOrder {
    int system;
    int kind;
    friend bool operator==(const SendOrder&, const SendOrder&) = default;
};

class TransmissionCycle {
public:
    // One tick. Returns the block to write, if any; the cycle has already
    // moved on to the next system (or step) when it returns one.
    std::optional<SendOrder> tick(const CycleInput& in);

    int tcp_step() const { return tcp_step_; }
    int tcp_kind() const { return tcp_kind_; }
    int tcp_sys() const { return tcp_sys_; }

private:
    void advance_step() { tcp_step_ = (tcp_step_ + 1) % 4; }

    int tcp_step_ = 0;  // 0 linear data, 1 system status, 2 linear data advanced, 3 parameter data
    int tcp_kind_ = 0;
    int tcp_sys_ = 0;
};

}  // namespace tqv
