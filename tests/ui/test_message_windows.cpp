// The status box view, the "Status window" and the raw message window
// "Evaluator messages extended".
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "base/station_state.h"
#include "logging/qt/frm_message_show.h"
#include "logging/qt/frm_status_text.h"
#include "logging/qt/status_box_view.h"
#include "logging/status_box.h"

using namespace tqv;

namespace {

QPlainTextEdit* text_box(QWidget& w, const char* name)
{
    auto* t = w.findChild<QPlainTextEdit*>(name);
    if (!t)
        qFatal("no text box %s", name);
    return t;
}

void click(QWidget& w, const char* button)
{
    QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
}

// A frame of `length` characters including its CR LF.
std::string frame(std::size_t length, char fill = '0')
{
    return ":" + std::string(length - 3, fill) + "\r\n";
}

}  // namespace

class TestMessageWindows : public QObject {
    Q_OBJECT

private slots:
    void capture_box_is_emptied_beyond_10000_characters_data();
    void capture_box_is_emptied_beyond_10000_characters();
    void frames_of_all_systems_appear_in_order();
    void stop_and_continue_switch_capturing_data();
    void stop_and_continue_switch_capturing();
    void status_window_copies_on_open_and_refresh();
    void status_box_view_follows_appends_and_cuts();
    void status_box_view_scrolls_only_when_the_caret_is_at_the_end();
    void status_box_view_double_click_asks_for_the_status_window();
};

void TestMessageWindows::capture_box_is_emptied_beyond_10000_characters_data()
{
    QTest::addColumn<int>("frame_length");  // the last frame, with its CR LF
    QTest::addColumn<bool>("emptied");
    // The box holds 9950 characters; each line adds "TQVn " to the frame.
    QTest::newRow("reaches 10000 exactly") << 45 << false;
    QTest::newRow("one over") << 46 << true;
    QTest::newRow("fifty short, a 60-character line") << 55 << true;
}

void TestMessageWindows::capture_box_is_emptied_beyond_10000_characters()
{
    QFETCH(int, frame_length);
    QFETCH(bool, emptied);

    StationState st;
    FrmMessage_show w(st);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QPlainTextEdit* box = text_box(w, "TxtMessages_ext");
    for (int i = 0; i < 199; ++i)
        w.append_frame(0, frame(45));  // 199 lines of 50 characters
    QCOMPARE(w.text_length(), 9950);

    w.append_frame(1, frame(static_cast<std::size_t>(frame_length), '7'));
    if (emptied) {
        QVERIFY(box->toPlainText().isEmpty());
        QCOMPARE(w.text_length(), 0);
        QCOMPARE(box->textCursor().position(), 0);
        // The next frame starts a new text.
        w.append_frame(2, ":0A\r\n");
        QCOMPARE(box->toPlainText(), QStringLiteral("TQV3 :0A\n"));
    } else {
        QCOMPARE(w.text_length(), 10000);
        QVERIFY(box->toPlainText().endsWith("\nTQV2 :" + QString(frame_length - 3, '7') + "\n"));
        QCOMPARE(box->document()->blockCount(), 201);  // 200 lines and the empty one after them
        QVERIFY(box->textCursor().atEnd());
    }
    QVERIFY(w.findChild<QPushButton*>("Cmdstop")->hasFocus());
}

void TestMessageWindows::frames_of_all_systems_appear_in_order()
{
    StationState st;
    FrmMessage_show w(st);
    QCOMPARE(w.windowTitle(), QStringLiteral("Evaluator messages extended"));
    w.append_frame(0, ":00123\r\n");
    w.append_frame(5, ":81ABC\r\n");
    w.append_frame(2, "not a frame\r\n");
    QCOMPARE(text_box(w, "TxtMessages_ext")->toPlainText(),
             QStringLiteral("TQV1 :00123\nTQV6 :81ABC\nTQV3 not a frame\n"));
}

void TestMessageWindows::stop_and_continue_switch_capturing_data()
{
    QTest::addColumn<QString>("way_out");
    QTest::newRow("Close window") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "escape";
}

void TestMessageWindows::stop_and_continue_switch_capturing()
{
    QFETCH(QString, way_out);

    StationState st;
    auto* w = new FrmMessage_show(st);
    QPointer<FrmMessage_show> alive = w;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QVERIFY(is_true(st.msg_capture));  // capturing from the opening on

    w->append_frame(0, ":001\r\n");
    click(*w, "Cmdstop");
    QVERIFY(!is_true(st.msg_capture));
    QCOMPARE(text_box(*w, "TxtMessages_ext")->toPlainText(), QStringLiteral("TQV1 :001\n"));  // kept for reading
    click(*w, "Cmdcontinue");
    QVERIFY(is_true(st.msg_capture));

    if (way_out == "button")
        click(*w, "cmdclose");
    else if (way_out == "close box")
        QVERIFY(w->close());
    else
        QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!is_true(st.msg_capture));
    QTRY_VERIFY(alive.isNull());
}

