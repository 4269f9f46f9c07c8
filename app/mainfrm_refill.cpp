// The charts refilled at start: once the window is first shown (start-up has
// then read the configuration and set up the charts), each configured
// system's chart history is read back from its measurement logs on worker
// threads and laid behind the samples the chart ticks have added meanwhile.
// A bar in the status bar shows how far the reading has come.
#include <QDateTime>
#include <QEvent>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

#include "app/mainfrm.h"
#include "base/qt/control_names.h"
#include "display/qt/chart_page.h"
#include "display/qt/chart_refill_run.h"
#include "display/qt/system_tab.h"
#include "logging/log_file_periods.h"
#include "station/station.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// The widest window the X scale offers: older rows are never shown.
constexpr std::int64_t kRefillSpanMs = 6LL * 3600 * 1000;

DateTime local_date_time(std::int64_t ms)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
}

// Starts the refill at the window's first Show event.
class FirstShow final : public QObject {
public:
    FirstShow(mainfrm* window) : QObject(window), window_(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            QMetaObject::invokeMethod(
                window_, [w = window_] { w->start_chart_refill(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    mainfrm* window_;
};

}  // namespace

void mainfrm::add_chart_refill()
{
    chart_refill_ = new ChartRefillRun(this);
    chart_refill_progress_ = named(new QProgressBar(statusBar()), "ChartRefillProgress");
    chart_refill_progress_->setRange(0, 100);
    chart_refill_progress_->setFormat(QStringLiteral("Chart history %p%"));
    chart_refill_progress_->setMaximumWidth(220);
    chart_refill_progress_->hide();
    statusBar()->addPermanentWidget(chart_refill_progress_);
    connect(chart_refill_, &ChartRefillRun::progress, chart_refill_progress_, &QProgressBar::setValue);
    connect(chart_refill_, &ChartRefillRun::finished, chart_refill_progress_, &QWidget::hide);
    new FirstShow(this);
}

void mainfrm::start_chart_refill()
{
    const StationState& st = station_.state;
    const std::int64_t period = st.upd_periode;
    if (period <= 0)
        return;  // the charts never tick
    const std::int64_t end = QDateTime::currentMSecsSinceEpoch();
    std::vector<ChartRefillRun::Job> jobs;
    for (int s = 0; s < st.configured(); ++s) {
        StripChart* chart = tab(s)->chart_page()->chart();
        if (chart->channel_count() == 0)
            continue;
        const std::int64_t span = std::min<std::int64_t>(kRefillSpanMs,
                                                         static_cast<std::int64_t>(chart->capacity()) * period);
        ChartRefillRun::Job job;
        job.system = s;
        job.grid = RefillGrid{end, period, static_cast<std::size_t>(span / period)};
        job.files = station_.logs.files_covering(s, local_date_time(end - span), local_date_time(end));
        job.chart = chart;
        if (!job.files.empty())
            jobs.push_back(std::move(job));
    }
    if (jobs.empty())
        return;
    chart_refill_progress_->setValue(0);
    chart_refill_progress_->show();
    chart_refill_->start(std::move(jobs));
}

}  // namespace tqv
