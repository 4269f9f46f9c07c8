// The trend viewer: one system's measurement log files (a day file, or
// consecutive hour files) in a time chart with the live charts' scroll-back,
// zoom and value cursor, a choice of the six values and of the sensors, the
// files' events as marks on the time axis (alarm ON red, OFF green, others
// grey) and export of the visible range to PNG and CSV. Its title is the
// location and the time range of the files.
//
// The files are read in a worker thread while the window shows the
// progress, so a station beside it goes on measuring; the command line
// reads them at once (load_now).
#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <thread>

#include "base/station_state.h"
#include "display/display_values.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tqv {

class StripChart;
struct LogTrend;

class TrendViewer : public QWidget {
    Q_OBJECT
public:
    explicit TrendViewer(QWidget* parent = nullptr);
    ~TrendViewer() override;

    // Reads in a worker thread; `loaded` is raised when the chart holds the files.
    void load(const QStringList& files);
    // Reads at once. False, with the reason in status_text(), when no file
    // could be read.
    bool load_now(const QStringList& files);
    bool loading() const;

    StripChart* chart() const { return chart_; }
    QCheckBox* value_check(int v) const { return value_checks_.at(static_cast<std::size_t>(v)); }
    QCheckBox* sensor_check(int i) const { return sensor_checks_.at(static_cast<std::size_t>(i)); }
    QString status_text() const;
    QString location() const { return location_; }
    // First and last stamp of the files (ms since the epoch), 0 when none.
    qint64 first_ms() const { return first_ms_; }
    qint64 last_ms() const { return last_ms_; }
    // The heading of exported pictures: location and visible range.
    QString heading() const;

    // Shows [from, to] (clamped to at least one second).
    void show_range(qint64 from_ms, qint64 to_ms);
    void show_whole_range();
    // Both return an empty string on success, else the reason.
    QString export_png(const QString& path, QSize size) const;
    QString export_csv(const QString& path) const;

signals:
    void loaded(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Job;
    void build_chart();
    void apply_choice();
    void take(LogTrend& trend);
    void poll_job();
    void export_png_asked();
    void export_csv_asked();

    StripChart* chart_;
    std::array<QCheckBox*, kChartValues> value_checks_{};
    std::array<QCheckBox*, kSensors> sensor_checks_{};
    QComboBox* y_scale_;
    QPushButton* whole_range_;
    QPushButton* export_png_;
    QPushButton* export_csv_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QLabel* status_;
    QTimer* poll_;
    std::shared_ptr<Job> job_;
    std::thread worker_;
    QString location_;
    qint64 first_ms_ = 0;
    qint64 last_ms_ = 0;
};

// A log stamp (local date and time, counted as stamp_seconds) as seconds
// since the epoch, in the time zone of this computer.
std::int64_t epoch_of_local_stamp(std::int64_t local_seconds);

}  // namespace tqv