void TestMessageWindows::status_window_copies_on_open_and_refresh()
{
    StatusBox box;
    box.append("03-07-2024 14:05:09 TQV 1 Measure started \r\n");
    frmstatustext w(box);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Status window"));
    QPlainTextEdit* text = text_box(w, "Text_status");
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), QStringLiteral("03-07-2024 14:05:09 TQV 1 Measure started \n"));

    // Lines written while it is open show on Refresh only.
    box.append("03-07-2024 14:05:10 Evaluator 1 connected\r\n");
    QCOMPARE(text->document()->blockCount(), 2);
    click(w, "Cmdrefresh");
    QCOMPARE(text->toPlainText(), QStringLiteral("03-07-2024 14:05:09 TQV 1 Measure started \n"
                                                 "03-07-2024 14:05:10 Evaluator 1 connected\n"));
    click(w, "Cmdclose");
    QVERIFY(!w.isVisible());
}

void TestMessageWindows::status_box_view_follows_appends_and_cuts()
{
    StatusBox box;
    box.append("03-07-2024 14:05:09 first\r\n");
    StatusBoxView view(box);
    QCOMPARE(view.objectName(), QStringLiteral("Text_status"));
    QVERIFY(view.isReadOnly());
    QCOMPARE(view.toPlainText(), QStringLiteral("03-07-2024 14:05:09 first\n"));

    box.append("03-07-2024 14:05:10 second\r\n");
    QCOMPARE(view.toPlainText(), QStringLiteral("03-07-2024 14:05:09 first\n03-07-2024 14:05:10 second\n"));

    // A cut that falls between CR and LF: the view shows the last 60000
    // characters, with the half line end as a line break.
    box.clear();
    QVERIFY(view.toPlainText().isEmpty());
    box.append("head\r\n");
    box.append(std::string(59997, 'x') + "\r\n");
    box.apply_limit();
    QCOMPARE(box.text().size(), StatusBox::kLimit);
    QCOMPARE(view.toPlainText(), "\n" + QString(59997, 'x') + "\n");

    box.append("03-07-2024 14:05:11 after the cut\r\n");
    QVERIFY(view.toPlainText().endsWith(QStringLiteral("xx\n03-07-2024 14:05:11 after the cut\n")));

    // A full box cut at every line, as the station writes it: the view keeps
    // showing exactly the box's text, also when a cut falls inside a
    // character of two or three bytes or between CR and LF.
    box.clear();
    const std::string lines[] = {"03-07-2024 14:05:12 Ölnebel Maschinenraum\r\n", "03-07-2024 14:05:13 x\r\n",
                                 "03-07-2024 14:05:14 Temp. 85 °C – Lager 3\r\n", "\r\n"};
    for (int i = 0; i < 2600; ++i) {
        box.apply_limit();
        box.append(lines[i % 4]);
        if (i > 2500 || i % 97 == 0)
            QCOMPARE(view.toPlainText(), StatusBoxView::display_text(box.text()));
    }
}

void TestMessageWindows::status_box_view_scrolls_only_when_the_caret_is_at_the_end()
{
    StatusBox box;
    StatusBoxView view(box);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* bar = view.verticalScrollBar();

    for (int i = 0; i < 100; ++i) {
        box.append("03-07-2024 14:05:09 TQV 1 Sensor 1 line " + std::to_string(i) + "\r\n");
        box.caret_to_end();
    }
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

    // A writer that leaves the caret where it was does not move the view.
    bar->setValue(0);
    box.append("03-07-2024 14:05:10 TQV 1 Measure started \r\n");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);

    box.append("03-07-2024 14:05:11 Evaluator 1 not connected\r\n");
    box.caret_to_end();
    QTRY_VERIFY(bar->value() == bar->maximum());

    // Once the box is full, every line cuts the front: the view stays on the
    // newest line.
    for (int i = 0; box.text().size() < StatusBox::kLimit || i < 200; ++i) {
        box.apply_limit();
        box.append("03-07-2024 14:05:12 TQV 2 Sensor 4 line " + std::to_string(i) + "\r\n");
        box.caret_to_end();
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(bar->value() == bar->maximum());
    QCOMPARE(view.toPlainText(), StatusBoxView::display_text(box.text()));
}

void TestMessageWindows::status_box_view_double_click_asks_for_the_status_window()
{
    StatusBox box;
    StatusBoxView view(box);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spy(&view, &StatusBoxView::doubleClicked);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestMessageWindows)
#include "test_message_windows.moc"
