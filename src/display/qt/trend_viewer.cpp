/*
 * Shows log files as a strip chart with one channel per sensor and value, where channel
 * kChartValues * sensor + value; the check boxes only change which channels are visible. load()
 * reads in a worker thread that shares a Job with the window. A 50 ms timer polls the Job's
 * progress and, once it is finished, passes the result to take(), which fills the chart, time
 * marks, title and status line. load_now() does the same reading on the calling thread. The
 * exports write the visible range.
 */
#include "display/qt/trend_viewer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

#include "base/debug_trace.h"
#include "base/qt/control_names.h"
#include "base/qt/window_style.h"
#include "display/log_trend.h"
#include "logging/log_file_periods.h"
#include "widgets/qt/chart_export.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// The chart's time axis counts days: 6 hours, 21600000 ms, is 0.25 days.
constexpr double kMsPerDay = 86400000.0;
const QString kStampFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

struct YScale {
    const char* caption;
    double maximum;
    int major;
};
// The third entry matches the range and ticks that build_chart sets, and is the combo's starting
// choice.
constexpr std::array<YScale, 3> kYScales = {{{"0 .. 10", 10, 11}, {"0 .. 50", 50, 11}, {"0 .. 150", 150, 7}}};

QColor sensor_qcolor(int i)
{
    // kSensorColour.at throws std::out_of_range for an index outside the table.
    const Rgb c = kSensorColour.at(static_cast<std::size_t>(i));
    return QColor(c.r, c.g, c.b);
}

QColor mark_colour(LogEventKind kind)
{
    switch (kind) {
    case LogEventKind::alarm_on: return QColor(220, 0, 0);
    case LogEventKind::alarm_off: return QColor(0, 160, 0);
    case LogEventKind::other: break;
    }
    return QColor(110, 110, 110);
}

// File names are the operator's text: shown as they stand, never as markup.
void warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::vector<std::string> paths_of(const QStringList& files)
{
    std::vector<std::string> out;
    // QFile::encodeName gives each path in the local file system encoding, so names outside ASCII
    // reach the reader in the form the system uses.
    for (const QString& f : files)
        out.push_back(QFile::encodeName(f).toStdString());
    return out;
}

}  // namespace

