// The XY plot: channels and points in order, joined in that order, the axes
// placing them, one repaint per update bracket, and printing as text.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "widgets/qt/xy_plot.h"

using tqv::UpdateScope;
using tqv::XYPlot;
using Axis = tqv::XYPlot::Axis;

namespace {

// Paints through paint_plot into an image of the widget's own size, so pixels can be checked
// without showing a window.
QImage render(const XYPlot& plot)
{
    QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    plot.paint_plot(painter, QRectF(image.rect()));
    return image;
}

// Whether the colour is near a point of the image.
bool colour_near(const QImage& image, QPointF at, QColor colour)
{
    // Looks at a 5 by 5 pixel square centred on the rounded point, so a line passing within two
    // pixels counts. The colour must match exactly, which is why only the pure middle of a wide
    // line will match.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (image.pixelColor(qRound(at.x()) + dx, qRound(at.y()) + dy) == colour)
                return true;
        }
    }
    return false;
}

}  // namespace

class TestXYPlot : public QObject {
    Q_OBJECT
private slots:
    void channels_and_points_kept_in_order();
    void each_bracket_repaints_once();
    void points_joined_in_order_of_addition_data();
    void points_joined_in_order_of_addition();
    void bad_input_is_refused();
    void prints_titles_as_text();
};

// The return value of add_channel is the new channel's index, and the return value of add_point is
// the point's index within its channel. Both count up from 0.
void TestXYPlot::channels_and_points_kept_in_order()
{
    XYPlot plot;
    QCOMPARE(plot.add_channel(), 0);
    QCOMPARE(plot.add_channel(), 1);
    plot.set_channel_title(0, "Signal absolut");
    plot.set_channel_colour(0, QColor(192, 0, 192));
    plot.set_channel_line_width(0, 3);
    plot.set_channel_markers(0, true);
    plot.set_channel_colour(1, QColor(255, 0, 0));
    QCOMPARE(plot.channel_title(0), QString("Signal absolut"));
    QCOMPARE(plot.channel_colour(0), QColor(192, 0, 192));
    QCOMPARE(plot.channel_line_width(0), 3);
    QVERIFY(plot.channel_markers(0));
    // Markers are off for a channel whose markers were never set.
    QVERIFY(!plot.channel_markers(1));

    QCOMPARE(plot.add_point(0, 1, 45.5), 0);
    QCOMPARE(plot.add_point(0, 2, 47.0), 1);
    QCOMPARE(plot.add_point(0, 3, 44.0), 2);
    // The point value is separate from the coordinates: after it is set, points(0) still holds y
    // 47.0 at index 1.
    plot.set_point_value(0, 1, 0.5);
    QCOMPARE(plot.point_value(0, 1), 0.5);
    QCOMPARE(plot.points(0), (std::vector<QPointF>{{1, 45.5}, {2, 47.0}, {3, 44.0}}));

    plot.clear_data();  // points go, channels and their settings stay
    QCOMPARE(plot.channel_count(), 2);
    QVERIFY(plot.points(0).empty());
    QCOMPARE(plot.channel_title(0), QString("Signal absolut"));
    // After clear_data, point indices start again at 0.
    QCOMPARE(plot.add_point(0, 5, 1), 0);

    plot.remove_all_channels();
    QCOMPARE(plot.channel_count(), 0);
    // Removing all channels also resets channel numbering, and the new channel 0 has no points
    // left over.
    QCOMPARE(plot.add_channel(), 0);
    QVERIFY(plot.points(0).empty());
}

// Inside each UpdateScope the count has not yet risen for that pass, even after two changes. The
// count rises by exactly one when the scope ends. Trace: pass 0 sees start, pass 1 sees start + 1,
// and after 8 passes the count is start + 8.
void TestXYPlot::each_bracket_repaints_once()
{
    XYPlot plot;
    plot.add_channel();
    const int start = plot.update_requests();
    for (int j = 0; j < 8; ++j) {
        const UpdateScope scope(plot);
        plot.add_point(0, j + 1, 20 + j);
        plot.set_point_value(0, j, 0.5);
        QCOMPARE(plot.update_requests(), start + j);
    }
    QCOMPARE(plot.update_requests(), start + 8);

    // Outside a bracket, each change requests one repaint, and setting a value it already has
    // requests none. Two distinct changes take the count from start + 8 to start + 10.
    plot.set_axis_span(Axis::X, 9);
    plot.set_axis_span(Axis::X, 9);
    plot.set_title("COT temperature diagram");
    plot.set_title("COT temperature diagram");
    QCOMPARE(plot.update_requests(), start + 10);
}

void TestXYPlot::points_joined_in_order_of_addition_data()
{
    // The second row has a negative Y minimum, so the pixel mapping is checked away from 0 as
    // well.
    QTest::addColumn<double>("y_minimum");
    QTest::addColumn<double>("y_span");
    QTest::newRow("temperatures 0 to 120") << 0.0 << 120.0;
    QTest::newRow("differences -10 to 15") << -10.0 << 25.0;
}

