/*
 * Turns a TrendViewerRequest into a run of the trend viewer. It checks the size and value options
 * first, then builds a TrendViewer. That viewer is either shown with a running event loop, or
 * loaded at once to write the requested PNG and CSV exports without a window. Option errors return
 * 2 and unusable files or outputs return 1, each reported on stderr through complain. Both paths
 * apply the time range through the same lambda, which reads the viewer's first_ms and last_ms and
 * so has to run after a successful load.
 */
#include "app/trend_viewer_command.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <optional>

#include "display/display_values.h"
#include "display/qt/trend_viewer.h"
#include "widgets/qt/strip_chart.h"

namespace tqv {

namespace {

// Names of the six values for --values, besides their numbers 1..6.
constexpr std::array<const char*, kChartValues> kValueNames = {"opacity",     "omc",     "reference",
                                                               "temperature", "oilmist", "transmission"};

void complain(const QString& text)
{
    // Each message becomes one stderr line, prefixed with the program name and converted to the
    // local 8-bit encoding.
    std::fprintf(stderr, "tqv-station: %s\n", text.toLocal8Bit().constData());
}

std::optional<QSize> parse_size(const QString& text)
{
    // Each side takes 2 to 5 digits with a lowercase x between them, so "1600x600" matches but
    // "1x1", "800X600" or a padded string do not. The expression is built once per process.
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The captures hold at most five digits, so toInt cannot fail or overflow here.
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

std::optional<std::array<bool, kChartValues>> parse_values(const QString& text)
{
    // Every value starts off and only the kinds named in text are switched on, so "2,temperature"
    // gives {false,true,false,true,false,false}.
    std::array<bool, kChartValues> chosen{};
    // Empty parts are skipped, so "1,,3" is accepted and a string of commas alone returns an
    // all-false array instead of failing.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString kind = part.trimmed().toLower();
        bool found = false;
        for (int v = 0; v < kChartValues; ++v) {
            // A part matches value v by its 1-based number, by its name, or by "peak" for the
            // first value only. A repeated kind just sets the same flag again.
            if (kind == QString::number(v + 1) || kind == QLatin1String(kValueNames[static_cast<std::size_t>(v)]) ||
                (v == 0 && kind == QLatin1String("peak"))) {
                chosen[static_cast<std::size_t>(v)] = true;
                found = true;
            }
        }
        // One unknown part rejects the whole list.
        if (!found)
            return std::nullopt;
    }
    return chosen;
}

// "yyyy-mm-dd hh:mm[:ss]" (or with T), "yyyy-mm-dd", or "hh:mm[:ss]" on the
// day the files begin; local time.
std::optional<qint64> parse_time(const QString& text, qint64 first_ms)
{
    const QString t = text.trimmed();
    for (const char* format :
         {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm", "yyyy-MM-dd"}) {
        // The formats are tried in order and the first valid parse wins, read as local time.
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d.toMSecsSinceEpoch();
    }
    for (const char* format : {"hh:mm:ss", "hh:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid()) {
            // A time alone takes the local date of first_ms, so "08:30" means 08:30 on the day the
            // loaded data begins, even if the files run into the next day.
            const QDate day = QDateTime::fromMSecsSinceEpoch(first_ms).date();
            return QDateTime(day, time).toMSecsSinceEpoch();
        }
    }
    return std::nullopt;
}

}  // namespace

int run_trend_viewer(const TrendViewerRequest& request)
{
    if (request.files.isEmpty()) {
        complain(QStringLiteral("--open-log needs a measurement log file"));
        return 2;
    }
    // Used only by the PNG export.
    QSize size(1600, 600);
    if (!request.size.isEmpty()) {
        const std::optional<QSize> s = parse_size(request.size);
        if (!s) {
            complain(QStringLiteral("--size %1: expected WIDTHxHEIGHT, for example 1600x600").arg(request.size));
            return 2;
        }
        size = *s;
    }
    // Stays empty without --values, so the viewer keeps its own default checkboxes.
    std::optional<std::array<bool, kChartValues>> values;
    if (!request.values.isEmpty()) {
        values = parse_values(request.values);
        if (!values) {
            complain(QStringLiteral("--values %1: expected 1..6 or %2, separated by commas")
                         .arg(request.values, QStringLiteral("opacity, omc, reference, temperature, oilmist, "
                                                             "transmission")));
            return 2;
        }
    }

    auto viewer = std::make_unique<TrendViewer>();
    if (values)
        for (int v = 0; v < kChartValues; ++v)
            viewer->value_check(v)->setChecked((*values)[static_cast<std::size_t>(v)]);

    // The range starts as the viewer's whole loaded span, and each option given replaces one
    // bound. For example, "--from 10:00" on files covering 08:00 to 12:00 shows 10:00 to 12:00.
    // The lambda complains and returns false when a time does not parse or the range is empty or
    // reversed. With neither option set, show_range is not called.
    const auto choose_range = [&request](TrendViewer* v) -> bool {
        qint64 from = v->first_ms();
        qint64 to = v->last_ms();
        if (!request.from.isEmpty()) {
            const std::optional<qint64> t = parse_time(request.from, v->first_ms());
            if (!t) {
                complain(QStringLiteral("--from %1: expected yyyy-mm-dd hh:mm:ss or hh:mm:ss").arg(request.from));
                return false;
            }
            from = *t;
        }
        if (!request.to.isEmpty()) {
            const std::optional<qint64> t = parse_time(request.to, v->first_ms());
            if (!t) {
                complain(QStringLiteral("--to %1: expected yyyy-mm-dd hh:mm:ss or hh:mm:ss").arg(request.to));
                return false;
            }
            to = *t;
        }
        if (to <= from) {
            complain(QStringLiteral("--to must lie after --from"));
            return false;
        }
        if (!request.from.isEmpty() || !request.to.isEmpty())
            v->show_range(from, to);
        return true;
    };

    if (!request.exports()) {
        // Ownership passes to Qt: the released window deletes itself when it is closed.
        TrendViewer* shown = viewer.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        // choose_range is captured by reference, and it stays alive because exec() below keeps
        // this frame on the stack. A bad range in this path is reported, but the program does not
        // end.
        QObject::connect(shown, &TrendViewer::loaded, shown, [&choose_range, shown](bool ok) {
            if (ok)
                choose_range(shown);
        });
        shown->show();
        // The window is shown before loading starts, so it appears at once; the range waits for
        // the loaded signal.
        shown->load(request.files);
        return QApplication::exec();
    }

    // The export path loads synchronously and returns 1 with the viewer's status text when loading
    // fails.
    if (!viewer->load_now(request.files)) {
        complain(viewer->status_text());
        return 1;
    }
    // A bad --from or --to ends with 2 before any file is written.
    if (!choose_range(viewer.get()))
        return 2;
    // The PNG is written before the CSV; a PNG error returns 1 and no CSV is written.
    if (!request.export_png.isEmpty()) {
        const QString error = viewer->export_png(request.export_png, size);
        if (!error.isEmpty()) {
            complain(error);
            return 1;
        }
    }
    if (!request.export_csv.isEmpty()) {
        const QString error = viewer->export_csv(request.export_csv);
        if (!error.isEmpty()) {
            complain(error);
            return 1;
        }
    }
    return 0;
}

}  // namespace tqv