std::int64_t epoch_of_local_stamp(std::int64_t local)
{
    // Splits the stamp into fields and rebuilds it as local time. The fallback below subtracts the
    // offset in force now, not the one at the stamp: at UTC+1 it subtracts 3600 s.
    const DateTime t = date_time_of(local);
    const QDateTime q(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    // A stamp inside the hour skipped in spring names no local time: it is
    // counted as UTC plus the zone's usual offset.
    return q.isValid() ? q.toSecsSinceEpoch() : local - QDateTime::currentDateTime().offsetFromUtc();
}

// A reading in the worker thread: its progress, the stop asked by the
// window, and the result once `finished` is set.
struct TrendViewer::Job {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    LogTrend result;
};

TrendViewer::TrendViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trend_viewer"));
    setWindowTitle(QStringLiteral("Trend viewer"));
    // The chart starts with one summary block of rows; take() sizes it to the files.
    chart_ = named(new StripChart(this, SampleHistory::kBlockRows), "trend_chart");
    chart_->setMinimumSize(480, 260);

    auto* values = new QGroupBox(QStringLiteral("Values"), this);
    auto* values_layout = new QVBoxLayout(values);
    values_layout->setSpacing(0);
    for (int v = 0; v < kChartValues; ++v) {
        const char* caption = v == 0 ? first_chart_caption(false)
                                     : kChartValueTable[static_cast<std::size_t>(v)].caption;
        auto* c = named(new QCheckBox(QLatin1String(caption), values), "trend_value", v);
        // Values 1, 3 and 4 start checked, as does every sensor, so the first apply_choice shows
        // those values for all sensors.
        c->setChecked(v == 1 || v == 3 || v == 4);
        values_layout->addWidget(c);
        value_checks_[static_cast<std::size_t>(v)] = c;
        connect(c, &QCheckBox::toggled, this, [this] { apply_choice(); });
    }

    auto* sensors = new QGroupBox(QStringLiteral("Sensors"), this);
    auto* sensors_layout = new QGridLayout(sensors);
    sensors_layout->setSpacing(2);
    for (int i = 0; i < kSensors; ++i) {
        // Captions are two digits, zero padded: index 4 gives S05. The grid has four columns, so
        // index 9 sits at row 2, column 1.
        auto* c = named(new QCheckBox(QStringLiteral("S%1").arg(i + 1, 2, 10, QLatin1Char('0')), sensors),
                        "trend_sensor", i);
        c->setChecked(true);
        set_text_colour(c, sensor_qcolor(i));
        sensors_layout->addWidget(c, i / 4, i % 4);
        sensor_checks_[static_cast<std::size_t>(i)] = c;
        connect(c, &QCheckBox::toggled, this, [this] { apply_choice(); });
    }

    y_scale_ = named(new QComboBox(this), "trend_y_scale");
    for (const YScale& s : kYScales)
        y_scale_->addItem(QLatin1String(s.caption));
    // Both the first addItem and this choice happen before the connection below, so no signal
    // reaches the chart; build_chart sets the matching 0 .. 150 scale itself.
    y_scale_->setCurrentIndex(2);
    connect(y_scale_, &QComboBox::currentIndexChanged, this, [this](int k) {
        // An emptied combo reports index -1, which has no scale.
        if (k < 0)
            return;
        const YScale& s = kYScales.at(static_cast<std::size_t>(k));
        chart_->set_y_range(0, s.maximum);
        chart_->set_y_ticks(s.major, 4);
    });
    whole_range_ = named(new QPushButton(QStringLiteral("Whole range"), this), "trend_whole_range");
    export_png_ = named(new QPushButton(QStringLiteral("Export PNG..."), this), "trend_export_png");
    export_csv_ = named(new QPushButton(QStringLiteral("Export CSV..."), this), "trend_export_csv");
    connect(whole_range_, &QPushButton::clicked, this, &TrendViewer::show_whole_range);
    connect(export_png_, &QPushButton::clicked, this, &TrendViewer::export_png_asked);
    connect(export_csv_, &QPushButton::clicked, this, &TrendViewer::export_csv_asked);

    progress_ = named(new QProgressBar(this), "trend_progress");
    // Progress is shown in thousandths of the total the reader reports.
    progress_->setRange(0, 1000);
    progress_->hide();
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), this), "trend_cancel");
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The worker sees the request at its next progress report, whose callback then returns
        // false.
        if (job_)
            job_->stop = true;
    });
    status_ = named(new QLabel(this), "trend_status");
    status_->setTextFormat(Qt::PlainText);

    auto* side = new QVBoxLayout;
    side->addWidget(values);
    side->addWidget(sensors);
    auto* y_row = new QHBoxLayout;
    y_row->addWidget(new QLabel(QStringLiteral("Y scale"), this));
    y_row->addWidget(y_scale_);
    side->addLayout(y_row);
    side->addStretch(1);
    side->addWidget(whole_range_);
    side->addWidget(export_png_);
    side->addWidget(export_csv_);

    auto* top = new QHBoxLayout;
    top->addWidget(chart_, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    bottom->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &TrendViewer::poll_job);
    build_chart();
    resize(1100, 560);
}

TrendViewer::~TrendViewer()
{
    // A reading still running ends at its next block; it is waited for, so
    // that no thread reads on while the program ends.
    if (job_)
        job_->stop = true;
    if (worker_.joinable())
        worker_.join();
}

