/*
 * Writes the visible window of a StripChart to a file, either as a PNG of a chosen size or as CSV.
 * Both go through QSaveFile, which replaces the named file only when commit() succeeds. Failures
 * come back as a message, and an empty string means success. The CSV writer finds the window's
 * first row by binary search over the row times.
 */
#include "widgets/qt/chart_export.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <vector>

#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// The first row stamped at or after `time_ms`.
std::size_t first_row_from(const StripChart& chart, qint64 time_ms)
{
    // A lower bound over row times that must not decrease: for times 10, 20, 20, 30 and time_ms 20
    // it returns 1. It returns row_count() when every row is older.
    std::size_t low = 0, high = chart.row_count();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (chart.row_time(mid) < time_ms)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

}  // namespace

QString csv_text_cell(const QString& text)
{
    QString cell = text;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // A leading =, +, - or @ gets an apostrophe inside the quotes, so "-5" is written as "'-5".
    if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString write_chart_png(const StripChart& chart, const QString& heading, QSize size, const QString& path)
{
    // Sizes outside these limits are refused before any image is allocated.
    if (size.width() < 100 || size.height() < 80 || size.width() > 20000 || size.height() > 20000)
        return QStringLiteral("picture size %1x%2 outside 100x80 .. 20000x20000").arg(size.width()).arg(size.height());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope, so it ends and finishes painting before the image is
        // saved.
        QPainter painter(&image);
        QRectF area(image.rect());
        if (!heading.isEmpty()) {
            painter.setFont(chart.font());
            // The heading band is one font line plus 6 pixels, measured on the image so that its
            // resolution applies, and the chart is painted below it.
            const double line = QFontMetricsF(chart.font(), &image).height() + 6;
            painter.setPen(Qt::black);
            painter.drawText(QRectF(6, 0, area.width() - 12, line), Qt::AlignLeft | Qt::AlignVCenter, heading);
            area.setTop(line);
        }
        chart.paint_chart(painter, area);
    }
    QSaveFile file(path);
    // Any failing step returns before the target file is replaced.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

QString write_chart_csv(const StripChart& chart, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    std::vector<int> channels;
    QByteArray out = "\"Time\"";
    for (int c = 0; c < chart.channel_count(); ++c) {
        if (!chart.channel_visible(c))
            continue;
        channels.push_back(c);
        out += ',' + csv_text_cell(chart.cursor_name(c)).toUtf8();
    }
    out += '\n';
    // Rows are taken from the first one stamped at or after the window's start, up to and
    // including the last one stamped at or before its end.
    const auto [first, last] = chart.visible_window();
    for (std::size_t row = first_row_from(chart, first); row < chart.row_count() && chart.row_time(row) <= last;
         ++row) {
        out += QDateTime::fromMSecsSinceEpoch(chart.row_time(row))
                   .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                   .toLatin1();
        for (int c : channels) {
            out += ',';
            // A row with no sample for a channel leaves the cell empty, and values are written
            // with one decimal.
            if (const std::optional<double> v = chart.sample(c, row))
                out += QByteArray::number(*v, 'f', 1);
        }
        out += '\n';
        // The text is flushed once it passes 1 MiB, so memory use does not grow with the number of
        // rows.
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace tqv
