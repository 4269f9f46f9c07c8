/*
 * Builds the history page's filters, table and status line, reads the alert journal on a worker
 * thread and shows it through an AlertHistoryTable. reload starts the worker, which calls
 * read_alert_journal with a progress callback. Progress and the finished contents come back to the
 * GUI thread as queued calls. loaded joins the worker, hands the contents to the table, widens the
 * time range and applies the filter. Each filter control calls apply_filter, which asks the table
 * for the kept rows and writes a count per transition kind. Only one worker runs at a time; a
 * reload asked for meanwhile is remembered in reload_again_ and run from loaded.
 */
#include "monitor/qt/alarm_history_page.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "base/debug_trace.h"
#include "base/product.h"
#include "base/qt/operator_questions.h"
#include "logging/log_file_periods.h"
#include "monitor/qt/alert_history_table.h"

namespace tqv {
namespace {

// The display form of both time pickers: month first, with seconds.
constexpr const char* kDateTimeForm = "MM-dd-yyyy hh:mm:ss";

// Converts a picker's fields to seconds through local_seconds, so the bounds can be compared with
// the journal records' seconds in apply_filter and with spanned_ in loaded; milliseconds are
// dropped.
std::int64_t seconds_of(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return local_seconds(DateTime{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()});
}

// The reverse direction, field by field: a journal time as a QDateTime for the pickers.
QDateTime date_time_of(const DateTime& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

}  // namespace

// The page owns the table model through Qt parenting; nothing is read here, so the table stays
// empty until the first reload.
AlarmHistoryPage::AlarmHistoryPage(std::function<std::string()> journal_path, QWidget* parent)
    : QWidget(parent), journal_path_(std::move(journal_path)), table_(new AlertHistoryTable(this))
{
    setObjectName(QStringLiteral("AlarmHistoryPage"));
    build();
}

// cancel_ is set first so the progress callback returns false and the read can stop early; the
// thread is waited for before it is deleted because its lambdas capture this.
AlarmHistoryPage::~AlarmHistoryPage()
{
    cancel_ = true;
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
}

void AlarmHistoryPage::build()
{
    CmdReload = new QPushButton(QStringLiteral("Reload"), this);
    CmdReload->setObjectName(QStringLiteral("CmdReload"));
    CmdExport = new QPushButton(QStringLiteral("Export CSV..."), this);
    CmdExport->setObjectName(QStringLiteral("CmdExport"));

    CboSystem = new QComboBox(this);
    CboSystem->setObjectName(QStringLiteral("CboSystem"));
    CboSystem->addItem(QStringLiteral("All systems"));
    // Index 0 means all systems, so index i stands for system i-1, the mapping apply_filter uses.
    for (int s = 1; s <= kSystems; ++s)
        CboSystem->addItem(QStringLiteral("TQV %1").arg(s));
    CboKind = new QComboBox(this);
    CboKind->setObjectName(QStringLiteral("CboKind"));
    CboKind->addItem(QStringLiteral("All kinds"));
    // Kinds are added in enum order from 0, so apply_filter maps index k+1 back to kind k.
    for (std::size_t k = 0; k < kAlertTransitionKinds; ++k)
        CboKind->addItem(QLatin1String(alert_transition_name(static_cast<AlertTransitionKind>(k))));

    DtFrom = new QDateTimeEdit(this);
    DtFrom->setObjectName(QStringLiteral("DtFrom"));
    DtTo = new QDateTimeEdit(this);
    DtTo->setObjectName(QStringLiteral("DtTo"));
    for (QDateTimeEdit* e : {DtFrom, DtTo}) {
        e->setDisplayFormat(QLatin1String(kDateTimeForm));
        e->setCalendarPopup(true);
    }
    // Wide defaults until the first load; with spanned_ still empty, loaded replaces both ends
    // with the journal's span.
    DtFrom->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    DtTo->setDateTime(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));

