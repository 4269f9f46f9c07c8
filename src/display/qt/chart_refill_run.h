// Refilling the charts from the measurement logs without holding up the
// station: the logs are read on worker threads (at most two, one system
// each at a time), and each system's rows are laid behind its chart's live
// rows on the window's thread as soon as they are ready. The chart ticks,
// the status evaluation and the alarms run on as usual meanwhile.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/chart_refill.h"

class QTimer;

namespace tqv {

class StripChart;

class ChartRefillRun : public QObject {
    Q_OBJECT
public:
    struct Job {
        int system = 0;  // counted from 0, for the debug trace
        std::vector<std::string> files;
        RefillGrid grid;
        QPointer<StripChart> chart;
    };

    explicit ChartRefillRun(QObject* parent = nullptr);
    // Stops the workers (they end at their next block) and waits for them.
    ~ChartRefillRun() override;

    // Starts the jobs; a run still going is stopped first.
    void start(std::vector<Job> jobs);
    bool running() const { return pending_ > 0; }

    // A log stamp (local date and time) as seconds since the epoch.
    static std::int64_t epoch_of_local(std::int64_t local_seconds);

signals:
    // Percent of the bytes of all files read.
    void progress(int percent);
    // Every job's rows are in their charts.
    void finished();

private:
    void stop();
    void work();
    void deliver(std::size_t job, const std::shared_ptr<RefillResult>& result);
    void report_progress();

    std::vector<Job> jobs_;
    std::vector<std::thread> threads_;
    std::atomic<std::size_t> next_job_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> bytes_done_{0};
    std::int64_t bytes_total_ = 0;
    int pending_ = 0;
    std::chrono::steady_clock::time_point started_;  // for the trace of the run's own time
    QTimer* progress_timer_;
};

}  // namespace tqv
