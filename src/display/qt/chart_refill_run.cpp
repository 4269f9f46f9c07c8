/*
 * Reads the log files of each job on up to two worker threads, which take job indices from a
 * shared atomic counter. Each finished result is posted back to this object's thread. There
 * deliver merges the rows into the job's chart and counts pending_ down. A 100 ms timer turns the
 * atomic byte count into a percent, held at 99 until the last delivery emits 100 and finished.
 * stop, called by start and by the destructor, sets the cancel flag, joins the workers and resets
 * the counters, so a new run never overlaps an old one.
 */
#include "display/qt/chart_refill_run.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <sys/stat.h>

#include "base/debug_trace.h"
#include "base/process_age.h"
#include "logging/log_file_periods.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// A file that cannot be stat-ed counts as 0 bytes, so it adds nothing to the progress total.
std::int64_t file_size(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

ChartRefillRun::ChartRefillRun(QObject* parent) : QObject(parent), progress_timer_(new QTimer(this))
{
    progress_timer_->setInterval(100);
    connect(progress_timer_, &QTimer::timeout, this, &ChartRefillRun::report_progress);
}

ChartRefillRun::~ChartRefillRun()
{
    stop();
}

std::int64_t ChartRefillRun::epoch_of_local(std::int64_t local_seconds)
{
    const DateTime t = date_time_of(local_seconds);
    // A local time that does not exist (the hour skipped when summer time
    // begins) is moved on by Qt; one that exists twice takes the first.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)).toSecsSinceEpoch();
}

void ChartRefillRun::stop()
{
    // The flag is set before the joins so each worker leaves at its next check instead of reading
    // on; it is cleared after them so the next run starts uncancelled.
    cancel_ = true;
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    cancel_ = false;
    // With pending_ at 0, deliver drops any result of the stopped run that is still queued on the
    // event loop.
    pending_ = 0;
    progress_timer_->stop();
}

void ChartRefillRun::start(std::vector<Job> jobs)
{
    stop();
    jobs_ = std::move(jobs);
    next_job_ = 0;
    bytes_done_ = 0;
    bytes_total_ = 0;
    // The total is summed once, before any worker starts, as the divisor of report_progress.
    for (const Job& j : jobs_)
        for (const std::string& f : j.files)
            bytes_total_ += file_size(f);
    pending_ = static_cast<int>(jobs_.size());
    // With no jobs, finished is emitted at once and neither the timer nor a thread starts.
    if (pending_ == 0) {
        emit finished();
        return;
    }
    started_ = std::chrono::steady_clock::now();
    emit progress(0);
    progress_timer_->start();
    // Five jobs give two threads, which take jobs 0 and 1 and then whichever index the counter
    // hands out next.
    const std::size_t workers = std::min<std::size_t>(jobs_.size(), 2);
    for (std::size_t k = 0; k < workers; ++k)
        threads_.emplace_back([this] { work(); });
}

// On a worker thread: touches only its job's files and grid, the atomics,
// and posts the result to the window's thread.
void ChartRefillRun::work()
{
    for (;;) {
        // The atomic fetch-and-increment gives each job index to exactly one worker.
        const std::size_t k = next_job_++;
        if (k >= jobs_.size() || cancel_)
            return;
        const Job& job = jobs_[k];
        auto result = std::make_shared<RefillResult>(
            refill_chart_history(job.files, job.grid, &ChartRefillRun::epoch_of_local, [this](std::int64_t bytes) {
                bytes_done_ += bytes;
                return !cancel_;
            }));
        // A result read during cancellation is dropped, not posted.
        if (cancel_)
            return;
        // The queued call runs deliver on this object's thread, so jobs_, pending_ and the charts
        // are only touched there; the shared_ptr keeps the result alive until then.
        QMetaObject::invokeMethod(
            this, [this, k, result] { deliver(k, result); }, Qt::QueuedConnection);
    }
}

void ChartRefillRun::deliver(std::size_t k, const std::shared_ptr<RefillResult>& r)
{
    if (k >= jobs_.size() || pending_ == 0)
        return;
    const Job& job = jobs_[k];
    const std::string sys = "system " + std::to_string(job.system + 1);
    for (const std::string& e : r->errors)
        debug_trace("chart history of " + sys + ": " + e);
    bool merged = false;
    // The QPointer is null once the chart is gone, and merge_older_rows may refuse the rows;
    // either way the trace reports them as not charted.
    if (job.chart)
        merged = job.chart->merge_older_rows(r->rows);
    debug_trace("chart history of " + sys + " read from " + std::to_string(r->files) +
                " log file(s): " + std::to_string(r->rows.rows()) + " rows from " + std::to_string(r->frames) +
                " frames, " + std::to_string(r->damaged) + " damaged lines skipped" +
                (merged ? std::string() : std::string(", not charted (the chart changed meanwhile)")));
    // Only the last delivery joins the workers; by then each has either returned or only has to
    // find the counter past the end.
    if (--pending_ == 0) {
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
        progress_timer_->stop();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                started_);
        debug_trace(after_process_start("chart histories of " + std::to_string(jobs_.size()) + " system(s) read in " +
                                        std::to_string(took.count()) + " ms"));
        emit progress(100);
        emit finished();
    }
}

void ChartRefillRun::report_progress()
{
    if (bytes_total_ <= 0)
        return;
    // Bytes done are scaled to the total and held at 99: 450 of 500 bytes gives 90. Only deliver
    // sends 100. A total of 0 is skipped above, which also avoids dividing by zero.
    emit progress(static_cast<int>(std::min<std::int64_t>(99, bytes_done_ * 100 / bytes_total_)));
}

}  // namespace tqv