void TestXYPlot::points_joined_in_order_of_addition()
{
    QFETCH(double, y_minimum);
    QFETCH(double, y_span);
    XYPlot plot;
    plot.resize(400, 300);
    const QColor colour(0, 0, 255);
    plot.add_channel();
    plot.set_channel_colour(0, colour);
    plot.set_channel_line_width(0, 3);  // antialiased edges; the middle is pure
    plot.set_axis_minimum(Axis::X, 0);
    plot.set_axis_span(Axis::X, 10);
    plot.set_axis_minimum(Axis::Y, y_minimum);
    plot.set_axis_span(Axis::Y, y_span);
    plot.set_axis_major_step(Axis::Y, y_span / 5);
    // Low left, high right, low right: the plot must not close the triangle.
    const double low = y_minimum + y_span * 0.1;
    // For the rows, low and high are 12 and 108, then -7.5 and 12.5.
    const double high = y_minimum + y_span * 0.9;
    plot.add_point(0, 1, low);
    plot.add_point(0, 9, high);
    plot.add_point(0, 9, low);

    const QRectF area = plot.plot_area(QRectF(plot.rect()), &plot);
    // Maps data to pixels: x runs from 0 to 10 across the area's width, and y is measured up from
    // the bottom. With minimum 0 and span 120, y 60 lands at half the height.
    auto at = [&](double x, double y) {
        return QPointF(area.left() + x / 10 * area.width(), area.bottom() - (y - y_minimum) / y_span * area.height());
    };
    const QImage image = render(plot);
    const double middle = (low + high) / 2;
    // x 5 is halfway between 1 and 9, so the first segment crosses it at the middle y. The second
    // segment is vertical at x 9 and passes the same height.
    QVERIFY(colour_near(image, at(5, middle), colour));  // first to second
    QVERIFY(colour_near(image, at(9, middle), colour));  // second to third
    // Only a closing segment from (9, low) back to (1, low) would pass (5, low). No segment passes
    // near (3, high).
    QVERIFY(!colour_near(image, at(5, low), colour));    // never third back to first
    QVERIFY(!colour_near(image, at(3, high), colour));
}

// Each refused add_point returns -1: when no channel exists, when x is NaN, or when y is infinite.
// Setters given a missing channel or point change nothing, and channel_title of a missing channel
// is an empty string.
void TestXYPlot::bad_input_is_refused()
{
    XYPlot plot;
    QCOMPARE(plot.add_point(0, 1, 1), -1);  // no channel yet
    plot.add_channel();
    QCOMPARE(plot.add_point(0, std::nan(""), 1), -1);
    QCOMPARE(plot.add_point(0, 1, INFINITY), -1);
    plot.set_point_value(0, 3, 0.5);  // no such point: nothing happens
    plot.set_channel_title(4, "none");
    QCOMPARE(plot.channel_title(4), QString());

    plot.set_axis_span(Axis::Y, 25);
    // A zero or negative span and a NaN minimum are ignored. Only the span of 25 takes effect, and
    // the minimum stays 0.
    plot.set_axis_span(Axis::Y, 0);
    plot.set_axis_span(Axis::Y, -3);
    plot.set_axis_minimum(Axis::Y, std::nan(""));
    QCOMPARE(plot.axis(Axis::Y).span, 25.0);
    QCOMPARE(plot.axis(Axis::Y).minimum, 0.0);

    // A channel that is never cleared stops growing.
    for (std::size_t i = 0; i < XYPlot::kMaxPoints; ++i)
        plot.add_point(0, static_cast<double>(i), 1);
    // Once kMaxPoints points are stored, add_point refuses and the size stays put. clear_data
    // makes room again, with indices restarting at 0.
    QCOMPARE(plot.add_point(0, 1, 1), -1);
    QCOMPARE(plot.points(0).size(), XYPlot::kMaxPoints);
    plot.clear_data();
    QCOMPARE(plot.add_point(0, 1, 1), 0);
}

// Titles and tick labels must reach the PDF as text that pdftotext can extract. A Y span of 120
// with a major step of 30 gives labels including 90 and 120.
void TestXYPlot::prints_titles_as_text()
{
    XYPlot plot;
    plot.resize(400, 300);
    plot.add_channel();
    plot.set_channel_title(0, "Signal absolut");
    plot.set_channel_markers(0, true);
    plot.set_title("COT temperature diagram");
    plot.set_axis_title(Axis::Y, "Temperature C");
    plot.set_axis_title(Axis::X, "Sensor");
    plot.set_axis_span(Axis::Y, 120);
    plot.set_axis_major_step(Axis::Y, 30);
    plot.add_point(0, 1, 45.5);
    plot.add_point(0, 2, 50);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("plot.pdf");
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        plot.paint_plot(painter, QRectF(0, 0, writer.width(), writer.height() / 2.0));
    }
    QProcess p;
    p.start("pdftotext", {path, "-"});
    // waitForFinished returns false if pdftotext cannot run or takes over 60 seconds, so the test
    // fails rather than reading empty output.
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected : {"COT temperature diagram", "Temperature C", "Sensor", "Signal absolut", "120", "90"})
        QVERIFY2(text.contains(expected), qPrintable(QString(expected) + " missing in:\n" + text));
}

QTEST_MAIN(TestXYPlot)
#include "test_widgets_xy_plot.moc"