    TblHistory = new QTableView(this);
    TblHistory->setObjectName(QStringLiteral("TblHistory"));
    TblHistory->setModel(table_);
    TblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblHistory->verticalHeader()->hide();
    TblHistory->verticalHeader()->setDefaultSectionSize(TblHistory->fontMetrics().height() + 4);
    TblHistory->horizontalHeader()->setStretchLastSection(true);
    TblHistory->setWordWrap(false);
    TblHistory->setTabKeyNavigation(false);
    // Widths for Time, System, Sensor and Text; the last column, State, stretches.
    TblHistory->setColumnWidth(0, 140);
    TblHistory->setColumnWidth(2, 60);
    TblHistory->setColumnWidth(3, 55);
    TblHistory->setColumnWidth(4, 360);

    LblCounts = new QLabel(this);
    LblCounts->setObjectName(QStringLiteral("LblCounts"));
    LblCounts->setTextFormat(Qt::PlainText);
    LblLoad = new QLabel(this);
    LblLoad->setObjectName(QStringLiteral("LblLoad"));
    LblLoad->setTextFormat(Qt::PlainText);
    PrgLoad = new QProgressBar(this);
    PrgLoad->setObjectName(QStringLiteral("PrgLoad"));
    // Permille, the unit the worker computes its progress in.
    PrgLoad->setRange(0, 1000);
    PrgLoad->setTextVisible(false);
    PrgLoad->hide();

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("System"), this));
    filters->addWidget(CboSystem);
    filters->addWidget(new QLabel(QStringLiteral("Kind"), this));
    filters->addWidget(CboKind);
    filters->addWidget(new QLabel(QStringLiteral("From"), this));
    filters->addWidget(DtFrom);
    filters->addWidget(new QLabel(QStringLiteral("To"), this));
    filters->addWidget(DtTo);
    filters->addStretch(1);
    filters->addWidget(CmdReload);
    filters->addWidget(CmdExport);

    auto* status = new QHBoxLayout;
    status->addWidget(LblCounts);
    status->addStretch(1);
    status->addWidget(PrgLoad);
    status->addWidget(LblLoad);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(TblHistory, 1);
    layout->addLayout(status);

    connect(CmdReload, &QPushButton::clicked, this, &AlarmHistoryPage::reload);
    connect(CmdExport, &QPushButton::clicked, this, &AlarmHistoryPage::ask_export);
    // Any filter change filters the loaded records again at once, on the GUI thread.
    connect(CboSystem, &QComboBox::currentIndexChanged, this, &AlarmHistoryPage::apply_filter);
    connect(CboKind, &QComboBox::currentIndexChanged, this, &AlarmHistoryPage::apply_filter);
    connect(DtFrom, &QDateTimeEdit::dateTimeChanged, this, &AlarmHistoryPage::apply_filter);
    connect(DtTo, &QDateTimeEdit::dateTimeChanged, this, &AlarmHistoryPage::apply_filter);
}

void AlarmHistoryPage::reload()
{
    // While a read runs only the flag is set, so several requests during one read lead to a single
    // further read.
    if (worker_) {
        reload_again_ = true;
        return;
    }
    cancel_ = false;
    // The path is taken on the GUI thread before the worker starts; with no path function it is
    // empty.
    const std::string path = journal_path_ ? journal_path_() : std::string();
    PrgLoad->setValue(0);
    PrgLoad->show();
    LblLoad->setText(QStringLiteral("Reading..."));
    // The worker gets the path by value and reaches the page only through queued calls and the
    // atomic cancel_.
    worker_ = QThread::create([this, path] {
        int shown = -1;
        auto contents = std::make_shared<const AlertJournalContents>(
            read_alert_journal(path, [this, &shown](std::uint64_t done, std::uint64_t total) {
                // done * 1000 / total, for example 250 of 1000 bytes gives 250; a total of 0
                // counts as complete. An update is queued only when the value changes, so the GUI
                // thread is not sent one per callback.
                const int permille = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
                if (permille != shown) {
                    shown = permille;
                    QMetaObject::invokeMethod(
                        this, [this, permille] { PrgLoad->setValue(permille); }, Qt::QueuedConnection);
                }
                // Returning false asks the reader to stop; the destructor sets cancel_.
                return !cancel_.load();
            }));
        // The contents travel by shared_ptr to loaded, which runs on the GUI thread.
        QMetaObject::invokeMethod(
            this, [this, contents] { loaded(contents); }, Qt::QueuedConnection);
    });
    worker_->setObjectName(QStringLiteral("alert journal reader"));
    worker_->start(QThread::LowPriority);
}

