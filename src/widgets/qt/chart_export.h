// The visible window of a strip chart written out for reports: as a PNG
// picture of a chosen size, with a heading line above the chart, and as CSV
// rows of the visible channels.
#pragma once

#include <QSize>
#include <QString>

namespace tqv {

class StripChart;

// Both return an empty string on success, else why the file was not written.
QString write_chart_png(const StripChart& chart, const QString& heading, QSize size, const QString& path);
// One row per history row in the window: "Time" (local, yyyy-MM-dd
// hh:mm:ss) and one column per visible channel, headed by its cursor name;
// a channel without a sample in a row has an empty cell.
QString write_chart_csv(const StripChart& chart, const QString& path);

// A CSV cell of text: quoted, quotes doubled, and a text a spreadsheet would
// take for a formula (= + - @ at its start) led by an apostrophe.
QString csv_text_cell(const QString& text);

}  // namespace tqv
