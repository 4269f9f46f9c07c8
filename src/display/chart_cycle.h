// The heartbeat of the live display: every tick of `Timer_chart_upd` charts
// the running systems, runs their status evaluation and refreshes their tabs.
// A failing step is ignored and the cycle goes on with the next one.
#pragma once

#include <QObject>
#include <array>

#include "core/station_state.h"

namespace tqv {

class Station;
class SystemTab;

class ChartCycle : public QObject {
    Q_OBJECT
public:
    ChartCycle(Station& station, std::array<SystemTab*, kSystems> tabs, QObject* parent = nullptr);

    void Timer_chart_upd_Timer();

private:
    Station& station_;
    std::array<SystemTab*, kSystems> tabs_;
};

}  // namespace tqv