void TrendViewer::build_chart()
{
    const UpdateScope scope(*chart_);
    chart_->remove_all_channels();
    chart_->set_y_range(0, 150);
    chart_->set_y_ticks(7, 4);
    chart_->set_x_label_format(QStringLiteral("d/m hh:nn:ss"));
    // Channels are added sensor by sensor, each sensor with every value, so channel kChartValues *
    // i + v is sensor i, value v. apply_choice and the cursor namer both depend on this order.
    for (int i = 0; i < kSensors; ++i)
        for (int v = 0; v < kChartValues; ++v) {
            const ChartValue& value = kChartValueTable[static_cast<std::size_t>(v)];
            chart_->add_channel(QString::fromStdString(chart_channel_title(i, v)), sensor_qcolor(i), value.line_style,
                                value.line_width);
        }
    chart_->set_cursor_namer([this](int channel) {
        const int i = channel / kChartValues;
        // The inverse of that numbering: with six values per sensor, channel 14 is sensor index 2
        // (S03), value 2.
        const int v = channel % kChartValues;
        return QStringLiteral("S%1 - ").arg(i + 1, 2, 10, QLatin1Char('0')) + value_check(v)->text();
    });
    apply_choice();
}

void TrendViewer::apply_choice()
{
    const UpdateScope scope(*chart_);
    // A channel is visible only when both its sensor and its value are checked.
    for (int i = 0; i < kSensors; ++i)
        for (int v = 0; v < kChartValues; ++v)
            chart_->set_channel_visible(kChartValues * i + v,
                                        sensor_check(i)->isChecked() && value_check(v)->isChecked());
}

bool TrendViewer::loading() const
{
    // True from load() until poll_job has moved the finished job out.
    return job_ != nullptr;
}

void TrendViewer::load(const QStringList& files)
{
    // A second call while a reading runs is ignored, along with its files.
    if (job_)
        return;
    job_ = std::make_shared<Job>();
    // The lambda holds its own reference to the Job, so the Job stays alive even after the
    // window's pointer lets go. The paths are converted here, on the calling thread, before the
    // thread starts.
    worker_ = std::thread([job = job_, paths = paths_of(files)] {
        job->result = read_log_trend(paths, epoch_of_local_stamp, [&job](std::int64_t done, std::int64_t total) {
            job->done = done;
            job->total = total;
            // Returning false asks the reader to stop. Cancel and closing the window reach the
            // reader this way.
            return !job->stop.load();
        });
        // Set after result is written. The window reads result only once it sees finished, so the
        // two threads never use it at the same time.
        job->finished = true;
    });
    status_->setText(QStringLiteral("Reading %1 file(s)...").arg(files.size()));
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    poll_->start();
}

void TrendViewer::poll_job()
{
    if (!job_)
        return;
    const std::int64_t total = job_->total;
    // total is 0 until the first report, which avoids a division by zero. For example, 250 done of
    // 1000 gives 250 thousandths.
    if (total > 0)
        progress_->setValue(static_cast<int>(job_->done * 1000 / total));
    if (!job_->finished)
        return;
    poll_->stop();
    // The worker sets finished as its last step, so this join returns promptly.
    worker_.join();
    progress_->hide();
    cancel_->hide();
    // job_ is emptied before take() and the signal, so loading() is already false for the
    // receivers and a new load() is accepted.
    const std::shared_ptr<Job> job = std::move(job_);
    take(job->result);
    emit loaded(first_ms_ != 0);
}

bool TrendViewer::load_now(const QStringList& files)
{
    // Runs on the calling thread with no progress callback, so it blocks until done and cannot be
    // cancelled.
    LogTrend trend = read_log_trend(paths_of(files), epoch_of_local_stamp);
    take(trend);
    return first_ms_ != 0;
}

