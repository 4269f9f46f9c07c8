// The alarm list in the real main window, offscreen, on real files: F8 and
// the "&View" entry open it, from a dialog too; the operator acknowledges by
// keys, one alert and then all of them, which also confirms the alarm
// window; the status bar counts the unacknowledged alerts; the "History"
// page reads the journal back, filters it and exports it; Escape and the end
// of the program with the window open.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/mainfrm.h"
#include "base/clock.h"
#include "base/debug_trace.h"
#include "base/qt/operator_questions.h"
#include "log_texts.h"
#include "monitor/qt/alarm_history_page.h"
#include "monitor/qt/alarm_window_owner.h"
#include "monitor/qt/alert_history_table.h"
#include "monitor/qt/frm_alarm_list.h"
#include "station/station.h"
#include "station/station_status_sink.h"

using namespace tqv;

using tqv::test::log_line_texts;

namespace {

FrmAlarmList* alarm_list_window()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmAlarmList"))
            return qobject_cast<FrmAlarmList*>(w);
    return nullptr;
}

QStringList column(const QTableWidget* t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, c)->text();
    return out;
}

}  // namespace

class TestAlarmListWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<mainfrm> window_;
    ScriptedQuestions questions_;
    ManualClock clock_{DateTime{2026, 12, 13, 9, 30, 0}};

    QString path(const QString& rel) const { return dir_->filePath(rel); }
    QString event_log() const { return path(QStringLiteral("TQV_all_events.txt")); }
    QString journal() const { return path(QStringLiteral("TQV_alert_journal.txt")); }

    void start_station()
    {
        QFile f(path(QStringLiteral("TQV-Zidavi6RUZ.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[TQV-Zidavi6RUZ]\nupd_periode= 250\nmax_tqvsys= 2\neventfile_ena= 1\nevtpath=%1/\n"
                               "location 1=Engine room <b>port</b>\nlocation 2=Generator\n"
                               "Sensor_location1_2=Crank 3\nAlarmEscalateS=30\n")
                    .arg(dir_->path())
                    .toLatin1());
        f.close();
        station_ = std::make_unique<Station>(f.fileName().toStdString(), clock_);
        window_ = std::make_unique<mainfrm>(*station_);
        QVERIFY(window_->startup());
        window_->show();
        for (int s = 0; s < 2; ++s)
            station_->state.system(s).connected = kTrue;
    }

    // A pre-alarm, a main alarm and alarm relay 1 of system 1 (sensor 3), a
    // fault of system 2's sensor 1; evaluated as the chart tick does.
    void raise_alarms()
    {
        SystemRecord& r1 = station_->state.system(0);
        r1.sens_status[0] = 0x0080;
        r1.sens_status[2] = 0x0300;
        station_->state.system(1).sens_error[0] = 0x0008;
        evaluate_status(*station_, 0);
        evaluate_status(*station_, 1);
    }

private slots:
    void init()
    {
        set_debug_trace_sink([](std::string_view) {});
        dir_ = std::make_unique<QTemporaryDir>();
        clock_.set(DateTime{2026, 12, 13, 9, 30, 0});
        set_operator_questions(&questions_);
        start_station();
    }

    void cleanup()
    {
        window_.reset();
        station_.reset();
        set_operator_questions(nullptr);
        set_debug_trace_sink({});
    }

    void f8_opens_the_list_and_keys_acknowledge()
    {
        raise_alarms();
        QVERIFY(window_->alarm_window_owner().window());
        auto* panel = window_->findChild<QLabel*>(QStringLiteral("StatusBar_alarms"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("Unacknowledged alarms: 4"));

        QTest::keyClick(window_.get(), Qt::Key_F8);
        FrmAlarmList* list = alarm_list_window();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QVERIFY(!list->isModal());
        QCOMPARE(list->windowTitle(), QStringLiteral("Alarm list (4 unacknowledged)"));
        auto* table = list->findChild<QTableWidget*>(QStringLiteral("TblActive"));
        // Newest first; locations as written, never as markup.
        QCOMPARE(column(table, 5),
                 (QStringList{"TQV 2 Sensor 1 Error TRS HIGH !", "TQV 1 Alarm Relay 1 ON !",
                              "TQV 1 Sensor 3 Oilmist Mainalarm ON !", "TQV 1 Sensor 3 Oilmist Prealarm ON !"}));
        QCOMPARE(column(table, 2).at(1), QStringLiteral("Engine room <b>port</b>"));
        QCOMPARE(column(table, 4).at(2), QStringLiteral("Crank 3"));
        QCOMPARE(column(table, 0).at(0), QStringLiteral("12-13-2026 09:30:00"));

        // The flashing rhythm: unacknowledged rows are lit, then dark.
        const QColor lit = table->item(0, 0)->background().color();
        QTRY_VERIFY_WITH_TIMEOUT(table->item(0, 0)->background().color() != lit, 2000);

        // The operator selects the main alarm with the keys and acknowledges it.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Home);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Down);
        auto* ack = list->findChild<QPushButton*>(QStringLiteral("CmdAcknowledge"));
        ack->setFocus();
        QTest::keyClick(ack, Qt::Key_Space);
        QCOMPARE(log_line_texts(event_log()).last(),
                 QStringLiteral(";TQV 1 Sensor 3 Oilmist Mainalarm acknowledged by operator!"));
        QCOMPARE(list->windowTitle(), QStringLiteral("Alarm list (3 unacknowledged)"));
        QCOMPARE(panel->text(), QStringLiteral("Unacknowledged alarms: 3"));
        QVERIFY(window_->alarm_window_owner().window());  // one alert does not confirm the alarm window

        const int events_before = static_cast<int>(log_line_texts(event_log()).size());
        auto* all = list->findChild<QPushButton*>(QStringLiteral("CmdAcknowledgeAll"));
        all->setFocus();
        QTest::keyClick(all, Qt::Key_Space);
        QCOMPARE(log_line_texts(event_log()).mid(events_before),
                 (QStringList{";TQV 2 Sensor 1 Error TRS HIGH acknowledged by operator!",
                              ";TQV 1 Alarm Relay 1 acknowledged by operator!",
                              ";TQV 1 Sensor 3 Oilmist Prealarm acknowledged by operator!",
                              ";Mainalarm confirmed by operator!"}));
        QVERIFY(!window_->alarm_window_owner().window());
        QCOMPARE(list->windowTitle(), QStringLiteral("Alarm list (0 unacknowledged)"));
        QCOMPARE(panel->text(), QStringLiteral("Unacknowledged alarms: 0"));
        // Still listed, steady, until they clear.
        QCOMPARE(column(table, 6), QStringList(4, QStringLiteral("Active, acknowledged")));

        // Escape hides it; the "&View" entry brings it back.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QAction* entry = window_->menu_action("alarm_list");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Alarm list"));
        entry->trigger();
        QVERIFY(list->isVisible());
    }

    void alarm_window_confirmation_acknowledges_silently()
    {
        raise_alarms();
        const int events_before = static_cast<int>(log_line_texts(event_log()).size());
        window_->alarm_window_owner().window()->findChild<QPushButton*>(QStringLiteral("CmdAck"))->click();
        QCOMPARE(log_line_texts(event_log()).mid(events_before), QStringList{";Mainalarm confirmed by operator!"});
        // System 1's alerts were on the alarm window; system 2's fault was not.
        QCOMPARE(station_->alerts.unacknowledged_count(), 1);
    }

    void f8_from_a_dialog_and_ending_with_the_list_open()
    {
        auto* dialog = new QDialog(window_.get());  // goes with the main window
        dialog->setWindowModality(Qt::WindowModal);
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_F8);
        FrmAlarmList* list = alarm_list_window();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->windowTitle(), QStringLiteral("Alarm list (0 unacknowledged)"));
        dialog->close();
        // The program ends with the list open: it goes with the main window.
        window_.reset();
        QVERIFY(!alarm_list_window());
    }

    void unacknowledged_alerts_escalate_once()
    {
        QStringList trace;
        set_debug_trace_sink([&](std::string_view line) { trace << QString::fromLatin1(line.data(), line.size()); });
        raise_alarms();
        window_->escalate_alarms();  // not yet
        QVERIFY(!alarm_list_window()->isVisible());

        clock_.set(DateTime{2026, 12, 13, 9, 30, 30});
        window_->escalate_alarms();
        QVERIFY(alarm_list_window()->isVisible());
        QCOMPARE(trace.filter(QStringLiteral("escalated")).size(), 4);
        QVERIFY(trace.contains(
            QStringLiteral("alarm list: unacknowledged for 30 s, escalated: ;TQV 1 Sensor 3 Oilmist Mainalarm ON !")));

        // Once per raise; the alarm window and the event log are left alone.
        const QStringList events = log_line_texts(event_log());
        alarm_list_window()->hide();
        clock_.set(DateTime{2026, 12, 13, 9, 45, 0});
        window_->escalate_alarms();
        QVERIFY(!alarm_list_window()->isVisible());
        QCOMPARE(log_line_texts(event_log()), events);
        QVERIFY(window_->alarm_window_owner().window());
        set_debug_trace_sink([](std::string_view) {});
    }

    void history_is_read_filtered_and_exported()
    {
        raise_alarms();
        clock_.set(DateTime{2026, 12, 13, 9, 31, 0});
        station_->state.system(1).sens_error[0] = 0;  // the fault clears without an event line
        evaluate_status(*station_, 1);
        window_->open_alarm_list();
        FrmAlarmList* list = alarm_list_window();
        AlarmHistoryPage* history = list->history();
        QSignalSpy loaded(history, &AlarmHistoryPage::history_loaded);
        list->findChild<QTabWidget*>(QStringLiteral("TabAlarm"))->setCurrentWidget(history);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(history->table().rowCount(), 5);  // four raised, one rectified
        QCOMPARE(history->findChild<QLabel*>(QStringLiteral("LblCounts"))->text(),
                 QStringLiteral("raised 4, acknowledged 0, rectified 1, cleared 0, closed 0"));

        history->findChild<QComboBox*>(QStringLiteral("CboSystem"))->setCurrentIndex(2);  // TQV 2
        QCOMPARE(history->table().rowCount(), 2);
        history->findChild<QComboBox*>(QStringLiteral("CboKind"))->setCurrentIndex(3);  // rectified
        QCOMPARE(history->table().rowCount(), 1);
        QCOMPARE(history->table().index(0, 4).data().toString(), QStringLiteral("TQV 2 Sensor 1 Error TRS HIGH !"));

        const QString csv = path(QStringLiteral("history.csv"));
        QVERIFY(history->export_csv(csv));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()),
                 QStringLiteral("Time,Kind,Alert,System,Sensor,Code,State,Text\r\n"
                                "12-13-2026 09:31:00,rectified,4,2,1,26,rectified-unacknowledged,"
                                ";TQV 2 Sensor 1 Error TRS HIGH !\r\n"));
        QVERIFY(!history->export_csv(path(QStringLiteral("missing/history.csv"))));

        // While the page is open it follows the journal.
        loaded.clear();
        station_->state.system(1).sens_error[0] = 0x0008;
        evaluate_status(*station_, 1);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(history->table().rowCount(), 1);  // still only "rectified" of TQV 2
        QCOMPARE(history->findChild<QLabel*>(QStringLiteral("LblCounts"))->text(),
                 QStringLiteral("raised 2, acknowledged 0, rectified 1, cleared 0, closed 0"));
    }
};

QTEST_MAIN(TestAlarmListWindow)
#include "test_alarm_list_window.moc"
