// tqv-station --open-log FILE.slg [FILE.slg ...]: the program as a trend
// viewer only. Nothing of the station starts (no configuration file is read
// or written, no port opened, no log line written), so it runs beside a
// logging station. With --export-png or --export-csv it writes the trend of
// the chosen range and ends without showing a window.
#pragma once

#include <QString>
#include <QStringList>

namespace tqv {

struct TrendViewerRequest {
    QStringList files;
    QString export_png;
    QString export_csv;
    QString size;    // "WxH"; empty: 1600x600
    QString values;  // "KIND,..." (1..6 or names); empty: the chart's default
    QString from;    // times; empty: the start / end of the files
    QString to;

    bool exports() const { return !export_png.isEmpty() || !export_csv.isEmpty(); }
};

// Runs the request inside an existing QApplication; returns the exit code
// (0 done, 1 the files or the output could not be used, 2 a wrong option).
int run_trend_viewer(const TrendViewerRequest& request);

}  // namespace tqv