void TrendViewer::take(LogTrend& trend)
{
    // Every error and the damaged count go to the debug trace; the status line shows only the
    // first error.
    for (const std::string& e : trend.errors)
        debug_trace("Trend viewer: " + e);
    if (trend.damaged > 0)
        debug_trace("Trend viewer: " + std::to_string(trend.damaged) + " damaged lines skipped");
    location_ = QString::fromStdString(trend.location);
    first_ms_ = trend.first_ms;
    last_ms_ = trend.last_ms;

    // The history holds the rows exactly (its capacity a whole number of
    // summary blocks, so that wide views read the block summaries).
    const std::size_t blocks = (trend.rows.rows() + SampleHistory::kBlockRows - 1) / SampleHistory::kBlockRows;
    // The blocks value above rounds up to whole blocks: with blocks of 100 rows, 250 rows give 3
    // blocks and capacity 300. No rows still give one block.
    chart_->set_capacity(std::max<std::size_t>(1, blocks) * SampleHistory::kBlockRows);
    chart_->merge_older_rows(trend.rows);
    // Releases the rows' memory once they are in the chart, which is why trend is taken by
    // non-const reference.
    trend.rows = {};

    std::vector<StripChart::TimeMark> marks;
    marks.reserve(trend.events.size());
    for (const LogEvent& e : trend.events)
        marks.push_back({e.time_ms, mark_colour(e.kind), QString::fromStdString(e.text)});
    chart_->set_time_marks(std::move(marks));
    chart_->set_cursor_heading(location_);

    // When no stamp was read, the title and the view keep their previous state.
    if (first_ms_ != 0) {
        setWindowTitle(location_ + QStringLiteral("  ") +
                       QDateTime::fromMSecsSinceEpoch(first_ms_).toString(kStampFormat) + QStringLiteral(" - ") +
                       QDateTime::fromMSecsSinceEpoch(last_ms_).toString(kStampFormat));
        show_whole_range();
    }
    QString status;
    // Example: 2 files, 7200 lines, 7190 frames and 10 damaged lines give "2 file(s), 7200 lines,
    // 7190 frames, 10 damaged lines skipped".
    if (trend.files == 0)
        status = QStringLiteral("No measurement log could be read");
    else
        status = QStringLiteral("%1 file(s), %2 lines, %3 frames").arg(trend.files).arg(trend.lines).arg(trend.frames);
    if (trend.damaged > 0)
        status += QStringLiteral(", %1 damaged lines skipped").arg(trend.damaged);
    if (trend.events_dropped > 0)
        status += QStringLiteral(", %1 events not shown").arg(trend.events_dropped);
    if (trend.cancelled)
        status += QStringLiteral(", reading cancelled");
    if (!trend.errors.empty())
        status += QStringLiteral(". ") + QString::fromStdString(trend.errors.front());
    status_->setText(status);
}

QString TrendViewer::status_text() const
{
    return status_->text();
}

QString TrendViewer::heading() const
{
    // Uses the range shown now, not the files' range, so an export of a zoomed view is headed with
    // that view's times.
    const auto [first, last] = chart_->visible_window();
    return location_ + QStringLiteral("  ") + QDateTime::fromMSecsSinceEpoch(first).toString(kStampFormat) +
           QStringLiteral(" - ") + QDateTime::fromMSecsSinceEpoch(last).toString(kStampFormat);
}

void TrendViewer::show_range(qint64 from_ms, qint64 to_ms)
{
    // Equal or reversed bounds give a one-second span starting at from_ms.
    const qint64 span = std::max<qint64>(1000, to_ms - from_ms);
    // Held exactly there, also where it reaches past the files' end.
    chart_->set_x_span_days(static_cast<double>(span) / kMsPerDay);
    chart_->set_x_start(static_cast<double>(from_ms) / kMsPerDay);
}

void TrendViewer::show_whole_range()
{
    if (first_ms_ != 0)
        show_range(first_ms_, last_ms_);
}

QString TrendViewer::export_png(const QString& path, QSize size) const
{
    return write_chart_png(*chart_, heading(), size, path);
}

QString TrendViewer::export_csv(const QString& path) const
{
    return write_chart_csv(*chart_, path);
}

void TrendViewer::export_png_asked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export PNG"), QString(),
                                                      QStringLiteral("PNG pictures (*.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // expandedTo takes the larger size in each direction: a 600 by 500 chart is exported at 800 by
    // 500.
    const QString error = export_png(path, chart_->size().expandedTo(QSize(800, 400)));
    if (!error.isEmpty())
        warn(this, QStringLiteral("Export PNG"), error);
}

void TrendViewer::export_csv_asked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), QString(),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    const QString error = export_csv(path);
    if (!error.isEmpty())
        warn(this, QStringLiteral("Export CSV"), error);
}

void TrendViewer::closeEvent(QCloseEvent* event)
{
    // Only asks the worker to stop; the destructor waits for it.
    if (job_)
        job_->stop = true;
    event->accept();
}

}  // namespace tqv