void AlarmHistoryPage::loaded(std::shared_ptr<const AlertJournalContents> contents)
{
    // By now the thread's function is returning, so wait() is short; clearing worker_ here is what
    // lets the trailing reload start a new read.
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    PrgLoad->hide();
    if (contents->damaged != 0)
        debug_trace("alert journal: " + std::to_string(contents->damaged) + " damaged lines skipped");
    LblLoad->setText(
        QStringLiteral("%1 lines read, %2 damaged lines skipped").arg(contents->records.size()).arg(contents->damaged));
    table_->set_contents(contents);
    // The time range spans the whole journal; an end the operator moved
    // stays where it is.
    if (!contents->records.empty()) {
        // The earliest and latest records by seconds; the journal order is not relied on.
        const auto [first, last] = std::minmax_element(
            contents->records.begin(), contents->records.end(),
            [](const AlertJournalRecord& a, const AlertJournalRecord& b) { return a.seconds < b.seconds; });
        // Blocking the pickers' signals keeps each setDateTime from filtering; a single
        // apply_filter follows below.
        const QSignalBlocker from(DtFrom);
        const QSignalBlocker to(DtTo);
        // An end moves only while it still equals the previous load's span: if that spanned
        // 1000..5000 and the operator set To to 4000, a load spanning 1000..6000 leaves both From
        // (still equal) updated to the new start and To at 4000.
        if (!spanned_ || seconds_of(DtFrom->dateTime()) == spanned_->first)
            DtFrom->setDateTime(date_time_of(first->time));
        if (!spanned_ || seconds_of(DtTo->dateTime()) == spanned_->second)
            DtTo->setDateTime(date_time_of(last->time));
        spanned_ = std::pair{first->seconds, last->seconds};
    }
    apply_filter();
    emit history_loaded();
    // std::exchange clears the flag before reload runs, so a request made during the next read is
    // not lost.
    if (std::exchange(reload_again_, false))
        reload();
}

void AlarmHistoryPage::apply_filter()
{
    AlertHistoryFilter f;
    // Index 0 of either combo leaves that field of the filter unset.
    if (CboSystem->currentIndex() > 0)
        f.system_index = CboSystem->currentIndex() - 1;
    if (CboKind->currentIndex() > 0)
        f.kind = static_cast<AlertTransitionKind>(CboKind->currentIndex() - 1);
    f.from = seconds_of(DtFrom->dateTime());
    f.to = seconds_of(DtTo->dateTime());
    // The table resets its model with the kept rows and returns them with a count per kind.
    const AlertHistoryView& view = table_->apply(f);
    QStringList counts;
    // One "kind count" pair per transition kind, joined with commas.
    for (std::size_t k = 0; k < kAlertTransitionKinds; ++k)
        counts << QStringLiteral("%1 %2")
                      .arg(QLatin1String(alert_transition_name(static_cast<AlertTransitionKind>(k))))
                      .arg(view.per_kind.at(k));
    LblCounts->setText(counts.join(QStringLiteral(", ")));
}

bool AlarmHistoryPage::export_csv(const QString& path) const
{
    // Truncated and binary, so the file holds exactly what write_alert_history_csv writes.
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    if (out) {
        // Before any load the table has no contents; an empty static record list is passed then,
        // together with the view's rows.
        static const std::vector<AlertJournalRecord> none;
        write_alert_history_csv(out, table_->contents() ? table_->contents()->records : none, table_->view().rows);
        out.flush();
    }
    // Checked after the flush, so a failed open and a failed write both return false.
    if (!out) {
        debug_trace("alarm history: cannot write " + path.toStdString());
        return false;
    }
    return true;
}

void AlarmHistoryPage::ask_export()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), QString(),
                                                      QStringLiteral("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return;
    if (!export_csv(path))
        inform_operator(this, QString::fromLatin1(kAppTitle),
                        QStringLiteral("The history could not be written to the file chosen."));
}

}  // namespace tqv
